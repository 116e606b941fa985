#!/usr/bin/env python3
"""Writes the pictures of the demo's particle effects into
demo/Data/Sprites/fx_textures/, drawn here: spark.png (a soft round glow),
star.png (a four-pointed glint) and ring.png (a thin soft ring). All are white
with the shape in the alpha channel, so the effects colour them."""
import math
import os
import struct
import zlib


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


def png_bytes(shape, size):
    raw = bytearray()
    for y in range(size):
        raw.append(0)
        for x in range(size):
            a = int(round(255 * min(1.0, max(0.0, shape(x, y, size)))))
            raw.extend((255, 255, 255, a))

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    folder = os.path.join(root, "demo", "Data", "Sprites", "fx_textures")
    os.makedirs(folder, exist_ok=True)
    for name, shape, size in (("spark", spark, 32), ("star", star, 32), ("ring", ring, 64)):
        with open(os.path.join(folder, name + ".png"), "wb") as f:
            f.write(png_bytes(shape, size))


if __name__ == "__main__":
    main()
