#!/usr/bin/env python3
"""Writes the pictures of the demo's match-three pieces, all drawn here, into
demo/Data/Maps/Demo/Match3/Sprites:

  m3_<colour>.png  (red, green, blue, yellow) two rows of 56 x 56 frames:
                   row 0, 8 frames of a round gem whose highlight circles
                   (its resting and falling look, looping); row 1, 6 frames
                   of the same gem shrinking and fading (taken off the board)
  m3_rings.png     two rows of 8 frames of a 64 x 64 ring drawn over a
                   piece: row 0 a soft pulse (the pointer over it), row 1 a
                   bright turning dash ring (the piece selected)

Match3/m3.res declares the frames with these sizes."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_writer import Image, clamp, smooth  # noqa: E402

PIECE, BASE_FRAMES, GONE_FRAMES = 56, 8, 6
RING, RING_FRAMES = 64, 8
COLOURS = {
    "red": (0.86, 0.16, 0.14),
    "green": (0.18, 0.70, 0.22),
    "blue": (0.16, 0.36, 0.88),
    "yellow": (0.95, 0.80, 0.12),
}


def gem(img, ox, oy, colour, angle, size, fade):
    """A shaded round gem in the frame at (ox, oy): darker at the rim, with
    a highlight at the angle; size and fade shrink and dim it."""
    c = PIECE / 2
    radius = 24 * size
    hx = c + 0.45 * radius * math.cos(angle)
    hy = c + 0.45 * radius * math.sin(angle)
    for y in range(PIECE):
        for x in range(PIECE):
            px, py = x + 0.5, y + 0.5
            d = math.hypot(px - c, py - c)
            a = (1 - smooth(radius - 1, radius + 0.5, d)) * fade
            if a <= 0:
                continue
            rim = smooth(radius * 0.55, radius, d)
            shine = 1 - smooth(0, radius * 0.45, math.hypot(px - hx, py - hy))
            r, g, b = (clamp(v * (1 - 0.45 * rim) + 0.7 * shine) for v in colour)
            img.blend(ox + x, oy + y, r, g, b, a)


def piece(colour):
    img = Image(PIECE * BASE_FRAMES, PIECE * 2)
    for k in range(BASE_FRAMES):
        gem(img, k * PIECE, 0, colour, -2.3 + 2 * math.pi * k / BASE_FRAMES * 0.25, 1.0, 1.0)
    for k in range(GONE_FRAMES):
        t = (k + 1) / GONE_FRAMES
        gem(img, k * PIECE, PIECE, colour, -2.3, 1.0 - 0.8 * t, 1.0 - 0.9 * t)
    return img


def rings():
    img = Image(RING * RING_FRAMES, RING * 2)
    c = RING / 2
    for k in range(RING_FRAMES):
        phase = 2 * math.pi * k / RING_FRAMES
        for y in range(RING):
            for x in range(RING):
                px, py = x + 0.5, y + 0.5
                d = math.hypot(px - c, py - c)
                band = 1 - smooth(0.0, 2.5, abs(d - 29))
                img.blend(k * RING + x, y, 1.0, 1.0, 0.85, band * (0.45 + 0.25 * math.sin(phase)))
                dash = 0.5 + 0.5 * math.cos(6 * math.atan2(py - c, px - c) - phase)
                img.blend(k * RING + x, RING + y, 1.0, 0.95, 0.6, band * (0.35 + 0.65 * dash))
    return img


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "demo", "Data", "Maps", "Demo",
                        "Match3", "Sprites")
    os.makedirs(root, exist_ok=True)
    files = {"m3_%s.png" % name: (lambda colour=colour: piece(colour)) for name, colour in COLOURS.items()}
    files["m3_rings.png"] = rings
    for name, make in files.items():
        with open(os.path.join(root, name), "wb") as f:
            f.write(make().png())
    helper_picture_files(root)


# The picture helper's pictures (Match3/helper_picture.res):
#   helper_picture.png  384 x 384: a house under a sun among hills, cut by
#                       the .res into 16 pieces of 96 x 96
#   helper_piece_mask.png  96 x 96, opaque: the hit picture of every piece
#   helper_strip.png    200 x 350: the strip's back with four lamp sockets
#   helper_lamp.png     32 x 32: a lit reward lamp
HELPER_SIZE, HELPER_PIECE = 384, 96


def helper_picture():
    img = Image(HELPER_SIZE, HELPER_SIZE)
    n = HELPER_SIZE
    for y in range(n):
        for x in range(n):
            px, py = x + 0.5, y + 0.5
            t = py / n
            r, g, b = 0.35 + 0.4 * t, 0.6 + 0.3 * t, 0.95
            sun = 1 - smooth(34, 38, math.hypot(px - 300, py - 80))
            r, g, b = (r + (1.0 - r) * sun, g + (0.85 - g) * sun, b + (0.3 - b) * sun)
            hill1 = smooth(-1.5, 1.5, py - (250 - 50 * math.sin(px / 70.0)))
            r, g, b = (r + (0.25 - r) * hill1, g + (0.62 - g) * hill1, b + (0.2 - b) * hill1)
            hill2 = smooth(-1.5, 1.5, py - (300 - 30 * math.cos(px / 45.0 + 1)))
            r, g, b = (r + (0.16 - r) * hill2, g + (0.45 - g) * hill2, b + (0.14 - b) * hill2)
            wall = 1.0 if 120 <= px <= 240 and 200 <= py <= 310 else 0.0
            r, g, b = (r + (0.86 - r) * wall, g + (0.78 - g) * wall, b + (0.6 - b) * wall)
            roof = 1.0 if 200 > py >= 130 and abs(px - 180) <= (py - 130) * 1.0 + 2 else 0.0
            r, g, b = (r + (0.7 - r) * roof, g + (0.2 - g) * roof, b + (0.15 - b) * roof)
            door = 1.0 if 165 <= px <= 195 and 250 <= py <= 310 else 0.0
            r, g, b = (r + (0.4 - r) * door, g + (0.25 - g) * door, b + (0.1 - b) * door)
            win = 1.0 if 205 <= px <= 228 and 220 <= py <= 243 else 0.0
            r, g, b = (r + (0.95 - r) * win, g + (0.9 - g) * win, b + (0.5 - b) * win)
            # A faint seam shows where the pieces meet.
            edge = min(x % HELPER_PIECE, y % HELPER_PIECE, HELPER_PIECE - 1 - x % HELPER_PIECE,
                       HELPER_PIECE - 1 - y % HELPER_PIECE)
            shade = 0.85 if edge == 0 else 1.0
            img.blend(x, y, clamp(r * shade), clamp(g * shade), clamp(b * shade), 1.0)
    return img


def helper_piece_mask():
    img = Image(HELPER_PIECE, HELPER_PIECE)
    for y in range(HELPER_PIECE):
        for x in range(HELPER_PIECE):
            img.blend(x, y, 1.0, 1.0, 1.0, 1.0)
    return img


def helper_strip():
    w, h = 200, 350
    img = Image(w, h)
    for y in range(h):
        for x in range(w):
            px, py = x + 0.5, y + 0.5
            edge = min(px, py, w - px, h - py)
            a = smooth(0, 3, edge)
            rim = 1 - smooth(3, 7, edge)
            v = 0.18 + 0.08 * py / h + 0.25 * rim
            img.blend(x, y, v, v * 0.85, v * 0.7, a * 0.92)
            for k in range(4):
                d = math.hypot(px - (44 + 40 * k), py - 326)
                sock = 1 - smooth(12, 14, d)
                img.blend(x, y, 0.08, 0.07, 0.06, sock)
    return img


def helper_lamp():
    img = Image(32, 32)
    for y in range(32):
        for x in range(32):
            d = math.hypot(x + 0.5 - 16, y + 0.5 - 16)
            a = 1 - smooth(12, 13.5, d)
            glow = 1 - smooth(0, 12, d)
            img.blend(x, y, 1.0, 0.75 + 0.25 * glow, 0.2 + 0.7 * glow, a)
    return img


def helper_picture_files(root):
    files = {
        "helper_picture.png": helper_picture,
        "helper_piece_mask.png": helper_piece_mask,
        "helper_strip.png": helper_strip,
        "helper_lamp.png": helper_lamp,
    }
    for name, make in files.items():
        with open(os.path.join(root, name), "wb") as f:
            f.write(make().png())


if __name__ == "__main__":
    main()
