#!/usr/bin/env python3
"""Writes the pictures of the demo's conversations, object hints and the
tutorial bubble, all drawn here:

  demo/Data/Maps/Demo/Dialogs/portrait_keeper.png     the house keeper's
                                                      portrait, 200 x 260
  demo/Data/Maps/Demo/Dialogs/portrait_guest.png      the guest's portrait,
                                                      200 x 260
  demo/Data/Maps/Demo/Dialogs/band.png                the dark band the
                                                      lines stand on,
                                                      1024 x 200
  demo/Data/Maps/Demo/Hints/hint_back.png             the object hint panel,
                                                      360 x 140
  demo/Data/Maps/Demo/Hints/globe_picture.png         the globe hint's picture,
                                                      96 x 96
  demo/Data/Scripts/Game/hint_back.png                the tutorial bubble,
                                                      420 x 220, round corners
                                                      transparent
  demo/Data/Scripts/Game/hint_arrow.png               the bubble's arrow,
                                                      64 x 32, pointing right
  demo/Data/Gui/Hiding/check_<n>.png                  the bubble's check box
                                                      "ch_kill_tutorial",
                                                      28 x 28, per visual
                                                      state n (0 clear,
                                                      1 clear under the mouse,
                                                      2 ticked, 3 ticked under
                                                      the mouse)

Usage: python3 tools/make_conversation_art.py [demo folder]"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_writer import clamp, encode_float_png, smooth  # noqa: E402


def rgb(v):
    return ((v >> 16 & 255) / 255.0, (v >> 8 & 255) / 255.0, (v & 255) / 255.0)


class Picture:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [(0.0, 0.0, 0.0, 0.0)] * (w * h)

    def put(self, x, y, colour, alpha):
        if alpha <= 0.0:
            return
        r, g, b, a = self.px[y * self.w + x]
        na = alpha + a * (1 - alpha)
        if na <= 0.0:
            return
        mixed = tuple((colour[i] * alpha + (r, g, b)[i] * a * (1 - alpha)) / na for i in range(3))
        self.px[y * self.w + x] = mixed + (na,)

    def png(self):
        return encode_float_png(self.w, self.h, self.px)


def rounded(x, y, w, h, radius):
    qx = abs(x - w / 2) - (w / 2 - radius)
    qy = abs(y - h / 2) - (h / 2 - radius)
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - radius


def plate(w, h, radius, top, bottom, rim, alpha=1.0):
    pic = Picture(w, h)
    for y in range(h):
        fill = tuple(top[i] + (bottom[i] - top[i]) * y / max(h - 1, 1) for i in range(3))
        for x in range(w):
            d = rounded(x + 0.5, y + 0.5, w, h, radius)
            inside = 1 - smooth(-0.5, 0.5, d)
            edge = 1 - smooth(2.0, 3.5, abs(d + 2.5))
            pic.put(x, y, fill, inside * alpha)
            pic.put(x, y, rim, edge * inside)
    return pic


def portrait(w, h, robe, skin, hair):
    pic = plate(w, h, 18, rgb(0x2E2640), rgb(0x15111D), rgb(0xE2CC8E))
    cx = w / 2
    for y in range(h):
        for x in range(w):
            # shoulders
            d = math.hypot((x - cx) / 80.0, (y - h) / 95.0)
            pic.put(x, y, robe, 1 - smooth(0.97, 1.03, d) if y > h * 0.55 and 8 < x < w - 8 and y < h - 6 else 0)
            # head
            d = math.hypot((x - cx) / 46.0, (y - h * 0.40) / 56.0)
            pic.put(x, y, skin, 1 - smooth(0.96, 1.04, d))
            # hair on top of the head
            if y < h * 0.33:
                d = math.hypot((x - cx) / 50.0, (y - h * 0.36) / 62.0)
                pic.put(x, y, hair, 1 - smooth(0.96, 1.04, d))
            # eyes
            for ex in (cx - 16, cx + 16):
                d = math.hypot(x - ex, y - h * 0.40)
                pic.put(x, y, rgb(0x1A1420), 1 - smooth(3.5, 4.5, d))
            # mouth
            if abs(y - h * 0.50) < 1.5 and abs(x - cx) < 12:
                pic.put(x, y, rgb(0x7A2E2E), 1.0)
    return pic


def band(w, h):
    pic = Picture(w, h)
    for y in range(h):
        a = 0.78 * smooth(0, 40, y)
        for x in range(w):
            pic.put(x, y, rgb(0x0E0B14), a)
            if y in (0, 1):
                pic.put(x, y, rgb(0xC9B27A), 0.6)
    return pic


def globe(size):
    pic = Picture(size, size)
    c = size / 2
    for y in range(size):
        for x in range(size):
            d = math.hypot(x + 0.5 - c, y + 0.5 - c)
            body = 1 - smooth(c - 4, c - 3, d)
            pic.put(x, y, rgb(0x2C6FB0), body)
            # two continents and the meridians
            land = math.sin((x - c) * 0.18) * math.cos((y - c) * 0.22) > 0.35
            if land:
                pic.put(x, y, rgb(0x5FA04A), body)
            if abs(d - (c - 4)) < 1.5:
                pic.put(x, y, rgb(0xE2CC8E), 1.0)
    return pic


def arrow(w, h):
    pic = Picture(w, h)
    for y in range(h):
        for x in range(w):
            t = abs(y + 0.5 - h / 2)
            head = x > w - 26 and t < (w - x) * 0.6
            shaft = x <= w - 26 and t < 5
            if head or shaft:
                pic.put(x, y, rgb(0xF2D06A), 1.0)
    return pic


def check_box(size, ticked, lit):
    rim = rgb(0xF2DDA0) if lit else rgb(0xC9B27A)
    pic = plate(size, size, 5, rgb(0x2A2238), rgb(0x1E1828), rim)
    if ticked:
        for y in range(size):
            for x in range(size):
                # a tick: two strokes meeting low on the left
                d1 = abs((y - 15) - (x - 7)) / 1.414 if 7 <= x <= 12 else 99
                d2 = abs((y - 20) + (x - 12)) / 1.414 if 12 <= x <= 21 else 99
                pic.put(x, y, rgb(0x8FE07A), 1 - smooth(1.2, 2.2, min(d1, d2)))
    return pic


def main():
    demo = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "demo")
    out = [
        ("Data/Maps/Demo/Dialogs/portrait_keeper.png", portrait(200, 260, rgb(0x6A3A2A), rgb(0xE8C4A0), rgb(0xB0B0B8))),
        ("Data/Maps/Demo/Dialogs/portrait_guest.png", portrait(200, 260, rgb(0x2A4A6A), rgb(0xD8A880), rgb(0x4A2E1A))),
        ("Data/Maps/Demo/Dialogs/band.png", band(1024, 200)),
        ("Data/Maps/Demo/Hints/hint_back.png", plate(360, 140, 18, rgb(0x3B3050), rgb(0x1E1828), rgb(0xE2CC8E), 0.94)),
        ("Data/Maps/Demo/Hints/globe_picture.png", globe(96)),
        ("Data/Scripts/Game/hint_back.png", plate(420, 220, 40, rgb(0x3B3050), rgb(0x1E1828), rgb(0xE2CC8E))),
        ("Data/Scripts/Game/hint_arrow.png", arrow(64, 32)),
    ]
    for state in range(4):
        out.append(("Data/Gui/Hiding/check_%d.png" % state, check_box(28, state >= 2, state % 2 == 1)))
    for name, pic in out:
        path = os.path.join(demo, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(pic.png())
        print(path)


if __name__ == "__main__":
    main()
