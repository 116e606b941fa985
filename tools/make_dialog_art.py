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
  demo/Data/Gui/Authorize/dlg_big.png       the plate of the players and
                                             records dialogs, 520 x 470
  demo/Data/Gui/Authorize/dlg_tall.png      the settings dialog's plate, 520 x 530
  demo/Data/Gui/Authorize/dlg_small_<n>.png the players dialog's small
                                             buttons, 100 x 36, per visual
                                             state as above
  demo/Data/Gui/Authorize/screen_frame.png  the frame round the continue
                                             dialog's snapshot, 392 x 296
  demo/Data/Gui/Hiding/level_end_back.png   the level-end dialog's plate,
                                             620 x 260
  demo/Data/Sprites/circle.png              one circle of the level-end
                                             dialog's rank row, 24 x 24
  demo/Data/Gui/Hiding/popup_back.png       the reward popups' plate, 300 x 80
  demo/Data/Gui/Hiding/icon_gold.png        the coin and the cat of the reward
  demo/Data/Gui/Hiding/icon_cat.png         popups, 48 x 48 each
  demo/Data/Gui/Hiding/closeup_frame.png    the close-up frame: a rim only,
                                             420 x 320
  demo/Data/Sprites/final_image.png         the final card's picture, 400 x 300
  demo/Data/Gui/Hiding/menu_back.png        the pause menu's plate, 240 x 288
  demo/Data/Gui/Hiding/pause_back.png       the mini-games mode's pause menu's
                                             plate (two buttons), 240 x 168
  demo/Data/Gui/Authorize/row_mark.png      the rim round the selected row of
                                             the players list, 288 x 28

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


def disc(size, inner, rim):
    """A shaded disc with a darker rim, smoothed over one unit."""
    pic = Picture(size, size)
    r = size / 2.0
    for y in range(size):
        for x in range(size):
            d = math.hypot(x + 0.5 - r, y + 0.5 - r)
            cover = clamp(r - 0.5 - d + 0.5)
            if cover <= 0:
                continue
            light = clamp(1.0 - (x + y) / (2.0 * size))
            colour = mix(mix(inner, (1.0, 1.0, 1.0), 0.35 * light), rim, clamp(d - (r - 4.0)))
            pic.px[y * size + x] = (colour[0], colour[1], colour[2], cover)
    return pic


def cat_head(size):
    """A grey cat's head: a disc, two ears and two eyes."""
    pic = Picture(size, size)
    grey, dark, eye = (0.62, 0.6, 0.66), (0.3, 0.28, 0.34), (0.55, 0.85, 0.35)
    cx, cy, r = size / 2.0, size * 0.58, size * 0.36
    for y in range(size):
        for x in range(size):
            px, py = x + 0.5, y + 0.5
            inside = math.hypot(px - cx, py - cy) <= r
            for side in (-1, 1):
                ex = cx + side * r * 0.62
                # An ear: a triangle standing on the head's upper edge.
                if py <= cy - r * 0.3 and py >= cy - r * 1.35:
                    half = (py - (cy - r * 1.35)) / (r * 1.05) * r * 0.42
                    if abs(px - ex) <= half:
                        inside = True
            if not inside:
                continue
            colour = grey
            for side in (-1, 1):
                if math.hypot(px - (cx + side * r * 0.4), py - cy) <= r * 0.16:
                    colour = eye
            if abs(px - cx) <= 2 and cy + r * 0.2 <= py <= cy + r * 0.32:
                colour = dark
            pic.px[y * size + x] = (colour[0], colour[1], colour[2], 1.0)
    return pic


def landscape(w, h):
    """A sky over two hills with a low sun: the final card's picture."""
    pic = Picture(w, h)
    sky_top, sky_low = (0.22, 0.3, 0.6), (0.95, 0.7, 0.45)
    for y in range(h):
        for x in range(w):
            t = y / (h - 1)
            colour = mix(sky_top, sky_low, t)
            if math.hypot(x - w * 0.7, y - h * 0.55) < h * 0.12:
                colour = (1.0, 0.9, 0.6)
            hill_a = h * 0.68 + math.sin(x / w * math.pi * 1.3) * h * 0.08
            hill_b = h * 0.8 + math.cos(x / w * math.pi * 2.1) * h * 0.05
            if y > hill_a:
                colour = (0.25, 0.42, 0.3)
            if y > hill_b:
                colour = (0.16, 0.3, 0.2)
            pic.px[y * w + x] = (colour[0], colour[1], colour[2], 1.0)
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
    tall = plate(520, 530, 26, 3, rgb(0x3B3050), rgb(0x1E1828), rgb(0xE2CC8E), 1.0)
    out.append(("Data/Gui/Authorize/dlg_tall.png", tall))
    for state, (top, bottom, rim) in looks.items():
        small = plate(100, 36, 12, 2, rgb(top), rgb(bottom), rgb(rim), 1.0)
        out.append(("Data/Gui/Authorize/dlg_small_%d.png" % state, small))
    # A dark inset with a thin rim; the snapshot is drawn inside it.
    frame = plate(392, 296, 6, 2, rgb(0x120E18), rgb(0x120E18), rgb(0xC9B27A), 1.0, flat=True)
    out.append(("Data/Gui/Authorize/screen_frame.png", frame))

    out.append(("Data/Gui/Hiding/level_end_back.png",
                plate(620, 260, 26, 3, rgb(0x3B3050), rgb(0x1E1828), rgb(0xE2CC8E), 1.0)))
    out.append(("Data/Sprites/circle.png", disc(24, rgb(0xF2D06A), rgb(0x9C7A22))))
    out.append(("Data/Gui/Hiding/popup_back.png",
                plate(300, 80, 16, 2, rgb(0x3B3050), rgb(0x1E1828), rgb(0xE2CC8E), 0.92)))
    out.append(("Data/Gui/Hiding/icon_gold.png", disc(48, rgb(0xF6D55C), rgb(0xA27A1C))))
    out.append(("Data/Gui/Hiding/icon_cat.png", cat_head(48)))
    out.append(("Data/Gui/Hiding/closeup_frame.png",
                plate(420, 320, 10, 6, rgb(0x000000), rgb(0x000000), rgb(0xC9B27A), 0.0, flat=True)))
    out.append(("Data/Sprites/final_image.png", landscape(400, 300)))
    out.append(("Data/Gui/Hiding/menu_back.png",
                plate(240, 288, 22, 3, rgb(0x3B3050), rgb(0x1E1828), rgb(0xE2CC8E), 0.94)))
    out.append(("Data/Gui/Hiding/pause_back.png",
                plate(240, 168, 22, 3, rgb(0x3B3050), rgb(0x1E1828), rgb(0xE2CC8E), 0.94)))
    out.append(("Data/Gui/Authorize/row_mark.png",
                plate(288, 28, 8, 2, rgb(0xE2CC8E), rgb(0xE2CC8E), rgb(0xF2DDA0), 0.18, flat=True)))

    for name, pic in out:
        path = os.path.join(demo, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(pic.png())
        print(path)


if __name__ == "__main__":
    main()
