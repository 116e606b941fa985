"""The pictures of the turning and timed puzzles (the demo's
Puzzles/Sprites/), each game inside the 384 x 384 of its window:

  gate_back.png, gate_disc{,_over}.png
        the lock gate: an iron plate with two sockets, golden ticks where
        each disc's key slot must point (45 degrees off for the left disc),
        and the brass disc with its cross-shaped slot
  rings_{outer,middle,inner}{,_over,_press}.png
        the rotating discs: a compass rose cut into three rings
  sphere_{outer,middle,inner}{,_over}.png, sphere_frame{,_over}.png
        the sphere: a globe of sea and land cut into three bands, and its
        golden meridian ring
  springs_*.png
        the springs: a wall, two coils, their weights, two switches (off,
        setting A green, setting B blue), the two tools (normal, over, held
        and the small one that follows the pointer), start and reset
  circle_{outer,middle,inner}{,_over}.png, circle_overlay.png
        the magic circles: three rings of runes, each with one bright rune
        (the middle ring's two steps back, so that the solution lines the
        bright runes up), and the thin star drawn over them
  cauldron_back.png, cauldron_mask.png, cauldron_{herb,mushroom,crystal,
  feather}{,_over,_icon,_drop}.png
        the right ingredient: the shelf, the cauldron and the bubble that
        shows the asked item; the cauldron's mouth as the drop target; the
        four items, lit, as icons and as carried"""
import math
import os

from make_puzzle_art import rgba
from png_writer import encode_png

SIZE = 384
HALF = SIZE / 2
CLEAR = bytes(4)


def save(out, name, w, h, px):
    with open(os.path.join(out, name + ".png"), "wb") as f:
        f.write(encode_png(w, h, px, alpha=True))


def polar(x, y, cx, cy):
    dx, dy = x + 0.5 - cx, y + 0.5 - cy
    return math.hypot(dx, dy), math.atan2(dy, dx)


def lit(colour, k):
    return tuple(min(1.0, c * k + 0.06) for c in colour)


# ---- The lock gate ----

def gate_back(x, y):
    """An iron plate with two round sockets and golden ticks around them."""
    r, g, b = 0.22, 0.23, 0.25
    if (x // 48 + y // 48) % 2:
        r, g, b = 0.2, 0.21, 0.23
    for cx, ticks in ((104, 45), (280, 0)):
        d, a = polar(x, y, cx, 192)
        if d < 80:
            return rgba(0.08, 0.08, 0.09, 1.0)
        deg = math.degrees(a) % 90
        off = min(abs(deg - ticks), 90 - abs(deg - ticks))
        if 82 <= d < 100 and off < 4:
            return rgba(0.95, 0.78, 0.25, 1.0)
    return rgba(r, g, b, 1.0)


def gate_disc(over):
    def px(x, y):
        d, a = polar(x, y, 75, 75)
        if d >= 73:
            return CLEAR
        c = (0.72, 0.55, 0.25) if d < 68 else (0.5, 0.36, 0.15)
        arm = min(abs(math.sin(a)), abs(math.cos(a))) * d
        if d < 60 and arm < 9:
            c = (0.12, 0.09, 0.06)
        if over:
            c = lit(c, 1.25)
        return rgba(*c, 1.0)
    return px


# ---- The rotating discs ----

RING_RADII = {"outer": (132, 186), "middle": (80, 128), "inner": (0, 76)}


def compass(d, a):
    """A compass rose: coloured sectors, a red north arrow and stars."""
    h = (a / (2 * math.pi)) % 1.0
    r, g, b = (0.45 + 0.3 * math.cos(2 * math.pi * (h - k)) for k in (0.0, 1 / 3, 2 / 3))
    if (int(d) // 18) % 2:
        r, g, b = r * 0.85, g * 0.85, b * 0.85
    point = abs(math.cos(4 * a)) ** 6
    if d < 40 + 140 * point:
        r, g, b = 0.9, 0.85, 0.7
    if abs(a + math.pi / 2) < 0.12 * (1 - d / 200) and d < 180:
        r, g, b = 0.85, 0.1, 0.1
    return r, g, b


def ring_size(outer):
    """The side of a ring's picture: the ring and a texel around it."""
    return 2 * outer + 2


def ring_picture(inner, outer, look):
    o = ring_size(outer) / 2

    def px(x, y):
        d, a = polar(x, y, o, o)
        if d < inner or d >= outer:
            return CLEAR
        c = compass(d, a)
        if d >= outer - 4 or (inner and d < inner + 4):
            c = (0.95, 0.8, 0.3) if look == "press" else (0.25, 0.2, 0.15)
        if look == "over":
            c = lit(c, 1.2)
        return rgba(*c, 1.0)
    return px


# ---- The sphere ----

SPHERE_RADII = {"outer": (122, 174), "middle": (66, 118), "inner": (0, 62)}
SPHERE_FRAME = 190


def globe(d, a):
    """Sea with land masses that run across the bands."""
    u = math.cos(a) * d / 174
    v = math.sin(a) * d / 174
    land = math.sin(5 * u + 1.3) * math.cos(4 * v - 0.4) + 0.6 * math.sin(9 * v + 3 * u)
    if land > 0.55:
        return 0.35 + 0.2 * land, 0.55 + 0.1 * land, 0.2
    return 0.1, 0.3 + 0.15 * (1 - d / 174), 0.6


def sphere_band(inner, outer, over):
    o = ring_size(outer) / 2

    def px(x, y):
        d, a = polar(x, y, o, o)
        if d < inner or d >= outer:
            return CLEAR
        c = globe(d, a)
        if d >= outer - 3:
            c = (0.85, 0.7, 0.3)
        if over:
            c = lit(c, 1.25)
        return rgba(*c, 1.0)
    return px


def sphere_frame(over):
    o = ring_size(SPHERE_FRAME) / 2

    def px(x, y):
        d, _ = polar(x, y, o, o)
        if 178 <= d < 190:
            return rgba(*lit((0.8, 0.62, 0.2), 1.3 if over else 1.0), 1.0)
        return CLEAR
    return px


# ---- The springs ----

def springs_wall(x, y):
    k = 0.8 + 0.2 * ((y // 20) % 2)
    return rgba(0.35 * k, 0.3 * k, 0.28 * k, 1.0)


def spring_coil(x, y):
    """A coil along the width, anchored at the left."""
    t = x / 200.0
    wave = 24 + 18 * math.sin(t * 2 * math.pi * 8)
    if abs(y - wave) < 3 or (x < 6 and 4 < y < 44):
        return rgba(0.75, 0.75, 0.8, 1.0)
    return CLEAR


def springs_rider(x, y):
    if 4 <= y < 44 and x < 44:
        return rgba(0.55, 0.3, 0.15, 1.0) if 8 <= y < 40 and x >= 4 else rgba(0.3, 0.15, 0.08, 1.0)
    return CLEAR


def dial(colour):
    def px(x, y):
        d, _ = polar(x, y, 32, 32)
        if d >= 30:
            return CLEAR
        if d >= 26:
            return rgba(0.2, 0.2, 0.2, 1.0)
        return rgba(*colour, 1.0)
    return px


def brush(colour, size, look):
    """A brush: a wooden handle and a tuft of the tool's colour."""
    def px(x, y):
        u, v = x / size, y / size
        if 0.42 <= u < 0.58 and 0.05 <= v < 0.6:
            c = (0.55, 0.35, 0.15)
        elif abs(u - 0.5) < 0.22 and 0.6 <= v < 0.95:
            c = colour
        else:
            return CLEAR
        if look == "over":
            c = lit(c, 1.25)
        if look == "held":
            c = lit(c, 0.6)
        return rgba(*c, 1.0)
    return px


def button(colour, look):
    def px(x, y):
        if not (2 <= x < 70 and 2 <= y < 38):
            return CLEAR
        c = colour
        if look == "over":
            c = lit(c, 1.25)
        if look == "press":
            c = lit(c, 0.7)
        if x < 5 or x >= 67 or y < 5 or y >= 35:
            c = (0.15, 0.12, 0.1)
        return rgba(*c, 1.0)
    return px


# ---- The magic circles ----

CIRCLE_RADII = {"outer": (128, 182), "middle": (76, 124), "inner": (24, 72)}
# The picture angle of each ring's bright rune: the middle ring must stand
# two of its eight steps beyond the outer one.
BRIGHT_RUNE = {"outer": 0.0, "middle": -2 * math.pi / 4, "inner": 0.0}


def circle_ring(name, over):
    inner, outer = CIRCLE_RADII[name]
    mid = (inner + outer) / 2
    o = ring_size(outer) / 2

    def px(x, y):
        d, a = polar(x, y, o, o)
        if d < inner or d >= outer:
            return CLEAR
        c = (0.2, 0.12, 0.35)
        if d < inner + 3 or d >= outer - 3:
            c = (0.6, 0.45, 0.9)
        sector = round(a / (math.pi / 4))
        ra = sector * math.pi / 4
        rx, ry = mid * math.cos(ra), mid * math.sin(ra)
        dx, dy = x + 0.5 - o - rx, y + 0.5 - o - ry
        if math.hypot(dx, dy) < 12 and (abs(dx) < 3 or abs(dy) < 3 or abs(abs(dx) - abs(dy)) < 2):
            bright = abs(math.remainder(ra - BRIGHT_RUNE[name], 2 * math.pi)) < 0.1
            c = (1.0, 0.85, 0.3) if bright else (0.55, 0.75, 0.95)
        if over:
            c = lit(c, 1.3)
        return rgba(*c, 1.0)
    return px


def circle_overlay(x, y):
    """A thin five-pointed star over the circles."""
    cx, cy = x + 0.5 - HALF, y + 0.5 - HALF
    points = [(186 * math.cos(-math.pi / 2 + k * 4 * math.pi / 5), 186 * math.sin(-math.pi / 2 + k * 4 * math.pi / 5))
              for k in range(5)]
    for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
        ex, ey = bx - ax, by - ay
        t = max(0.0, min(1.0, ((cx - ax) * ex + (cy - ay) * ey) / (ex * ex + ey * ey)))
        if math.hypot(cx - ax - t * ex, cy - ay - t * ey) < 1.5:
            return rgba(1.0, 0.9, 0.6, 0.55)
    return CLEAR


# ---- The right ingredient ----

CAULDRON = (192, 262)
BUBBLE = (312, 168)
ITEMS = {"herb": (0.25, 0.7, 0.2), "mushroom": (0.85, 0.15, 0.1), "crystal": (0.35, 0.55, 1.0),
         "feather": (0.95, 0.95, 0.9)}


def cauldron_back(x, y):
    r, g, b = 0.18, 0.14, 0.12
    if (y // 24) % 2 == 0 and (x // 48) % 2 == 0:
        r, g, b = 0.2, 0.16, 0.13
    if 96 <= y < 108:
        r, g, b = 0.45, 0.28, 0.14
    cx, cy = CAULDRON
    body = ((x - cx) / 110) ** 2 + ((y - cy - 20) / 80) ** 2
    if body < 1 and y > cy - 10:
        r, g, b = 0.12, 0.12, 0.13
    mouth = ((x - cx) / 96) ** 2 + ((y - cy) / 24) ** 2
    if mouth < 1:
        r, g, b = 0.2, 0.45, 0.2
    if 1 <= mouth < 1.25:
        r, g, b = 0.3, 0.3, 0.32
    d = math.hypot(x - BUBBLE[0], y - BUBBLE[1])
    if d < 34:
        r, g, b = (0.9, 0.9, 0.85) if d > 31 else (0.3, 0.35, 0.4)
    return rgba(r, g, b, 1.0)


def cauldron_mask(x, y):
    cx, cy = CAULDRON
    return rgba(1, 1, 1, 1) if ((x - cx) / 96) ** 2 + ((y - cy) / 24) ** 2 < 1 else CLEAR


def item(kind, size, over):
    colour = ITEMS[kind]

    def px(x, y):
        u, v = (x + 0.5) / size - 0.5, (y + 0.5) / size - 0.5
        if kind == "herb":
            inside = abs(u) < 0.42 - abs(v) * 0.5 and abs(v) < 0.45 or (abs(u) < 0.04 and v > 0)
        elif kind == "mushroom":
            inside = (v < 0 and math.hypot(u, v * 1.6) < 0.45) or (abs(u) < 0.12 and 0 <= v < 0.42)
        elif kind == "crystal":
            inside = abs(u) * 1.6 + abs(v) < 0.45
        else:
            inside = abs(u + v * 0.5) < 0.12 - v * 0.1 and abs(v) < 0.45
        if not inside:
            return CLEAR
        c = colour if not (kind == "mushroom" and v >= 0) else (0.95, 0.9, 0.8)
        if over:
            c = lit(c, 1.3)
        return rgba(*c, 1.0)
    return px


def draw(demo, out):
    pictures = [("gate_back", SIZE, SIZE, gate_back),
                ("gate_disc", 150, 150, gate_disc(False)),
                ("gate_disc_over", 150, 150, gate_disc(True))]
    for name, (inner, outer) in RING_RADII.items():
        side = ring_size(outer)
        for look in ("", "over", "press"):
            pictures.append(("rings_%s%s" % (name, "_" + look if look else ""), side, side,
                             ring_picture(inner, outer, look)))
    for name, (inner, outer) in SPHERE_RADII.items():
        side = ring_size(outer)
        pictures.append(("sphere_" + name, side, side, sphere_band(inner, outer, False)))
        pictures.append(("sphere_%s_over" % name, side, side, sphere_band(inner, outer, True)))
    side = ring_size(SPHERE_FRAME)
    pictures += [("sphere_frame", side, side, sphere_frame(False)),
                 ("sphere_frame_over", side, side, sphere_frame(True)),
                 ("springs_wall", 24, 300, springs_wall),
                 ("springs_coil", 200, 48, spring_coil),
                 ("springs_rider", 48, 48, springs_rider),
                 ("springs_switch_off", 64, 64, dial((0.5, 0.5, 0.5))),
                 ("springs_switch_a", 64, 64, dial((0.3, 0.8, 0.3))),
                 ("springs_switch_b", 64, 64, dial((0.3, 0.45, 0.95)))]
    for tool, colour in (("a", (0.3, 0.8, 0.3)), ("b", (0.3, 0.45, 0.95))):
        for look in ("", "over", "held"):
            pictures.append(("springs_tool_%s%s" % (tool, "_" + look if look else ""), 64, 64,
                             brush(colour, 64, look)))
        pictures.append(("springs_tool_%s_carried" % tool, 32, 32, brush(colour, 32, "")))
    for name, colour in (("start", (0.3, 0.7, 0.3)), ("reset", (0.75, 0.3, 0.25))):
        for look in ("", "over", "press"):
            pictures.append(("springs_%s%s" % (name, "_" + look if look else ""), 72, 40, button(colour, look)))
    for name, (_, outer) in CIRCLE_RADII.items():
        side = ring_size(outer)
        pictures.append(("circle_" + name, side, side, circle_ring(name, False)))
        pictures.append(("circle_%s_over" % name, side, side, circle_ring(name, True)))
    pictures += [("circle_overlay", SIZE, SIZE, circle_overlay),
                 ("cauldron_back", SIZE, SIZE, cauldron_back),
                 ("cauldron_mask", SIZE, SIZE, cauldron_mask)]
    for kind in ITEMS:
        pictures += [("cauldron_" + kind, 56, 56, item(kind, 56, False)),
                     ("cauldron_%s_over" % kind, 56, 56, item(kind, 56, True)),
                     ("cauldron_%s_icon" % kind, 48, 48, item(kind, 48, False)),
                     ("cauldron_%s_drop" % kind, 40, 40, item(kind, 40, False))]
    for name, w, h, px in pictures:
        save(out, name, w, h, px)
