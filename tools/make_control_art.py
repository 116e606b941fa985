#!/usr/bin/env python3
"""Writes the pictures of the demo's slider, list and tool tip, drawn with the
plates of make_dialog_art.py:

  demo/Data/Gui/Authorize/slider_bar.png    the volume bar, 300 x 16
  demo/Data/Gui/Authorize/slider_track.png  the empty track under it, 300 x 16,
                                             seen beyond the slider
  demo/Data/Gui/Authorize/slider_knob_<n>.png  its slider, 16 x 24, one per
                                             visual state n (0, 1, 2, 4)
  demo/Data/Gui/Authorize/list_back.png     the profile list's plate, 300 x 140
                                             (five rows)
  demo/Data/Gui/Authorize/players_frame.png the players list's plate, 300 x 156:
                                             five rows with a margin above and
                                             below them
  demo/Data/Gui/Authorize/name_field.png    the plate of a name's edit field,
                                             300 x 40, rimmed all round
  demo/Data/Gui/Authorize/check_<n>.png     the difficulty offer's check box,
                                             28 x 28 at the left of a clear
                                             200 x 28, one per visual state n
                                             (0, 1, 2 = checked with its tick, 4)
  demo/Data/Gui/Authorize/radio_<n>.png     a choice of one among several (the
                                             settings' play modes), 28 x 28: a
                                             round box, chosen with a dot, one
                                             per visual state n (0, 1, 2, 4)
  demo/Data/Gui/Dialogs/tip_up.png          the tool tip's top, 240 x 12
  demo/Data/Gui/Dialogs/tip_middle.png      its middle, 240 x 120 (cut to the
                                             texts' height)
  demo/Data/Gui/Dialogs/tip_down.png        its bottom, 240 x 12

Usage: python3 tools/make_control_art.py [demo folder]"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_dialog_art import Picture, mix, plate, rgb  # noqa: E402


def band(w, h, colour, alpha, rim=None):
    """A flat band; with a rim colour, a one-unit rim on its left and right."""
    pic = Picture(w, h)
    r, g, b = rgb(colour)
    for y in range(h):
        for x in range(w):
            c = (r, g, b)
            if rim is not None and (x == 0 or x == w - 1):
                c = rgb(rim)
            pic.px[y * w + x] = (c[0], c[1], c[2], alpha)
    return pic


def segment_distance(px, py, ax, ay, bx, by):
    """Distance from the point to the segment a-b."""
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def tick(pic, colour, width):
    """Draws a tick over the picture, smoothed over one unit."""
    w, h = pic.w, pic.h
    a = (w * 0.25, h * 0.52)
    b = (w * 0.43, h * 0.72)
    c = (w * 0.76, h * 0.30)
    for y in range(h):
        for x in range(w):
            px, py = x + 0.5, y + 0.5
            d = min(segment_distance(px, py, *a, *b), segment_distance(px, py, *b, *c))
            cover = max(0.0, min(1.0, width / 2 + 0.5 - d))
            if cover <= 0:
                continue
            r, g, bl, al = pic.px[y * w + x]
            mixed = tuple(old + (new - old) * cover for old, new in zip((r, g, bl), colour))
            pic.px[y * w + x] = (mixed[0], mixed[1], mixed[2], al + (1.0 - al) * cover)
    return pic


def radio(size, top, bottom, rim, dot):
    """A round box shaded from top to bottom with a rim two units wide; with
    a dot colour, a dot in its middle; smoothed over one unit."""
    pic = Picture(size, size)
    r = size / 2.0
    for y in range(size):
        for x in range(size):
            d = math.hypot(x + 0.5 - r, y + 0.5 - r)
            cover = max(0.0, min(1.0, r - d))
            if cover <= 0:
                continue
            colour = mix(top, bottom, (y + 0.5) / size)
            colour = mix(colour, rim, max(0.0, min(1.0, d - (r - 3.0))))
            if dot is not None:
                colour = mix(colour, dot, max(0.0, min(1.0, r * 0.42 - d)))
            pic.px[y * size + x] = (colour[0], colour[1], colour[2], cover)
    return pic


def widened(pic, w):
    """The picture at the left of a clear one w wide."""
    out = Picture(w, pic.h)
    for y in range(pic.h):
        out.px[y * w:y * w + pic.w] = pic.px[y * pic.w:(y + 1) * pic.w]
    return out


def main():
    demo = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "demo")
    out = [
        ("Data/Gui/Authorize/slider_bar.png",
         plate(300, 16, 8, 2, rgb(0xE2B45A), rgb(0xA8742A), rgb(0xF2DDA0), 1.0)),
        ("Data/Gui/Authorize/slider_track.png",
         plate(300, 16, 8, 2, rgb(0x1A1424), rgb(0x2A2238), rgb(0x8A7650), 1.0)),
        ("Data/Gui/Authorize/list_back.png",
         plate(300, 140, 10, 2, rgb(0x241C30), rgb(0x1A1424), rgb(0xC9B27A), 0.95)),
        ("Data/Gui/Authorize/players_frame.png",
         plate(300, 156, 10, 2, rgb(0x241C30), rgb(0x1A1424), rgb(0xC9B27A), 0.95)),
        ("Data/Gui/Authorize/name_field.png",
         plate(300, 40, 8, 2, rgb(0x241C30), rgb(0x1A1424), rgb(0xC9B27A), 0.95)),
    ]
    knobs = {0: (0xD8D0C0, 0x9A9080), 1: (0xFFF4DC, 0xC8B898), 2: (0xB8A888, 0x807050),
             4: (0x706C66, 0x504C48)}
    for state, (top, bottom) in knobs.items():
        out.append(("Data/Gui/Authorize/slider_knob_%d.png" % state,
                    plate(16, 24, 6, 1, rgb(top), rgb(bottom), rgb(0x3A2E50), 1.0)))
    # The check box: normal, hover, checked (the pressed look of a latching
    # box) and disabled. The box's control takes in its label, so that a
    # click on the label chooses too, and draws its picture cut to its own
    # size: the picture is as wide as the control and clear beside the box.
    boxes = {0: (0x3A2E50, 0x241C30, 0xC9B27A, None), 1: (0x5A4A78, 0x3A2E50, 0xF2DDA0, None),
             2: (0x3A2E50, 0x241C30, 0xF2DDA0, 0xF2DDA0), 4: (0x4A4650, 0x34323A, 0x7C786E, None)}
    for state, (top, bottom, rim, mark) in boxes.items():
        box = plate(28, 28, 6, 2, rgb(top), rgb(bottom), rgb(rim), 1.0)
        if mark is not None:
            box = tick(box, rgb(mark), 3.0)
        out.append(("Data/Gui/Authorize/check_%d.png" % state, widened(box, 200)))
    # The round box of a choice of one: the same looks, a dot for the chosen.
    for state, (top, bottom, rim, mark) in boxes.items():
        out.append(("Data/Gui/Authorize/radio_%d.png" % state,
                    radio(28, rgb(top), rgb(bottom), rgb(rim), None if mark is None else rgb(mark))))
    out.append(("Data/Gui/Dialogs/tip_up.png",
                plate(240, 24, 8, 1, rgb(0x2A2238), rgb(0x2A2238), rgb(0xD8C28A), 1.0, flat=True)))
    out.append(("Data/Gui/Dialogs/tip_middle.png", band(240, 120, 0x2A2238, 1.0, rim=0xD8C28A)))
    out.append(("Data/Gui/Dialogs/tip_down.png",
                plate(240, 24, 8, 1, rgb(0x2A2238), rgb(0x2A2238), rgb(0xD8C28A), 1.0, flat=True)))
    for name, pic in out:
        # The tool tip's ends are the top and bottom halves of one rounded plate.
        if name.endswith("tip_up.png") or name.endswith("tip_down.png"):
            top = name.endswith("tip_up.png")
            half = Picture(pic.w, 12)
            for y in range(12):
                src = y if top else y + 12
                half.px[y * pic.w:(y + 1) * pic.w] = pic.px[src * pic.w:(src + 1) * pic.w]
            pic = half
        path = os.path.join(demo, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(pic.png())
        print(path)


if __name__ == "__main__":
    main()
