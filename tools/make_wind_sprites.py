#!/usr/bin/env python3
"""Writes the demo's wind sprite, demo/Data/Sprites/Wind/leaf.png: a small
autumn leaf (an ellipse pointed at both ends with a darker middle vein) on a
transparent background, drawn here."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_writer import encode_png  # noqa: E402

W, H = 24, 16


def pixel(x, y):
    # The leaf lies along the diagonal; u runs along it, v across it.
    cx, cy = x - (W - 1) / 2, y - (H - 1) / 2
    u = (cx * 0.83 + cy * 0.55) / (W * 0.45)
    v = (-cx * 0.55 + cy * 0.83) / (H * 0.32)
    if abs(u) >= 1:
        return (0, 0, 0, 0)
    half_width = (1 - u * u) ** 1.5
    edge = half_width - abs(v)
    if edge <= 0:
        return (0, 0, 0, 0)
    a = min(1.0, edge * 6)
    shade = 0.75 + 0.25 * (1 - abs(v) / max(half_width, 1e-6))
    col = (int(200 * shade), int(110 * shade), int(30 * shade))
    if abs(v) < 0.08 and abs(u) < 0.9:
        col = (120, 60, 20)
    return (*col, int(255 * a))




def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    folder = os.path.join(root, "demo", "Data", "Sprites", "Wind")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "leaf.png"), "wb") as f:
        f.write(encode_png(W, H, pixel))


if __name__ == "__main__":
    main()
