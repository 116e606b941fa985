#!/usr/bin/env python3
"""Writes the demo game's two splash logos, demo/branding/1_publisher.png and
demo/branding/2_studio.png (1024x768): flat shapes on flat backgrounds, drawn
here. The splash shows every picture of that folder in name order."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_writer import encode_png  # noqa: E402

W, H = 1024, 768




def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def cover(distance):
    """How much of a pixel a shape covers, from the signed distance to its
    edge (negative inside): a one-pixel soft edge."""
    return min(1.0, max(0.0, 0.5 - distance))


# The publisher: a gold ring round a cream diamond on deep blue; the centre
# is solid cream.
def publisher(x, y):
    back, gold, cream = (18, 28, 64), (228, 182, 72), (250, 245, 230)
    cx, cy = x - 511.5, y - 383.5
    r = math.hypot(cx, cy)
    col = back
    col = mix(col, gold, cover(abs(r - 230) - 22))
    col = mix(col, cream, cover((abs(cx) + abs(cy) - 140) / math.sqrt(2)))
    return col


# The studio: three teal bars rising to the right under a coral sun on a
# charcoal ground; the sun's centre is solid coral.
def studio(x, y):
    back, teal, coral = (34, 36, 40), (40, 170, 160), (240, 110, 90)
    col = back
    for i, height in enumerate((160, 260, 360)):
        left = 262 + i * 180
        inside = max(left - x, x - (left + 140), (560 - height) - y, y - 560)
        col = mix(col, teal, cover(inside))
    col = mix(col, coral, cover(math.hypot(x - 700, y - 220) - 90))
    return col


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "demo", "branding")
    os.makedirs(root, exist_ok=True)
    for name, pixel in (("1_publisher.png", publisher), ("2_studio.png", studio)):
        with open(os.path.join(root, name), "wb") as f:
            f.write(encode_png(W, H, pixel, alpha=False))


if __name__ == "__main__":
    main()
