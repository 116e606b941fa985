#!/usr/bin/env python3
"""Writes the pictures of the demo room, all drawn here:

  demo/Data/Maps/Demo/Sprites/back.png          the Hall, 1024 x 768
  demo/Data/Maps/Demo/Sprites/attic_back.png    the Attic: its gable wall and
                                                round window under the roof,
                                                the crate the candle stands on
  demo/Data/Maps/Demo/Sprites/cellar_back.png   the Cellar: stone walls, a
                                                flagged floor and two barrels
                                                round the board
  demo/Data/Maps/Demo/Sprites/<name>.png        its objects (the chest's and
                                                the curtain's as chest_closed.png
                                                and curtain_closed.png)
  demo/Data/Maps/Demo/Sprites/<name>_over.png   the lit twins under the pointer
                                                (apple, cup, bell)
  demo/Data/Maps/Demo/Sprites/cup-mask.png      the cup's click mask: its body
                                                without the handle
  demo/Data/Maps/Demo/Sprites/curtain_closed.bin
                                                clicks on the curtain test its
                                                own pixels
  demo/Data/Maps/Demo/Sprites/curtain_open.png  the curtain's second state
  demo/Data/Maps/Demo/Sprites/chest_open.png    the chest's removal picture
  demo/Data/Maps/Demo/Sprites/box_open.png      the box once its dials are set:
                                                lid up, its gold inside
  demo/Data/Sprites/Instruments/rope.png        the one instrument
  demo/Data/Maps/Demo/Sprites/mini_back.png     the mini window's panel under the
                                                dials the box opens, 640 x 288
  demo/Data/Maps/Demo/Sprites/dial_<n>.png      the close-up's dial with its
                                                pointer in state n (0 to 2)
  demo/Data/Maps/Demo/Sprites/card_<sign>.png   the pair game's cards (sun,
                                                moon, star) and their lit
                                                silhouettes card_<sign>_lit.png
  demo/Data/Maps/Demo/Sprites/candle_lit.png    the candle lit by the crucible
  demo/Data/Maps/Demo/Sprites/f_empty.png       the empty picture of a taken
                                                crucible
  demo/Data/Sprites/Tiegel/tiegel_back.png      the crucible's plate behind its
                                                HUD button
  demo/Data/Sprites/Tiegel/tiegel_before.png    the crucible in front of it
  demo/Data/Sprites/Tiegel/tiegel_drag.png      the crucible on the pointer
  demo/Data/Maps/Demo/Sprites/<name>_sil.png    the silhouettes the silhouette
                                                search lists (apple, cup, bell)
  demo/Data/Maps/Demo/Sprites/diff_back.png     the differences' background:
                                                the room's left half twice
  demo/Data/Maps/Demo/Sprites/sign_found.png    the ring over a found difference
  demo/Data/Sprites/Search/lantern.png          the darkness with its light
                                                circle, drawn 16 times enlarged
  demo/Data/Sprites/Search/lupa.png             the magnifier's rim
  demo/Data/Sprites/Search/glass.png            the glass's frame

Usage: python3 tools/make_room_art.py [demo folder]"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_writer import clamp, encode_png  # noqa: E402


def rgba(r, g, b, a=1.0):
    return bytes(int(round(clamp(v) * 255)) for v in (r, g, b, a))


def back(x, y):
    # A wall over a wooden floor, lit from the upper left.
    light = 1.0 - 0.35 * math.hypot(x / 1024.0, y / 768.0)
    if y < 520:
        stripe = 0.04 if (x // 64) % 2 else 0.0
        return rgba((0.45 + stripe) * light, (0.38 + stripe) * light, 0.30 * light)[:3]
    plank = 0.05 if ((y - 520) // 40) % 2 else 0.0
    return rgba((0.40 + plank) * light, 0.26 * light, 0.14 * light)[:3]


def attic_back(x, y):
    # The gable wall with its round window, the roof's underside above its
    # slopes, a crate for the candle (700, 320) and bare boards below.
    light = 1.0 - 0.45 * min(1.0, math.hypot(x - 512, y - 200) / 700.0)
    if y >= 500:
        plank = 0.04 if ((y - 500) // 36) % 2 else 0.0
        seam = (x + 80 * ((y - 500) // 36)) % 160 < 2
        k = 0.75 if seam else 1.0
        return rgba((0.34 + plank) * light * k, (0.29 + plank) * light * k, 0.24 * light * k)[:3]
    if 660 <= x < 780 and 416 <= y:
        edge = min(x - 660, 779 - x, y - 416) < 5
        k = 0.7 if edge or (y - 416) % 28 < 2 else 1.0
        return rgba(0.48 * k * light, 0.34 * k * light, 0.2 * k * light)[:3]
    slope = 40 + 0.52 * abs(x - 512)
    if y < slope:
        across = (y - 0.52 * abs(x - 512)) % 64
        k = 0.55 if across < 14 else 0.8
        return rgba(0.30 * k * light, 0.26 * k * light, 0.24 * k * light)[:3]
    d = math.hypot(x - 512, y - 200)
    if d < 70:
        bar = abs(x - 512) < 4 or abs(y - 200) < 4
        if bar or d > 64:
            return rgba(0.25, 0.2, 0.16)[:3]
        return rgba(0.62 + 0.2 * (y < 200), 0.7 + 0.15 * (y < 200), 0.78 + 0.12 * (y < 200))[:3]
    board = 0.05 if (x // 48) % 2 else 0.0
    return rgba((0.40 + board) * light, (0.36 + board) * light, (0.33 + board * 0.5) * light)[:3]


def cellar_back(x, y):
    # Walls of stone blocks, a flagged floor, a barrel each side of the board
    # (which fills the middle) and the dark of the vault at the top.
    light = 1.0 - 0.5 * min(1.0, math.hypot(x - 512, y - 420) / 760.0)
    for cx in (130, 894):
        t = (y - 540) / 120.0  # -1 at the lid, 1 at the foot
        half = 72 + 18 * (1 - t * t)
        if abs(x - cx) < half and abs(t) < 1:
            bulge = 1.0 - ((x - cx) / half) ** 2
            hoop = abs(abs(t) - 0.55) < 0.07 or abs(t) > 0.92
            k = (0.45 if hoop else 0.8) * (0.55 + 0.45 * bulge)
            return rgba(0.55 * k, 0.36 * k, 0.2 * k)[:3]
    if y >= 620:
        row = (y - 620) // 64
        seam = (y - 620) % 64 < 3 or (x + 64 * (row % 2)) % 128 < 3
        k = 0.6 if seam else 0.9 + 0.1 * (((x + 64 * (row % 2)) // 128 + row) % 3) / 2.0
        return rgba(0.27 * k * light, 0.27 * k * light, 0.29 * k * light)[:3]
    row = y // 48
    shifted = x + 48 * (row % 2)
    mortar = y % 48 < 3 or shifted % 96 < 3
    tint = ((shifted // 96) * 7 + row * 3) % 5 / 40.0
    k = 0.55 if mortar else 1.0
    vault = min(1.0, 0.45 + y / 220.0)
    return rgba((0.30 + tint) * k * light * vault, (0.31 + tint) * k * light * vault,
                (0.35 + tint) * k * light * vault)[:3]


def ellipse(cx, cy, rx, ry, colour):
    def pixel(x, y):
        d = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
        if d > 1.0:
            return rgba(0, 0, 0, 0)
        shade = 1.0 - 0.4 * d
        return rgba(colour[0] * shade, colour[1] * shade, colour[2] * shade)
    return pixel


def box(x0, y0, x1, y1, colour, inner=None):
    def pixel(x, y):
        if not (x0 <= x < x1 and y0 <= y < y1):
            return rgba(0, 0, 0, 0)
        edge = min(x - x0, x1 - 1 - x, y - y0, y1 - 1 - y)
        c = colour if edge < 4 or inner is None else inner
        return rgba(*c)
    return pixel


def union(*parts):
    def pixel(x, y):
        for part in parts:
            p = part(x, y)
            if p[3]:
                return p
        return rgba(0, 0, 0, 0)
    return pixel


# The crucible: a dark plate, a clay bowl with a glowing rim, and the bowl
# brighter while carried.
TIEGEL_BACK = ellipse(32, 32, 30, 30, (0.15, 0.1, 0.08))
TIEGEL_BOWL = union(ellipse(24, 30, 18, 14, (0.55, 0.3, 0.15)), box(6, 14, 42, 22, (0.9, 0.5, 0.1)))


# name: (file, width, height, drawing)
OBJECTS = {
    "apple": ("apple", 64, 64, union(box(30, 2, 34, 14, (0.3, 0.2, 0.1)), ellipse(32, 38, 26, 24, (0.85, 0.1, 0.1)))),
    "cup": ("cup", 64, 64, union(ellipse(52, 32, 10, 12, (0.9, 0.9, 0.85)), box(10, 14, 48, 58, (0.9, 0.9, 0.85)))),
    "bell": ("bell", 64, 64, union(ellipse(32, 56, 6, 6, (0.6, 0.5, 0.1)), ellipse(32, 34, 24, 26, (0.9, 0.75, 0.2)))),
    "chest": ("chest_closed", 128, 96, box(0, 8, 128, 96, (0.35, 0.2, 0.08), (0.55, 0.35, 0.15))),
    "key": ("key", 64, 32, union(ellipse(12, 16, 10, 10, (0.8, 0.7, 0.3)), box(20, 13, 62, 19, (0.8, 0.7, 0.3)))),
    "amulet_left": ("amulet_left", 48, 64, ellipse(48, 32, 44, 30, (0.3, 0.7, 0.6))),
    "curtain": ("curtain_closed", 160, 320, box(0, 0, 160, 320, (0.45, 0.05, 0.1), (0.6, 0.1, 0.15))),
    "vase": ("vase", 64, 96, union(box(24, 0, 40, 20, (0.2, 0.35, 0.7)), ellipse(32, 58, 28, 36, (0.25, 0.45, 0.8)))),
    "book": ("book", 96, 64, box(0, 8, 96, 56, (0.15, 0.3, 0.15), (0.2, 0.45, 0.2))),
    "candle": ("candle", 32, 96, union(ellipse(16, 10, 6, 10, (1.0, 0.8, 0.2)), box(8, 20, 24, 96, (0.95, 0.92, 0.8)))),
    "crucible": ("crucible", 48, 48, TIEGEL_BOWL),
    "box": ("box", 96, 64, union(box(0, 12, 96, 64, (0.25, 0.3, 0.45), (0.35, 0.45, 0.65)),
                                 box(40, 28, 56, 44, (0.85, 0.75, 0.3)))),
}


def dial(turn):
    # A brass dial whose pointer stands a third of a turn further per state;
    # the last state's pointer is green.
    angle = -math.pi / 2 + turn * 2 * math.pi / 3
    face = ellipse(48, 48, 44, 44, (0.75, 0.6, 0.3))
    hub = ellipse(48, 48, 8, 8, (0.3, 0.2, 0.1))
    colour = rgba(0.2, 0.6, 0.2) if turn == 2 else rgba(0.25, 0.15, 0.05)

    def pixel(x, y):
        if hub(x, y)[3]:
            return hub(x, y)
        dx, dy = x + 0.5 - 48, y + 0.5 - 48
        along = dx * math.cos(angle) + dy * math.sin(angle)
        across = -dx * math.sin(angle) + dy * math.cos(angle)
        if 0 <= along <= 38 and abs(across) <= 4:
            return colour
        return face(x, y)
    return pixel


def card(sign):
    # A pale card with its sign in the middle.
    signs = {
        "sun": ellipse(32, 48, 18, 18, (0.95, 0.7, 0.1)),
        "moon": lambda x, y: rgba(0, 0, 0, 0) if ellipse(40, 42, 16, 18, (1, 1, 1))(x, y)[3]
        else ellipse(32, 48, 18, 20, (0.7, 0.75, 0.95))(x, y),
        "star": lambda x, y: rgba(0.9, 0.3, 0.3) if abs(x - 32) + abs(y - 48) * 0.6 < 16
        or abs(x - 32) * 0.6 + abs(y - 48) < 16 else rgba(0, 0, 0, 0),
    }
    return union(signs[sign], box(0, 0, 64, 96, (0.3, 0.25, 0.2), (0.95, 0.93, 0.85)))


CARD_SIGNS = ("sun", "moon", "star")


def lit(drawing):
    # The pointer's highlight: the same shape, brighter.
    def pixel(x, y):
        p = drawing(x, y)
        if not p[3]:
            return p
        return bytes(min(255, v + 90) for v in p[:3]) + p[3:]
    return pixel


LIT = ("apple", "cup", "bell")
CUP_BODY = box(10, 14, 48, 58, (1, 1, 1))
CURTAIN_OPEN = union(box(0, 0, 40, 320, (0.45, 0.05, 0.1), (0.6, 0.1, 0.15)),
                     box(120, 0, 160, 320, (0.45, 0.05, 0.1), (0.6, 0.1, 0.15)))
CHEST_OPEN = union(box(0, 0, 128, 24, (0.35, 0.2, 0.08), (0.55, 0.35, 0.15)),
                   box(0, 32, 128, 96, (0.35, 0.2, 0.08), (0.9, 0.75, 0.2)))
BOX_OPEN = union(box(0, 0, 96, 10, (0.25, 0.3, 0.45), (0.35, 0.45, 0.65)),
                 box(0, 16, 96, 64, (0.25, 0.3, 0.45), (0.9, 0.75, 0.2)))


def silhouette(drawing):
    # The shape alone, dark.
    def pixel(x, y):
        return rgba(0.1, 0.1, 0.12) if drawing(x, y)[3] else rgba(0, 0, 0, 0)
    return pixel


def diff_back(x, y):
    # Both halves show the room's left half, so only the objects differ.
    return back(x % 512, y)


def ring(cx, cy, outer, inner, colour):
    def pixel(x, y):
        d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
        return rgba(*colour) if inner <= d <= outer else rgba(0, 0, 0, 0)
    return pixel


def lantern(x, y):
    # Dark everywhere but a soft circle in the middle.
    d = math.hypot(x + 0.5 - 64, y + 0.5 - 64)
    return rgba(0, 0, 0, clamp((d - 4.0) / 3.0))


SILHOUETTES = ("apple", "cup", "bell")
SIGN_FOUND = ring(20, 20, 19, 15, (0.95, 0.85, 0.2))
LUPA = union(ring(64, 64, 64, 60, (0.55, 0.4, 0.2)), box(60, 120, 68, 128, (0.4, 0.25, 0.1)))


def frame_of(width, height, edge, colour):
    def pixel(x, y):
        inside = edge <= x < width - edge and edge <= y < height - edge
        return rgba(0, 0, 0, 0) if inside else rgba(*colour)
    return pixel


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    demo = sys.argv[1] if len(sys.argv) > 1 else "demo"
    sprites = os.path.join(demo, "Data", "Maps", "Demo", "Sprites")
    write(os.path.join(sprites, "back.png"), encode_png(1024, 768, back, alpha=False))
    write(os.path.join(sprites, "attic_back.png"), encode_png(1024, 768, attic_back, alpha=False))
    write(os.path.join(sprites, "cellar_back.png"), encode_png(1024, 768, cellar_back, alpha=False))
    for name, (file, w, h, drawing) in OBJECTS.items():
        write(os.path.join(sprites, file + ".png"), encode_png(w, h, drawing))
        if name in LIT:
            write(os.path.join(sprites, file + "_over.png"), encode_png(w, h, lit(drawing)))
    # The candle once the crucible has lit it, and the crucible's empty place
    # after it was taken.
    write(os.path.join(sprites, "candle_lit.png"), encode_png(32, 96, lit(OBJECTS["candle"][3])))
    write(os.path.join(sprites, "f_empty.png"), encode_png(4, 4, lambda x, y: rgba(0, 0, 0, 0)))
    write(os.path.join(sprites, "cup-mask.png"), encode_png(64, 64, CUP_BODY))
    write(os.path.join(sprites, "curtain_closed.bin"), b"")
    write(os.path.join(sprites, "curtain_open.png"), encode_png(160, 320, CURTAIN_OPEN))
    write(os.path.join(sprites, "chest_open.png"), encode_png(128, 96, CHEST_OPEN))
    write(os.path.join(sprites, "box_open.png"), encode_png(96, 64, BOX_OPEN))
    write(os.path.join(sprites, "mini_back.png"),
          encode_png(640, 288, box(0, 0, 640, 288, (0.12, 0.1, 0.16), (0.22, 0.2, 0.3))))
    for turn in range(3):
        write(os.path.join(sprites, "dial_%d.png" % turn), encode_png(96, 96, dial(turn)))
    for sign in CARD_SIGNS:
        write(os.path.join(sprites, "card_%s.png" % sign), encode_png(64, 96, card(sign)))
        write(os.path.join(sprites, "card_%s_lit.png" % sign), encode_png(64, 96, lit(card(sign))))
    crucible = os.path.join(demo, "Data", "Sprites", "Tiegel")
    write(os.path.join(crucible, "tiegel_back.png"), encode_png(64, 64, TIEGEL_BACK))
    write(os.path.join(crucible, "tiegel_before.png"), encode_png(48, 48, TIEGEL_BOWL))
    write(os.path.join(crucible, "tiegel_drag.png"), encode_png(48, 48, lit(TIEGEL_BOWL)))
    for name in SILHOUETTES:
        _, w, h, drawing = OBJECTS[name]
        write(os.path.join(sprites, name + "_sil.png"), encode_png(w, h, silhouette(drawing)))
    write(os.path.join(sprites, "diff_back.png"), encode_png(1024, 768, diff_back, alpha=False))
    write(os.path.join(sprites, "sign_found.png"), encode_png(40, 40, SIGN_FOUND))
    search = os.path.join(demo, "Data", "Sprites", "Search")
    write(os.path.join(search, "lantern.png"), encode_png(128, 128, lantern))
    write(os.path.join(search, "lupa.png"), encode_png(128, 128, LUPA))
    write(os.path.join(search, "glass.png"), encode_png(200, 200, frame_of(200, 200, 6, (0.6, 0.7, 0.8))))
    rope = union(ellipse(32, 32, 28, 28, (0.7, 0.55, 0.3)), ellipse(32, 32, 16, 16, (0, 0, 0)))
    write(os.path.join(demo, "Data", "Sprites", "Instruments", "rope.png"),
          encode_png(64, 64, lambda x, y: rgba(0, 0, 0, 0) if math.hypot(x - 32, y - 32) < 16 else rope(x, y)))


if __name__ == "__main__":
    main()
