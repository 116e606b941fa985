#!/usr/bin/env python3
"""Writes the pictures of the demo's match-three pieces, all drawn here, into
demo/Data/Maps/Demo/Match3/Sprites:

  m3_<colour>.png  (red, green, blue, yellow) two rows of 56 x 56 frames:
                   row 0, 8 frames of a round gem whose highlight circles
                   (its resting and falling look, looping); row 1, 6 frames
                   of the same gem shrinking and fading (taken off the board)
  m3_rings.png     two rows of 8 frames of a 64 x 64 ring drawn over a
                   piece: row 0 a soft pulse (the pointer over it), row 1 a
                   bright turning dash ring (the piece selected)
  m3_mini_cells.png  two 64 x 64 cell backs of the small board: a plain
                   cell, and a cell with a layer left (an amber inner frame)

  m3_<feature>.png (ice, stone, brick, acorn, relic, sun, moon) the same
                   strips for the features board's flagged pieces

  m3_board.png     rows of 64 x 64 frames: row 0 the cell back and the
                   five layer backs; row 1, 8 frames of the hint glow; row
                   2, 6 frames of a layer cracking away; row 3, 8 frames of
                   the trap's turning teeth; row 4, 8 frames of the divide
                   arrow; row 5, 8 frames of the gun
  m3_border.png    the 416 x 416 frame around the 6 x 6 board
  m3_bonus.png     row 0 the 64 x 64 icons of the bonus items (bomb, rocket,
                   tri, destroyer, color_destroy); row 1, 6 frames of the
                   burst a used item leaves

Match3/m3.res, Match3/m3_board.res and Match3/features.res declare the
frames with these sizes; Match3/mini.res the cell backs.

The helper match-three beside the room (game 36) adds:

  helper_layers.png  three 56 x 56 cell plates side by side: a cell without
                     a layer, with one layer and with two
  helper_lamp.png    a 32 x 32 lit lamp
  helper_frame.png   the 480 x 400 frame round the board and its lamps, with
                     the three lamps' dark sockets in the band under the
                     board (the lit lamps are drawn over them)
  helper_help.png    the 240 x 88 picture of the help dialog: three gems in
                     a row on layered plates
  helper_btn_<name>.png  48 x 48 buttons of the right menu: match3, picture,
                     hidden, help, up, down
  helper_back_caption.png  148 x 28: "Back to the room" on a plate, beside
                     the way back to the scene

Match3/helper.res and Match3/helper_gui.res declare them. The picture helper's
pictures are listed above helper_picture_files."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_writer import Image, clamp, smooth  # noqa: E402
from bitmap_font import BitmapFont  # noqa: E402
from make_dialog_art import plate as rimmed_plate, rgb  # noqa: E402

# The words beside the right menu's way back from a helper game.
BACK_CAPTION = "Back to the room"

PIECE, BASE_FRAMES, GONE_FRAMES = 56, 8, 6
RING, RING_FRAMES = 64, 8
COLOURS = {
    "red": (0.86, 0.16, 0.14),
    "green": (0.18, 0.70, 0.22),
    "blue": (0.16, 0.36, 0.88),
    "yellow": (0.95, 0.80, 0.12),
}


def gem(img, ox, oy, colour, angle, size, fade):
    """A shaded round gem in the frame at (ox, oy): darker at the rim, with
    a highlight at the angle; size and fade shrink and dim it."""
    c = PIECE / 2
    radius = 24 * size
    hx = c + 0.45 * radius * math.cos(angle)
    hy = c + 0.45 * radius * math.sin(angle)
    for y in range(PIECE):
        for x in range(PIECE):
            px, py = x + 0.5, y + 0.5
            d = math.hypot(px - c, py - c)
            a = (1 - smooth(radius - 1, radius + 0.5, d)) * fade
            if a <= 0:
                continue
            rim = smooth(radius * 0.55, radius, d)
            shine = 1 - smooth(0, radius * 0.45, math.hypot(px - hx, py - hy))
            r, g, b = (clamp(v * (1 - 0.45 * rim) + 0.7 * shine) for v in colour)
            img.blend(ox + x, oy + y, r, g, b, a)


def piece(colour):
    img = Image(PIECE * BASE_FRAMES, PIECE * 2)
    for k in range(BASE_FRAMES):
        gem(img, k * PIECE, 0, colour, -2.3 + 2 * math.pi * k / BASE_FRAMES * 0.25, 1.0, 1.0)
    for k in range(GONE_FRAMES):
        t = (k + 1) / GONE_FRAMES
        gem(img, k * PIECE, PIECE, colour, -2.3, 1.0 - 0.8 * t, 1.0 - 0.9 * t)
    return img


def rings():
    img = Image(RING * RING_FRAMES, RING * 2)
    c = RING / 2
    for k in range(RING_FRAMES):
        phase = 2 * math.pi * k / RING_FRAMES
        for y in range(RING):
            for x in range(RING):
                px, py = x + 0.5, y + 0.5
                d = math.hypot(px - c, py - c)
                band = 1 - smooth(0.0, 2.5, abs(d - 29))
                img.blend(k * RING + x, y, 1.0, 1.0, 0.85, band * (0.45 + 0.25 * math.sin(phase)))
                dash = 0.5 + 0.5 * math.cos(6 * math.atan2(py - c, px - c) - phase)
                img.blend(k * RING + x, RING + y, 1.0, 0.95, 0.6, band * (0.35 + 0.65 * dash))
    return img


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "demo", "Data", "Maps", "Demo",
                        "Match3", "Sprites")
    os.makedirs(root, exist_ok=True)
    files = {"m3_%s.png" % name: (lambda colour=colour: piece(colour)) for name, colour in COLOURS.items()}
    files["m3_rings.png"] = rings
    files["m3_mini_cells.png"] = mini_cells
    for name, make in files.items():
        with open(os.path.join(root, name), "wb") as f:
            f.write(make().png())
    helper_pictures(root)
    helper_picture_files(root)
    feature_pieces(root)
    write_board_art(root)


# ---- The helper match-three ----

HELPER_CELL, HELPER_LAMP, HELPER_BUTTON = 56, 32, 48


def plate(img, ox, oy, layers):
    """A cell plate: a faint square, and with layers a stone slab whose rim
    thickens with each layer."""
    for y in range(HELPER_CELL):
        for x in range(HELPER_CELL):
            edge = min(x, y, HELPER_CELL - 1 - x, HELPER_CELL - 1 - y)
            if layers == 0:
                img.blend(ox + x, oy + y, 0.35, 0.30, 0.26, 0.35 if edge >= 1 else 0.6)
                continue
            rim = 1.0 if edge < 2 + 2 * layers else 0.0
            shade = 0.55 - 0.12 * layers - 0.15 * rim
            img.blend(ox + x, oy + y, shade + 0.1, shade, shade - 0.08, 0.92)


def helper_layers():
    img = Image(HELPER_CELL * 3, HELPER_CELL)
    for layers in range(3):
        plate(img, layers * HELPER_CELL, 0, layers)
    return img


def helper_lamp():
    img = Image(HELPER_LAMP, HELPER_LAMP)
    c = HELPER_LAMP / 2
    for y in range(HELPER_LAMP):
        for x in range(HELPER_LAMP):
            d = math.hypot(x + 0.5 - c, y + 0.5 - c)
            glow = 1 - smooth(4, 15, d)
            core = 1 - smooth(5, 8, d)
            img.blend(x, y, 1.0, 0.85 + 0.15 * core, 0.3 + 0.6 * core, glow)
    return img


# Where helper.xml places the lamps in the frame (their top-left corners).
HELPER_LAMP_PLACES = ((184, 358), (224, 358), (264, 358))


def helper_frame():
    w, h = 480, 400
    img = Image(w, h)
    for y in range(h):
        for x in range(w):
            edge = min(x, y, w - 1 - x, h - 1 - y)
            if edge < 10:
                t = edge / 10
                img.blend(x, y, 0.45 + 0.2 * t, 0.30 + 0.15 * t, 0.15, 1.0)
            else:
                img.blend(x, y, 0.12, 0.10, 0.14, 0.85)
    # Each lamp's socket: a dark glass in a brass ring.
    c = HELPER_LAMP / 2
    for lx, ly in HELPER_LAMP_PLACES:
        for y in range(HELPER_LAMP):
            for x in range(HELPER_LAMP):
                d = math.hypot(x + 0.5 - c, y + 0.5 - c)
                ring = 1 - smooth(0.8, 1.8, abs(d - 10))
                glass = 1 - smooth(8.5, 9.5, d)
                if glass > 0:
                    img.blend(lx + x, ly + y, 0.22, 0.18, 0.12, glass)
                if ring > 0:
                    img.blend(lx + x, ly + y, 0.62, 0.48, 0.22, ring)
    return img


def helper_help():
    img = Image(240, 88)
    for k in range(3):
        plate(img, 28 + k * 64, 16, 1)
        gem(img, 28 + k * 64, 16, COLOURS["blue"], -2.3, 1.0, 1.0)
    return img


def arrow(img, up):
    for y in range(HELPER_BUTTON):
        for x in range(HELPER_BUTTON):
            t = (y - 12) / 24 if up else (36 - y) / 24
            inside = 0 <= t <= 1 and abs(x + 0.5 - 24) <= 14 * t
            if inside:
                img.blend(x, y, 0.95, 0.9, 0.7, 1.0)


def helper_button(name):
    img = Image(HELPER_BUTTON, HELPER_BUTTON)
    c = HELPER_BUTTON / 2
    for y in range(HELPER_BUTTON):
        for x in range(HELPER_BUTTON):
            d = math.hypot(x + 0.5 - c, y + 0.5 - c)
            a = 1 - smooth(22, 23.5, d)
            img.blend(x, y, 0.25, 0.2, 0.35, a)
    if name == "match3":
        for k, colour in enumerate(("red", "green", "yellow")):
            for y in range(12):
                for x in range(12):
                    if math.hypot(x - 5.5, y - 5.5) <= 5.5:
                        img.blend(6 + k * 13 + x, 18 + y, *COLOURS[colour], 1.0)
    elif name == "picture":
        for y in range(12, 36):
            for x in range(12, 36):
                img.blend(x, y, 0.3 + 0.02 * (x - 12), 0.6, 0.9 - 0.02 * (y - 12), 1.0)
    elif name == "hidden":
        for y in range(HELPER_BUTTON):
            for x in range(HELPER_BUTTON):
                d = math.hypot(x + 0.5 - 20, y + 0.5 - 20)
                ring = 1 - smooth(1.0, 2.5, abs(d - 9))
                handle = 27 <= x <= 37 and abs((x - 27) - (y - 27)) <= 2
                if ring > 0 or handle:
                    img.blend(x, y, 0.95, 0.9, 0.7, max(ring, 1.0 if handle else 0.0))
    elif name == "help":
        for y in range(HELPER_BUTTON):
            for x in range(HELPER_BUTTON):
                d = math.hypot(x + 0.5 - 24, y + 0.5 - 18)
                hook = 1 - smooth(1.0, 2.5, abs(d - 7))
                if y < 24 and hook > 0:
                    img.blend(x, y, 0.95, 0.9, 0.7, hook)
                if 22 <= x <= 26 and 24 <= y <= 30:
                    img.blend(x, y, 0.95, 0.9, 0.7, 1.0)
                if math.hypot(x + 0.5 - 24, y + 0.5 - 36) <= 2.5:
                    img.blend(x, y, 0.95, 0.9, 0.7, 1.0)
    else:
        arrow(img, name == "up")
    return img


def back_caption(root):
    """The caption of the way back: the words light on a dark rimmed plate,
    148 x 28."""
    demo = os.path.join(root, "..", "..", "..", "..", "..")
    font = BitmapFont(demo, "sans16")
    pic = rimmed_plate(148, 28, 8, 2, rgb(0x3A2E50), rgb(0x241C30), rgb(0xC9B27A), 0.95)
    ink = font.stamp(BACK_CAPTION, (148 - font.width(BACK_CAPTION)) // 2, (28 - font.height) // 2, {})
    light = rgb(0xF0E6D2)
    for (x, y), k in ink.items():
        if 0 <= x < pic.w and 0 <= y < pic.h:
            r, g, b, a = pic.px[y * pic.w + x]
            pic.px[y * pic.w + x] = (r + (light[0] - r) * k, g + (light[1] - g) * k, b + (light[2] - b) * k, a)
    return pic


def helper_pictures(root):
    files = {
        "helper_layers.png": helper_layers,
        "helper_lamp.png": helper_lamp,
        "helper_frame.png": helper_frame,
        "helper_help.png": helper_help,
    }
    for name in ("match3", "picture", "hidden", "help", "up", "down"):
        files["helper_btn_%s.png" % name] = lambda name=name: helper_button(name)
    files["helper_back_caption.png"] = lambda: back_caption(root)
    for name, make in files.items():
        with open(os.path.join(root, name), "wb") as f:
            f.write(make().png())


# The picture helper's pictures (Match3/helper_picture.res):
#   helper_picture.png  384 x 288: a house under a sun among hills, cut by
#                       the .res into 12 pieces of 96 x 96 (four for each of
#                       the Attic's three listed objects)
#   helper_piece_mask.png  96 x 96, opaque: the hit picture of every piece
#   helper_strip.png    200 x 350: the strip's back, opaque (the scene does not
#                       show through between the pieces), with four lamp sockets
#   helper_picture_lamp.png  32 x 32: a lit reward lamp
#   helper_picture_small.png  128 x 96: the whole picture for the help dialog
HELPER_W, HELPER_H, HELPER_PIECE = 384, 288, 96
# (centre x, centre y, radius) of the puffs of two clouds: one across the
# first two pieces of the top row, one in the last piece of the middle row.
CLOUDS = ((60, 44, 22), (88, 38, 26), (118, 46, 20), (318, 136, 16), (344, 130, 20))


def helper_picture():
    img = Image(HELPER_W, HELPER_H)
    for y in range(HELPER_H):
        for x in range(HELPER_W):
            px, py = x + 0.5, y + 0.5
            t = py / HELPER_H
            r, g, b = 0.35 + 0.4 * t, 0.6 + 0.3 * t, 0.95
            sun = 1 - smooth(30, 34, math.hypot(px - 300, py - 62))
            r, g, b = (r + (1.0 - r) * sun, g + (0.85 - g) * sun, b + (0.3 - b) * sun)
            # Two clouds, so that no piece of the sky looks like another.
            cloud = max(1 - smooth(0, 2, math.hypot(px - cx, (py - cy) * 1.6) - cr) for cx, cy, cr in CLOUDS)
            r, g, b = (r + (0.97 - r) * cloud, g + (0.97 - g) * cloud, b + (0.99 - b) * cloud)
            hill1 = smooth(-1.5, 1.5, py - (188 - 38 * math.sin(px / 70.0)))
            r, g, b = (r + (0.25 - r) * hill1, g + (0.62 - g) * hill1, b + (0.2 - b) * hill1)
            hill2 = smooth(-1.5, 1.5, py - (226 - 22 * math.cos(px / 45.0 + 1)))
            r, g, b = (r + (0.16 - r) * hill2, g + (0.45 - g) * hill2, b + (0.14 - b) * hill2)
            wall = 1.0 if 120 <= px <= 240 and 150 <= py <= 234 else 0.0
            r, g, b = (r + (0.86 - r) * wall, g + (0.78 - g) * wall, b + (0.6 - b) * wall)
            roof = 1.0 if 150 > py >= 96 and abs(px - 180) <= (py - 96) * 1.1 + 2 else 0.0
            r, g, b = (r + (0.7 - r) * roof, g + (0.2 - g) * roof, b + (0.15 - b) * roof)
            door = 1.0 if 165 <= px <= 195 and 188 <= py <= 234 else 0.0
            r, g, b = (r + (0.4 - r) * door, g + (0.25 - g) * door, b + (0.1 - b) * door)
            win = 1.0 if 205 <= px <= 228 and 165 <= py <= 185 else 0.0
            r, g, b = (r + (0.95 - r) * win, g + (0.9 - g) * win, b + (0.5 - b) * win)
            # A faint seam shows where the pieces meet.
            edge = min(x % HELPER_PIECE, y % HELPER_PIECE, HELPER_PIECE - 1 - x % HELPER_PIECE,
                       HELPER_PIECE - 1 - y % HELPER_PIECE)
            shade = 0.85 if edge == 0 else 1.0
            img.blend(x, y, clamp(r * shade), clamp(g * shade), clamp(b * shade), 1.0)
    return img


def helper_piece_mask():
    img = Image(HELPER_PIECE, HELPER_PIECE)
    for y in range(HELPER_PIECE):
        for x in range(HELPER_PIECE):
            img.blend(x, y, 1.0, 1.0, 1.0, 1.0)
    return img


def helper_strip():
    w, h = 200, 350
    img = Image(w, h)
    for y in range(h):
        for x in range(w):
            px, py = x + 0.5, y + 0.5
            edge = min(px, py, w - px, h - py)
            a = smooth(0, 3, edge)
            rim = 1 - smooth(3, 7, edge)
            v = 0.18 + 0.08 * py / h + 0.25 * rim
            img.blend(x, y, v, v * 0.85, v * 0.7, a)
            for k in range(4):
                d = math.hypot(px - (44 + 40 * k), py - 326)
                sock = 1 - smooth(12, 14, d)
                img.blend(x, y, 0.08, 0.07, 0.06, sock)
    return img


def helper_picture_lamp():
    img = Image(32, 32)
    for y in range(32):
        for x in range(32):
            d = math.hypot(x + 0.5 - 16, y + 0.5 - 16)
            a = 1 - smooth(12, 13.5, d)
            glow = 1 - smooth(0, 12, d)
            img.blend(x, y, 1.0, 0.75 + 0.25 * glow, 0.2 + 0.7 * glow, a)
    return img


def helper_picture_small():
    """The whole picture at a third of its size, for the help dialog, where it
    stands between the help's words and its button."""
    big = helper_picture()
    k = 3
    img = Image(HELPER_W // k, HELPER_H // k)
    for y in range(img.h):
        for x in range(img.w):
            cells = [big.px[(y * k + j) * big.w + x * k + i] for j in range(k) for i in range(k)]
            img.px[y * img.w + x] = [sum(c[n] for c in cells) / len(cells) for n in range(4)]
    return img


def helper_picture_files(root):
    files = {
        "helper_picture.png": helper_picture,
        "helper_picture_small.png": helper_picture_small,
        "helper_piece_mask.png": helper_piece_mask,
        "helper_strip.png": helper_strip,
        "helper_picture_lamp.png": helper_picture_lamp,
    }
    for name, make in files.items():
        with open(os.path.join(root, name), "wb") as f:
            f.write(make().png())


# The features board's pieces (Match3/features.res), one gem strip each in
# the layout of the colours above: ice that frozen cells hold, stone for
# hard frozen ones, brick for walls, an acorn that falls off the bottom, a
# relic that the collecting cell takes, and a sun and a moon that vanish
# when they touch.
FEATURE_COLOURS = {
    "ice": (0.62, 0.90, 0.98),
    "stone": (0.50, 0.50, 0.52),
    "brick": (0.62, 0.32, 0.18),
    "acorn": (0.95, 0.52, 0.10),
    "relic": (0.98, 0.95, 0.78),
    "sun": (0.98, 0.45, 0.70),
    "moon": (0.55, 0.30, 0.85),
}


def feature_pieces(root):
    for name, colour in FEATURE_COLOURS.items():
        with open(os.path.join(root, "m3_%s.png" % name), "wb") as f:
            f.write(piece(colour).png())


def mini_cells():
    """The small board's cell backs: a dim rounded square with a light rim;
    the second also an amber frame inside it (a layer still on the cell)."""
    img = Image(RING * 2, RING)
    c = RING / 2
    for k in range(2):
        for y in range(RING):
            for x in range(RING):
                px, py = abs(x + 0.5 - c), abs(y + 0.5 - c)
                # Distance outside a square of half side 24 with corners of radius 6.
                qx, qy = max(px - 24, 0), max(py - 24, 0)
                d = math.hypot(qx, qy) - 6
                inside = 1 - smooth(-0.5, 0.5, d)
                img.blend(k * RING + x, y, 0.12, 0.16, 0.26, 0.45 * inside)
                img.blend(k * RING + x, y, 0.75, 0.80, 0.90, 0.5 * (1 - smooth(0.0, 1.5, abs(d + 0.75))))
                if k == 1:
                    frame = 1 - smooth(0.0, 1.5, abs(d + 5))
                    img.blend(k * RING + x, y, 0.98, 0.68, 0.16, 0.9 * frame)
    return img


CELL = 64


def square(img, ox, oy, inset, r, g, b, a, edge=1.5):
    """A soft-edged square inside the 64 x 64 frame at (ox, oy)."""
    for y in range(CELL):
        for x in range(CELL):
            d = min(x + 0.5, y + 0.5, CELL - x - 0.5, CELL - y - 0.5) - inset
            k = smooth(0.0, edge, d) * a
            if k > 0:
                img.blend(ox + x, oy + y, r, g, b, k)


def ring_frame(img, ox, oy, radius, width, r, g, b, a):
    c = CELL / 2
    for y in range(CELL):
        for x in range(CELL):
            d = math.hypot(x + 0.5 - c, y + 0.5 - c)
            k = (1 - smooth(0.0, width, abs(d - radius))) * a
            if k > 0:
                img.blend(ox + x, oy + y, r, g, b, k)


def board_sheet():
    img = Image(CELL * 8, CELL * 6)
    # Row 0: the cell back and the layer backs (1 to 5 ice bars).
    square(img, 0, 0, 2, 0.16, 0.14, 0.22, 0.75, 3.0)
    for n in range(1, 6):
        ox = n * CELL
        square(img, ox, 0, 2, 0.55, 0.75, 0.92, 0.55 + 0.08 * n, 3.0)
        for k in range(n):
            for y in range(8 + k * 10, 14 + k * 10):
                for x in range(52, 58):
                    img.blend(ox + x, y, 1.0, 1.0, 1.0, 0.9)
    # Row 1: the hint glow.
    for k in range(8):
        pulse = 0.5 + 0.5 * math.sin(2 * math.pi * k / 8)
        ring_frame(img, k * CELL, CELL, 27, 3.0, 1.0, 0.95, 0.5, 0.35 + 0.6 * pulse)
    # Row 2: a layer cracking away.
    for k in range(6):
        t = k / 5
        square(img, k * CELL, 2 * CELL, 4 + 18 * t, 0.8, 0.92, 1.0, 0.8 * (1 - t), 2.0)
    # Row 3: the trap's teeth turning.
    for k in range(8):
        c = CELL / 2
        for y in range(CELL):
            for x in range(CELL):
                px, py = x + 0.5 - c, y + 0.5 - c
                d = math.hypot(px, py)
                tooth = 0.5 + 0.5 * math.cos(8 * math.atan2(py, px) - 2 * math.pi * k / 8)
                band = (1 - smooth(0.0, 3.0, abs(d - 22 - 4 * tooth)))
                if band > 0:
                    img.blend(k * CELL + x, 3 * CELL + y, 0.6, 0.6, 0.65, band * 0.9)
    # Row 4: the divide arrow, its tip sliding.
    for k in range(8):
        shift = 6 * math.sin(2 * math.pi * k / 8)
        for y in range(CELL):
            for x in range(CELL):
                px, py = x + 0.5 - shift, y + 0.5
                body = abs(py - 32) < 5 and 10 < px < 40
                head = 40 <= px < 56 and abs(py - 32) < (56 - px) * 0.9
                if body or head:
                    img.blend(k * CELL + x, 4 * CELL + y, 0.95, 0.85, 0.25, 0.95)
    # Row 5: the gun, its barrel recoiling.
    for k in range(8):
        recoil = 4 * (1 - k / 7)
        for y in range(CELL):
            for x in range(CELL):
                barrel = 24 <= x < 40 and 8 + recoil <= y < 40
                base = 12 <= x < 52 and 40 <= y < 58
                if barrel or base:
                    img.blend(k * CELL + x, 5 * CELL + y, 0.45, 0.4, 0.35, 1.0)
    return img


def border_frame():
    size, band = 416, 16
    img = Image(size, size)
    for y in range(size):
        for x in range(size):
            d = min(x, y, size - 1 - x, size - 1 - y)
            if d < band:
                grain = 0.08 * math.sin(x * 0.3 + y * 0.05)
                img.blend(x, y, 0.45 + grain, 0.3 + grain, 0.15, 1.0)
    return img


def bonus_sheet():
    img = Image(CELL * 6, CELL * 2)
    c = CELL / 2
    for i, (r, g, b) in enumerate([(0.2, 0.2, 0.22), (0.85, 0.3, 0.2), (0.3, 0.75, 0.4), (0.8, 0.2, 0.25),
                                   (0.7, 0.4, 0.9)]):
        for y in range(CELL):
            for x in range(CELL):
                px, py = x + 0.5 - c, y + 0.5 - c
                if i == 0:
                    shape = math.hypot(px, py + 4) < 20 or (abs(px) < 3 and -30 < py < -20)
                elif i == 1:
                    shape = abs(px) < 8 and -26 < py < 20 or (abs(px) < 16 and 14 < py < 26)
                elif i == 2:
                    shape = py < 20 and abs(px) < (py + 24) * 0.55
                elif i == 3:
                    shape = abs(px) < 10 and abs(py) < 24
                else:
                    shape = math.hypot(px, py) < 24 and (math.atan2(py, px) * 3 / math.pi) % 2 < 1
                if shape:
                    img.blend(i * CELL + x, y, r, g, b, 1.0)
    for k in range(6):
        t = (k + 1) / 6
        ring_frame(img, k * CELL, CELL, 6 + 22 * t, 4.0, 1.0, 0.9, 0.5, 1.0 - 0.85 * t)
    return img


def write_board_art(root):
    for name, make in (("m3_board.png", board_sheet), ("m3_border.png", border_frame),
                       ("m3_bonus.png", bonus_sheet)):
        with open(os.path.join(root, name), "wb") as f:
            f.write(make().png())


if __name__ == "__main__":
    main()
