#!/usr/bin/env python3
"""Writes the pictures of the demo's inventory and palette, all drawn here:

  demo/Data/Sprites/Inventory/item_<name>.png        item icons, 64 x 64
  demo/Data/Sprites/Inventory/item_<name>-hover.png  their lit twins
  demo/Data/Sprites/Inventory/inv_hint.png           the hint glow, 64 x 64
  demo/Data/Sprites/Inventory/text_<part>.png        the caption background:
                                                     middle 16 x 24, ends 12 x 24
  demo/Data/Gui/Hiding/inv_*.png                     the bar, its arrows, its
                                                     closed picture
  demo/Data/Gui/Hiding/pal_*.png                     the palette: backgrounds,
                                                     brushes and paints

Usage: python3 tools/make_inventory_art.py [demo folder]"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_writer import clamp, encode_float_png  # noqa: E402



class Picture:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [(0.0, 0.0, 0.0, 0.0)] * (w * h)

    def shape(self, inside, colour):
        """Paints colour where inside(x, y) gives a cover above 0."""
        for y in range(self.h):
            for x in range(self.w):
                cover = clamp(inside(x + 0.5, y + 0.5))
                if cover > 0:
                    r, g, b = colour
                    old = self.px[y * self.w + x]
                    a = cover + old[3] * (1 - cover)
                    mixc = tuple((colour[i] * cover + old[i] * old[3] * (1 - cover)) / a for i in range(3))
                    self.px[y * self.w + x] = (mixc[0], mixc[1], mixc[2], a)

    def png(self):
        return encode_float_png(self.w, self.h, self.px)


def rgb(value):
    return ((value >> 16) & 255) / 255.0, ((value >> 8) & 255) / 255.0, (value & 255) / 255.0


def lighter(c, t=0.35):
    return tuple(v + (1 - v) * t for v in c)


def disc(cx, cy, r):
    return lambda x, y: r - math.hypot(x - cx, y - cy) + 0.5


def box(x0, y0, x1, y1, radius=0.0):
    def inside(x, y):
        qx = abs(x - (x0 + x1) / 2) - ((x1 - x0) / 2 - radius)
        qy = abs(y - (y0 + y1) / 2) - ((y1 - y0) / 2 - radius)
        d = math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - radius
        return 0.5 - d
    return inside


def ring(cx, cy, r, width):
    return lambda x, y: width / 2 - abs(math.hypot(x - cx, y - cy) - r) + 0.5


def item(name, lit):
    pic = Picture(64, 64)
    glow = lighter if lit else (lambda c, t=0: c)
    if name == "key":
        gold = glow(rgb(0xD8B040))
        pic.shape(ring(20, 32, 11, 6), gold)
        pic.shape(box(30, 29, 58, 35), gold)
        pic.shape(box(48, 35, 52, 44), gold)
        pic.shape(box(54, 35, 58, 42), gold)
    elif name == "rope":
        brown = glow(rgb(0xA07040))
        for k in range(4):
            pic.shape(ring(32, 32, 8 + k * 5, 4), brown)
    elif name == "elixir":  # the laboratory's keepsake: a violet flask
        pic.shape(box(27, 10, 37, 30, 2), glow(rgb(0x8090A0)))
        pic.shape(disc(32, 40, 16), glow(rgb(0x8090A0)))
        pic.shape(disc(32, 41, 13), glow(rgb(0xC86AD8)))
        pic.shape(box(25, 6, 39, 11, 2), glow(rgb(0x6A5040)))
    else:  # lantern
        pic.shape(box(20, 14, 44, 54, 4), glow(rgb(0x506070)))
        pic.shape(box(24, 20, 40, 48, 2), glow(rgb(0xF0D070)))
        pic.shape(ring(32, 12, 7, 3), glow(rgb(0x506070)))
    return pic


def main():
    demo = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "demo")
    out = []
    for name in ("key", "rope", "lantern", "elixir"):
        out.append(("Data/Sprites/Inventory/item_%s.png" % name, item(name, False)))
        out.append(("Data/Sprites/Inventory/item_%s-hover.png" % name, item(name, True)))

    hint = Picture(64, 64)
    hint.shape(lambda x, y: 1 - math.hypot(x - 32, y - 32) / 32, rgb(0xFFF0A0))
    out.append(("Data/Sprites/Inventory/inv_hint.png", hint))
    middle = Picture(16, 24)
    middle.shape(box(0, 0, 16, 24), rgb(0x2A2238))
    out.append(("Data/Sprites/Inventory/text_middle.png", middle))
    for side, cx in (("left", 12), ("right", 0)):
        end = Picture(12, 24)
        end.shape(disc(cx, 12, 12), rgb(0x2A2238))
        out.append(("Data/Sprites/Inventory/text_%s.png" % side, end))

    bar = Picture(520, 90)
    bar.shape(box(0, 0, 520, 90, 14), rgb(0x3A2E24))
    bar.shape(box(40, 8, 480, 82, 8), rgb(0x5A4836))
    out.append(("Data/Gui/Hiding/inv_back.png", bar))
    # Closed, the bar's window is dimmed whole by a see-through shade: a
    # bought skin shows through it, and no cell is cut.
    closed = Picture(520, 90)
    closed.shape(lambda x, y: 0.45 * clamp(box(40, 8, 480, 82, 8)(x, y)), (0.0, 0.0, 0.0))
    out.append(("Data/Gui/Hiding/inv_closed.png", closed))
    for side in ("left", "right"):
        for state, colour in ((0, 0xC8A060), (1, 0xF0D080), (2, 0x907040), (4, 0x605040)):
            arrow = Picture(32, 48)
            if side == "left":
                arrow.shape(lambda x, y: min(x - 4 - abs(y - 24) * 0.8, 28 - x), rgb(colour))
            else:
                arrow.shape(lambda x, y: min(28 - x - abs(y - 24) * 0.8, x - 4), rgb(colour))
            out.append(("Data/Gui/Hiding/inv_%s_%d.png" % (side, state), arrow))

    mini = Picture(96, 64)
    mini.shape(box(0, 0, 96, 64, 20), rgb(0xC89A60))
    mini.shape(disc(82, 46, 6), rgb(0x6A4A2A))  # the thumb hole: a painter's palette
    out.append(("Data/Gui/Hiding/pal_back_mini.png", mini))
    big = Picture(480, 300)
    big.shape(box(0, 0, 480, 300, 60), rgb(0xC89A60))
    out.append(("Data/Gui/Hiding/pal_back_big.png", big))
    paints = (("red", 0xC03030), ("blue", 0x3050C0))
    for name, colour in paints:
        blob = Picture(64, 64)
        blob.shape(disc(32, 32, 28), rgb(colour))
        out.append(("Data/Gui/Hiding/pal_paint_%s.png" % name, blob))
        dot = Picture(16, 16)
        dot.shape(disc(8, 8, 7), rgb(colour))
        out.append(("Data/Gui/Hiding/pal_paint_%s_mini.png" % name, dot))
    for name, tip in (("clean", 0xE8E0C8),) + tuple((n, c) for n, c in paints):
        brush = Picture(32, 128)
        brush.shape(box(12, 0, 20, 84, 3), rgb(0x8A5A30))
        brush.shape(box(8, 80, 24, 128, 7), rgb(tip))
        out.append(("Data/Gui/Hiding/pal_brush_%s.png" % name, brush))
    small = Picture(8, 32)
    small.shape(box(2, 0, 6, 32, 2), rgb(0x8A5A30))
    out.append(("Data/Gui/Hiding/pal_brush_mini.png", small))

    for path, pic in out:
        full = os.path.join(demo, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(pic.png())


if __name__ == "__main__":
    main()
