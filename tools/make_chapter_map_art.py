#!/usr/bin/env python3
"""Writes the pictures of the demo's chapter map (the mini-games mode's map of
five parts), all drawn here:

  demo/Data/Gui/Dialogs/Global_Map_Dialog/map_back.png      the map's plate,
                                                            1024 x 768
  demo/Data/Gui/Dialogs/Global_Map_Dialog/part_<k>.png      the five part
                                                            pictures (k = 1
                                                            to 5), 280 x 200,
                                                            transparent round
                                                            their island
  demo/Data/Gui/Dialogs/Global_Map_Dialog/cloud.png         the cloud over a
                                                            part not reached,
                                                            280 x 190
  demo/Data/Gui/Dialogs/Global_Map_Dialog/dots.png          the path's big dot
                                                            (24 x 24) and tiny
                                                            dot (12 x 12) side
                                                            by side
  demo/Data/Gui/Dialogs/Global_Map_Dialog/completed.png     the completion bar
                                                            (460 x 90) with its
                                                            blue and red cells
                                                            (24 x 24) below

Usage: python3 tools/make_chapter_map_art.py [demo folder]"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_writer import clamp  # noqa: E402
from make_dialog_art import Picture, plate, rgb, mix  # noqa: E402


def blit(dst, src, ox, oy):
    for y in range(src.h):
        for x in range(src.w):
            dst.px[(oy + y) * dst.w + ox + x] = src.px[y * src.w + x]


def island(w, h, land, shore, seed):
    """A rounded island whose edge wobbles a little; transparent outside, so
    that only its land answers the mouse."""
    pic = Picture(w, h)
    cx, cy = w / 2.0, h / 2.0
    for y in range(h):
        for x in range(w):
            dx, dy = (x + 0.5 - cx) / (w * 0.46), (y + 0.5 - cy) / (h * 0.44)
            angle = math.atan2(dy, dx)
            wobble = 1.0 + 0.07 * math.sin(3 * angle + seed) + 0.04 * math.sin(5 * angle + 2 * seed)
            d = (math.hypot(dx, dy) - wobble) * min(w, h) * 0.45
            cover = clamp(0.5 - d)
            if cover <= 0:
                continue
            share = clamp((d + 10.0) / 10.0)
            c = mix(land, shore, share)
            pic.px[y * w + x] = (c[0], c[1], c[2], cover)
    return pic


def cloud(w, h):
    """Soft white puffs over one another."""
    pic = Picture(w, h)
    puffs = [(0.30, 0.58, 0.26), (0.52, 0.42, 0.30), (0.72, 0.58, 0.25), (0.50, 0.66, 0.28)]
    for y in range(h):
        for x in range(w):
            cover = 0.0
            for px, py, r in puffs:
                d = math.hypot((x + 0.5) / w - px, ((y + 0.5) / h - py) * h / w) - r * h / w
                cover = max(cover, clamp(-d * w / 6.0))
            if cover <= 0:
                continue
            shade = 0.82 + 0.18 * (1.0 - (y + 0.5) / h)
            pic.px[y * w + x] = (shade, shade, min(1.0, shade + 0.04), cover * 0.96)
    return pic


def dot(size, inner, rim):
    pic = Picture(size, size)
    r = size / 2.0
    for y in range(size):
        for x in range(size):
            d = math.hypot(x + 0.5 - r, y + 0.5 - r)
            cover = clamp(r - d)
            if cover <= 0:
                continue
            c = mix(inner, rim, clamp((d - r * 0.55) / (r * 0.45)))
            pic.px[y * size + x] = (c[0], c[1], c[2], cover)
    return pic


def map_back(w, h):
    """Sea with two bands of lighter water where the parts lie."""
    pic = Picture(w, h)
    deep, light = rgb(0x1F4E6B), rgb(0x3C7C96)
    for y in range(h):
        band = max(clamp(1.0 - abs(y - 200) / 160.0), clamp(1.0 - abs(y - 500) / 160.0))
        c = mix(deep, light, band * 0.6)
        row = (c[0], c[1], c[2], 1.0)
        for x in range(w):
            pic.px[y * w + x] = row
    return pic


def main():
    demo = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "demo")
    out = os.path.join(demo, "Data", "Gui", "Dialogs", "Global_Map_Dialog")
    os.makedirs(out, exist_ok=True)

    def write(name, pic):
        with open(os.path.join(out, name), "wb") as f:
            f.write(pic.png())

    write("map_back.png", map_back(1024, 768))
    lands = [0x7BA05B, 0xB8A46A, 0x8FB873, 0xA88A5C, 0x6E9A7A]
    for k, land in enumerate(lands, start=1):
        write("part_%d.png" % k, island(280, 200, rgb(land), rgb(0xE8D9A8), k * 1.3))
    write("cloud.png", cloud(280, 190))

    dots = Picture(36, 24)
    blit(dots, dot(24, rgb(0xFFE27A), rgb(0xB0641E)), 0, 0)
    blit(dots, dot(12, rgb(0xFFF4D0), rgb(0x8A5A2A)), 24, 0)
    write("dots.png", dots)

    bar = Picture(460, 114)
    blit(bar, plate(460, 90, 14, 3, rgb(0x3B3326), rgb(0x1E1A14), rgb(0xC9A66B), 0.92), 0, 0)
    blit(bar, plate(24, 24, 5, 2, rgb(0x7FC4FF), rgb(0x2A6FD0), rgb(0x123C78), 1.0), 0, 90)
    blit(bar, plate(24, 24, 5, 2, rgb(0xFF8A7A), rgb(0xC8302A), rgb(0x701410), 1.0), 24, 90)
    write("completed.png", bar)


if __name__ == "__main__":
    main()
