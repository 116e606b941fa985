#!/usr/bin/env python3
"""Writes the pictures of the demo's achievements and of the amulet's
collection screen, all drawn here:

  demo/Data/Gui/Achievements/medal_<k>.png     the three medals of the series
                                                (k = 1 bronze, 2 silver,
                                                3 gold), 64 x 64
  demo/Data/Gui/Achievements/statue.png        the statue, 64 x 64
  demo/Data/Gui/Achievements/statue_off.png    its grey silhouette before it
                                                is received, 64 x 64
  demo/Data/Gui/Achievements/<name>_off.png    the same grey look of each
                                                other picture (medals, cup,
                                                star, glass, curtain), 64 x 64:
                                                the page shows what is still
                                                to be earned in grey
  demo/Data/Gui/Achievements/wincup.png        the cup, 64 x 64
  demo/Data/Gui/Achievements/star.png          the repeatable star, 64 x 64
  demo/Data/Gui/Achievements/keen.png          the magnifying glass of the room
                                                searched without help, 64 x 64
  demo/Data/Gui/Achievements/curtain.png       the drawn-back curtain, 64 x 64
  demo/Data/Gui/Achievements/icon_<name>.png   the popups' icons of the eight,
                                                48 x 48
  demo/Data/Gui/Achievements/page_back.png     the achievements page's plate,
                                                600 x 420
  demo/Data/Gui/Achievements/popup_back.png    the achievement popup's plate,
                                                300 x 104 (a text of two lines)
  demo/Data/Gui/Achievements/btn_<n>.png       the popups' page button, 96 x 28,
                                                per visual state n (0 normal,
                                                1 hover, 2 pressed); the page's
                                                close button is the menu
                                                dialogs' (make_dialog_art.py)
  demo/Data/Gui/Achievements/hover_mask.png    where a picture of the page
                                                answers the mouse: its whole
                                                64 x 64 square, so that a
                                                thin picture (the curtain, the
                                                glass) shows its tool tip
                                                wherever it is pointed at
  demo/Data/Gui/Achievements/amulet_<k>.png    the amulet's two halves
                                                (k = 1 left, 2 right), 96 x 96
                                                each, drawn so that together
                                                they make one round amulet

Usage: python3 tools/make_reward_art.py [demo folder]"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_writer import clamp, encode_float_png  # noqa: E402
from make_dialog_art import Picture, plate, rgb, mix  # noqa: E402


def shape(size, inside, colour_at):
    """A picture whose pixels are coloured by colour_at where the signed
    distance inside(x, y) is negative, smoothed over one unit."""
    pic = Picture(size, size)
    for y in range(size):
        for x in range(size):
            d = inside(x + 0.5, y + 0.5)
            cover = clamp(0.5 - d)
            if cover > 0:
                c = colour_at(x + 0.5, y + 0.5)
                pic.px[y * size + x] = (c[0], c[1], c[2], cover * (c[3] if len(c) > 3 else 1.0))
    return pic


def greyed(pic):
    """The picture as a grey silhouette, its shading kept faintly: the look
    of an achievement not received yet."""
    out = Picture(pic.w, pic.h)
    for i, (r, g, b, a) in enumerate(pic.px):
        light = 0.3 * r + 0.59 * g + 0.11 * b
        c = 0.28 + 0.18 * light
        out.px[i] = (c, c, c * 1.06, a * 0.85)
    return out


def medal(size, metal, rim):
    c = size / 2
    r = size * 0.30
    ribbon_w = size * 0.12

    def inside(x, y):
        disc = math.hypot(x - c, y - (c + size * 0.12)) - r
        ribbon = max(abs(x - c) - ribbon_w, y - c, -y)
        return min(disc, ribbon)

    def colour(x, y):
        if y < c - size * 0.05 and math.hypot(x - c, y - (c + size * 0.12)) > r:
            return (0.75, 0.15, 0.2)
        d = math.hypot(x - c, y - (c + size * 0.12)) / r
        return mix(metal, rim, clamp((d - 0.75) * 4))
    return shape(size, inside, colour)


def statue(size, body):
    c = size / 2

    def inside(x, y):
        head = math.hypot(x - c, y - size * 0.22) - size * 0.1
        torso = max(abs(x - c) - size * 0.12 - (y - size * 0.3) * 0.08, size * 0.32 - y, y - size * 0.78)
        base = max(abs(x - c) - size * 0.3, size * 0.78 - y, y - size * 0.92)
        return min(head, torso, base)
    return shape(size, inside, lambda x, y: body)


def wincup(size):
    c = size / 2

    def inside(x, y):
        bowl = max(math.hypot(x - c, y - size * 0.25) - size * 0.3, size * 0.2 - y)
        stem = max(abs(x - c) - size * 0.05, size * 0.5 - y, y - size * 0.8)
        foot = max(abs(x - c) - size * 0.22, size * 0.78 - y, y - size * 0.9)
        return min(bowl, stem, foot)
    return shape(size, inside, lambda x, y: mix(rgb(0xFFE27A), rgb(0xB8861E), y / size))


def star(size):
    c = size / 2

    def inside(x, y):
        a = math.atan2(y - c, x - c)
        k = (math.cos(5 * (a + math.pi / 2)) + 1) / 2
        return math.hypot(x - c, y - c) - size * (0.2 + 0.24 * k)
    return shape(size, inside, lambda x, y: mix(rgb(0xFFF2A0), rgb(0xE0A020), math.hypot(x - c, y - c) / c))


def keen(size):
    """A magnifying glass: a ring with a handle to the lower right."""
    c = size * 0.42

    def inside(x, y):
        ring = abs(math.hypot(x - c, y - c) - size * 0.22) - size * 0.05
        # The handle: a thick segment along the diagonal beyond the ring.
        t = ((x - c) + (y - c)) / math.sqrt(2)
        n = abs((x - c) - (y - c)) / math.sqrt(2)
        handle = max(n - size * 0.06, size * 0.28 - t, t - size * 0.52)
        return min(ring, handle)

    def colour(x, y):
        if math.hypot(x - c, y - c) < size * 0.3:
            return rgb(0xC8D0DC)
        return rgb(0x7A4A1E)
    return shape(size, inside, colour)


def curtain(size):
    """A drape gathered to the left under a rod."""
    def inside(x, y):
        rod = max(abs(y - size * 0.12) - size * 0.04, abs(x - size / 2) - size * 0.42)
        width = size * (0.34 - 0.18 * (y / size))
        drape = max(x - size * 0.1 - width - 0.06 * size * math.sin(y / size * 12), size * 0.08 - x,
                    size * 0.14 - y, y - size * 0.9)
        return min(rod, drape)

    def colour(x, y):
        if y < size * 0.17:
            return rgb(0xB8861E)
        return mix(rgb(0xB03040), rgb(0x601828), 0.5 + 0.5 * math.sin(x / size * 20))
    return shape(size, inside, colour)


def amulet_part(size, part):
    """One half of a ring: 0 the left, 1 the right."""
    c = size / 2

    def inside(x, y):
        ring = abs(math.hypot(x - c, y - c) - size * 0.33) - size * 0.1
        on_side = x < c - 1 if part == 0 else x > c + 1
        return ring if on_side else 1
    stones = [rgb(0x3FA0E0), rgb(0xE05060)]
    return shape(size, inside, lambda x, y: mix(rgb(0xE8C060), stones[part], 0.45))


def main():
    demo = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "demo")
    out = []
    folder = "Data/Gui/Achievements/"
    metals = {1: (rgb(0xD08A4A), rgb(0x7A4A1E)), 2: (rgb(0xE4E8EE), rgb(0x8A9098)),
              3: (rgb(0xFFE27A), rgb(0xB8861E))}
    pictures = {}
    for k, (metal, rim) in metals.items():
        pictures["medal_%d" % k] = lambda s, m=metal, r=rim: medal(s, m, r)
    pictures["statue"] = lambda s: statue(s, rgb(0xD8D2C0))
    pictures["wincup"] = wincup
    pictures["star"] = star
    pictures["keen"] = keen
    pictures["curtain"] = curtain
    for name, draw in pictures.items():
        out.append((folder + name + ".png", draw(64)))
        out.append((folder + "icon_" + name + ".png", draw(48)))
        if name != "statue":
            out.append((folder + name + "_off.png", greyed(draw(64))))
    out.append((folder + "statue_off.png", statue(64, (0.35, 0.35, 0.38, 0.8))))
    mask = Picture(64, 64)
    mask.px = [(1.0, 1.0, 1.0, 1.0)] * (64 * 64)
    out.append((folder + "hover_mask.png", mask))
    out.append((folder + "page_back.png",
                plate(600, 420, 26, 3, rgb(0x3B3050), rgb(0x1E1828), rgb(0xE2CC8E), 1.0)))
    out.append((folder + "popup_back.png",
                plate(300, 104, 16, 2, rgb(0x3B3050), rgb(0x1E1828), rgb(0xE2CC8E), 0.92)))
    looks = {0: (0x5A4A7A, 0x3A2E52, 0xE2CC8E), 1: (0x7A6A9E, 0x4A3E68, 0xFFE8A8),
             2: (0x3A2E52, 0x2A2040, 0xE2CC8E)}
    for state, (top, bottom, rim) in looks.items():
        out.append((folder + "btn_%d.png" % state, plate(96, 28, 10, 2, rgb(top), rgb(bottom), rgb(rim), 1.0)))
    for k in range(2):
        out.append((folder + "amulet_%d.png" % (k + 1), amulet_part(96, k)))

    for name, pic in out:
        path = os.path.join(demo, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(pic.png())
        print(path)


if __name__ == "__main__":
    main()
