#!/usr/bin/env python3
"""Writes the pictures of the demo's notepad, all drawn here:

  demo/Data/Scripts/Notepad/book_back.png      the book's plate, 600 x 440
  demo/Data/Scripts/Notepad/page<n>.png        clue pages 0-2, 520 x 320, each
                                               of its own colour with n + 1
                                               stripes
  demo/Data/Scripts/Notepad/dossier_<n>.png    two dossiers, 520 x 320, locked
                                               (grey) and active (coloured)
  demo/Data/Scripts/Notepad/obj_<name>.png     apple, cup and bell, 64 x 64,
                                               found (coloured) and not found
                                               (a grey outline)
  demo/Data/Scripts/Notepad/btn_<dir>_<n>.png  the turning buttons, 48 x 48,
                                               per visual state n
  demo/Data/Scripts/Notepad/tab_<view>_<n>.png the view tabs (pages, dossiers,
                                               objects), 64 x 28, per visual state
  demo/Data/Gui/Hiding/hud_notepad_<n>.png     the HUD's notepad button, 48 x 48,
                                               per visual state n
  demo/Data/Scripts/Help/help<n>.png           the help's pages 0-2, 520 x 320:
                                               n + 1 discs on a light page
  demo/Data/Scripts/StrategyGuide/guide<n>.png the guide's pictures 0-3,
                                               200 x 150, and their captions
  demo/Data/Scripts/StrategyGuide/caption<n>.png  200 x 24 (n + 1 marks)
  demo/Data/Sprites/comic<n>.png               the history's two comic pages,
                                               1024 x 768

Usage: python3 tools/make_book_art.py [demo folder]"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_writer import encode_float_png  # noqa: E402


def picture(w, h, shade):
    return encode_float_png(w, h, [shade(x, y) for y in range(h) for x in range(w)])


def plate(x, y):
    edge = min(x, y, 599 - x, 439 - y)
    if edge < 8:
        return (0.35, 0.22, 0.12, 1.0)
    return (0.93, 0.88, 0.74, 1.0)


def page(n):
    colours = [(0.85, 0.35, 0.30), (0.30, 0.60, 0.85), (0.35, 0.75, 0.40)]
    c = colours[n]

    def shade(x, y):
        stripe = (y // 40) % 2 == 0 and y // 80 <= n
        k = 0.75 if stripe else 1.0
        return (c[0] * k, c[1] * k, c[2] * k, 1.0)
    return shade


def dossier(active, hue):
    def shade(x, y):
        inside = math.hypot(x - 260, y - 140) < 90
        if not active:
            return (0.55, 0.55, 0.55, 1.0) if inside else (0.8, 0.8, 0.8, 1.0)
        return hue + (1.0,) if inside else (0.95, 0.92, 0.80, 1.0)
    return shade


def thing(kind, found):
    colour = {"apple": (0.85, 0.15, 0.15), "cup": (0.2, 0.4, 0.85), "bell": (0.9, 0.75, 0.2)}[kind]

    def shade(x, y):
        if kind == "apple":
            d = math.hypot(x - 32, y - 36) - 24
        elif kind == "cup":
            d = max(abs(x - 30) - 18, abs(y - 34) - 20)
        else:
            d = max(abs(x - 32) - (8 + (y - 8) * 0.45), abs(y - 30) - 22)
        if found:
            return colour + (1.0,) if d < 0 else (0, 0, 0, 0)
        return (0.45, 0.45, 0.45, 1.0) if -3 < d < 0 else (0, 0, 0, 0)
    return shade


def arrow(right, state):
    light = {0: 0.55, 1: 0.75, 2: 0.4, 4: 0.3}[state]

    def shade(x, y):
        u = x if right else 47 - x
        inside = u > 12 and u < 36 and abs(y - 24) < (36 - u) * 0.9
        return (light, light * 0.7, 0.2, 1.0) if inside else (0, 0, 0, 0)
    return shade


def tab(hue, state):
    light = {0: 0.85, 1: 1.0, 2: 0.7, 4: 0.5}[state]

    def shade(x, y):
        d = rounded_tab(x, y)
        return tuple(c * light for c in hue) + (1.0,) if d else (0, 0, 0, 0)
    return shade


def rounded_tab(x, y):
    if y < 6:
        return 6 <= x < 58 and (x - 6) ** 2 + 0 >= 0 and math.hypot(max(6 - x, x - 57, 0), 6 - y) <= 6
    return 0 <= x < 64


def notebook(state):
    light = {0: 0.8, 1: 0.95, 2: 0.65, 4: 0.45}[state]

    def shade(x, y):
        if 8 <= x < 40 and 6 <= y < 42:
            if x < 12:
                return (0.4 * light, 0.25 * light, 0.1, 1.0)
            line = (y - 6) % 8 == 0 and x > 15
            return (0.5, 0.5, 0.6, 1.0) if line else (light, light * 0.95, light * 0.8, 1.0)
        return (0, 0, 0, 0)
    return shade


def help_page(n):
    def shade(x, y):
        for k in range(n + 1):
            if math.hypot(x - (130 + 130 * k), y - 160) < 50:
                return (0.85, 0.45 + 0.15 * k, 0.2, 1.0)
        return (0.96, 0.94, 0.86, 1.0)
    return shade


def guide_picture(n):
    hues = [(0.8, 0.3, 0.3), (0.3, 0.7, 0.3), (0.3, 0.4, 0.85), (0.85, 0.75, 0.25)]

    def shade(x, y):
        edge = min(x, y, 199 - x, 149 - y)
        if edge < 4:
            return (0.2, 0.2, 0.2, 1.0)
        k = 0.8 + 0.2 * math.sin((x + y) / 12.0)
        return tuple(c * k for c in hues[n]) + (1.0,)
    return shade


def caption(n):
    def shade(x, y):
        for k in range(n + 1):
            if abs(x - (20 + 24 * k)) < 8 and abs(y - 12) < 8:
                return (0.25, 0.2, 0.15, 1.0)
        return (0, 0, 0, 0)
    return shade


def comic(n):
    def shade(x, y):
        x, y = x / 4.0, y / 4.0
        sky = (0.2, 0.25, 0.5) if n == 0 else (0.55, 0.3, 0.2)
        if y > 140:
            return (0.15, 0.35, 0.15, 1.0)
        if math.hypot(x - 60 - 120 * n, y - 50) < 24:
            return (0.95, 0.9, 0.6, 1.0)
        return sky + (1.0,)
    return shade


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "demo")
    out = os.path.join(root, "Data", "Scripts", "Notepad")
    os.makedirs(out, exist_ok=True)
    files = {"book_back.png": picture(600, 440, plate)}
    for n in range(3):
        files["page%d.png" % n] = picture(520, 320, page(n))
    for n, hue in enumerate([(0.7, 0.3, 0.6), (0.3, 0.6, 0.6)]):
        files["dossier_%d_block.png" % n] = picture(520, 320, dossier(False, hue))
        files["dossier_%d_active.png" % n] = picture(520, 320, dossier(True, hue))
    for kind in ("apple", "cup", "bell"):
        files["obj_%s.png" % kind] = picture(64, 64, thing(kind, True))
        files["obj_%s_off.png" % kind] = picture(64, 64, thing(kind, False))
    for view, hue in (("pages", (0.85, 0.35, 0.30)), ("dossier", (0.55, 0.35, 0.7)), ("objects", (0.3, 0.6, 0.85))):
        for state in (0, 1, 2, 4):
            files["tab_%s_%d.png" % (view, state)] = picture(64, 28, tab(hue, state))
    for state in (0, 1, 2, 4):
        files["btn_next_%d.png" % state] = picture(48, 48, arrow(True, state))
        files["btn_prev_%d.png" % state] = picture(48, 48, arrow(False, state))
    hud = os.path.join(root, "Data", "Gui", "Hiding")
    for state in (0, 1, 2, 4):
        with open(os.path.join(hud, "hud_notepad_%d.png" % state), "wb") as f:
            f.write(picture(48, 48, notebook(state)))
    for name, data in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
    more = {}
    for n in range(3):
        more[os.path.join("Scripts", "Help", "help%d.png" % n)] = picture(520, 320, help_page(n))
    for n in range(4):
        more[os.path.join("Scripts", "StrategyGuide", "guide%d.png" % n)] = picture(200, 150, guide_picture(n))
        more[os.path.join("Scripts", "StrategyGuide", "caption%d.png" % n)] = picture(200, 24, caption(n))
    for n in range(2):
        more[os.path.join("Sprites", "comic%d.png" % n)] = picture(1024, 768, comic(n))
    for name, data in more.items():
        path = os.path.join(root, "Data", name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
