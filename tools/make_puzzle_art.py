#!/usr/bin/env python3
"""Writes the pictures of the demo's picture-swap puzzle and of the painting
that opens it, all drawn here:

  demo/Data/Maps/Demo/Puzzles/Sprites/swap_active.png    the picture, 384 x 384:
                                                         the look of a piece
                                                         in its own cell
  demo/Data/Maps/Demo/Puzzles/Sprites/swap_inactive.png  the same, dimmed and
                                                         greyed: a piece away
  demo/Data/Maps/Demo/Puzzles/Sprites/swap_over.png      the same, lit and
                                                         gilded: the piece
                                                         under the pointer or
                                                         the chosen one
  demo/Data/Maps/Demo/Puzzles/Sprites/swap_back.png      the frame, 416 x 416,
                                                         drawn under the
                                                         pieces
  demo/Data/Maps/Demo/Puzzles/Sprites/painting_torn.png  the painting in the
                                                         room, 112 x 112, torn
  demo/Data/Maps/Demo/Puzzles/Sprites/painting_whole.png the painting mended
  demo/Data/Maps/Demo/Puzzles/Sprites/words_inactive.png the word search's
                                                         5 x 5 letters, 320 x
                                                         320, on pale tiles
  demo/Data/Maps/Demo/Puzzles/Sprites/words_active.png   the same letters lit
                                                         (chosen or found)
  demo/Data/Maps/Demo/Puzzles/Sprites/doll_*.png         the doll: its stand
                                                         and three pictures
                                                         each of its hat, coat
                                                         and boots
  demo/Data/Maps/Demo/Puzzles/Sprites/strange_*.png      the pick-and-place
                                                         puzzle: its board,
                                                         each piece, its held
                                                         look and its slot
  demo/Data/Maps/Demo/Puzzles/Sprites/buttons_*.png      the sequence game:
                                                         four buttons in four
                                                         looks, and the cover
  demo/Data/Maps/Demo/Puzzles/Sprites/safe_*.png         the dial puzzle: a
                                                         dial in four states,
                                                         lit and not, and the
                                                         check button
  demo/Data/Maps/Demo/Puzzles/Sprites/door_*.png         the tile puzzle: five
                                                         dotted tiles in three
                                                         looks, the lock tile
  demo/Data/Maps/Demo/Puzzles/Sprites/energy_*.png       the energy chain:
                                                         source, target, bars
                                                         and connectors
  demo/Data/Maps/Demo/Puzzles/Sprites/eyes_*.png         the eye switches: an
                                                         eye closed and open
  demo/Data/Maps/Demo/Puzzles/Sprites/mem_*.png          the memory pairs: the
                                                         card back and face of
                                                         each kind
  demo/Data/Maps/Demo/Puzzles/Jigsaw/*.png              the jigsaw: the
                                                         picture, its frame,
                                                         and four masks with
                                                         their shades, coarse
                                                         (2 x 2) to fine
                                                         (5 x 5)
  demo/Data/Maps/Demo/Puzzles/Sprites/barn_*.png         the barn gate and one
                                                         of its bars
  demo/Data/Maps/Demo/Puzzles/Sprites/relief_*.png       the bas-relief: a
                                                         carved stone disc
                                                         per group, an arrow
                                                         showing its turn
  demo/Data/Maps/Demo/Puzzles/Sprites/box_*.png          the rotating boxes:
                                                         a box with an arrow
                                                         up, plain and lit
  demo/Data/Maps/Demo/Puzzles/Sprites/card_*.png         the card pairs: the
                                                         back, the back lit,
                                                         three faces
  demo/Data/Maps/Demo/Puzzles/Sprites/clock_*.png        the clock: its rim
                                                         with hour marks and
                                                         each hand at each of
                                                         the twelve hours
  demo/Data/Maps/Demo/Puzzles/Sprites/...                the pictures each
                                                         tools/puzzle_art/
                                                         module draws (its
                                                         own text says which)
  demo/Data/Sprites/word_line.png                        the line laid over
                                                         chosen and found
                                                         words, 512 x 12, white
                                                         (the game tints it)

The letters are drawn with the demo's own bitmap font (Data/Fonts/sans24).

Usage: python3 tools/make_puzzle_art.py [demo folder]"""
import importlib
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bitmap_font import glyph_ink, load_font  # noqa: E402
from png_writer import clamp, encode_png  # noqa: E402

SIZE = 384


def scene(x, y):
    """The picture at (x, y) of the 384 x 384 square: a sky with a sun over
    hills, a tree and a house by a river, as straight r, g, b in 0..1.
    Every piece of a 3 x 3 cut shows something of its own."""
    u, v = x / SIZE, y / SIZE
    # Sky, lighter towards the horizon.
    r, g, b = 0.35 + 0.4 * v, 0.55 + 0.3 * v, 0.95
    # The sun with its glow.
    d = math.hypot(x - 300, y - 70)
    if d < 36:
        r, g, b = 1.0, 0.85, 0.3
    elif d < 70:
        k = (70 - d) / 34 * 0.5
        r, g, b = r + k, g + k * 0.8, b - k * 0.3
    # A cloud.
    if math.hypot((x - 90) / 60, (y - 60) / 22) < 1.0 or math.hypot((x - 130) / 40, (y - 48) / 20) < 1.0:
        r, g, b = 0.97, 0.97, 1.0
    # Hills.
    hill = 210 + 30 * math.sin(u * 6.0) + 15 * math.sin(u * 13.0 + 1.0)
    if y > hill:
        shade = 0.8 + 0.2 * math.sin((x + y) / 17.0)
        r, g, b = 0.25 * shade, 0.6 * shade, 0.22 * shade
    # The river, winding down to the lower left.
    river = 150 + 60 * math.sin(v * 5.0) - (v - 0.6) * 180
    if y > 250 and abs(x - river) < 18 + (y - 250) * 0.12:
        r, g, b = 0.2, 0.45 + 0.1 * math.sin(y / 5.0), 0.85
    # The house: a wall, a red roof, a door and a window.
    if 250 <= x < 330 and 230 <= y < 300:
        r, g, b = 0.93, 0.86, 0.7
        if 282 <= x < 300 and 265 <= y < 300:
            r, g, b = 0.4, 0.22, 0.1
        if 258 <= x < 276 and 245 <= y < 262:
            r, g, b = 0.55, 0.8, 0.95
    if 240 <= x < 340 and 190 <= y < 230 and abs(x - 290) < (y - 190) * 1.25 + 1:
        r, g, b = 0.75, 0.15, 0.12
    # The tree: a trunk and a round crown.
    if 62 <= x < 76 and 250 <= y < 330:
        r, g, b = 0.45, 0.3, 0.15
    if math.hypot(x - 69, y - 225) < 42:
        k = 0.85 + 0.15 * math.sin(x / 4.0) * math.cos(y / 5.0)
        r, g, b = 0.12 * k, 0.45 * k, 0.12 * k
    # Flowers in the lower right.
    if y > 320 and x > 250 and (x * 7 + y * 13) % 53 < 3:
        r, g, b = 0.95, 0.9, 0.2
    return clamp(r), clamp(g), clamp(b)


def rgb(r, g, b):
    return bytes(int(round(clamp(c) * 255)) for c in (r, g, b))


def rgba(r, g, b, a):
    return bytes(int(round(clamp(c) * 255)) for c in (r, g, b, a))


def build_scene():
    return [[scene(x, y) for x in range(SIZE)] for y in range(SIZE)]


def active(pixels):
    return lambda x, y: rgb(*pixels[y][x])


def inactive(pixels):
    def px(x, y):
        r, g, b = pixels[y][x]
        grey = 0.3 * r + 0.59 * g + 0.11 * b
        return rgb(0.75 * (0.5 * r + 0.5 * grey), 0.75 * (0.5 * g + 0.5 * grey), 0.75 * (0.5 * b + 0.5 * grey))
    return px


def over(pixels):
    def px(x, y):
        r, g, b = pixels[y][x]
        # A golden rim around each of the 128-unit pieces.
        cx, cy = x % 128, y % 128
        if min(cx, cy, 127 - cx, 127 - cy) < 4:
            return rgb(1.0, 0.82, 0.2)
        return rgb(r * 1.15 + 0.08, g * 1.1 + 0.06, b * 0.95)
    return px


def frame(x, y):
    """A carved wooden frame 16 units wide around a dark inside."""
    side = 416
    edge = min(x, y, side - 1 - x, side - 1 - y)
    if edge >= 16:
        return rgba(0.08, 0.06, 0.05, 1.0)
    grain = 0.08 * math.sin((x + y) / 3.0) + 0.05 * math.sin(x / 7.0)
    bevel = 0.25 * (1.0 - abs(edge - 8) / 8.0)
    return rgba(0.45 + grain + bevel, 0.28 + grain * 0.7 + bevel * 0.7, 0.12 + bevel * 0.3, 1.0)


def painting(pixels, torn):
    """The picture shrunk into a small gilt frame; the torn one is split along
    two ragged lines with the wall showing through."""
    side, border = 112, 8
    inner = side - 2 * border

    def px(x, y):
        edge = min(x, y, side - 1 - x, side - 1 - y)
        if edge < border:
            k = 0.8 + 0.2 * math.sin((x - y) / 2.0)
            return rgba(0.75 * k, 0.58 * k, 0.2 * k, 1.0)
        ix, iy = x - border, y - border
        if torn:
            tear1 = inner * 0.4 + 6 * math.sin(iy / 3.0) + 3 * math.sin(iy * 1.7)
            tear2 = inner * 0.62 + 5 * math.sin(ix / 2.5 + 1.0)
            if abs(ix - tear1) < 2.5 or abs(iy - tear2) < 2.0:
                return rgba(0.2, 0.17, 0.14, 1.0)
            if ix > tear1 and iy > tear2:
                ix, iy = max(0, ix - 5), max(0, iy - 4)
        sx = min(SIZE - 1, int(ix * SIZE / inner))
        sy = min(SIZE - 1, int(iy * SIZE / inner))
        r, g, b = pixels[sy][sx]
        if torn:
            r, g, b = 0.8 * r, 0.75 * g, 0.7 * b
        return rgba(r, g, b, 1.0)
    return px


# The word search's grid, row by row: CAT and COW run along row 0 and
# column 0, AND down a diagonal from the A of CAT, PIG backwards along row 4.
WORD_GRID = "CATQZOENBRWLKDSXMYUVHGIPF"
WORD_SIDE, WORD_CELL = 5, 64


def word_grid(glyphs, atlas, lit):
    """The 5 x 5 letters on tiles; lit tiles are golden, the others pale."""
    ink = {}
    for k, ch in enumerate(WORD_GRID):
        _, _, gw, gh, _ = glyphs[ch]
        ox = (k % WORD_SIDE) * WORD_CELL + (WORD_CELL - gw) // 2
        oy = (k // WORD_SIDE) * WORD_CELL + (WORD_CELL - gh) // 2
        glyph_ink(glyphs, atlas, ch, ox, oy, ink)

    def px(x, y):
        cx, cy = x % WORD_CELL, y % WORD_CELL
        edge = min(cx, cy, WORD_CELL - 1 - cx, WORD_CELL - 1 - cy)
        if edge < 2:
            return rgba(0.35, 0.25, 0.15, 1.0)
        if lit:
            r, g, b = 1.0, 0.85 - 0.002 * cy, 0.35
        else:
            r, g, b = 0.93, 0.9 - 0.001 * cy, 0.82
        k = ink.get((x, y), 0.0)
        ir, ig, ib = (0.45, 0.1, 0.05) if lit else (0.12, 0.12, 0.2)
        return rgba(r + (ir - r) * k, g + (ig - g) * k, b + (ib - b) * k, 1.0)
    return px


def word_line(x, y):
    """A soft white band 12 units thick, to be tinted when drawn."""
    d = abs(y - 5.5) / 6.0
    return rgba(1.0, 1.0, 1.0, max(0.0, 1.0 - d * d) * 0.8)


def doll_stand(x, y):
    """The stand: a pale panel with a wooden pole the parts hang on."""
    if 152 <= x < 168 and 40 <= y < 390:
        return rgba(0.5, 0.33, 0.15, 1.0)
    if 100 <= x < 220 and 380 <= y < 400:
        return rgba(0.45, 0.3, 0.14, 1.0)
    edge = min(x, y, 319 - x, 399 - y)
    if edge < 6:
        return rgba(0.4, 0.3, 0.5, 1.0)
    return rgba(0.88, 0.85, 0.92, 1.0)


PART_COLOURS = [(0.85, 0.2, 0.2), (0.2, 0.55, 0.9), (0.25, 0.7, 0.3)]


def doll_part(kind, variant):
    """A hat, a coat or boots in one of three colours, each with its own
    mark (a band, buttons, stripes) so the pictures differ in shape too."""
    r0, g0, b0 = PART_COLOURS[variant]

    def hat(x, y):
        inside = (20 <= y < 70 and 40 <= x < 120) or (70 <= y < 84 and 10 <= x < 150)
        if not inside:
            return rgba(0, 0, 0, 0)
        if 56 <= y < 66 and variant != 1:
            return rgba(0.95, 0.9, 0.3, 1.0)
        return rgba(r0, g0, b0, 1.0)

    def coat(x, y):
        half = 40 + y * 0.25
        if not (abs(x - 80) < half and 0 <= y < 140):
            return rgba(0, 0, 0, 0)
        if abs(x - 80) < 5 and (y % 28) < 10 and variant != 2:
            return rgba(0.95, 0.95, 0.95, 1.0)
        return rgba(r0 * 0.9, g0 * 0.9, b0 * 0.9, 1.0)

    def boots(x, y):
        left = 20 <= x < 70 and 0 <= y < 60
        right = 90 <= x < 140 and 0 <= y < 60
        if not (left or right):
            return rgba(0, 0, 0, 0)
        if (y // 12) % 2 == 0 and variant == 0:
            return rgba(0.2, 0.15, 0.1, 1.0)
        return rgba(r0 * 0.7, g0 * 0.7, b0 * 0.7, 1.0)
    return {"hat": hat, "coat": coat, "boots": boots}[kind]


DOLL_SIZES = {"hat": (160, 90), "coat": (160, 140), "boots": (160, 60)}


def jigsaw_mask(cuts):
    """White pieces parted by black wavy lines: cuts x cuts pieces whose
    edges bulge, so that neighbours interlock."""
    step = SIZE / cuts

    def line_near(t, s):
        k = round(t / step)
        if k <= 0 or k >= cuts:
            return False
        wave = 0.12 * step * math.sin(s / step * math.pi * 2.0)
        return abs(t - (k * step + wave)) < 1.5

    def px(x, y):
        if line_near(x, y) or line_near(y, x):
            return rgb(0, 0, 0)
        return rgb(1, 1, 1)
    return px


def jigsaw_shade(cuts):
    """The pieces' alpha in red: opaque, darker next to the cut lines."""
    mask = jigsaw_mask(cuts)

    def px(x, y):
        near = any(mask(min(max(x + dx, 0), SIZE - 1), min(max(y + dy, 0), SIZE - 1)) == rgb(0, 0, 0)
                   for dx, dy in ((-2, 0), (2, 0), (0, -2), (0, 2)))
        return rgb(0.8, 0.8, 0.8) if near else rgb(1, 1, 1)
    return px


def make_jigsaw(demo, pixels):
    out = os.path.join(demo, "Data", "Maps", "Demo", "Puzzles", "Jigsaw")
    os.makedirs(out, exist_ok=True)
    pictures = [("picture.png", SIZE, SIZE, active(pixels), False), ("back.png", 416, 416, frame, True)]
    for n, cuts in enumerate((2, 3, 4, 5), start=1):
        pictures.append(("mask%d.png" % n, SIZE, SIZE, jigsaw_mask(cuts), False))
        pictures.append(("blur%d.png" % n, SIZE, SIZE, jigsaw_shade(cuts), False))
    for name, w, h, px, alpha in pictures:
        with open(os.path.join(out, name), "wb") as f:
            f.write(encode_png(w, h, px, alpha=alpha))


def barn_gate(x, y):
    """Dark boards behind the bars, framed by two posts and a beam."""
    if x < 24 or x >= 616 or y < 20:
        return rgba(0.42, 0.26, 0.12, 1.0)
    board = 0.05 * math.sin(y / 9.0) + (0.04 if (x // 40) % 2 else 0.0)
    return rgba(0.22 + board, 0.14 + board, 0.08, 1.0)


def barn_bar(x, y):
    """A plank with grain, an iron band near each end."""
    if 30 <= y < 40 or 260 <= y < 270:
        return rgba(0.3, 0.3, 0.32, 1.0)
    grain = 0.06 * math.sin(x / 3.0 + y / 40.0)
    edge = 0.12 if x < 4 or x >= 56 else 0.0
    return rgba(0.62 + grain - edge, 0.42 + grain - edge, 0.2, 1.0)


def make_barn(out):
    for name, w, h, px in (("barn_gate", 640, 440, barn_gate), ("barn_bar", 60, 300, barn_bar)):
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(encode_png(w, h, px, alpha=True))


RELIEF_STONES = [(0.78, 0.72, 0.6), (0.7, 0.74, 0.78), (0.8, 0.66, 0.6)]


def relief_disc(group):
    """A stone disc 120 across with a raised arrow pointing right, so that
    each eighth of a turn shows."""
    r0, g0, b0 = RELIEF_STONES[group]

    def px(x, y):
        dx, dy = x - 59.5, y - 59.5
        d = math.hypot(dx, dy)
        if d > 58:
            return rgba(0, 0, 0, 0)
        shade = 0.9 + 0.1 * math.sin(d / 4.0)
        arrow = (abs(dy) < 8 and -40 < dx < 20) or (20 <= dx < 48 and abs(dy) < (48 - dx) * 0.8)
        if arrow:
            lit = 1.15 if dy < 0 else 0.85
            return rgba(r0 * lit, g0 * lit, b0 * lit, 1.0)
        if d > 52:
            shade *= 0.75
        return rgba(r0 * shade * 0.85, g0 * shade * 0.85, b0 * shade * 0.85, 1.0)
    return px


def make_relief(out):
    for group in range(3):
        with open(os.path.join(out, "relief_%d.png" % group), "wb") as f:
            f.write(encode_png(120, 120, relief_disc(group), alpha=True))


def box_face(lit):
    """A square wooden box 80 across with an arrow pointing up; the lit one
    glows green, shown once the box stands right."""
    base = (0.45, 0.75, 0.4) if lit else (0.7, 0.52, 0.3)

    def px(x, y):
        edge = min(x, y, 79 - x, 79 - y)
        if edge < 4:
            return rgba(base[0] * 0.6, base[1] * 0.6, base[2] * 0.6, 1.0)
        arrow = (abs(x - 39.5) < 7 and 30 <= y < 66) or (12 <= y < 30 and abs(x - 39.5) < (y - 12) * 1.1)
        if arrow:
            return rgba(0.95, 0.92, 0.8, 1.0)
        grain = 0.04 * math.sin(y / 3.0)
        return rgba(base[0] + grain, base[1] + grain, base[2] + grain, 1.0)
    return px


def make_boxes(out):
    for name, lit in (("box_plain", False), ("box_right", True)):
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(encode_png(80, 80, box_face(lit), alpha=True))


def card(kind):
    """A card 100 x 140 with rounded corners: the back (lit or not) a
    lattice, a face a coloured sign of its own (disc, square, diamond)."""
    def px(x, y):
        cx, cy = min(max(x, 8), 91), min(max(y, 8), 131)
        if math.hypot(x - cx, y - cy) > 8:
            return rgba(0, 0, 0, 0)
        if min(x, y, 99 - x, 139 - y) < 4:
            return rgba(0.25, 0.2, 0.15, 1.0)
        if kind in ("back", "back_over"):
            lit = 0.2 if kind == "back_over" else 0.0
            lattice = ((x + y) // 10 + (x - y) // 10) % 2
            return rgba(0.55 + lit, 0.15 + lit + 0.1 * lattice, 0.2 + lit, 1.0)
        dx, dy = x - 49.5, y - 69.5
        sign = {"face_1": math.hypot(dx, dy) < 30,
                "face_2": abs(dx) < 26 and abs(dy) < 26,
                "face_3": abs(dx) + abs(dy) < 34}[kind]
        colour = {"face_1": (0.85, 0.2, 0.2), "face_2": (0.2, 0.45, 0.85), "face_3": (0.2, 0.65, 0.3)}[kind]
        return rgba(*colour, 1.0) if sign else rgba(0.96, 0.94, 0.88, 1.0)
    return px


def make_cards(out):
    for kind in ("back", "back_over", "face_1", "face_2", "face_3"):
        with open(os.path.join(out, "card_%s.png" % kind), "wb") as f:
            f.write(encode_png(100, 140, card(kind), alpha=True))


def clock_face(x, y):
    """A brass rim 240 across with a mark at each hour; open inside, so the
    hands drawn under it show."""
    dx, dy = x - 119.5, y - 119.5
    d = math.hypot(dx, dy)
    if 104 <= d < 118:
        shine = 0.15 * math.sin(math.atan2(dy, dx) * 2.0)
        return rgba(0.75 + shine, 0.6 + shine, 0.25, 1.0)
    if 92 <= d < 104:
        a = math.degrees(math.atan2(dy, dx)) % 30.0
        if a < 3.0 or a > 27.0:
            return rgba(0.2, 0.15, 0.1, 1.0)
    return rgba(0, 0, 0, 0)


def clock_hand(length, width, hour):
    """A dark hand 200 x 200 from the centre toward the hour (3 to the
    right, 12 up), with a round hub."""
    a = math.radians((hour - 3) * 30.0)
    ux, uy = math.cos(a), math.sin(a)

    def px(x, y):
        dx, dy = x - 99.5, y - 99.5
        along = dx * ux + dy * uy
        across = abs(-dx * uy + dy * ux)
        if math.hypot(dx, dy) < 9 or (0 <= along < length and across < width / 2.0 * (1.0 - along / length * 0.5)):
            return rgba(0.12, 0.1, 0.12, 1.0)
        return rgba(0, 0, 0, 0)
    return px


def make_clock(out):
    pictures = [("clock_face", 240, 240, clock_face)]
    for name, length, width in (("short", 58, 12), ("long", 88, 9)):
        for hour in range(1, 13):
            pictures.append(("clock_%s_%d" % (name, hour), 200, 200, clock_hand(length, width, hour)))
    for name, w, h, px in pictures:
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(encode_png(w, h, px, alpha=True))


def main():
    demo = sys.argv[1] if len(sys.argv) > 1 else "demo"
    out = os.path.join(demo, "Data", "Maps", "Demo", "Puzzles", "Sprites")
    os.makedirs(out, exist_ok=True)
    pixels = build_scene()
    pictures = [
        ("swap_active.png", SIZE, SIZE, active(pixels), False),
        ("swap_inactive.png", SIZE, SIZE, inactive(pixels), False),
        ("swap_over.png", SIZE, SIZE, over(pixels), False),
        ("swap_back.png", 416, 416, frame, True),
        ("painting_torn.png", 112, 112, painting(pixels, True), True),
        ("painting_whole.png", 112, 112, painting(pixels, False), True),
    ]
    glyphs, atlas = load_font(demo, "sans24")
    side = WORD_SIDE * WORD_CELL
    pictures += [
        ("words_inactive.png", side, side, word_grid(glyphs, atlas, False), True),
        ("words_active.png", side, side, word_grid(glyphs, atlas, True), True),
        ("doll_stand.png", 320, 400, doll_stand, True),
    ]
    for kind, (w, h) in DOLL_SIZES.items():
        for variant in range(3):
            pictures.append(("doll_%s_%d.png" % (kind, variant), w, h, doll_part(kind, variant), True))
    for name, w, h, px, alpha in pictures:
        with open(os.path.join(out, name), "wb") as f:
            f.write(encode_png(w, h, px, alpha=alpha))
    line = os.path.join(demo, "Data", "Sprites", "word_line.png")
    with open(line, "wb") as f:
        f.write(encode_png(512, 12, word_line, alpha=True))
    strange_art(out)
    buttons_art(out)
    safe_art(out)
    safe_door_art(out)
    energy_art(out)
    eyes_art(out)
    memory_art(out)
    collector_art(out)
    web_art(out)
    lock_art(out)
    rope_art(out)
    door_art(out)
    bars_art(out)
    garden_art(out)
    make_jigsaw(demo, pixels)
    make_barn(out)
    make_relief(out)
    make_boxes(out)
    make_cards(out)
    make_clock(out)
    # Each group of puzzles draws its pictures in a module of its own,
    # tools/puzzle_art/<name>.py with a draw(demo, out), run in name order.
    for module in puzzle_art_modules():
        module.draw(demo, out)


def puzzle_art_modules():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "puzzle_art")
    sys.path.insert(0, folder)
    return [importlib.import_module(name[:-3]) for name in sorted(os.listdir(folder))
            if name.endswith(".py") and not name.startswith("_")]


def save_pictures(out, pictures):
    """Writes (name, width, height, pixel function) pictures with alpha."""
    for name, w, h, px in pictures:
        with open(os.path.join(out, name), "wb") as f:
            f.write(encode_png(w, h, px, alpha=True))


STRANGE_SHAPES = ["square", "disc", "triangle", "diamond"]
STRANGE_COLOURS = [(0.9, 0.3, 0.2), (0.2, 0.6, 0.9), (0.3, 0.75, 0.3), (0.9, 0.75, 0.2)]


def strange_inside(shape, x, y):
    """Whether (x, y) lies in the 96 x 96 shape."""
    cx, cy = x - 47.5, y - 47.5
    if shape == "square":
        return 8 <= x < 88 and 8 <= y < 88
    if shape == "disc":
        return cx * cx + cy * cy < 44 * 44
    if shape == "triangle":
        return 8 <= y < 88 and abs(cx) < (y - 8) * 0.55
    return abs(cx) + abs(cy) < 46


def strange_art(out):
    """The pick-and-place puzzle: a board with four slots, each piece, its
    held look (lit) and its slot's silhouette."""
    def board(x, y):
        edge = min(x, y, 511 - x, 159 - y)
        if edge < 6:
            return rgba(0.35, 0.25, 0.15, 1.0)
        slot = (x - 16) // 128
        if 0 <= slot < 4 and (x - 16) % 128 < 96 and 32 <= y < 128:
            if strange_inside(STRANGE_SHAPES[slot], (x - 16) % 128, y - 32):
                return rgba(0.3, 0.28, 0.26, 1.0)
        return rgba(0.72, 0.62, 0.48, 1.0)

    def piece(i, lit):
        r, g, b = STRANGE_COLOURS[i]
        k = 1.25 if lit else 1.0

        def px(x, y):
            if not strange_inside(STRANGE_SHAPES[i], x, y):
                return rgba(0, 0, 0, 0)
            return rgba(r * k, g * k, b * k, 1.0)
        return px

    def silhouette(i):
        def px(x, y):
            if not strange_inside(STRANGE_SHAPES[i], x, y):
                return rgba(0, 0, 0, 0)
            return rgba(0.3, 0.28, 0.26, 1.0)
        return px

    pictures = [("strange_board.png", 512, 160, board)]
    for i, shape in enumerate(STRANGE_SHAPES):
        pictures += [
            ("strange_%s.png" % shape, 96, 96, piece(i, False)),
            ("strange_%s_held.png" % shape, 96, 96, piece(i, True)),
            ("strange_%s_slot.png" % shape, 96, 96, silhouette(i)),
        ]
    save_pictures(out, pictures)


BUTTON_COLOURS = [(0.85, 0.25, 0.2), (0.2, 0.5, 0.9), (0.25, 0.7, 0.3), (0.9, 0.75, 0.2)]


def buttons_art(out):
    """The sequence game: four round buttons, each in its normal, pointed,
    pressed and error look, and the cover flashed after a wrong attempt."""
    def button(i, look):
        r, g, b = BUTTON_COLOURS[i]
        k = {"": 0.7, "over": 0.9, "press": 1.3}.get(look, 1.0)

        def px(x, y):
            d = math.hypot(x - 63.5, y - 63.5)
            if d >= 60:
                return rgba(0, 0, 0, 0)
            if d >= 54:
                return rgba(0.2, 0.2, 0.22, 1.0)
            if look == "error":
                return rgba(0.95, 0.1, 0.1, 1.0)
            return rgba(r * k, g * k, b * k, 1.0)
        return px

    def cover(x, y):
        return rgba(0.1, 0.05, 0.05, 0.85)

    pictures = [("buttons_cover.png", 640, 160, cover)]
    for i in range(4):
        for look in ("", "over", "press", "error"):
            name = "buttons_%d%s.png" % (i, "_" + look if look else "")
            pictures.append((name, 128, 128, button(i, look)))
    save_pictures(out, pictures)


def safe_art(out):
    """The dial puzzle: a dial with its pointer in four directions, each
    also lit (pointed at), and the check button."""
    def dial(state, lit):
        ang = state * math.pi / 2

        def px(x, y):
            cx, cy = x - 79.5, y - 79.5
            d = math.hypot(cx, cy)
            if d >= 78:
                return rgba(0, 0, 0, 0)
            if d >= 70:
                k = 1.0 if lit else 0.6
                return rgba(0.85 * k, 0.7 * k, 0.25 * k, 1.0)
            # The pointer: along (sin, -cos) of its angle, 10 wide.
            ux, uy = math.sin(ang), -math.cos(ang)
            along = cx * ux + cy * uy
            across = abs(cx * uy - cy * ux)
            if 0 <= along < 62 and across < 6:
                return rgba(0.9, 0.15, 0.1, 1.0)
            if d < 10:
                return rgba(0.2, 0.2, 0.2, 1.0)
            return rgba(0.55, 0.57, 0.6, 1.0)
        return px

    def check(x, y):
        if min(x, y, 127 - x, 47 - y) < 4:
            return rgba(0.2, 0.35, 0.2, 1.0)
        return rgba(0.35, 0.7, 0.35, 1.0)

    pictures = [("safe_check.png", 128, 48, check)]
    for state in range(4):
        pictures.append(("safe_dial_%d.png" % state, 160, 160, dial(state, False)))
        pictures.append(("safe_dial_%d_over.png" % state, 160, 160, dial(state, True)))
    save_pictures(out, pictures)


def safe_door_art(out):
    """The tile puzzle: five tiles marked with one to five dots, each in its
    normal, pointed and chosen look, and the lock tile (normal, pointed)."""
    def tile(dots, look):
        base = {"": 0.75, "over": 0.9, "sel": 1.0}[look]

        def px(x, y):
            if min(x, y, 127 - x, 127 - y) < 4:
                if look == "sel":
                    return rgba(0.95, 0.8, 0.2, 1.0)
                return rgba(0.3, 0.2, 0.1, 1.0)
            if dots == 0:
                if 44 <= x < 84 and 56 <= y < 100 or (abs(math.hypot(x - 64, y - 56) - 16) < 5 and y < 58):
                    return rgba(0.2, 0.2, 0.25, 1.0)
                return rgba(0.5 * base, 0.5 * base, 0.55 * base, 1.0)
            for k in range(dots):
                cx = 24 + (k % 3) * 40
                cy = 40 + (k // 3) * 48
                if math.hypot(x - cx, y - cy) < 12:
                    return rgba(0.15, 0.1, 0.05, 1.0)
            return rgba(0.8 * base, 0.62 * base, 0.4 * base, 1.0)
        return px

    pictures = []
    for dots in range(1, 6):
        for look in ("", "over", "sel"):
            name = "door_tile_%d%s.png" % (dots, "_" + look if look else "")
            pictures.append((name, 128, 128, tile(dots, look)))
    pictures.append(("door_lock.png", 128, 128, tile(0, "")))
    pictures.append(("door_lock_over.png", 128, 128, tile(0, "over")))
    save_pictures(out, pictures)


def energy_art(out):
    """The energy chain: the source and the target (discs), elements as bars
    (upright, slanting, level; 128 square, centred), connectors dark and
    lit (32 square)."""
    def disc(colour):
        def px(x, y):
            d = math.hypot(x - 63.5, y - 63.5)
            if d >= 60:
                return rgba(0, 0, 0, 0)
            k = 1.0 if d < 48 else 0.6
            return rgba(colour[0] * k, colour[1] * k, colour[2] * k, 1.0)
        return px

    def bar(kind):
        def px(x, y):
            cx, cy = x - 63.5, y - 63.5
            if kind == "up":
                inside = abs(cx) < 12
            elif kind == "level":
                inside = abs(cy) < 12
            else:
                inside = abs(cx - cy) < 17 and max(abs(cx), abs(cy)) < 48
            if not inside:
                return rgba(0, 0, 0, 0)
            return rgba(0.45, 0.5, 0.6, 1.0)
        return px

    def connector(lit):
        def px(x, y):
            if min(x, y, 31 - x, 31 - y) < 3:
                return rgba(0.2, 0.2, 0.2, 1.0)
            if lit:
                return rgba(1.0, 0.9, 0.3, 1.0)
            return rgba(0.35, 0.3, 0.25, 1.0)
        return px

    save_pictures(out, [
        ("energy_source.png", 128, 128, disc((0.95, 0.75, 0.2))),
        ("energy_target.png", 128, 128, disc((0.3, 0.6, 0.95))),
        ("energy_up.png", 128, 128, bar("up")),
        ("energy_slant.png", 128, 128, bar("slant")),
        ("energy_level.png", 128, 128, bar("level")),
        ("energy_link.png", 32, 32, connector(False)),
        ("energy_link_lit.png", 32, 32, connector(True)),
    ])


def eyes_art(out):
    """The eye switches: an eye closed (a lid line) and open (an iris)."""
    def eye(opened):
        def px(x, y):
            cx, cy = (x - 47.5) / 46.0, (y - 31.5) / 30.0
            if cx * cx + cy * cy >= 1.0:
                return rgba(0, 0, 0, 0)
            if not opened:
                if abs(y - 31.5) < 3:
                    return rgba(0.2, 0.1, 0.1, 1.0)
                return rgba(0.85, 0.7, 0.6, 1.0)
            d = math.hypot(x - 47.5, y - 31.5)
            if d < 8:
                return rgba(0.05, 0.05, 0.05, 1.0)
            if d < 20:
                return rgba(0.2, 0.55, 0.3, 1.0)
            return rgba(0.97, 0.97, 0.95, 1.0)
        return px

    save_pictures(out, [("eyes_closed.png", 96, 64, eye(False)), ("eyes_open.png", 96, 64, eye(True))])


def memory_art(out):
    """The memory pairs: a card back (the same for every kind) and the faces
    of the sun, the moon and the star, 96 x 128."""
    def card(kind):
        def px(x, y):
            if min(x, y, 95 - x, 127 - y) < 4:
                return rgba(0.25, 0.2, 0.35, 1.0)
            cx, cy = x - 47.5, y - 63.5
            d = math.hypot(cx, cy)
            if kind == "back":
                if (x // 12 + y // 12) % 2 == 0:
                    return rgba(0.35, 0.3, 0.6, 1.0)
                return rgba(0.45, 0.4, 0.7, 1.0)
            if kind == "sun" and (d < 22 or (d < 34 and int(math.degrees(math.atan2(cy, cx)) + 360) % 45 < 12)):
                return rgba(0.95, 0.75, 0.15, 1.0)
            if kind == "moon" and d < 28 and math.hypot(cx - 12, cy - 6) >= 24:
                return rgba(0.85, 0.85, 0.7, 1.0)
            if kind == "star":
                a = math.atan2(cy, cx) + math.pi / 2
                r = 30 if int(round(a / (math.pi / 5))) % 2 == 0 else 13
                if d < r * (0.6 + 0.4 * abs(math.cos(a * 5 / 2))):
                    return rgba(0.9, 0.85, 0.3, 1.0)
            return rgba(0.97, 0.95, 0.9, 1.0)
        return px

    pictures = []
    for kind in ("sun", "moon", "star"):
        pictures.append(("mem_%s_back.png" % kind, 96, 128, card("back")))
        pictures.append(("mem_%s_face.png" % kind, 96, 128, card(kind)))
    save_pictures(out, pictures)


def write_pictures(out, pictures):
    for name, w, h, px in pictures:
        with open(os.path.join(out, name), "wb") as f:
            f.write(encode_png(w, h, px, alpha=True))


def disc(colour, ring=None, cross=False):
    """A disc of the given colour filling its square, with an optional ring
    of another colour at its rim and an optional white cross mark."""
    r0, g0, b0 = colour

    def px(x, y, size=64):
        c = (size - 1) / 2.0
        d = math.hypot(x - c, y - c)
        if d > c:
            return rgba(0, 0, 0, 0)
        if ring and d > c - 6:
            return rgba(*ring, 1.0)
        if cross and (abs(x - c) < 3 or abs(y - c) < 3) and d < c * 0.6:
            return rgba(1.0, 1.0, 1.0, 1.0)
        return rgba(r0, g0, b0, 1.0)
    return px


def flat(colour):
    return lambda x, y: rgba(*colour, 1.0)


def collector_art(out):
    """The collector sliders: two rails and four looks (normal, under the
    pointer, dragged, placed) of a red, a blue and a green piece."""
    pictures = [("collector_rail_h.png", 464, 16, flat((0.45, 0.35, 0.25))),
                ("collector_rail_v.png", 16, 464, flat((0.45, 0.35, 0.25)))]
    colours = {"red": (0.85, 0.2, 0.2), "blue": (0.2, 0.45, 0.9), "green": (0.25, 0.7, 0.3)}
    for name, c in colours.items():
        pictures += [("collector_%s_1.png" % name, 64, 64, disc(c)),
                     ("collector_%s_2.png" % name, 64, 64, disc(c, ring=(1.0, 1.0, 0.6))),
                     ("collector_%s_3.png" % name, 64, 64, disc(c, ring=(1.0, 0.8, 0.2))),
                     ("collector_%s_4.png" % name, 64, 64, disc(c, ring=(1.0, 1.0, 1.0), cross=True))]
    write_pictures(out, pictures)


def ring(colour, size):
    def px(x, y):
        c = (size - 1) / 2.0
        d = math.hypot(x - c, y - c)
        if c - 5 <= d <= c:
            return rgba(*colour, 1.0)
        return rgba(0, 0, 0, 0)
    return px


def web_art(out):
    """The colour web: a ring for red nodes and one for blue, and three looks
    (normal, under the pointer, held) of a red and a blue piece."""
    red, blue = (0.85, 0.2, 0.2), (0.2, 0.45, 0.9)
    pictures = [("web_node_1.png", 32, 32, ring(red, 32)), ("web_node_2.png", 32, 32, ring(blue, 32))]
    for name, c in (("red", red), ("blue", blue)):
        pictures += [("web_%s_1.png" % name, 64, 64, disc(c)),
                     ("web_%s_2.png" % name, 64, 64, disc(c, ring=(1.0, 1.0, 0.6))),
                     ("web_%s_3.png" % name, 64, 64, disc(c, ring=(1.0, 0.8, 0.2)))]
    write_pictures(out, pictures)


def button(count, face, rim):
    """A square button with `count` dots on its face."""
    centres = [(48 + 24 * math.cos(2 * math.pi * k / count), 48 + 24 * math.sin(2 * math.pi * k / count))
               for k in range(count)] if count > 1 else [(48, 48)]

    def px(x, y):
        if min(x, y, 95 - x, 95 - y) < 6:
            return rgba(*rim, 1.0)
        if any(math.hypot(x - cx, y - cy) < 9 for cx, cy in centres):
            return rgba(0.1, 0.1, 0.1, 1.0)
        return rgba(*face, 1.0)
    return px


def lock_art(out):
    """The locks: a plate, each button 1-4 (its number in dots) up, pressed,
    under the pointer, and the flashing button lit."""
    grey, dark, light = (0.75, 0.75, 0.72), (0.45, 0.45, 0.42), (0.9, 0.9, 0.8)
    rim = (0.3, 0.3, 0.3)
    pictures = [("lock_plate.png", 512, 152, lambda x, y: rgba(0.35, 0.28, 0.2, 1.0))]
    for n in range(1, 5):
        pictures += [("lock_btn_%d.png" % n, 96, 96, button(n, grey, rim)),
                     ("lock_btn_%d_down.png" % n, 96, 96, button(n, dark, rim)),
                     ("lock2_btn_%d.png" % n, 96, 96, button(n, grey, rim)),
                     ("lock2_btn_%d_over.png" % n, 96, 96, button(n, light, (0.9, 0.75, 0.2)))]
    pictures.append(("lock2_btn_4_lit.png", 96, 96, button(4, (1.0, 0.95, 0.5), (1.0, 0.8, 0.2))))
    write_pictures(out, pictures)


def rope_rail(x, y, marks={}):
    """The rail's arch, 640 x 220 placed at (80, 280): the curve through
    (100, 480), (280, 250), (520, 250), (700, 480), 7 units thick."""
    if not marks:
        p = [(100 - 80, 480 - 280), (280 - 80, 250 - 280), (520 - 80, 250 - 280), (700 - 80, 480 - 280)]
        for k in range(3001):
            t = k / 3000.0
            u = 1 - t
            cx = p[0][0] * u ** 3 + 3 * p[1][0] * t * u * u + 3 * p[2][0] * t * t * u + p[3][0] * t ** 3
            cy = p[0][1] * u ** 3 + 3 * p[1][1] * t * u * u + 3 * p[2][1] * t * t * u + p[3][1] * t ** 3
            for dx in range(-3, 4):
                for dy in range(-3, 4):
                    marks[(int(round(cx)) + dx, int(round(cy)) + dy)] = True
    return rgba(0.45, 0.35, 0.25, 1.0) if (x, y) in marks else rgba(0, 0, 0, 0)


def rope_art(out):
    """The rope connections: the rail, the forbidden circle, a rope's strand,
    end and knot, and a peg."""
    rope = (0.7, 0.55, 0.3)
    write_pictures(out, [("rope_rail.png", 640, 220, rope_rail),
                         ("rope_circle.png", 100, 100, ring((0.9, 0.15, 0.15), 100)),
                         ("rope_strand.png", 64, 6, flat(rope)),
                         ("rope_end.png", 20, 10, flat((0.5, 0.38, 0.2))),
                         ("rope_knot.png", 14, 14, lambda x, y: disc((0.5, 0.38, 0.2))(x, y, 14)),
                         ("rope_peg.png", 40, 40, lambda x, y: disc((0.3, 0.3, 0.35), ring=(0.8, 0.8, 0.85))(x, y, 40))])


def door_part(colour):
    """A round part, 120 x 120, with a pale pointer toward its right edge so
    that its turn shows."""
    def px(x, y):
        c = 59.5
        d = math.hypot(x - c, y - c)
        if d > c:
            return rgba(0, 0, 0, 0)
        if x > c and abs(y - c) < 8 * (1 - (x - c) / c) + 2:
            return rgba(0.95, 0.92, 0.8, 1.0)
        if d > c - 5:
            return rgba(0.25, 0.2, 0.15, 1.0)
        return rgba(*colour, 1.0)
    return px


def door_art(out):
    """The rotating door parts: the frame and three marked parts."""
    write_pictures(out, [("door_frame.png", 640, 200, lambda x, y: rgba(0.4, 0.3, 0.22, 1.0)
                          if min(x, y, 639 - x, 199 - y) < 10 else rgba(0.6, 0.5, 0.4, 1.0)),
                         ("door_part_a.png", 120, 120, door_part((0.7, 0.4, 0.2))),
                         ("door_part_b.png", 120, 120, door_part((0.3, 0.5, 0.6))),
                         ("door_part_c.png", 120, 120, door_part((0.5, 0.6, 0.3)))])


def bars_art(out):
    """The crossing bars: a target (a ringed dot) and a bar idle, under the
    pointer and held."""
    def target(x, y):
        d = math.hypot(x - 15.5, y - 15.5)
        if d < 6:
            return rgba(0.9, 0.2, 0.2, 1.0)
        if 11 <= d <= 15.5:
            return rgba(0.2, 0.2, 0.2, 1.0)
        return rgba(0, 0, 0, 0)

    def bar(colour):
        return lambda x, y: rgba(0.2, 0.2, 0.25, 1.0) if min(y, 15 - y, x, 199 - x) < 2 else rgba(*colour, 1.0)
    write_pictures(out, [("bars_target.png", 32, 32, target),
                         ("bars_bar.png", 200, 16, bar((0.55, 0.55, 0.6))),
                         ("bars_bar_over.png", 200, 16, bar((0.75, 0.75, 0.8))),
                         ("bars_bar_press.png", 200, 16, bar((0.95, 0.85, 0.4)))])


def garden_art(out):
    """The garden beds: a seedling, a flower, a bush and a bed (the drop
    zones' picture, only its opaque pixels matter)."""
    def plant(leaf, bloom, size):
        def px(x, y):
            if 28 <= x < 36 and 30 <= y < 64:
                return rgba(0.3, 0.55, 0.2, 1.0)
            if math.hypot(x - 32, y - 24) < size:
                return rgba(*(bloom or leaf), 1.0)
            return rgba(0, 0, 0, 0)
        return px
    write_pictures(out, [("garden_seedling.png", 64, 64, plant((0.4, 0.75, 0.3), None, 9)),
                         ("garden_flower.png", 64, 64, plant((0.4, 0.75, 0.3), (0.9, 0.3, 0.6), 16)),
                         ("garden_bush.png", 64, 64, plant((0.2, 0.5, 0.2), None, 24)),
                         ("garden_bed.png", 200, 120, flat((0.45, 0.3, 0.15)))])


if __name__ == "__main__":
    main()
