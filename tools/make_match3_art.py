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

  m3_board.png     rows of 64 x 64 frames: row 0 the cell back and the
                   five layer backs; row 1, 8 frames of the hint glow; row
                   2, 6 frames of a layer cracking away; row 3, 8 frames of
                   the trap's turning teeth; row 4, 8 frames of the divide
                   arrow; row 5, 8 frames of the gun
  m3_border.png    the 416 x 416 frame around the 6 x 6 board
  m3_bonus.png     row 0 the 64 x 64 icons of the bonus items (bomb, rocket,
                   tri, destroyer, color_destroy); row 1, 6 frames of the
                   burst a used item leaves

Match3/m3.res and Match3/m3_board.res declare the frames with these sizes."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_writer import Image, clamp, smooth  # noqa: E402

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
    for name, make in files.items():
        with open(os.path.join(root, name), "wb") as f:
            f.write(make().png())
    write_board_art(root)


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
