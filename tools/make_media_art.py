#!/usr/bin/env python3
"""Writes the demo's animation strips and the pictures of its lights and its
ice wind, all drawn here:

  demo/Data/Sprites/Animations/button_glow.png  8 frames of a pulsing glow
                                                 round a button (4 x 2 grid)
  demo/Data/Sprites/Animations/inventory.png    a chest opening (row 0), the
                                                 same closing (row 1), and a
                                                 shine in the open chest (row 2)
  demo/Data/Sprites/Animations/loading.png      12 frames of a turning ring
                                                 of dots
  demo/Data/Sprites/Animations/translate_arrow.png
                                                 8 frames of an arrow that
                                                 pulses along its direction
  demo/Data/Sprites/Animations/hint_arrow.png   8 frames of a downward arrow
                                                 that bobs over a hinted spot
  demo/Data/Sprites/Animations/flame.png        8 frames of a candle flame
                                                 that flickers and sways
  demo/Data/Sprites/Animations/circle_light.png 8 frames of a soft light
                                                 that swells and shrinks
  demo/Data/Sprites/Animations/circle_open.png  8 frames of a ring that opens
                                                 outwards and fades
  demo/Data/Sprites/Animations/notepad.png      the notepad opening (row 0)
                                                 and closing (row 1), 6 frames
                                                 of 160 x 120 each
  demo/Data/Sprites/wrong_click.png             a red cross where a click
                                                 found nothing (touch tests)
  demo/Data/Sprites/Lighting/thunder.png        a flash of sheet lightning
  demo/Data/Sprites/Wind/ice_crystal.png        a six-armed ice crystal
  demo/Data/Sprites/Wind/ice_flake.png          a small round flake

The frame sizes here are the ones data/Scripts/Animations/Animations.res
declares."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_writer import Image, clamp, smooth  # noqa: E402

GLOW_W, GLOW_H, GLOW_FRAMES, GLOW_COLUMNS = 224, 80, 8, 4
CHEST, CHEST_FRAMES, SHINE_FRAMES = 96, 6, 4
SPIN, SPIN_FRAMES = 64, 12
ARROW_W, ARROW_H, ARROW_FRAMES = 64, 48, 8
HINT_W, HINT_H, HINT_FRAMES = 48, 64, 8
FLAME_W, FLAME_H, FLAME_FRAMES = 24, 40, 8
CIRCLE, CIRCLE_FRAMES = 32, 8



def rounded_rect_distance(x, y, cx, cy, hw, hh, radius):
    """Signed distance to a rounded rectangle (negative inside)."""
    qx = abs(x - cx) - (hw - radius)
    qy = abs(y - cy) - (hh - radius)
    outside = math.hypot(max(qx, 0), max(qy, 0))
    return outside + min(max(qx, qy), 0) - radius


def button_glow():
    rows = GLOW_FRAMES // GLOW_COLUMNS
    img = Image(GLOW_W * GLOW_COLUMNS, GLOW_H * rows)
    for k in range(GLOW_FRAMES):
        ox, oy = (k % GLOW_COLUMNS) * GLOW_W, (k // GLOW_COLUMNS) * GLOW_H
        pulse = 0.35 + 0.65 * (0.5 - 0.5 * math.cos(2 * math.pi * k / GLOW_FRAMES))
        for y in range(GLOW_H):
            for x in range(GLOW_W):
                d = rounded_rect_distance(x + 0.5, y + 0.5, GLOW_W / 2, GLOW_H / 2, 96, 26, 14)
                # A soft halo outside the button's edge and a faint sheen over it.
                halo = math.exp(-max(d, 0) / (5 + 5 * pulse)) if d > -2 else 0.18 * smooth(-14, -2, d)
                # Out to nothing before the frame's edge (14 from the button
                # at the top and bottom), or the frame shows as a rectangle.
                halo *= smooth(13, 6, d)
                a = halo * pulse
                img.blend(ox + x, oy + y, 1.0, 0.84, 0.45, a)
    return img


def chest_frame(img, ox, oy, opening, inner_light):
    """A chest seen from the front; opening 0 is shut, 1 wide open."""
    body_top, body_bottom, left, right = 46, 86, 14, 82
    # The inside, seen once the lid rises, glowing warmly.
    if opening > 0:
        for y in range(body_top - 6, body_top + 4):
            for x in range(left + 3, right - 3):
                img.blend(ox + x, oy + y, 0.25 + 0.7 * inner_light, 0.18 + 0.6 * inner_light,
                          0.08 + 0.3 * inner_light, 1.0)
    # The body: planks with iron bands.
    for y in range(body_top, body_bottom):
        for x in range(left, right):
            band = (x - left) in (8, 9, 58, 59) or y in (body_top, body_bottom - 1)
            plank = 0.05 * ((y - body_top) // 10 % 2)
            if band:
                img.blend(ox + x, oy + y, 0.35, 0.35, 0.38, 1.0)
            else:
                img.blend(ox + x, oy + y, 0.52 - plank, 0.31 - plank, 0.14, 1.0)
    # The lid turns up about its back edge (up to 85 degrees): its underside
    # shows, lit by the inside, and its front face shortens.
    theta = math.radians(85 * opening)
    depth, thickness = 24, 16
    front_edge = body_top - depth * math.sin(theta)
    for y in range(int(round(front_edge)), body_top):
        lit = (y - front_edge) / max(body_top - front_edge, 1)
        for x in range(left - 2, right + 2):
            img.blend(ox + x, oy + y, 0.3 + 0.35 * inner_light * lit, 0.18 + 0.25 * inner_light * lit, 0.08, 1.0)
    face_top = int(round(front_edge - thickness * math.cos(theta)))
    for y in range(face_top, int(round(front_edge))):
        for x in range(left - 2, right + 2):
            edge = y == face_top or x in (left - 2, right + 1)
            img.blend(ox + x, oy + y, 0.36 if edge else 0.58, 0.22 if edge else 0.35, 0.1, 1.0)
    # The lock.
    if opening == 0:
        for y in range(body_top - 3, body_top + 6):
            for x in range(44, 52):
                img.blend(ox + x, oy + y, 0.85, 0.72, 0.3, 1.0)


def sparkle(img, cx, cy, size, strength):
    for y in range(int(cy - size), int(cy + size) + 1):
        for x in range(int(cx - size), int(cx + size) + 1):
            dx, dy = abs(x - cx), abs(y - cy)
            star = max(0.0, 1 - (dx * dy) ** 0.5 / 2.2 - math.hypot(dx, dy) / size)
            img.blend(x, y, 1.0, 0.95, 0.7, clamp(star * strength))


def inventory():
    img = Image(CHEST * CHEST_FRAMES, CHEST * 3)
    for k in range(CHEST_FRAMES):
        t = k / (CHEST_FRAMES - 1)
        chest_frame(img, k * CHEST, 0, t, t)  # opening
        chest_frame(img, k * CHEST, CHEST, 1 - t, 1 - t)  # closing
    spots = [(30, 38), (62, 34), (46, 28), (38, 40)]
    for k in range(SHINE_FRAMES):
        chest_frame(img, k * CHEST, 2 * CHEST, 1.0, 1.0)
        for i, (sx, sy) in enumerate(spots):
            phase = (k - i) % SHINE_FRAMES
            sparkle(img, k * CHEST + sx, 2 * CHEST + sy, 9, 1.0 - phase / SHINE_FRAMES)
    return img


NOTEPAD_W, NOTEPAD_H, NOTEPAD_FRAMES = 160, 120, 6


def notepad_frame(img, ox, oy, t):
    """A book seen from above whose cover turns open as t goes 0 to 1: the
    right page stays, the cover narrows and then spreads to the left."""
    cx, top, bottom = ox + 80, oy + 14, oy + 106
    for y in range(top, bottom):
        for x in range(cx, cx + 64):
            img.blend(x, y, 0.93, 0.88, 0.74, 1.0)
    cover = 64 * math.cos(math.pi * t)  # + to the right, - to the left
    lo, hi = (cx, cx + int(cover)) if cover >= 0 else (cx + int(cover), cx)
    for y in range(top, bottom):
        for x in range(lo, hi):
            if cover < 0:
                img.blend(x, y, 0.93, 0.88, 0.74, 1.0)
            else:
                img.blend(x, y, 0.35, 0.22, 0.12, 1.0)
    for y in range(top, bottom):
        img.blend(cx, y, 0.2, 0.12, 0.06, 1.0)


def notepad():
    img = Image(NOTEPAD_W * NOTEPAD_FRAMES, NOTEPAD_H * 2)
    for k in range(NOTEPAD_FRAMES):
        t = k / (NOTEPAD_FRAMES - 1)
        notepad_frame(img, k * NOTEPAD_W, 0, t)
        notepad_frame(img, k * NOTEPAD_W, NOTEPAD_H, 1 - t)
    return img


def loading():
    img = Image(SPIN * SPIN_FRAMES, SPIN)
    dots = 12
    for k in range(SPIN_FRAMES):
        for i in range(dots):
            angle = 2 * math.pi * i / dots
            cx = k * SPIN + SPIN / 2 + 22 * math.sin(angle)
            cy = SPIN / 2 - 22 * math.cos(angle)
            age = (k - i) % dots  # the dot at the head is brightest
            a = 1.0 - age / dots
            for y in range(int(cy) - 6, int(cy) + 7):
                for x in range(int(cx) - 6, int(cx) + 7):
                    d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                    img.blend(x, y, 0.95, 0.9, 0.8, a * (1 - smooth(3.5, 5.5, d)))
    return img


def translate_arrow():
    """A right-pointing arrow with its hot spot at the tip's base; the game
    turns it to point where the scene moves. Each frame nudges it forward
    and back so it reads as a hint to move."""
    img = Image(ARROW_W * ARROW_FRAMES, ARROW_H)
    cy = ARROW_H / 2
    for k in range(ARROW_FRAMES):
        shift = 4 * math.sin(2 * math.pi * k / ARROW_FRAMES)
        ox = k * ARROW_W
        for y in range(ARROW_H):
            for x in range(ARROW_W):
                px, py = x + 0.5 - shift, y + 0.5
                # The shaft: a bar from 6 to 38 across the middle.
                shaft = max(6 - px, px - 38, abs(py - cy) - 6)
                # The head: a triangle from 34 to 58.
                head = max(34 - px, abs(py - cy) - (58 - px) * 0.75)
                d = min(shaft, head)
                a = 1 - smooth(-1.0, 1.0, d)
                edge = smooth(-3.0, -1.0, d)  # a darker rim
                img.blend(ox + x, y, 0.98 - 0.5 * edge, 0.85 - 0.45 * edge, 0.35 - 0.2 * edge, a)
    return img


def hint_arrow():
    """A downward arrow with its hot spot at the tip; the game turns it to
    point at what the hint shows. Each frame bobs it towards the tip and
    back, and the tip glows brighter as it comes down."""
    img = Image(HINT_W * HINT_FRAMES, HINT_H)
    cx = HINT_W / 2
    for k in range(HINT_FRAMES):
        bob = 5 * (1 - math.cos(2 * math.pi * k / HINT_FRAMES)) / 2
        ox = k * HINT_W
        for y in range(HINT_H):
            for x in range(HINT_W):
                px, py = x + 0.5, y + 0.5 - bob
                # The shaft: a bar from 4 to 34 down the middle.
                shaft = max(4 - py, py - 34, abs(px - cx) - 6)
                # The head: a triangle from 30 down to the tip at 58.
                head = max(30 - py, abs(px - cx) - (58 - py) * 0.7)
                d = min(shaft, head)
                a = 1 - smooth(-1.0, 1.0, d)
                edge = smooth(-3.0, -1.0, d)
                glow = 0.15 * bob / 5
                img.blend(ox + x, y, min(1.0, 0.55 + glow - 0.3 * edge), min(1.0, 0.9 + glow - 0.4 * edge),
                          0.45 - 0.25 * edge, a)
    return img


def flame():
    """A candle flame with its hot spot at its base: a teardrop that sways
    and stretches from frame to frame, white-yellow inside, orange at the
    rim."""
    img = Image(FLAME_W * FLAME_FRAMES, FLAME_H)
    cx = FLAME_W / 2
    base = FLAME_H - 4
    for k in range(FLAME_FRAMES):
        phase = 2 * math.pi * k / FLAME_FRAMES
        sway = 2.0 * math.sin(phase)
        height = 28 + 3 * math.sin(2 * phase + 1.0)
        ox = k * FLAME_W
        for y in range(FLAME_H):
            for x in range(FLAME_W):
                t = (base - (y + 0.5)) / height  # 0 at the base, 1 at the tip
                if t < -0.25 or t > 1:
                    continue
                width = 7 * math.sqrt(max(0.0, 1 - t)) * min(1.0, (t + 0.25) * 3)
                mid = cx + sway * max(0.0, t) ** 1.5
                d = abs(x + 0.5 - mid) - width
                a = 1 - smooth(-1.0, 1.0, d)
                core = 1 - smooth(-width * 0.9, -width * 0.2, d) if width > 0 else 0
                img.blend(ox + x, y, 1.0, 0.55 + 0.4 * core, 0.1 + 0.7 * core * (1 - t), a * (1 - 0.5 * t))
    return img


def circle_light():
    """A warm round light, brightest in the middle, whose radius swells
    and shrinks once over the eight frames (it loops)."""
    img = Image(CIRCLE * CIRCLE_FRAMES, CIRCLE)
    c = CIRCLE / 2
    for k in range(CIRCLE_FRAMES):
        radius = 9 + 3 * math.sin(2 * math.pi * k / CIRCLE_FRAMES)
        ox = k * CIRCLE
        for y in range(CIRCLE):
            for x in range(CIRCLE):
                d = math.hypot(x + 0.5 - c, y + 0.5 - c)
                a = 1 - smooth(radius * 0.3, radius, d)
                img.blend(ox + x, y, 1.0, 0.9, 0.55 + 0.4 * (1 - d / radius if d < radius else 0), a)
    return img


def circle_open():
    """A thin golden ring that opens from the middle outwards and fades
    over the eight frames (it plays once)."""
    img = Image(CIRCLE * CIRCLE_FRAMES, CIRCLE)
    c = CIRCLE / 2
    for k in range(CIRCLE_FRAMES):
        t = (k + 1) / CIRCLE_FRAMES
        radius = 2 + 12 * t
        ox = k * CIRCLE
        for y in range(CIRCLE):
            for x in range(CIRCLE):
                d = abs(math.hypot(x + 0.5 - c, y + 0.5 - c) - radius)
                a = (1 - smooth(0.5, 2.0, d)) * (1 - 0.7 * t)
                img.blend(ox + x, y, 1.0, 0.8, 0.3, a)
    return img


def wrong_click():
    """A soft red cross, 48 x 48, centred: the mark of a click that found
    nothing."""
    size = 48
    img = Image(size, size)
    c = size / 2
    for y in range(size):
        for x in range(size):
            px, py = x + 0.5 - c, y + 0.5 - c
            # Two bars along the diagonals, 7 wide and 36 long.
            u, v = (px + py) / math.sqrt(2), (px - py) / math.sqrt(2)
            d = min(max(abs(u) - 3.5, abs(v) - 18), max(abs(v) - 3.5, abs(u) - 18))
            a = 1 - smooth(-1.0, 1.0, d)
            edge = smooth(-2.5, -0.5, d)
            img.blend(x, y, 0.95 - 0.35 * edge, 0.18 - 0.1 * edge, 0.15 - 0.1 * edge, a)
    return img


def thunder():
    w, h = 384, 192
    img = Image(w, h)
    for y in range(h):
        for x in range(w):
            u, v = (x - w / 2) / (w / 2), (y - h / 2) / (h / 2)
            a = math.exp(-(u * u * 2.2 + v * v * 3.0)) * 0.8
            # Out to nothing at the picture's edges: the flash is added to
            # the screen, and any light left there draws its rectangle.
            a *= smooth(1.0, 0.7, abs(u)) * smooth(1.0, 0.7, abs(v))
            img.blend(x, y, 0.8, 0.87, 1.0, a)
    # A forked bolt across the glow.
    x, y = w * 0.42, 0.0
    step = 0
    while y < h * 0.9:
        nx = x + 7 * math.sin(step * 2.3) + 4 * math.cos(step * 5.1)
        ny = y + 6
        for t in range(8):
            px = x + (nx - x) * t / 8
            py = y + (ny - y) * t / 8
            # The bolt comes out of the cloud: faint at the picture's top.
            fade = smooth(0, h * 0.2, py)
            for dx in (-2, -1, 0, 1, 2):
                img.blend(int(px) + dx, int(py), 1.0, 1.0, 1.0, (0.9 - 0.3 * abs(dx)) * fade)
        x, y, step = nx, ny, step + 1
    return img


def ice_crystal():
    n = 24
    img = Image(n, n)
    c = (n - 1) / 2
    for y in range(n):
        for x in range(n):
            dx, dy = x - c, y - c
            r = math.hypot(dx, dy)
            if r > c:
                continue
            angle = math.atan2(dy, dx)
            # Six arms, each with a pair of side branches halfway out.
            arm = abs(((angle / (math.pi / 3)) + 0.5) % 1 - 0.5) * r * math.pi / 3
            branch = abs(r - c * 0.55) < 1.6 and arm < 3.2
            a = clamp(1.3 - arm) + (0.8 if branch else 0)
            a *= 1 - smooth(c - 2, c, r)
            img.blend(x, y, 0.85, 0.95, 1.0, clamp(a))
    return img


def ice_flake():
    n = 14
    img = Image(n, n)
    c = (n - 1) / 2
    for y in range(n):
        for x in range(n):
            r = math.hypot(x - c, y - c)
            img.blend(x, y, 0.9, 0.97, 1.0, (1 - smooth(2, c, r)) * 0.9)
    return img


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "demo", "Data", "Sprites")
    files = {
        ("Animations", "button_glow.png"): button_glow,
        ("Animations", "inventory.png"): inventory,
        ("Animations", "loading.png"): loading,
        ("Animations", "notepad.png"): notepad,
        ("Animations", "translate_arrow.png"): translate_arrow,
        ("Animations", "hint_arrow.png"): hint_arrow,
        ("Animations", "flame.png"): flame,
        ("Animations", "circle_light.png"): circle_light,
        ("Animations", "circle_open.png"): circle_open,
        ("", "wrong_click.png"): wrong_click,
        ("Lighting", "thunder.png"): thunder,
        ("Wind", "ice_crystal.png"): ice_crystal,
        ("Wind", "ice_flake.png"): ice_flake,
    }
    for (folder, name), make in files.items():
        os.makedirs(os.path.join(root, folder), exist_ok=True)
        with open(os.path.join(root, folder, name), "wb") as f:
            f.write(make().png())


if __name__ == "__main__":
    main()
