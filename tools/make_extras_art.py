#!/usr/bin/env python3
"""Writes the pictures of the demo's bonus menu and of the room's frame, all
drawn here:

  demo/Data/Gui/Extra/back.png            the bonus menu's plate, 760 x 560
  demo/Data/Gui/Extra/tab_<n>.png         a tab button, 130 x 36, per visual
                                           state n (0 normal, 1 hover,
                                           2 pressed, 4 disabled); the same
                                           for the action buttons
                                           (action_<n>.png, 120 x 36)
  demo/Data/Gui/Extra/tab_mark.png        the mark of the shown tab, 138 x 44:
                                           a glow round the tab and a bar
                                           under its word, clear elsewhere
  demo/Data/Gui/Extra/left_<n>.png        the arrows, 48 x 48, per state
  demo/Data/Gui/Extra/right_<n>.png
  demo/Data/Gui/Extra/wall_<k>.png        the three wallpapers, 320 x 200
                                           (the menu stretches them over its
                                           480 x 300 picture)
  demo/Data/Gui/Extra/concept_<k>.png     the two concept pictures, 320 x 200
  demo/Data/Gui/Extra/scene_1.png         the free-search scene's and the
  demo/Data/Gui/Extra/puzzle_1.png        puzzle's pictures, 320 x 200 (the
                                           puzzle's, the swap puzzle's own
                                           picture in its pieces)
  demo/Data/Gui/Extra/locked.png          a group still locked, 320 x 200
  demo/Data/Gui/Extra/empty.png           an open group without an unlocked
                                           item, 320 x 200
  demo/Data/Gui/Extra/panel.png           a music track's panel, 480 x 64
  demo/Data/Gui/Extra/track_<kind>_<n>.png the panel's play, stop and save
                                           buttons, 40 x 32, per state
  demo/Data/Gui/Extra/bar.png             the track's progress bar, 300 x 10,
  demo/Data/Gui/Extra/mark.png            and its mark, 4 x 16
  demo/Data/Gui/Extra/confirm_back.png    the confirm dialogs' plate, 400 x 200
  demo/Data/Maps/Demo/Sprites/frame.png   the room's empty picture frame,
                                           64 x 48
  demo/Data/Maps/Demo/Sprites/sketch.png  the room's sketch pinned to the
                                           wall, 48 x 56

Usage: python3 tools/make_extras_art.py [demo folder]"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_writer import clamp  # noqa: E402
from make_dialog_art import Picture, plate, rgb, mix, rounded_rect_distance  # noqa: E402

STATES = {0: 0.0, 1: 0.25, 2: -0.2, 4: None}


def button(w, h, base, state):
    """A rounded button; hover is lighter, pressed darker, disabled grey."""
    shade = STATES[state]
    if shade is None:
        top, bottom, rim = rgb(0x5A5A60), rgb(0x3A3A40), rgb(0x7A7A80)
    else:
        top = mix(base, (1.0, 1.0, 1.0) if shade > 0 else (0.0, 0.0, 0.0), abs(shade))
        bottom = mix(top, (0.0, 0.0, 0.0), 0.35)
        rim = rgb(0xE2CC8E)
    return plate(w, h, 8, 2, top, bottom, rim, 1.0)


def tab_mark(w, h, tab_w, tab_h):
    """A bright rim round a tab of tab_w x tab_h centred in the picture,
    fading outwards, and a bar under the tab's word; clear elsewhere, so
    the tab shows through."""
    pic = Picture(w, h)
    ox, oy = (w - tab_w) / 2, (h - tab_h) / 2
    glow = rgb(0xF6DC7A)
    for y in range(h):
        for x in range(w):
            d = rounded_rect_distance(x + 0.5 - ox, y + 0.5 - oy, tab_w, tab_h, 8)
            alpha = 0.0
            if -1.0 <= d <= ox:
                alpha = clamp(1.0 - max(d, 0.0) / ox)
            bar = abs(x + 0.5 - w / 2) <= tab_w * 0.3 and oy + tab_h - 7 <= y < oy + tab_h - 4
            if bar:
                alpha = 1.0
            if alpha > 0:
                pic.px[y * w + x] = (glow[0], glow[1], glow[2], alpha)
    return pic


def paint(pic, inside, colour):
    """Covers the pixels where inside(x, y) holds with the colour."""
    for y in range(pic.h):
        for x in range(pic.w):
            if inside(x + 0.5, y + 0.5):
                pic.px[y * pic.w + x] = (colour[0], colour[1], colour[2], 1.0)
    return pic


def arrow(size, state, pointing_right):
    pic = button(size, size, rgb(0x4A6A9A), state)
    c = size / 2

    def inside(x, y):
        dx = (x - c) if pointing_right else (c - x)
        return abs(y - c) <= (size * 0.22 - dx * 0.9) and dx >= -size * 0.18
    return paint(pic, inside, (0.96, 0.92, 0.8))


def track_button(kind, state):
    pic = button(40, 32, rgb(0x3E6A4A), state)
    cx, cy = 20, 16
    if kind == "play":
        def inside(x, y):
            return x >= cx - 6 and abs(y - cy) <= (cx + 7 - x) * 0.6
    elif kind == "stop":
        def inside(x, y):
            return abs(x - cx) <= 6 and abs(y - cy) <= 6
    else:
        def inside(x, y):
            shaft = abs(x - cx) <= 2 and cy - 9 <= y <= cy + 1
            head = y >= cy and abs(x - cx) <= (cy + 7 - y)
            tray = cy + 8 <= y <= cy + 10 and abs(x - cx) <= 9
            return shaft or head or tray
    return paint(pic, inside, (0.96, 0.92, 0.8))


def scene(w, h, sky_top, sky_low, ground, sun, hill_freq, seed):
    """A small landscape: sky, sun and two rows of hills."""
    pic = Picture(w, h)
    for y in range(h):
        t = y / (h - 1)
        sky = mix(sky_top, sky_low, t)
        for x in range(w):
            colour = sky
            if math.hypot(x - w * (0.25 + 0.5 * seed), y - h * 0.35) < h * 0.11:
                colour = sun
            hill_a = h * 0.62 + math.sin(x / w * math.pi * hill_freq + seed * 3) * h * 0.09
            hill_b = h * 0.78 + math.cos(x / w * math.pi * (hill_freq + 1.3) + seed) * h * 0.05
            if y > hill_a:
                colour = mix(ground, sky_low, 0.3)
            if y > hill_b:
                colour = ground
            pic.px[y * w + x] = (colour[0], colour[1], colour[2], 1.0)
    return pic


def sketch(w, h, ink, paper, shapes):
    """A concept sketch: lines of ink on paper round a few circles."""
    pic = Picture(w, h)
    for y in range(h):
        for x in range(w):
            colour = paper
            for (cx, cy, r) in shapes:
                d = abs(math.hypot(x - cx * w, y - cy * h) - r * h)
                if d < 1.5:
                    colour = mix(ink, paper, clamp(d / 1.5))
            if (x + 2 * y) % 23 == 0 and y > h * 0.8:
                colour = mix(ink, paper, 0.5)
            pic.px[y * w + x] = (colour[0], colour[1], colour[2], 1.0)
    return pic


def swap_picture(w, h):
    """The swap puzzle's own picture (make_puzzle_art.py), square in the
    middle of the card, cut in its 3 x 3 pieces: what Play opens."""
    from make_puzzle_art import SIZE, scene as puzzle_scene  # noqa: E402
    pic = Picture(w, h)
    left = (w - h) // 2
    for y in range(h):
        for x in range(w):
            u = x - left
            if 0 <= u < h:
                r, g, b = puzzle_scene(u * SIZE // h, y * SIZE // h)
                if u % (h // 3) < 2 and u > 2 or y % (h // 3) < 2 and y > 2:
                    r, g, b = 0.13, 0.1, 0.16
                colour = (r, g, b)
            else:
                colour = mix(rgb(0x2A2238), rgb(0x16121E), y / (h - 1))
            pic.px[y * w + x] = (colour[0], colour[1], colour[2], 1.0)
    return pic


def padlock(w, h, open_lock):
    """A dark card with a padlock (closed) or an empty frame (open group
    without an unlocked item)."""
    pic = Picture(w, h)
    cx, cy = w / 2, h / 2
    for y in range(h):
        for x in range(w):
            colour = mix(rgb(0x2A2238), rgb(0x16121E), y / (h - 1))
            if open_lock:
                if abs(abs(x - cx) - 60) < 2 and abs(y - cy) < 42 or abs(abs(y - cy) - 42) < 2 and abs(x - cx) < 60:
                    colour = rgb(0xE2CC8E)
            else:
                body = abs(x - cx) <= 30 and cy - 6 <= y <= cy + 38
                shackle = abs(math.hypot(x - cx, y - (cy - 6)) - 20) < 4 and y <= cy - 6
                if body or shackle:
                    colour = rgb(0xE2CC8E)
            pic.px[y * w + x] = (colour[0], colour[1], colour[2], 1.0)
    return pic


def frame(w, h):
    """An empty gilt picture frame on the wall."""
    pic = Picture(w, h)
    for y in range(h):
        for x in range(w):
            edge = min(x, y, w - 1 - x, h - 1 - y)
            if edge < 7:
                light = 0.5 + 0.5 * math.sin(edge / 7.0 * math.pi)
                colour = mix(rgb(0x8A6A2A), rgb(0xE8C860), light)
                pic.px[y * w + x] = (colour[0], colour[1], colour[2], 1.0)
            else:
                colour = mix(rgb(0x4A3A5A), rgb(0x6A5A7A), y / (h - 1))
                pic.px[y * w + x] = (colour[0], colour[1], colour[2], 1.0)
    return pic


def pinned_sketch(w, h):
    """A small concept sketch pinned to the wall by a red pin."""
    pic = sketch(w, h, rgb(0x40202A), rgb(0xE8E0D0), [(0.5, 0.55, 0.25), (0.5, 0.55, 0.08)])
    return paint(pic, lambda x, y: math.hypot(x - w / 2, y - 5) < 3.5, rgb(0xC0302A))


def main():
    demo = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "demo")
    out = []
    gui = "Data/Gui/Extra/"
    out.append((gui + "back.png", plate(760, 560, 24, 3, rgb(0x3B3050), rgb(0x1E1828), rgb(0xE2CC8E), 1.0)))
    out.append((gui + "confirm_back.png", plate(400, 200, 18, 3, rgb(0x3B3050), rgb(0x1E1828), rgb(0xE2CC8E), 1.0)))
    out.append((gui + "panel.png", plate(480, 64, 12, 2, rgb(0x2E2840), rgb(0x221C30), rgb(0xB8A070), 1.0)))
    for state in STATES:
        out.append((gui + "tab_%d.png" % state, button(130, 36, rgb(0x6A4A8A), state)))
        out.append((gui + "action_%d.png" % state, button(120, 36, rgb(0x8A5A3A), state)))
        out.append((gui + "left_%d.png" % state, arrow(48, state, False)))
        out.append((gui + "right_%d.png" % state, arrow(48, state, True)))
        for kind in ("play", "stop", "save"):
            out.append((gui + "track_%s_%d.png" % (kind, state), track_button(kind, state)))
    out.append((gui + "tab_mark.png", tab_mark(138, 44, 130, 36)))
    bar = Picture(300, 10)
    for y in range(10):
        for x in range(300):
            c = mix(rgb(0x70C070), rgb(0x3A8A4A), y / 9)
            bar.px[y * 300 + x] = (c[0], c[1], c[2], 1.0)
    out.append((gui + "bar.png", bar))
    mark = Picture(4, 16)
    mark.px = [(0.96, 0.92, 0.8, 1.0)] * 64
    out.append((gui + "mark.png", mark))

    w, h = 320, 200
    out.append((gui + "wall_1.png", scene(w, h, rgb(0x2A3A7A), rgb(0xF0A060), rgb(0x2A5A3A), (1.0, 0.9, 0.6), 1.3, 0.1)))
    out.append((gui + "wall_2.png", scene(w, h, rgb(0x101830), rgb(0x405080), rgb(0x1A2A3A), (0.9, 0.9, 1.0), 2.2, 0.7)))
    out.append((gui + "wall_3.png", scene(w, h, rgb(0x6AA0E0), rgb(0xD0E8F8), rgb(0x6A8A3A), (1.0, 1.0, 0.8), 0.9, 0.4)))
    out.append((gui + "concept_1.png", sketch(w, h, rgb(0x2A2A40), rgb(0xF0E8D0), [(0.3, 0.45, 0.25), (0.65, 0.5, 0.18)])))
    out.append((gui + "concept_2.png", sketch(w, h, rgb(0x40202A), rgb(0xE8E0F0), [(0.5, 0.4, 0.3), (0.5, 0.4, 0.1)])))
    out.append((gui + "scene_1.png", scene(w, h, rgb(0x3A2A4A), rgb(0x8A6A5A), rgb(0x4A3A2A), (0.95, 0.8, 0.5), 1.7, 0.55)))
    out.append((gui + "puzzle_1.png", swap_picture(w, h)))
    out.append((gui + "locked.png", padlock(w, h, False)))
    out.append((gui + "empty.png", padlock(w, h, True)))
    out.append(("Data/Maps/Demo/Sprites/frame.png", frame(64, 48)))
    out.append(("Data/Maps/Demo/Sprites/sketch.png", pinned_sketch(48, 56)))

    for name, pic in out:
        path = os.path.join(demo, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(pic.png())
        print(path)


if __name__ == "__main__":
    main()
