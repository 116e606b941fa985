#!/usr/bin/env python3
"""Writes the pictures of the demo's level hub and laboratory, all drawn
here:

  demo/Data/Gui/Dialogs/MapLevels/hub_back.png     the hub's plate, 600 x 420
  demo/Data/Gui/Dialogs/MapLevels/game_<s>.png     a game's looks, 64 x 64
                                                    (s = 0 normal, 1 hover,
                                                    2 current, 3 locked)
  demo/Data/Gui/Dialogs/MapLevels/arrow_<d>_<s>.png the page arrows, 48 x 48
                                                    (d = right, left; s = 0
                                                    normal, 1 hover, 3 locked)
  demo/Data/Gui/Dialogs/MapLevels/frame_<p>.png    the task frame's top and
                                                    bottom (220 x 16) and its
                                                    centre (220 x 8, flat, to
                                                    be stretched)
  demo/Data/Gui/Dialogs/MapLevels/caption_<k>.png  the name under game k, 160 x 24
  demo/Data/Gui/Dialogs/MapLevels/mini_<k>.png     the frame's small pictures
                                                    of the games, 32 x 32
  demo/Data/Gui/Hiding/hud_hub_<s>.png             the head-up display's hub
  demo/Data/Gui/Hiding/hud_lab_<s>.png             and laboratory buttons,
                                                    48 x 48 per visual state
                                                    (0, 1, 2, 4)
  demo/Data/Sprites/lab_back.png                   the laboratory's scene,
                                                    1024 x 768
  demo/Data/Scripts/Game/Laboratory/<name>.png     the elements in the scene
                                                    (flask, burner, elixir)
  demo/Data/Scripts/Game/Laboratory/icon_<name>.png their list cells, 64 x 64

Usage: python3 tools/make_lab_art.py [demo folder]"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bitmap_font import BitmapFont  # noqa: E402
from png_writer import clamp  # noqa: E402
from make_dialog_art import Picture, plate, disc, rgb, mix  # noqa: E402

# The names written under the hub's games, by game number (MapLevels.xml).
GAME_CAPTIONS = {0: "The Hall", 1: "The Cellar", 2: "The painting"}


def shape(w, h, inside, colour_at):
    """A picture coloured by colour_at(x, y) where the signed distance
    inside(x, y) is negative, smoothed over one unit."""
    pic = Picture(w, h)
    for y in range(h):
        for x in range(w):
            d = inside(x + 0.5, y + 0.5)
            cover = clamp(0.5 - d)
            if cover <= 0:
                continue
            c = colour_at(x + 0.5, y + 0.5)
            pic.px[y * w + x] = (c[0], c[1], c[2], cover * (c[3] if len(c) > 3 else 1.0))
    return pic


def over(base, top, dx=0, dy=0):
    """Blends top onto base at (dx, dy)."""
    for y in range(top.h):
        for x in range(top.w):
            bx, by = x + dx, y + dy
            if bx < 0 or by < 0 or bx >= base.w or by >= base.h:
                continue
            t = top.px[y * top.w + x]
            if t[3] <= 0:
                continue
            b = base.px[by * base.w + bx]
            a = t[3] + b[3] * (1 - t[3])
            col = tuple((t[i] * t[3] + b[i] * b[3] * (1 - t[3])) / a for i in range(3))
            base.px[by * base.w + bx] = (col[0], col[1], col[2], a)
    return base


def arrow(size, left, fill, rim):
    def inside(x, y):
        u = (size - x) if left else x
        # A triangle pointing right, in 8..40.
        return max(8 - u, u - 40 + abs(y - size / 2) * 1.3, abs(y - size / 2) - 18)

    return shape(size, size, inside, lambda x, y: mix(fill, rim, clamp((x + y) / (2 * size))))


def flask(w, h, liquid):
    cx = w / 2

    def inside(x, y):
        body = math.hypot(x - cx, y - h * 0.66) - w * 0.36
        neck = max(abs(x - cx) - w * 0.1, h * 0.12 - y, y - h * 0.5)
        return min(body, neck)

    def colour(x, y):
        glass = (0.80, 0.90, 0.95, 0.55)
        if y > h * 0.6:
            return (liquid[0], liquid[1], liquid[2], 0.95)
        return glass

    return shape(w, h, inside, colour)


def burner(w, h):
    def inside(x, y):
        base = max(abs(x - w / 2) - w * 0.38, abs(y - h * 0.85) - h * 0.1)
        column = max(abs(x - w / 2) - w * 0.1, abs(y - h * 0.6) - h * 0.2)
        flame = math.hypot((x - w / 2) * 1.8, y - h * 0.3) - h * 0.16
        return min(base, column, flame)

    def colour(x, y):
        if y < h * 0.42:
            return (1.0, 0.55 + 0.4 * clamp((y - h * 0.15) / (h * 0.3)), 0.15, 1.0)
        return mix(rgb(0x8A8F98), rgb(0x4A4E56), clamp(y / h))

    return shape(w, h, inside, colour)


def lab_back(w, h):
    pic = Picture(w, h)
    for y in range(h):
        for x in range(w):
            wall = mix(rgb(0x2E2438), rgb(0x17121E), y / h)
            if y > h * 0.62:
                wall = mix(rgb(0x5A3E28), rgb(0x3A2818), (y - h * 0.62) / (h * 0.38))
            pic.px[y * w + x] = (wall[0], wall[1], wall[2], 1.0)
    # Shelves.
    for sy in (180, 300):
        for y in range(sy, sy + 10):
            for x in range(620, 960):
                pic.px[y * w + x] = (0.42, 0.30, 0.20, 1.0)
    return pic


def caption(font, words, w, h):
    """The words centred in light ink on a clear w x h picture."""
    pic = Picture(w, h)
    ink = font.stamp(words, (w - font.width(words)) // 2, (h - font.height) // 2, {})
    light = rgb(0xF0E6D2)
    for (x, y), k in ink.items():
        if 0 <= x < w and 0 <= y < h:
            pic.px[y * w + x] = (light[0], light[1], light[2], k)
    return pic


def main():
    demo = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "demo")
    out = []
    hub = "Data/Gui/Dialogs/MapLevels/"
    out.append((hub + "hub_back.png", plate(600, 420, 24, 3, rgb(0x34402E), rgb(0x1C2418), rgb(0xE2CC8E), 1.0)))
    games = {0: (0x6FA0D8, 0x2A4C78), 1: (0x9CC8F4, 0x3A6498), 2: (0xF2D06A, 0x9C7A22), 3: (0x6A6A70, 0x3A3A40)}
    for state, (inner, rim) in games.items():
        out.append((hub + "game_%d.png" % state, disc(64, rgb(inner), rgb(rim))))
    for direction in ("right", "left"):
        for state, (fill, rim) in {0: (0xD8C28A, 0x8A7440), 1: (0xF6E2A8, 0xB09050),
                                   3: (0x6A6A70, 0x3A3A40)}.items():
            out.append((hub + "arrow_%s_%d.png" % (direction, state),
                        arrow(48, direction == "left", rgb(fill), rgb(rim))))
    out.append((hub + "frame_top.png", plate(220, 16, 6, 2, rgb(0x2A2238), rgb(0x2A2238), rgb(0xD8C28A), 0.92)))
    out.append((hub + "frame_bottom.png", plate(220, 16, 6, 2, rgb(0x2A2238), rgb(0x2A2238), rgb(0xD8C28A), 0.92)))
    centre = Picture(220, 8)
    for y in range(8):
        for x in range(220):
            edge = x < 2 or x >= 218
            c = rgb(0xD8C28A) if edge else rgb(0x2A2238)
            centre.px[y * 220 + x] = (c[0], c[1], c[2], 1.0 if edge else 0.92)
    out.append((hub + "frame_center.png", centre))
    font = BitmapFont(demo, "sans16")
    for game, words in GAME_CAPTIONS.items():
        out.append((hub + "caption_%d.png" % game, caption(font, words, 160, 24)))
    out.append((hub + "mini_0.png", disc(32, rgb(0xF2D06A), rgb(0x9C7A22))))
    out.append((hub + "mini_1.png", disc(32, rgb(0x6FA0D8), rgb(0x2A4C78))))

    looks = {0: (0x5A4A78, 0xC9B27A), 1: (0x7A64A0, 0xF2DDA0), 2: (0x3A2E50, 0xF2DDA0), 4: (0x4A4650, 0x7C786E)}
    for state, (fill, rim) in looks.items():
        button = plate(48, 48, 10, 2, rgb(fill), rgb(fill), rgb(rim), 1.0)
        # The hub: three dots joined by a path.
        hub_button = over(Picture(48, 48), button)
        for cx, cy in ((12, 34), (24, 16), (36, 32)):
            over(hub_button, disc(10, rgb(0xF2D06A), rgb(0x9C7A22)), cx - 5, cy - 5)
        out.append(("Data/Gui/Hiding/hud_hub_%d.png" % state, hub_button))
        lab_button = over(Picture(48, 48), button)
        over(lab_button, flask(28, 32, rgb(0x6AD89A)), 10, 8)
        out.append(("Data/Gui/Hiding/hud_lab_%d.png" % state, lab_button))

    out.append(("Data/Sprites/lab_back.png", lab_back(1024, 768)))
    lab = "Data/Scripts/Game/Laboratory/"
    elements = {
        "flask": flask(96, 120, rgb(0x6AD89A)),
        "burner": burner(96, 120),
        "elixir": flask(64, 80, rgb(0xC86AD8)),
    }
    for name, pic in elements.items():
        out.append((lab + name + ".png", pic))
        icon = plate(64, 64, 10, 2, rgb(0x3B3050), rgb(0x1E1828), rgb(0xE2CC8E), 1.0)
        small = {"flask": flask(40, 50, rgb(0x6AD89A)), "burner": burner(40, 50),
                 "elixir": flask(40, 50, rgb(0xC86AD8))}[name]
        out.append((lab + "icon_" + name + ".png", over(icon, small, 12, 7)))

    for name, pic in out:
        path = os.path.join(demo, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(pic.png())
        print(path)


if __name__ == "__main__":
    main()
