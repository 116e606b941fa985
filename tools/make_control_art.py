#!/usr/bin/env python3
"""Writes the pictures of the demo's slider, list and tool tip, drawn with the
plates of make_dialog_art.py:

  demo/Data/Gui/Authorize/slider_bar.png    the volume bar, 300 x 16
  demo/Data/Gui/Authorize/slider_knob_<n>.png  its slider, 16 x 24, one per
                                             visual state n (0, 1, 2, 4)
  demo/Data/Gui/Authorize/list_back.png     the profile list's plate, 300 x 110
  demo/Data/Gui/Dialogs/tip_up.png          the tool tip's top, 240 x 12
  demo/Data/Gui/Dialogs/tip_middle.png      its middle, 240 x 120 (cut to the
                                             texts' height)
  demo/Data/Gui/Dialogs/tip_down.png        its bottom, 240 x 12

Usage: python3 tools/make_control_art.py [demo folder]"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_dialog_art import Picture, plate, rgb  # noqa: E402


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


def main():
    demo = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "demo")
    out = [
        ("Data/Gui/Authorize/slider_bar.png",
         plate(300, 16, 8, 2, rgb(0xE2B45A), rgb(0xA8742A), rgb(0xF2DDA0), 1.0)),
        ("Data/Gui/Authorize/list_back.png",
         plate(300, 110, 10, 2, rgb(0x241C30), rgb(0x1A1424), rgb(0xC9B27A), 0.95)),
    ]
    knobs = {0: (0xD8D0C0, 0x9A9080), 1: (0xFFF4DC, 0xC8B898), 2: (0xB8A888, 0x807050),
             4: (0x706C66, 0x504C48)}
    for state, (top, bottom) in knobs.items():
        out.append(("Data/Gui/Authorize/slider_knob_%d.png" % state,
                    plate(16, 24, 6, 1, rgb(top), rgb(bottom), rgb(0x3A2E50), 1.0)))
    out.append(("Data/Gui/Dialogs/tip_up.png",
                plate(240, 24, 8, 1, rgb(0x2A2238), rgb(0x2A2238), rgb(0xD8C28A), 0.92, flat=True)))
    out.append(("Data/Gui/Dialogs/tip_middle.png", band(240, 120, 0x2A2238, 0.92, rim=0xD8C28A)))
    out.append(("Data/Gui/Dialogs/tip_down.png",
                plate(240, 24, 8, 1, rgb(0x2A2238), rgb(0x2A2238), rgb(0xD8C28A), 0.92, flat=True)))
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
