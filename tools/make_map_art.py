#!/usr/bin/env python3
"""Writes the pictures of the demo's map of the house, all drawn here:

  demo/Data/Maps/Demo/Sprites/map_room0.png     the ground floor's plan,
  demo/Data/Maps/Demo/Sprites/map_room1.png     the upper floor's plan,
                                                 1024 x 768 each
  demo/Data/Maps/Demo/Sprites/map_<place>.png   a place's plate, 200 x 170:
                                                 hall, cellar, attic (general),
                                                 <place>_over (under the
                                                 mouse), for the attic and
                                                 demo2 <place>_off (closed,
                                                 grey); also the locations
                                                 demo and demo2 of the
                                                 location list
  demo/Data/Maps/Demo/Sprites/map_mark.png      a level mark, 32 x 32
  demo/Data/Maps/Demo/Sprites/map_done.png      the stamp over a place played
                                                 to its end: a green seal with
                                                 a white tick, 72 x 72
  demo/Data/Maps/Demo/Sprites/map_glow.png      the warm glow round the flame
                                                 of the map's candle (its
                                                 level movie), 64 x 64
  demo/Data/Sprites/Animations/map_way.png      the way to another floor:
                                                 8 frames of 64 x 64 in a row
  demo/Data/Sprites/Animations/map_here.png     the pointer over the current
                                                 place: 8 frames of 48 x 48

Usage: python3 tools/make_map_art.py [demo folder]"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_writer import clamp, encode_png, smooth  # noqa: E402

PLACE_W, PLACE_H = 200, 170
# The places that the demo shows closed at first.
CLOSED_LOOKS = ("attic", "demo2")


def rounded_box(x, y, w, h, r):
    """Signed distance to a rounded box spanning (0, 0)-(w, h)."""
    qx = abs(x - w / 2) - (w / 2 - r)
    qy = abs(y - h / 2) - (h / 2 - r)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def floor_plan(seed):
    """A parchment plan with walls and a floor number of dots."""
    def pixel(x, y):
        grain = ((x * 7 + y * 13 + seed * 31) % 17) / 17.0
        base = 0.80 + 0.05 * grain - 0.15 * smooth(300, 700, math.hypot(x - 512, y - 384))
        r, g, b = base, base * 0.92, base * 0.74
        # Outer walls and a middle wall.
        wall = (60 <= x <= 964 and (abs(y - 90) < 5 or abs(y - 700) < 5)) or \
               (90 <= y <= 700 and (abs(x - 60) < 5 or abs(x - 964) < 5)) or \
               (abs(x - 512) < 4 and (90 <= y <= 330 or 440 <= y <= 700))
        if wall:
            r, g, b = 0.35, 0.25, 0.18
        for i in range(seed + 1):
            if math.hypot(x - (480 + 60 * i), y - 740) < 8:
                r, g, b = 0.35, 0.25, 0.18
        return tuple(int(clamp(c) * 255 + 0.5) for c in (r, g, b))
    return encode_png(1024, 768, pixel, alpha=False)


def place_plate(colour, icon, state):
    """A rounded plate with an icon; state 0 general, 1 over, 2 closed."""
    cr, cg, cb = colour
    if state == 2:
        grey = (cr + cg + cb) / 3 * 0.7
        cr = cg = cb = grey
    lift = 0.18 if state == 1 else 0.0

    def pixel(x, y):
        d = rounded_box(x + 0.5, y + 0.5, PLACE_W, PLACE_H, 22)
        a = clamp(0.5 - d)
        if a <= 0:
            return (0, 0, 0, 0)
        rim = clamp(1.0 - abs(d + 4) / 3.0)
        shade = 1.0 - 0.25 * y / PLACE_H
        r, g, b = cr * shade + lift, cg * shade + lift, cb * shade + lift
        if icon(x - PLACE_W / 2, y - PLACE_H / 2):
            r, g, b = r * 0.35, g * 0.35, b * 0.35
        r, g, b = r + (1 - r) * rim * 0.6, g + (1 - g) * rim * 0.6, b + (1 - b) * rim * 0.6
        return tuple(int(clamp(c) * 255 + 0.5) for c in (r, g, b, a))
    return encode_png(PLACE_W, PLACE_H, pixel)


def door(x, y):
    """An arched door."""
    return (abs(x) < 30 and -10 < y < 55) or math.hypot(x, y + 10) < 30 and y <= -10


def stairs(x, y):
    """Steps going down."""
    return -60 < x < 60 and -50 < y < 55 and y > -50 + int((x + 60) / 24) * 20


def roof(x, y):
    """A roof over a small window."""
    return (-60 < y < -5 and abs(x) < (y + 60) * 1.3) or (abs(x) < 18 and 5 < y < 45)


def house(x, y):
    return (abs(x) < 50 and -10 < y < 50) or (abs(x) + (y + 10) < 60 and y <= -10)


def two_houses(x, y):
    return house(x + 45, y) or house(x - 45, y)


def way_strip(frames=8, size=64):
    """The way to another floor: a ring that pulses round two chevrons (up
    and down), one frame after another in a row."""
    def pixel(x, y):
        f, lx = divmod(x, size)
        cx, cy = lx + 0.5 - size / 2, y + 0.5 - size / 2
        pulse = 0.5 + 0.5 * math.sin(2 * math.pi * f / frames)
        d = math.hypot(cx, cy)
        ring = clamp(1.0 - abs(d - (22 + 4 * pulse)) / 3.0)
        disc = clamp(20.5 - d)
        chevron = abs(cx) < 12 and (abs(cy - (-13 + 0.8 * abs(cx))) < 2.5 or
                                    abs(cy - (13 - 0.8 * abs(cx))) < 2.5)
        if chevron and disc > 0:
            return (255, 245, 190, 255)
        a = max(ring * (0.6 + 0.4 * pulse), disc * 0.8)
        return (110, 70, 40, int(clamp(a) * 255))
    return encode_png(frames * size, size, pixel)


def here_strip(frames=8, size=48):
    """The pointer over the current place: a triangle pointing down that
    bobs, frame after frame in a row."""
    def pixel(x, y):
        f, lx = divmod(x, size)
        bob = 5 * math.sin(2 * math.pi * f / frames)
        cx, cy = lx + 0.5 - size / 2, y + 0.5 - 12 - bob
        inside = 0 <= cy <= 22 and abs(cx) <= (22 - cy) * 0.8
        if not inside:
            return (0, 0, 0, 0)
        return (230, 60, 40, 255)
    return encode_png(frames * size, size, pixel)


def mark():
    def pixel(x, y):
        d = math.hypot(x + 0.5 - 16, y + 0.5 - 16)
        a = clamp(14.5 - d)
        star = 0.6 + 0.4 * math.cos(5 * math.atan2(y - 16, x - 16))
        return (230, int(170 * star), 40, int(a * 255))
    return encode_png(32, 32, pixel)


def done_stamp(size=72):
    """A green seal with a white tick and a darker rim."""
    c = size / 2

    def pixel(x, y):
        px, py = x + 0.5 - c, y + 0.5 - c
        d = math.hypot(px, py)
        a = clamp(c - 1 - d)
        if a <= 0:
            return (0, 0, 0, 0)
        # The tick: a short stroke down to the right, a long one up.
        def near(ax, ay, bx, by, width):
            vx, vy = bx - ax, by - ay
            t = clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy))
            return math.hypot(px - ax - t * vx, py - ay - t * vy) < width
        if near(-17, 0, -5, 13, 5) or near(-5, 13, 19, -14, 5):
            return (255, 255, 255, int(a * 255))
        if d > c - 7:
            return (20, 100, 40, int(a * 255))
        return (30, 150, 60, int(a * 255))
    return encode_png(size, size, pixel)


def glow():
    """A warm light fading out from its middle."""
    def pixel(x, y):
        d = math.hypot(x + 0.5 - 32, y + 0.5 - 32)
        a = clamp(1.0 - d / 31.0) ** 2 * 0.85
        return (255, 205, 90, int(a * 255 + 0.5))
    return encode_png(64, 64, pixel)


def main():
    demo = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "demo")
    out = os.path.join(demo, "Data", "Maps", "Demo", "Sprites")
    os.makedirs(out, exist_ok=True)

    def write(name, data):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)

    write("map_room0.png", floor_plan(0))
    write("map_room1.png", floor_plan(1))
    places = {
        "hall": ((0.85, 0.55, 0.30), door),
        "cellar": ((0.40, 0.55, 0.75), stairs),
        "attic": ((0.55, 0.75, 0.40), roof),
        "demo": ((0.85, 0.70, 0.35), house),
        "demo2": ((0.60, 0.50, 0.80), two_houses),
    }
    for name, (colour, icon) in places.items():
        write("map_%s.png" % name, place_plate(colour, icon, 0))
        write("map_%s_over.png" % name, place_plate(colour, icon, 1))
        if name in CLOSED_LOOKS:
            write("map_%s_off.png" % name, place_plate(colour, icon, 2))
    write("map_mark.png", mark())
    write("map_done.png", done_stamp())
    write("map_glow.png", glow())
    anims = os.path.join(demo, "Data", "Sprites", "Animations")
    os.makedirs(anims, exist_ok=True)
    with open(os.path.join(anims, "map_way.png"), "wb") as f:
        f.write(way_strip())
    with open(os.path.join(anims, "map_here.png"), "wb") as f:
        f.write(here_strip())


if __name__ == "__main__":
    main()
