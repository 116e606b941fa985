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
  m3_mini_cells.png  two 64 x 64 cell backs of the small board: a plain
                   cell, and a cell with a layer left (an amber inner frame)

Match3/m3.res declares the frames with these sizes; Match3/mini.res the
cell backs."""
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
    files["m3_mini_cells.png"] = mini_cells
    for name, make in files.items():
        with open(os.path.join(root, name), "wb") as f:
            f.write(make().png())


def mini_cells():
    """The small board's cell backs: a dim rounded square with a light rim;
    the second also an amber frame inside it (a layer still on the cell)."""
    img = Image(RING * 2, RING)
    c = RING / 2
    for k in range(2):
        for y in range(RING):
            for x in range(RING):
                px, py = abs(x + 0.5 - c), abs(y + 0.5 - c)
                # Distance outside a square of half side 24 with corners of radius 6.
                qx, qy = max(px - 24, 0), max(py - 24, 0)
                d = math.hypot(qx, qy) - 6
                inside = 1 - smooth(-0.5, 0.5, d)
                img.blend(k * RING + x, y, 0.12, 0.16, 0.26, 0.45 * inside)
                img.blend(k * RING + x, y, 0.75, 0.80, 0.90, 0.5 * (1 - smooth(0.0, 1.5, abs(d + 0.75))))
                if k == 1:
                    frame = 1 - smooth(0.0, 1.5, abs(d + 5))
                    img.blend(k * RING + x, y, 0.98, 0.68, 0.16, 0.9 * frame)
    return img


if __name__ == "__main__":
    main()
