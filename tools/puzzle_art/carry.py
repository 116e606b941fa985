"""The pictures of the drag-and-carry puzzles (the demo's Puzzles/Sprites/),
each in a texture of its own (the puzzles test overlaps and clicks against
whole textures):

  flower_p{1..6}_{normal,lit,treated,wrong,done}.png
                           the flower's parts, 44 x 44: a round petal with
                           1 to 6 dots (its place round the flower), plain,
                           lit under the brush, painted, marked wrong, and
                           golden once the flower is complete
  flower_heart.png         the heart of a flower, 40 x 40
  carry_board.png          the board the flowers, the gears and the pegs lie
                           on, 384 x 384: dark green cloth in a wooden rim
  room_palette.png         in the room, a painter's palette board, 80 x 56
  room_paints.png          in the room, a jar of brushes with a pot of red
                           paint, 56 x 72
  gear_{motor,fixed,loose}.png
                           the gears, 84 x 84:
                           the motor red with a hub, the fixed one grey, the
                           loose ones brass (teeth from radius 32 to 40)
  gear_axle.png            an axle, 16 x 16
  pegs_{peg,centre,corner,corner_on}.png
                           a peg, 14 x 14; a shape's centre ring, 20 x 20;
                           its corner, free (blue) and on a peg (green),
                           16 x 16
  heights_panel.png        the sliders' panel, 384 x 384: three slots with
                           the notch each knob must reach
  heights_knob_{normal,over,done}.png
                           a knob, 64 x 28
  shield_bar{0,1,2}.png    the shield's bars, 240 x 40: a slice of the
                           emblem, whole through the window when each bar
                           is home
  shield_panel.png         the panel, 384 x 260, with the window the bars
                           slide behind
  shield_{left,right}_{normal,over,pressed,off}.png
                           the arrow buttons, 32 x 32
"""
import math
import os

from make_puzzle_art import rgba
from png_writer import clamp, encode_png


def save(out, name, w, h, px):
    with open(os.path.join(out, name), "wb") as f:
        f.write(encode_png(w, h, px, alpha=True))


def coverage(d, radius):
    """How much of a pixel at distance d from a centre lies inside the
    circle (a one-pixel soft edge)."""
    return clamp(radius - d + 0.5)


# ---- The flower ----

PETAL = 44
FLOWER_LOOKS = {
    "normal": ((0.95, 0.72, 0.8), (0.45, 0.15, 0.3), None),
    "lit": ((1.0, 0.88, 0.92), (0.5, 0.2, 0.35), (1.0, 1.0, 1.0)),
    "treated": ((0.85, 0.12, 0.14), (1.0, 0.9, 0.85), None),
    "wrong": ((0.35, 0.33, 0.35), (0.9, 0.2, 0.2), (0.7, 0.1, 0.1)),
    "done": ((1.0, 0.82, 0.25), (0.55, 0.35, 0.05), (1.0, 0.95, 0.7)),
}


def dot_centres(count):
    """Dots in a small ring (one in the middle)."""
    if count == 1:
        return [(PETAL / 2, PETAL / 2)]
    return [(PETAL / 2 + 9 * math.cos(2 * math.pi * k / count - math.pi / 2),
             PETAL / 2 + 9 * math.sin(2 * math.pi * k / count - math.pi / 2)) for k in range(count)]


def petal(count, look):
    fill, ink, rim = FLOWER_LOOKS[look]
    dots = dot_centres(count)
    c = PETAL / 2 - 0.5

    def px(x, y):
        d = math.hypot(x - c, y - c)
        a = coverage(d, 20.5)
        if a <= 0:
            return rgba(0, 0, 0, 0)
        shade = 0.85 + 0.15 * (1 - d / 21)
        r, g, b = (v * shade for v in fill)
        if rim and d > 17.5:
            r, g, b = rim
        if any(math.hypot(x - dx + 0.5, y - dy + 0.5) < 3.2 for dx, dy in dots):
            r, g, b = ink
        if look == "wrong" and (abs((x - c) - (y - c)) < 2 or abs((x - c) + (y - c)) < 2) and d < 15:
            r, g, b = rim
        return rgba(r, g, b, a)
    return px


def heart(x, y):
    d = math.hypot(x - 19.5, y - 19.5)
    k = 0.8 + 0.2 * math.sin(x * 1.3) * math.cos(y * 1.1)
    return rgba(0.95 * k, 0.75 * k, 0.15, coverage(d, 18))


def board(x, y):
    edge = min(x, y, 383 - x, 383 - y)
    if edge < 10:
        k = 0.8 + 0.2 * math.sin(x * 0.3 + y * 0.3)
        return rgba(0.45 * k, 0.3 * k, 0.15 * k, 1.0)
    k = 0.9 + 0.05 * math.sin(x * 1.7) * math.sin(y * 1.9) - (0.15 if edge < 14 else 0.0)
    return rgba(0.12 * k, 0.28 * k, 0.2 * k, 1.0)


def room_palette(x, y):
    """A kidney-shaped board with a thumb hole and blobs of paint."""
    u, v = (x - 39.5) / 39.0, (y - 27.5) / 27.0
    d = u * u + v * v
    if d > 1 or math.hypot(x - 22, y - 34) < 6:
        return rgba(0, 0, 0, 0)
    r, g, b = 0.78, 0.58, 0.35
    for bx, by, colour in ((50, 14, (0.85, 0.1, 0.1)), (62, 26, (0.15, 0.3, 0.85)), (40, 42, (0.95, 0.85, 0.2))):
        if math.hypot(x - bx, y - by) < 6:
            r, g, b = colour
    return rgba(r, g, b, clamp((1 - d) * 20))


def room_paints(x, y):
    """A jar (below) with two brush handles standing out of it, and a red
    pot beside."""
    if 8 <= x < 36 and 32 <= y < 70:
        k = 0.75 + 0.25 * math.sin((x - 8) / 28 * math.pi)
        return rgba(0.55 * k, 0.7 * k, 0.75 * k, 1.0)
    if (abs(x - 16) < 2 or abs(x - 27) < 2) and 4 <= y < 32:
        return rgba(0.6, 0.35, 0.15, 1.0)
    if (abs(x - 16) < 3 or abs(x - 27) < 3) and 0 <= y < 6:
        return rgba(0.15, 0.12, 0.1, 1.0)
    if 38 <= x < 56 and 50 <= y < 70:
        return rgba(0.85, 0.12, 0.1, 1.0) if y < 56 else rgba(0.35, 0.3, 0.3, 1.0)
    return rgba(0, 0, 0, 0)


# ---- The gears ----

GEAR = 84


def gear(body, hub):
    c = GEAR / 2 - 0.5

    def px(x, y):
        dx, dy = x - c, y - c
        d = math.hypot(dx, dy)
        teeth = 40 if math.cos(12 * math.atan2(dy, dx)) > 0 else 32
        a = coverage(d, teeth)
        if a <= 0:
            return rgba(0, 0, 0, 0)
        k = 0.75 + 0.25 * (1 - d / 40)
        r, g, b = (v * k for v in body)
        if d < 10:
            r, g, b = hub
        elif 14 < d < 18 or abs(dy) < 2.5 and d < 28:
            r, g, b = (v * 0.6 for v in body)
        return rgba(r, g, b, a)
    return px


def axle(x, y):
    d = math.hypot(x - 7.5, y - 7.5)
    return rgba(0.25, 0.22, 0.2, coverage(d, 7))


# ---- The pegs ----

def disc(size, colour, rim):
    c = size / 2 - 0.5

    def px(x, y):
        d = math.hypot(x - c, y - c)
        r, g, b = rim if d > size / 2 - 3 else colour
        return rgba(r, g, b, coverage(d, size / 2 - 0.5))
    return px


def ring(x, y):
    d = math.hypot(x - 9.5, y - 9.5)
    return rgba(1.0, 0.9, 0.3, min(coverage(d, 9.5), 1 - coverage(d, 6)))


# ---- The sliders ----

SLOTS = [(80, 100), (192, 260), (304, 180)]  # x of each slot, y of its notch


def heights_panel(x, y):
    r, g, b, a = 0.35, 0.25, 0.18, 1.0
    k = 0.9 + 0.1 * math.sin(y * 0.21 + math.sin(x * 0.05) * 3)
    r, g, b = r * k, g * k, b * k
    for sx, notch in SLOTS:
        if abs(x - sx) < 8 and 40 <= y < 344:
            r, g, b = 0.08, 0.06, 0.05
        if abs(y - notch) < 3 and 8 <= abs(x - sx) < 40:
            r, g, b = 0.95, 0.8, 0.3
    return rgba(r, g, b, a)


def knob(look):
    top = {"normal": (0.75, 0.75, 0.78), "over": (0.95, 0.95, 1.0), "done": (0.4, 0.85, 0.4)}[look]

    def px(x, y):
        edge = min(x, y, 63 - x, 27 - y)
        if edge < 0:
            return rgba(0, 0, 0, 0)
        k = 0.7 + 0.3 * (1 - y / 28)
        r, g, b = (v * k for v in top)
        if edge < 2 or abs(y - 13.5) < 1:
            r, g, b = 0.15, 0.15, 0.18
        return rgba(r, g, b, 1.0)
    return px


# ---- The shield ----

WINDOW = (112, 272)   # the window's x, relative to the puzzle
ROWS = [80, 150, 220]  # each bar's top
HOMES = [72, 52, 92]   # each bar's left edge at home
BAR_W, BAR_H = 240, 40


def emblem(x, y):
    """The emblem the window shows when the bars are home: a shield with a
    star, x 0..160 of the window, y over the three rows (70..270)."""
    u, v = (x - 80) / 70.0, (y - 170) / 95.0
    inside = abs(u) < 1 and -1 < v < 1 and (v < 0.3 or abs(u) < 1 - (v - 0.3) / 0.7)
    if not inside:
        return 0.2, 0.25, 0.4
    ang, d = math.atan2(v, u), math.hypot(u, v)
    star = d < 0.45 * (0.6 + 0.4 * math.cos(5 * ang + math.pi / 2))
    if star:
        return 1.0, 0.85, 0.2
    return (0.75, 0.1, 0.12) if (int((u + 1) * 4)) % 2 == 0 else (0.9, 0.9, 0.88)


def shield_bar(index):
    top, home = ROWS[index], HOMES[index]

    def px(x, y):
        wx = home + x - WINDOW[0]  # the window's column this texel shows at home
        r, g, b = emblem(wx, top + y)
        if not 0 <= wx < 160:
            r, g, b = 0.3 + 0.05 * index, 0.3, 0.35
            if (x // 12 + y // 12) % 2:
                r, g, b = r * 0.8, g * 0.8, b * 0.8
        if y < 2 or y > BAR_H - 3:
            r, g, b = 0.1, 0.1, 0.12
        return rgba(r, g, b, 1.0)
    return px


def shield_panel(x, y):
    # Panel from y 60, the window 70..270 (panel rows 10..210); only the
    # bars' rows are open, so the room never shows between them.
    in_row = any(top <= y + 60 < top + BAR_H for top in ROWS)
    if WINDOW[0] <= x < WINDOW[1] and 10 <= y < 210 and in_row:
        return rgba(0, 0, 0, 0)
    k = 0.85 + 0.15 * math.sin(x * 0.08) * math.sin(y * 0.07)
    r, g, b = 0.45 * k, 0.42 * k, 0.38 * k
    if WINDOW[0] - 4 <= x < WINDOW[1] + 4 and 6 <= y < 214:
        r, g, b = 0.2, 0.18, 0.15
    return rgba(r, g, b, 1.0)


def arrow(direction, look):
    body = {"normal": (0.6, 0.55, 0.45), "over": (0.9, 0.82, 0.55),
            "pressed": (0.45, 0.38, 0.25), "off": (0.35, 0.35, 0.35)}[look]

    def px(x, y):
        d = math.hypot(x - 15.5, y - 15.5)
        a = coverage(d, 15.5)
        if a <= 0:
            return rgba(0, 0, 0, 0)
        u = (x - 15.5) * (1 if direction == "right" else -1)
        ink = abs(y - 15.5) < 9 - (u + 6) * 0.9 and u > -6
        r, g, b = (0.1, 0.1, 0.1) if ink else body
        return rgba(r, g, b, a)
    return px


def draw(demo, out):
    names = ["normal", "lit", "treated", "wrong", "done"]
    for count in range(1, 7):
        for look in names:
            save(out, "flower_p%d_%s.png" % (count, look), PETAL, PETAL, petal(count, look))
    save(out, "flower_heart.png", 40, 40, heart)
    save(out, "carry_board.png", 384, 384, board)
    save(out, "room_palette.png", 80, 56, room_palette)
    save(out, "room_paints.png", 56, 72, room_paints)
    save(out, "gear_motor.png", GEAR, GEAR, gear((0.8, 0.25, 0.2), (0.2, 0.2, 0.2)))
    save(out, "gear_fixed.png", GEAR, GEAR, gear((0.6, 0.6, 0.62), (0.3, 0.3, 0.3)))
    save(out, "gear_loose.png", GEAR, GEAR, gear((0.85, 0.65, 0.25), (0.35, 0.25, 0.1)))
    save(out, "gear_axle.png", 16, 16, axle)
    save(out, "pegs_peg.png", 14, 14, disc(14, (0.3, 0.3, 0.32), (0.1, 0.1, 0.1)))
    save(out, "pegs_centre.png", 20, 20, ring)
    save(out, "pegs_corner.png", 16, 16, disc(16, (0.3, 0.5, 1.0), (0.1, 0.15, 0.4)))
    save(out, "pegs_corner_on.png", 16, 16, disc(16, (0.3, 0.9, 0.35), (0.05, 0.35, 0.1)))
    save(out, "heights_panel.png", 384, 384, heights_panel)
    for look in ("normal", "over", "done"):
        save(out, "heights_knob_%s.png" % look, 64, 28, knob(look))
    for index in range(3):
        save(out, "shield_bar%d.png" % index, BAR_W, BAR_H, shield_bar(index))
    save(out, "shield_panel.png", 384, 260, shield_panel)
    for direction in ("left", "right"):
        for look in ("normal", "over", "pressed", "off"):
            save(out, "shield_%s_%s.png" % (direction, look), 32, 32, arrow(direction, look))
