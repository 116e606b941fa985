#!/usr/bin/env python3
"""Writes the pictures of the demo's picture-swap puzzle and of the painting
that opens it, all drawn here:

  demo/Data/Maps/Demo/Puzzles/Sprites/swap_active.png    the picture, 384 x 384:
                                                         the look of a piece
                                                         in its own cell
  demo/Data/Maps/Demo/Puzzles/Sprites/swap_inactive.png  the same, dimmed and
                                                         greyed: a piece away
  demo/Data/Maps/Demo/Puzzles/Sprites/swap_over.png      the same, lit and
                                                         gilded: the piece
                                                         under the pointer or
                                                         the chosen one
  demo/Data/Maps/Demo/Puzzles/Sprites/swap_back.png      the frame, 416 x 416,
                                                         drawn under the
                                                         pieces
  demo/Data/Maps/Demo/Puzzles/Sprites/painting_torn.png  the painting in the
                                                         room, 112 x 112, torn
  demo/Data/Maps/Demo/Puzzles/Sprites/painting_whole.png the painting mended

Usage: python3 tools/make_puzzle_art.py [demo folder]"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_writer import clamp, encode_png  # noqa: E402

SIZE = 384


def scene(x, y):
    """The picture at (x, y) of the 384 x 384 square: a sky with a sun over
    hills, a tree and a house by a river, as straight r, g, b in 0..1.
    Every piece of a 3 x 3 cut shows something of its own."""
    u, v = x / SIZE, y / SIZE
    # Sky, lighter towards the horizon.
    r, g, b = 0.35 + 0.4 * v, 0.55 + 0.3 * v, 0.95
    # The sun with its glow.
    d = math.hypot(x - 300, y - 70)
    if d < 36:
        r, g, b = 1.0, 0.85, 0.3
    elif d < 70:
        k = (70 - d) / 34 * 0.5
        r, g, b = r + k, g + k * 0.8, b - k * 0.3
    # A cloud.
    if math.hypot((x - 90) / 60, (y - 60) / 22) < 1.0 or math.hypot((x - 130) / 40, (y - 48) / 20) < 1.0:
        r, g, b = 0.97, 0.97, 1.0
    # Hills.
    hill = 210 + 30 * math.sin(u * 6.0) + 15 * math.sin(u * 13.0 + 1.0)
    if y > hill:
        shade = 0.8 + 0.2 * math.sin((x + y) / 17.0)
        r, g, b = 0.25 * shade, 0.6 * shade, 0.22 * shade
    # The river, winding down to the lower left.
    river = 150 + 60 * math.sin(v * 5.0) - (v - 0.6) * 180
    if y > 250 and abs(x - river) < 18 + (y - 250) * 0.12:
        r, g, b = 0.2, 0.45 + 0.1 * math.sin(y / 5.0), 0.85
    # The house: a wall, a red roof, a door and a window.
    if 250 <= x < 330 and 230 <= y < 300:
        r, g, b = 0.93, 0.86, 0.7
        if 282 <= x < 300 and 265 <= y < 300:
            r, g, b = 0.4, 0.22, 0.1
        if 258 <= x < 276 and 245 <= y < 262:
            r, g, b = 0.55, 0.8, 0.95
    if 240 <= x < 340 and 190 <= y < 230 and abs(x - 290) < (y - 190) * 1.25 + 1:
        r, g, b = 0.75, 0.15, 0.12
    # The tree: a trunk and a round crown.
    if 62 <= x < 76 and 250 <= y < 330:
        r, g, b = 0.45, 0.3, 0.15
    if math.hypot(x - 69, y - 225) < 42:
        k = 0.85 + 0.15 * math.sin(x / 4.0) * math.cos(y / 5.0)
        r, g, b = 0.12 * k, 0.45 * k, 0.12 * k
    # Flowers in the lower right.
    if y > 320 and x > 250 and (x * 7 + y * 13) % 53 < 3:
        r, g, b = 0.95, 0.9, 0.2
    return clamp(r), clamp(g), clamp(b)


def rgb(r, g, b):
    return bytes(int(round(clamp(c) * 255)) for c in (r, g, b))


def rgba(r, g, b, a):
    return bytes(int(round(clamp(c) * 255)) for c in (r, g, b, a))


def build_scene():
    return [[scene(x, y) for x in range(SIZE)] for y in range(SIZE)]


def active(pixels):
    return lambda x, y: rgb(*pixels[y][x])


def inactive(pixels):
    def px(x, y):
        r, g, b = pixels[y][x]
        grey = 0.3 * r + 0.59 * g + 0.11 * b
        return rgb(0.75 * (0.5 * r + 0.5 * grey), 0.75 * (0.5 * g + 0.5 * grey), 0.75 * (0.5 * b + 0.5 * grey))
    return px


def over(pixels):
    def px(x, y):
        r, g, b = pixels[y][x]
        # A golden rim around each of the 128-unit pieces.
        cx, cy = x % 128, y % 128
        if min(cx, cy, 127 - cx, 127 - cy) < 4:
            return rgb(1.0, 0.82, 0.2)
        return rgb(r * 1.15 + 0.08, g * 1.1 + 0.06, b * 0.95)
    return px


def frame(x, y):
    """A carved wooden frame 16 units wide around a dark inside."""
    side = 416
    edge = min(x, y, side - 1 - x, side - 1 - y)
    if edge >= 16:
        return rgba(0.08, 0.06, 0.05, 1.0)
    grain = 0.08 * math.sin((x + y) / 3.0) + 0.05 * math.sin(x / 7.0)
    bevel = 0.25 * (1.0 - abs(edge - 8) / 8.0)
    return rgba(0.45 + grain + bevel, 0.28 + grain * 0.7 + bevel * 0.7, 0.12 + bevel * 0.3, 1.0)


def painting(pixels, torn):
    """The picture shrunk into a small gilt frame; the torn one is split along
    two ragged lines with the wall showing through."""
    side, border = 112, 8
    inner = side - 2 * border

    def px(x, y):
        edge = min(x, y, side - 1 - x, side - 1 - y)
        if edge < border:
            k = 0.8 + 0.2 * math.sin((x - y) / 2.0)
            return rgba(0.75 * k, 0.58 * k, 0.2 * k, 1.0)
        ix, iy = x - border, y - border
        if torn:
            tear1 = inner * 0.4 + 6 * math.sin(iy / 3.0) + 3 * math.sin(iy * 1.7)
            tear2 = inner * 0.62 + 5 * math.sin(ix / 2.5 + 1.0)
            if abs(ix - tear1) < 2.5 or abs(iy - tear2) < 2.0:
                return rgba(0.2, 0.17, 0.14, 1.0)
            if ix > tear1 and iy > tear2:
                ix, iy = max(0, ix - 5), max(0, iy - 4)
        sx = min(SIZE - 1, int(ix * SIZE / inner))
        sy = min(SIZE - 1, int(iy * SIZE / inner))
        r, g, b = pixels[sy][sx]
        if torn:
            r, g, b = 0.8 * r, 0.75 * g, 0.7 * b
        return rgba(r, g, b, 1.0)
    return px


def main():
    demo = sys.argv[1] if len(sys.argv) > 1 else "demo"
    out = os.path.join(demo, "Data", "Maps", "Demo", "Puzzles", "Sprites")
    os.makedirs(out, exist_ok=True)
    pixels = build_scene()
    pictures = [
        ("swap_active.png", SIZE, SIZE, active(pixels), False),
        ("swap_inactive.png", SIZE, SIZE, inactive(pixels), False),
        ("swap_over.png", SIZE, SIZE, over(pixels), False),
        ("swap_back.png", 416, 416, frame, True),
        ("painting_torn.png", 112, 112, painting(pixels, True), True),
        ("painting_whole.png", 112, 112, painting(pixels, False), True),
    ]
    for name, w, h, px, alpha in pictures:
        with open(os.path.join(out, name), "wb") as f:
            f.write(encode_png(w, h, px, alpha=alpha))


if __name__ == "__main__":
    main()
