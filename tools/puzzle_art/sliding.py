"""The pictures of the sliding tiles, the picture swap and the fifteen, each
384 x 384 in three looks (the demo's Puzzles/Sprites/):

  tiles_{home,away,over}.png    the tiles (4 x 4): a harbour at dusk with
                                each piece's number in its corner; the
                                piece at the bottom right is the hole
  swap3_{home,away,over}.png    the picture swap (3 x 3): a sun in a wheel
                                of colours
  fifteen_{home,away,over}.png  the fifteen (4 x 4): numbered stones over a
                                glow; the last cell is dark, the gap

The home look is the picture as it is (a piece in its own cell), the away
look dimmed and greyed, the over look lit with a golden rim around each
piece. The numbers are drawn with the demo's bitmap font."""
import math
import os

from make_puzzle_art import glyph_ink, load_font, rgba
from png_writer import clamp, encode_png

SIZE = 384


def harbour(x, y):
    """A harbour at dusk: a banded sky, a low sun, the sea with waves, a
    striped lighthouse on rocks to the left and a boat with a red sail."""
    u, v = x / SIZE, y / SIZE
    band = 0.5 + 0.5 * math.sin(v * 22.0)
    r, g, b = 0.95 - 0.4 * v + 0.05 * band, 0.55 - 0.2 * v + 0.05 * band, 0.45 + 0.35 * v
    if math.hypot(x - 250, y - 170) < 34:
        r, g, b = 1.0, 0.75, 0.3
    if y > 180:
        wave = 0.08 * math.sin(x / 9.0 + y / 3.0)
        r, g, b = 0.12 + wave, 0.3 + wave + 0.2 * (1 - v), 0.55 + 0.25 * v
        if abs(x - 250) < 30 - (y - 180) * 0.1 and (y // 6) % 2 == 0:
            r, g, b = 0.95, 0.7, 0.35
    if y > 250 and x < 150 - (y - 250) * 0.2 and y > 260 + 30 * math.sin(x / 20.0):
        k = 0.7 + 0.3 * math.sin(x * 0.7) * math.cos(y * 0.5)
        r, g, b = 0.35 * k, 0.3 * k, 0.28 * k
    if 60 <= x < 92 and 70 <= y < 270 and abs(x - 76) < 12 + (y - 70) * 0.03:
        r, g, b = (0.9, 0.15, 0.1) if (y // 28) % 2 == 0 else (0.95, 0.95, 0.92)
    if 52 <= x < 100 and 50 <= y < 72:
        r, g, b = 1.0, 0.95, 0.55
    if 210 <= x < 330 and 290 <= y < 315 and abs(x - 270) < 60 - (y - 290) * 0.8:
        r, g, b = 0.45, 0.25, 0.12
    if 268 <= x < 272 and 200 <= y < 292:
        r, g, b = 0.3, 0.2, 0.1
    if 272 <= x < 330 and 205 <= y < 285 and (x - 272) < (285 - y) * 0.75:
        r, g, b = 0.85, 0.15, 0.12
    return clamp(r), clamp(g), clamp(b)


def colour_wheel(x, y):
    """A sun with rays in the middle of a wheel of colours: every piece of a
    3 x 3 cut shows its own colours."""
    dx, dy = x - SIZE / 2 + 0.5, y - SIZE / 2 + 0.5
    angle, d = math.atan2(dy, dx), math.hypot(dx, dy)
    h = (angle / (2 * math.pi)) % 1.0
    r, g, b = (0.5 + 0.5 * math.cos(2 * math.pi * (h - k)) for k in (0.0, 1 / 3, 2 / 3))
    shade = 0.55 + 0.45 * min(1.0, d / 260)
    r, g, b = r * shade, g * shade, b * shade
    if (int(d) // 24) % 2 == 1:
        r, g, b = r * 0.8, g * 0.8, b * 0.8
    if d < 70 or (d < 110 and math.cos(angle * 12) > 0.6):
        r, g, b = 1.0, 0.85 - d * 0.002, 0.25
    return clamp(r), clamp(g), clamp(b)


def glow(x, y):
    """The fifteen's stones: pale stone squares over a warm diagonal glow."""
    u, v = x / SIZE, y / SIZE
    cx, cy = x % 96, y % 96
    edge = min(cx, cy, 95 - cx, 95 - cy)
    base = 0.55 + 0.35 * (u + v) / 2
    r, g, b = base, 0.75 * base + 0.1, 0.45 * base + 0.15
    if edge < 6:
        k = 0.55 + 0.07 * edge
        r, g, b = r * k, g * k, b * k
    return clamp(r), clamp(g), clamp(b)


def digits_ink(glyphs, atlas, cell, numbers, corner):
    """The ink of the numbers, one per cell: {(x, y): 0..1}. A cell's number
    stands in its top-left corner, or in its middle."""
    ink = {}
    side = SIZE // cell
    for k, text in numbers.items():
        width = sum(glyphs[ch][2] + 1 for ch in text)
        height = max(glyphs[ch][3] for ch in text)
        if corner:
            ox, oy = (k % side) * cell + 6, (k // side) * cell + 2
        else:
            ox, oy = (k % side) * cell + (cell - width) // 2, (k // side) * cell + (cell - height) // 2
        glyph_ink(glyphs, atlas, text, ox, oy, ink)
    return ink


def looks(picture, cell, ink=None, ink_colour=(0.1, 0.08, 0.06), dark=None):
    """The picture's three looks (home, away, over) as pixel functions; dark
    names a cell drawn nearly black in every look."""
    side = SIZE // cell
    ink = ink or {}

    def base(x, y):
        if dark is not None and (x // cell) + side * (y // cell) == dark:
            return 0.06, 0.05, 0.05
        r, g, b = picture(x, y)
        k = ink.get((x, y), 0.0)
        return tuple(c + (i - c) * k for c, i in zip((r, g, b), ink_colour))

    def home(x, y):
        return rgba(*base(x, y), 1.0)

    def away(x, y):
        r, g, b = base(x, y)
        grey = 0.3 * r + 0.59 * g + 0.11 * b
        return rgba(*(0.8 * (0.55 * c + 0.45 * grey) for c in (r, g, b)), 1.0)

    def over(x, y):
        cx, cy = x % cell, y % cell
        if min(cx, cy, cell - 1 - cx, cell - 1 - cy) < 4:
            return rgba(1.0, 0.82, 0.2, 1.0)
        r, g, b = base(x, y)
        return rgba(r * 1.15 + 0.08, g * 1.1 + 0.06, b * 0.95, 1.0)
    return {"home": home, "away": away, "over": over}


def draw(demo, out):
    glyphs, atlas = load_font(demo, "sans24")
    tiles_ink = digits_ink(glyphs, atlas, 96, {k: str(k + 1) for k in range(16)}, True)
    fifteen_ink = digits_ink(glyphs, atlas, 96, {k: str(k + 1) for k in range(15)}, False)
    pictures = [("tiles", looks(harbour, 96, tiles_ink, (1.0, 1.0, 0.95))),
                ("swap3", looks(colour_wheel, 128)),
                ("fifteen", looks(glow, 96, fifteen_ink, (0.25, 0.12, 0.05), dark=15))]
    for name, kinds in pictures:
        for kind, px in kinds.items():
            with open(os.path.join(out, "%s_%s.png" % (name, kind)), "wb") as f:
                f.write(encode_png(SIZE, SIZE, px, alpha=True))
