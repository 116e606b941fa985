#!/usr/bin/env python3
"""Writes the pictures of the demo's particle effects into
demo/Data/Sprites/fx_textures/, drawn here: spark.png (a soft round glow),
star.png (a four-pointed glint) and ring.png (a thin soft ring). All are white
with the shape in the alpha channel, so the effects colour them."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_writer import encode_png  # noqa: E402


def spark(x, y, size):
    r = math.hypot(x - (size - 1) / 2, y - (size - 1) / 2) / (size / 2)
    return max(0.0, 1 - r) ** 2


def star(x, y, size):
    cx, cy = x - (size - 1) / 2, y - (size - 1) / 2
    r = math.hypot(cx, cy) / (size / 2)
    if r >= 1:
        return 0.0
    # Two thin rays across and a small glow in the middle.
    ray = max(math.exp(-abs(cx) * 1.2), math.exp(-abs(cy) * 1.2)) * (1 - r)
    glow = max(0.0, 1 - r * 3)
    return min(1.0, ray + glow)


def ring(x, y, size):
    r = math.hypot(x - (size - 1) / 2, y - (size - 1) / 2) / (size / 2)
    return max(0.0, 1 - abs(r - 0.8) * 8)




def alpha(shape, x, y, size):
    return int(round(255 * min(1.0, max(0.0, shape(x, y, size)))))


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    folder = os.path.join(root, "demo", "Data", "Sprites", "fx_textures")
    os.makedirs(folder, exist_ok=True)
    for name, shape, size in (("spark", spark, 32), ("star", star, 32), ("ring", ring, 64)):
        with open(os.path.join(folder, name + ".png"), "wb") as f:
            f.write(encode_png(size, size, lambda x, y: (255, 255, 255, alpha(shape, x, y, size))))


if __name__ == "__main__":
    main()
