#!/usr/bin/env python3
"""Writes the pictures of the demo's shop and pets windows, all drawn here:

  demo/Data/Gui/Dialogs/GameShop/shop_back.png     the shop's plate, 600 x 420 (the
                                                    level hub's size: the shop
                                                    covers the hub it opens
                                                    from)
  demo/Data/Gui/Dialogs/GameShop/good_skin_<k>.png the two skins of the
                                                    inventory bar as goods
                                                    (k = 1 blue, 2 green),
                                                    120 x 64
  demo/Data/Gui/Dialogs/GameShop/good_lamp.png     the lamp as a good, 64 x 64
  demo/Data/Gui/Dialogs/GameShop/tick.png          the tick over goods in use,
                                                    32 x 32
  demo/Data/Gui/Hiding/inv_skin_<k>.png            the inventory bar dressed in
                                                    each skin, 520 x 90
  demo/Data/Gui/Hiding/shop_lamp.png               the lamp bought in the shop,
                                                    standing by the HUD, 48 x 96,
                                                    lit; shop_lamp_off.png the
                                                    same, out
  demo/Data/Gui/Dialogs/PetsDialog/pets_back.png   the pets' plate, 560 x 400
  demo/Data/Gui/Dialogs/PetsDialog/strip_back.png  the strip of pictures,
                                                    360 x 88
  demo/Data/Gui/Dialogs/PetsDialog/buy_back.png    the buy question's plate,
                                                    420 x 220
  demo/Data/Gui/Dialogs/PetsDialog/buy_cat.png     the same with the cat
                                                    asleep on it
  demo/Data/Gui/Dialogs/PetsDialog/cat_<look>.png  the cat, 128 x 96: shadow
                                                    (not found yet), sleep (for
                                                    sale), rest and rest_over
                                                    (resting, under the mouse),
                                                    mask (its outline)
  demo/Data/Gui/Dialogs/PetsDialog/cat_wake.png    eight frames of 128 x 96 in
                                                    one row: the cat wakes
  demo/Data/Gui/Dialogs/PetsDialog/cat_purr.png    eight frames: it purrs
  demo/Data/Gui/Dialogs/PetsDialog/owl.png         the owl of the strip, 64 x 64
  demo/Data/Gui/Dialogs/PetsDialog/owl_shadow.png  its shadow (not met yet)
  demo/Data/Gui/Dialogs/PetsDialog/owl_blink.png   eight frames of 64 x 64 in one
                                                    row: it blinks
  demo/Data/Maps/Demo/Sprites/basket_full.png      the room's basket with the cat's
                                                    ears showing, 96 x 72
  demo/Data/Maps/Demo/Sprites/basket_empty.png     the basket once the cat has
                                                    left it, 96 x 72

Usage: python3 tools/make_shop_art.py [demo folder]"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_writer import clamp  # noqa: E402
from make_dialog_art import Picture, plate, rgb, mix  # noqa: E402

CAT_W, CAT_H = 128, 96


def bar(w, h, top, bottom, rim):
    """An inventory bar in a skin's colours: a plate with six slots."""
    pic = plate(w, h, 16, 3, rgb(top), rgb(bottom), rgb(rim), 0.92)
    slot = rgb(bottom)
    for k in range(6):
        x0 = 44 + k * 72
        for y in range(14, 76):
            for x in range(x0, x0 + 64):
                if 0 <= x < w and pic.px[y * w + x][3] > 0:
                    c = mix(pic.px[y * w + x][:3], mix(slot, (0.0, 0.0, 0.0), 0.35), 0.5)
                    pic.px[y * w + x] = (c[0], c[1], c[2], pic.px[y * w + x][3])
    return pic


def lamp(w, h, glow):
    """An oil lamp on a stand; with glow its flame lights the glass."""
    pic = Picture(w, h)
    cx = w / 2
    brass, glass = rgb(0xC89A3A), rgb(0xFFE6A0) if glow else rgb(0xA0A8B0)
    for y in range(h):
        for x in range(w):
            px, py = x + 0.5, y + 0.5
            colour = None
            if abs(px - cx) <= w * 0.32 and h * 0.86 <= py <= h * 0.95:
                colour = brass
            elif abs(px - cx) <= w * 0.06 and h * 0.6 <= py <= h * 0.86:
                colour = mix(brass, (0.4, 0.3, 0.1), 0.3)
            elif math.hypot((px - cx) / (w * 0.34), (py - h * 0.42) / (h * 0.2)) <= 1.0:
                t = clamp(math.hypot(px - cx, py - h * 0.42) / (w * 0.34))
                colour = mix((1.0, 0.95, 0.7), glass, t) if glow else glass
            elif abs(px - cx) <= w * 0.2 and h * 0.18 <= py <= h * 0.24:
                colour = brass
            if colour:
                pic.px[y * w + x] = (colour[0], colour[1], colour[2], 1.0)
    return pic


def tick(size):
    pic = Picture(size, size)
    pts = [(size * 0.18, size * 0.55), (size * 0.42, size * 0.78), (size * 0.84, size * 0.22)]

    def seg_dist(p, a, b):
        ax, ay = p[0] - a[0], p[1] - a[1]
        bx, by = b[0] - a[0], b[1] - a[1]
        t = clamp((ax * bx + ay * by) / (bx * bx + by * by))
        return math.hypot(ax - bx * t, ay - by * t)
    for y in range(size):
        for x in range(size):
            p = (x + 0.5, y + 0.5)
            d = min(seg_dist(p, pts[0], pts[1]), seg_dist(p, pts[1], pts[2])) - size * 0.09
            cover = clamp(0.5 - d)
            if cover > 0:
                pic.px[y * size + x] = (0.3, 0.85, 0.35, cover)
    return pic


def cat(eyes=0.0, head_up=0.0, wobble=0.0, body=(0.62, 0.6, 0.66), hearts=0.0, outline_only=False):
    """The cat lying on a cushion: eyes 0 closed .. 1 open, head_up lifts the
    head, wobble swells the body (purring), hearts shows one rising heart at
    that height (0 none)."""
    pic = Picture(CAT_W, CAT_H)
    dark, eye = (0.3, 0.28, 0.34), (0.55, 0.85, 0.35)
    cushion = (0.62, 0.22, 0.3)
    bx, by = 70.0, 66.0
    hx, hy, hr = 34.0, 56.0 - 12.0 * head_up, 17.0
    for y in range(CAT_H):
        for x in range(CAT_W):
            px, py = x + 0.5, y + 0.5
            colour = None
            if math.hypot((px - 64) / 60.0, (py - 84) / 10.0) <= 1.0:
                colour = cushion
            if math.hypot((px - bx) / (40.0 + wobble), (py - by) / (18.0 + wobble * 0.6)) <= 1.0:
                colour = body
            # The tail curls round the front.
            if abs(math.hypot(px - 96, py - 74) - 14) <= 3.5 and py > 70:
                colour = body
            inside = math.hypot(px - hx, py - hy) <= hr
            for side in (-1, 1):
                ex = hx + side * hr * 0.6
                if hy - hr * 1.35 <= py <= hy - hr * 0.3:
                    half = (py - (hy - hr * 1.35)) / (hr * 1.05) * hr * 0.42
                    if abs(px - ex) <= half:
                        inside = True
            if inside:
                colour = body
                for side in (-1, 1):
                    exx, eyy = hx + side * hr * 0.4, hy - 1
                    if eyes > 0.05 and math.hypot((px - exx) / 3.0, (py - eyy) / (3.0 * eyes)) <= 1.0:
                        colour = eye
                    elif eyes <= 0.05 and abs(py - eyy) <= 0.8 and abs(px - exx) <= 3.0:
                        colour = dark
                if abs(px - hx) <= 1.5 and hy + 4 <= py <= hy + 6:
                    colour = dark
            if hearts > 0:
                hx2, hy2 = 100.0, 40.0 - 28.0 * hearts
                a = (px - hx2) / 6.0
                b = (hy2 - py) / 6.0
                if (a * a + b * b - 1) ** 3 - a * a * b ** 3 <= 0:
                    colour = (0.95, 0.35, 0.45)
            if colour:
                if outline_only:
                    colour = (1.0, 1.0, 1.0)
                pic.px[y * CAT_W + x] = (colour[0], colour[1], colour[2], 1.0)
    return pic


def strip(frames):
    """Frames side by side in one row."""
    pic = Picture(CAT_W * len(frames), CAT_H)
    for k, f in enumerate(frames):
        for y in range(CAT_H):
            row = y * pic.w + k * CAT_W
            pic.px[row:row + CAT_W] = f.px[y * CAT_W:(y + 1) * CAT_W]
    return pic


def owl(size, shadow=False, blink=0.0):
    """The owl; a shadow is its outline in one dark colour (not met yet);
    blink (0..1) closes its eyes from the top."""
    pic = Picture(size, size)
    c = size / 2
    brown, light, eye = rgb(0x8A6238), rgb(0xD8C098), rgb(0xFFD040)
    if shadow:
        brown = light = eye = (0.16, 0.14, 0.18)
    for y in range(size):
        for x in range(size):
            px, py = x + 0.5, y + 0.5
            colour = None
            if math.hypot((px - c) / (size * 0.3), (py - size * 0.58) / (size * 0.36)) <= 1.0:
                colour = brown
                if math.hypot((px - c) / (size * 0.17), (py - size * 0.7) / (size * 0.2)) <= 1.0:
                    colour = light
            for side in (-1, 1):
                if abs(px - (c + side * size * 0.2)) <= size * 0.07 and size * 0.14 <= py <= size * 0.3:
                    colour = brown
                d = math.hypot(px - (c + side * size * 0.13), py - size * 0.4)
                if d <= size * 0.11:
                    colour = eye if d > size * 0.05 or shadow else (0.1, 0.08, 0.05)
                    if py < size * 0.29 + blink * size * 0.22:
                        colour = brown
            if colour:
                pic.px[y * size + x] = (colour[0], colour[1], colour[2], 1.0)
    return pic


def owl_strip(size, frames):
    """The owl blinking once, frames of size x size in one row."""
    pic = Picture(size * frames, size)
    for k in range(frames):
        f = owl(size, blink=math.sin(math.pi * k / (frames - 1)))
        for y in range(size):
            row = y * pic.w + k * size
            pic.px[row:row + size] = f.px[y * size:(y + 1) * size]
    return pic


def basket(w, h, with_cat):
    """A wicker basket; with_cat shows grey ears and eyes over its rim."""
    pic = Picture(w, h)
    wicker, dark = rgb(0xC08A48), rgb(0x7A5228)
    rim_y = h * 0.42
    for y in range(h):
        for x in range(w):
            px, py = x + 0.5, y + 0.5
            colour = None
            # The body narrows towards its foot.
            half = w * 0.46 - (py - rim_y) * 0.18
            if rim_y <= py <= h - 2 and abs(px - w / 2) <= half:
                weave = (int(px / 6) + int(py / 5)) % 2
                colour = mix(wicker, dark, 0.35 if weave else 0.0)
            if abs(py - rim_y) <= 3 and abs(px - w / 2) <= w * 0.48:
                colour = dark
            if abs(math.hypot((px - w / 2) / (w * 0.36), (py - rim_y) / (h * 0.36)) - 1.0) <= 0.06 and py < rim_y:
                colour = dark
            if with_cat and py < rim_y - 3:
                cx, cy, r = w / 2, rim_y + 2, w * 0.17
                head = math.hypot(px - cx, py - cy) <= r
                for side in (-1, 1):
                    ex = cx + side * r * 0.6
                    if cy - r * 1.4 <= py <= cy - r * 0.3 and abs(px - ex) <= (py - (cy - r * 1.4)) / (r * 1.1) * r * 0.45:
                        head = True
                if head:
                    colour = (0.62, 0.6, 0.66)
                    for side in (-1, 1):
                        if math.hypot(px - (cx + side * r * 0.4), py - (cy - r * 0.35)) <= r * 0.16:
                            colour = (0.55, 0.85, 0.35)
            if colour:
                pic.px[y * w + x] = (colour[0], colour[1], colour[2], 1.0)
    return pic


def overlay(base, top, ox, oy):
    for y in range(top.h):
        for x in range(top.w):
            p = top.px[y * top.w + x]
            if p[3] > 0 and 0 <= ox + x < base.w and 0 <= oy + y < base.h:
                i = (oy + y) * base.w + ox + x
                b = base.px[i]
                c = mix(b[:3], p[:3], p[3])
                base.px[i] = (c[0], c[1], c[2], max(b[3], p[3]))
    return base


def main():
    demo = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "demo")
    shop = "Data/Gui/Dialogs/GameShop/"
    pets = "Data/Gui/Dialogs/PetsDialog/"
    hiding = "Data/Gui/Hiding/"
    skins = {1: (0x3A5A8A, 0x1E3050, 0xA8C8F0), 2: (0x3E7A4A, 0x1E4228, 0xB8E8A0)}
    out = [(shop + "shop_back.png", plate(600, 420, 24, 3, rgb(0x4A3A2A), rgb(0x261C14), rgb(0xE2CC8E), 1.0))]
    for k, (top, bottom, rim) in skins.items():
        out.append((hiding + "inv_skin_%d.png" % k, bar(520, 90, top, bottom, rim)))
        out.append((shop + "good_skin_%d.png" % k, plate(120, 64, 12, 3, rgb(top), rgb(bottom), rgb(rim), 1.0)))
    out.append((shop + "good_lamp.png", lamp(64, 64, True)))
    out.append((shop + "tick.png", tick(32)))
    out.append((hiding + "shop_lamp.png", lamp(48, 96, True)))
    out.append((hiding + "shop_lamp_off.png", lamp(48, 96, False)))

    out.append((pets + "pets_back.png", plate(560, 400, 24, 3, rgb(0x34402E), rgb(0x1A2218), rgb(0xE2CC8E), 1.0)))
    out.append((pets + "strip_back.png", plate(360, 88, 12, 2, rgb(0x202A1C), rgb(0x151C12), rgb(0x8A9A70), 0.9)))
    buy = plate(420, 220, 22, 3, rgb(0x3B3050), rgb(0x1E1828), rgb(0xE2CC8E), 1.0)
    out.append((pets + "buy_back.png", buy))
    out.append((pets + "buy_cat.png", overlay(plate(420, 220, 22, 3, rgb(0x3B3050), rgb(0x1E1828),
                                                    rgb(0xE2CC8E), 1.0), cat(), 146, 40)))
    out.append((pets + "cat_shadow.png", cat(body=(0.16, 0.14, 0.18))))
    out.append((pets + "cat_sleep.png", cat()))
    out.append((pets + "cat_rest.png", cat(eyes=1.0, head_up=1.0)))
    out.append((pets + "cat_rest_over.png", cat(eyes=1.0, head_up=1.0, body=(0.78, 0.76, 0.82))))
    out.append((pets + "cat_mask.png", cat(head_up=1.0, wobble=2.0, hearts=0.5, outline_only=True)))
    out.append((pets + "cat_wake.png", strip([cat(eyes=k / 7.0, head_up=k / 7.0) for k in range(8)])))
    out.append((pets + "cat_purr.png", strip([cat(eyes=1.0, head_up=1.0, wobble=2.0 * abs(math.sin(k * 0.8)),
                                                  hearts=(k + 1) / 8.0) for k in range(8)])))
    out.append((pets + "owl.png", owl(64)))
    out.append((pets + "owl_shadow.png", owl(64, shadow=True)))
    out.append((pets + "owl_blink.png", owl_strip(64, 8)))
    out.append(("Data/Maps/Demo/Sprites/basket_full.png", basket(96, 72, True)))
    out.append(("Data/Maps/Demo/Sprites/basket_empty.png", basket(96, 72, False)))

    for name, pic in out:
        path = os.path.join(demo, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(pic.png())
        print(path)


if __name__ == "__main__":
    main()
