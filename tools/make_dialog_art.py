#!/usr/bin/env python3
"""Writes the pictures of the demo's dialogs and popups, all drawn here:

  demo/Data/Sprites/popup_frame.png         the popup frame, 64 x 64, cut into
                                             nine pieces (16-unit corners) by
                                             Data/Gui/Dialogs/Popup_Dialog/
                                             PopupDialogs.xml
  demo/Data/Gui/Authorize/dlg_back.png      the exit dialog's plate, 420 x 220
  demo/Data/Gui/Authorize/dlg_btn_<n>.png   its buttons, 140 x 44, one picture
                                             per visual state n (0 normal,
                                             1 hover, 2 pressed, 4 disabled);
                                             their labels are text controls
  demo/Data/Gui/Authorize/dlg_big.png       the plate of the settings, players
                                             and records dialogs, 520 x 470
  demo/Data/Gui/Authorize/dlg_small_<n>.png the players dialog's small
                                             buttons, 100 x 36, per visual
                                             state as above
  demo/Data/Gui/Authorize/screen_frame.png  the frame round the continue
                                             dialog's snapshot, 264 x 200

Usage: python3 tools/make_dialog_art.py [demo folder]"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_writer import clamp, encode_float_png  # noqa: E402



class Picture:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [(0.0, 0.0, 0.0, 0.0)] * (w * h)

    def png(self):
        return encode_float_png(self.w, self.h, self.px)


def rounded_rect_distance(x, y, w, h, radius):
    """Signed distance to a w x h rounded rectangle at the origin (negative
    inside)."""
    qx = abs(x - w / 2) - (w / 2 - radius)
    qy = abs(y - h / 2) - (h / 2 - radius)
    outside = math.hypot(max(qx, 0), max(qy, 0))
    return outside + min(max(qx, qy), 0) - radius


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def plate(w, h, radius, rim_width, top, bottom, rim, fill_alpha, flat=False):
    """A rounded plate with a rim: the fill shades from top to bottom (or
    stays one colour when flat, so that a nine-slice frame stretches
    cleanly); the rim and the outer edge are smoothed over one unit."""
    pic = Picture(w, h)
    for y in range(h):
        t = 0.5 if flat else y / max(1, h - 1)
        fill = mix(top, bottom, t)
        for x in range(w):
            d = rounded_rect_distance(x + 0.5, y + 0.5, w, h, radius)
            cover = clamp(0.5 - d)
            if cover <= 0:
                continue
            rim_share = clamp(d + rim_width + 0.5)
            colour = mix(fill, rim, rim_share)
            alpha = fill_alpha + (1.0 - fill_alpha) * rim_share
            pic.px[y * w + x] = (colour[0], colour[1], colour[2], alpha * cover)
    return pic


def rgb(value):
    return ((value >> 16) & 255) / 255.0, ((value >> 8) & 255) / 255.0, (value & 255) / 255.0


def main():
    demo = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "demo")
    out = []

    frame = plate(64, 64, 12, 2, rgb(0x2A2238), rgb(0x2A2238), rgb(0xD8C28A), 0.88, flat=True)
    out.append(("Data/Sprites/popup_frame.png", frame))

    back = plate(420, 220, 22, 3, rgb(0x3B3050), rgb(0x1E1828), rgb(0xE2CC8E), 1.0)
    out.append(("Data/Gui/Authorize/dlg_back.png", back))

    looks = {
        0: (0x5A4A78, 0x3A2E50, 0xC9B27A),
        1: (0x7A64A0, 0x4E3E6C, 0xF2DDA0),
        2: (0x3A2E50, 0x5A4A78, 0xF2DDA0),
        4: (0x4A4650, 0x34323A, 0x7C786E),
    }
    for state, (top, bottom, rim) in looks.items():
        button = plate(140, 44, 14, 2, rgb(top), rgb(bottom), rgb(rim), 1.0)
        out.append(("Data/Gui/Authorize/dlg_btn_%d.png" % state, button))

    big = plate(520, 470, 26, 3, rgb(0x3B3050), rgb(0x1E1828), rgb(0xE2CC8E), 1.0)
    out.append(("Data/Gui/Authorize/dlg_big.png", big))
    for state, (top, bottom, rim) in looks.items():
        small = plate(100, 36, 12, 2, rgb(top), rgb(bottom), rgb(rim), 1.0)
        out.append(("Data/Gui/Authorize/dlg_small_%d.png" % state, small))
    # A dark inset with a thin rim; the snapshot is drawn inside it.
    frame = plate(264, 200, 6, 2, rgb(0x120E18), rgb(0x120E18), rgb(0xC9B27A), 1.0, flat=True)
    out.append(("Data/Gui/Authorize/screen_frame.png", frame))

    for name, pic in out:
        path = os.path.join(demo, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(pic.png())
        print(path)


if __name__ == "__main__":
    main()
