#!/usr/bin/env python3
"""Writes engine/core/splash_logo.inc, the engine's 128x128 splash logo held in the
program as a PNG image (a ring with a diamond, drawn here), and the same picture
as the demo game's window icon, demo/resources/icon.png."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_writer import encode_png  # noqa: E402

W = H = 128


def pixel(x, y):
    cx, cy = x - 63.5, y - 63.5
    r = math.hypot(cx, cy)
    ring = max(0.0, 1.0 - abs(r - 50) / 6)
    diamond = 1.0 if abs(cx) + abs(cy) < 30 else 0.0
    a = max(ring, diamond)
    if a <= 0:
        return (0, 0, 0, 0)
    t = (y / H)
    col = (int(230 - 80 * t), int(180 + 40 * t), int(60 + 150 * t))
    if diamond:
        col = (250, 245, 230)
    return (*col, int(255 * a))




def main():
    data = encode_png(W, H, pixel)
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    os.makedirs(os.path.join(root, "demo", "resources"), exist_ok=True)
    with open(os.path.join(root, "demo", "resources", "icon.png"), "wb") as f:
        f.write(data)
    out = os.path.join(root, "engine", "core", "splash_logo.inc")
    with open(out, "w") as f:
        f.write("// The engine's splash logo: a 128x128 PNG image. Made by tools/make_splash_logo.py.\n")
        f.write("constexpr unsigned char kSplashLogoPng[] = {\n")
        for i in range(0, len(data), 16):
            f.write("    " + ", ".join("0x%02x" % b for b in data[i:i + 16]) + ",\n")
        f.write("};\n")


if __name__ == "__main__":
    main()
