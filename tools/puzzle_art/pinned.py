"""The pictures of the lift, the tilting maze, the mirrors, the stone lines
and the table (the demo's Puzzles/Sprites/), each drawn inside the mini
window's 384 x 384:

  lift_shaft.png         the shaft in the rock: the lift's way up, its two
                         dead ends (red: the lift slips there and drops),
                         the line to rise above and the load's rope
  lift_area.png          where the lift may stand (its middle point)
  lift_hold.png          where it holds; out of it the lift drops
  lift_cabin{,_held}.png the lift, plain and taken
  lift_load.png          the load that rides at the lift's height
  maze_back.png          the maze's stand: the tray the ball drops into and
                         the step buttons pressed in
  maze_board.png         the round board with two rings and a spoke
  maze_walls.png         its walls alone (what the ball meets)
  maze_ball.png          the ball, standing on its lowest point
  maze_{plus,minus,reset}{,_over}.png  the buttons: turn clockwise, turn
                         back, straighten
  mirror_back.png        the board with the beam's lamp and its diagonals
  mirror{,_over}.png     a mirror: a silver bar across a disc (level at 0)
  mirror_target{,_over}.png  the crystal the beam must reach
  stones_back.png        the star of nine lines cut in slate
  stones_line_<k>.png    line k lit
  stone_{a,b,c}.png      the three stones, and stone_mask.png their grip
  table_back.png         the table with its hole, its mat and the candles'
                         stubs
  table_surface.png      where the cup may stand (never drawn)
  table_cup{,_held}.png  the cup, plain and taken
  table_candle.png       a lit candle (an obstacle)
  table_reset.png        the button that puts the cup back

Every point here is relative to the window's inside, as the descriptions
give them."""
import math
import os

from png_writer import clamp, encode_png

SIZE = 384
CLEAR = (0, 0, 0, 0)


def px8(r, g, b, a=1.0):
    return tuple(int(round(clamp(c) * 255)) for c in (r, g, b, a))


def save(out, name, w, h, pixel):
    with open(os.path.join(out, name), "wb") as f:
        f.write(encode_png(w, h, pixel, alpha=True))


def near_segment(x, y, a, b):
    """The distance from (x, y) to the segment a-b."""
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    t = ((x - ax) * dx + (y - ay) * dy) / float(dx * dx + dy * dy)
    t = max(0.0, min(1.0, t))
    return math.hypot(x - ax - t * dx, y - ay - t * dy)


def disc(r, colour, rim=None, rim_width=2.0):
    """A disc of radius r centred in a (2r x 2r) picture."""
    def px(x, y):
        d = math.hypot(x + 0.5 - r, y + 0.5 - r)
        if d > r:
            return CLEAR
        if rim and d > r - rim_width:
            return px8(*rim)
        k = 0.75 + 0.25 * (1 - d / r)
        return px8(colour[0] * k, colour[1] * k, colour[2] * k)
    return px


def rock(x, y):
    n = 0.5 + 0.25 * math.sin(x * 0.37 + y * 0.11) * math.cos(y * 0.29 - x * 0.07)
    return 0.16 + 0.06 * n, 0.14 + 0.05 * n, 0.13 + 0.05 * n


# ---- The lift ----

LIFT_A = (100, 140, 344)  # the first shaft: x, top, bottom of the lift's middle
LIFT_B = (220, 96, 304)   # the crossing gallery: y, left, right
LIFT_C = (240, 24, 224)   # the shaft up: x, top, bottom
LIFT_HOLD_A_TOP = 186     # above this the first shaft's dead end lets go
LIFT_HOLD_B_RIGHT = 268   # right of this the gallery's dead end lets go
LIFT_GOAL = 70            # the line to rise above ("min_height")
LOAD_X = 340


def lift_area(x, y, hold):
    ax, atop, abottom = LIFT_A
    by, bleft, bright = LIFT_B
    cx, ctop, cbottom = LIFT_C
    if hold:
        atop, bright = LIFT_HOLD_A_TOP, LIFT_HOLD_B_RIGHT
    return ((abs(x - ax) <= 4 and atop <= y <= abottom) or (abs(y - by) <= 4 and bleft <= x <= bright) or
            (abs(x - cx) <= 4 and ctop <= y <= cbottom))


def lift_way(x, y):
    """Where the lift's middle would stand for a lift drawn over (x, y), or
    None off its way."""
    ax, atop, abottom = LIFT_A
    by, bleft, bright = LIFT_B
    cx, ctop, cbottom = LIFT_C
    if abs(y - by) <= 20 and bleft - 22 <= x <= bright + 22:
        return min(max(x, bleft), bright), by
    for sx, top, bottom in ((ax, atop, abottom), (cx, ctop, cbottom)):
        if abs(x - sx) <= 22 and top - 18 <= y <= bottom + 18:
            return sx, min(max(y, top), bottom)
    return None


def lift_shaft(x, y):
    r, g, b = rock(x, y)
    # The way, as wide as the lift, with the dead ends shown red.
    way = lift_way(x, y)
    if way:
        r, g, b = 0.34, 0.3, 0.26
        if not lift_area(way[0], way[1], True):
            r, g, b = 0.5, 0.16, 0.12
        if (x + y) % 16 < 2:
            r, g, b = r * 0.8, g * 0.8, b * 0.8
    if abs(y - LIFT_GOAL) < 1.5 and 200 <= x <= 280:
        r, g, b = 0.4, 0.85, 0.4
    if abs(x - LOAD_X) < 1.2 and 8 <= y <= 352:
        r, g, b = 0.75, 0.68, 0.5
    return px8(r, g, b)


def lift_cabin(held):
    def px(x, y):
        edge = min(x, y, 39 - x, 35 - y)
        if edge < 3:
            return px8(1.0, 0.8, 0.25) if held else px8(0.55, 0.4, 0.2)
        if 6 <= y <= 12 or 22 <= y <= 28:
            return px8(0.35, 0.25, 0.15)
        return px8(0.75, 0.55, 0.3) if not held else px8(0.9, 0.7, 0.35)
    return px


def lift_load(x, y):
    if x < 2 or x > 21:
        return CLEAR
    k = 0.6 + 0.4 * math.sin((x - 2) / 19.0 * math.pi)
    return px8(0.45 * k, 0.47 * k, 0.5 * k)


# ---- The tilting maze ----

BOARD = 256
INNER = (50, 60)    # the inner ring's radii, board units
OUTER = (100, 112)  # the outer ring's
INNER_GAP = (-90, 24)  # the gaps' middles and half widths, degrees, y down
OUTER_GAP = (0, 18)
SPOKE = 180


def maze_wall(x, y):
    dx, dy = x + 0.5 - BOARD / 2, y + 0.5 - BOARD / 2
    d = math.hypot(dx, dy)
    a = math.degrees(math.atan2(dy, dx))

    def off(centre):
        return abs((a - centre + 180) % 360 - 180)
    if INNER[0] <= d <= INNER[1] and off(INNER_GAP[0]) > INNER_GAP[1]:
        return True
    if OUTER[0] <= d <= OUTER[1] and off(OUTER_GAP[0]) > OUTER_GAP[1]:
        return True
    # The spoke: a radial wall across the way between the rings.
    return INNER[1] <= d <= OUTER[0] and off(SPOKE) * math.pi / 180 * d < 6


def maze_walls(x, y):
    return px8(0.5, 0.5, 0.55) if maze_wall(x, y) else CLEAR


def maze_board(x, y):
    d = math.hypot(x + 0.5 - BOARD / 2, y + 0.5 - BOARD / 2)
    if d > 120:
        return CLEAR
    if maze_wall(x, y):
        return px8(0.62, 0.6, 0.55)
    grain = 0.5 + 0.5 * math.sin(d * 0.6)
    if d > 116:
        return px8(0.35, 0.22, 0.12)
    return px8(0.45 + 0.05 * grain, 0.3 + 0.04 * grain, 0.16)


def maze_ball(x, y):
    d = math.hypot(x + 0.5 - 8, y + 0.5 - 8)
    if d > 7.5:
        return CLEAR
    k = 1.0 - 0.6 * math.hypot(x - 5, y - 5) / 11
    return px8(0.75 * k + 0.2, 0.78 * k + 0.2, 0.85 * k + 0.2)


def arrow_button(kind, lit, pressed=False):
    """A round button with a turning arrow (clockwise for plus, the other
    way for minus), or the straightening bar."""
    size = 48 if kind == "reset" else 56
    r = size / 2
    end = math.radians(300)
    head = (r * 0.5 * math.cos(end), r * 0.5 * math.sin(end))
    along = (-math.sin(end), math.cos(end))  # clockwise at the arrow's end
    out = (math.cos(end), math.sin(end))

    def in_head(dx, dy):
        # The arrowhead: a triangle pointing along the turn.
        tip = (head[0] + along[0] * 8, head[1] + along[1] * 8)
        corners = [tip] + [(head[0] - along[0] * 3 + s * out[0] * 8, head[1] - along[1] * 3 + s * out[1] * 8)
                           for s in (1, -1)]
        signs = []
        for i in range(3):
            (x1, y1), (x2, y2) = corners[i], corners[(i + 1) % 3]
            signs.append((x2 - x1) * (dy - y1) - (y2 - y1) * (dx - x1) > 0)
        return all(signs) or not any(signs)

    def px(x, y):
        if kind == "minus":
            x = size - 1 - x
        dx, dy = x + 0.5 - r, y + 0.5 - r
        d = math.hypot(dx, dy)
        if d > r:
            return CLEAR
        base = (0.25, 0.3, 0.4) if not pressed else (0.15, 0.18, 0.24)
        rim = (1.0, 0.85, 0.3) if lit else (0.5, 0.55, 0.65)
        if d > r - 3:
            return px8(*rim)
        if kind == "reset":
            mark = abs(dy) < 3 and abs(dx) < r * 0.55
        else:
            a = math.degrees(math.atan2(dy, dx)) % 360
            mark = (abs(d - r * 0.5) < 2.5 and (a < 290 and a > 20)) or in_head(dx, dy)
        return px8(0.95, 0.95, 0.9) if mark else px8(*base)
    return size, px


MAZE_BOARD_AT = (192, 150)
MAZE_FLOOR = 340
MAZE_BUTTONS = {"plus": (60, 330), "minus": (324, 330), "reset": (40, 40)}


def maze_back(pressed):
    def px(x, y):
        r, g, b = 0.18, 0.13, 0.1
        if (x // 24 + y // 24) % 2:
            r, g, b = 0.2, 0.15, 0.11
        # The tray under the board.
        if MAZE_FLOOR <= y <= MAZE_FLOOR + 8 and 150 <= x <= 234:
            r, g, b = 0.55, 0.45, 0.3
        if MAZE_FLOOR - 20 <= y < MAZE_FLOOR and (150 <= x <= 154 or 230 <= x <= 234):
            r, g, b = 0.55, 0.45, 0.3
        for kind, (bx, by) in MAZE_BUTTONS.items():
            size, button = pressed[kind]
            lx, ly = x - bx + size // 2, y - by + size // 2
            if 0 <= lx < size and 0 <= ly < size:
                c = button(lx, ly)
                if c[3]:
                    return c
        return px8(r, g, b)
    return px


# ---- The mirrors ----

MIRROR_LAMP = (40, 40)


def mirror_back(x, y):
    r, g, b = 0.08, 0.09, 0.13
    # Faint diagonals through every place a mirror or the crystal stands.
    if (x - y) % 100 in (0, 1, 99) or (x + y - 80) % 100 in (0, 1, 99):
        r, g, b = 0.14, 0.15, 0.22
    d = math.hypot(x + 0.5 - MIRROR_LAMP[0], y + 0.5 - MIRROR_LAMP[1])
    if d < 16:
        k = 1 - d / 16
        r, g, b = 0.5 + 0.5 * k, 0.4 + 0.5 * k, 0.1 + 0.3 * k
    return px8(r, g, b)


def mirror(lit):
    def px(x, y):
        dx, dy = x + 0.5 - 20, y + 0.5 - 20
        d = math.hypot(dx, dy)
        if d > 20:
            return CLEAR
        if d > 17:
            return px8(1.0, 0.8, 0.3) if lit else px8(0.45, 0.45, 0.5)
        if abs(dy) < 3:
            return px8(0.92, 0.95, 1.0)
        return px8(0.18, 0.2, 0.28)
    return px


def crystal(lit):
    def px(x, y):
        dx, dy = abs(x + 0.5 - 20), abs(y + 0.5 - 20)
        if dx / 14 + dy / 19 > 1:
            return CLEAR
        k = 0.7 + 0.3 * (1 - dx / 14)
        return px8(0.4 * k, 0.95 * k, 0.9 * k) if lit else px8(0.3 * k, 0.7 * k, 0.75 * k)
    return px


# ---- The stone lines ----

STONE_POINTS = [(132, 144), (132, 144), (87, 224), (327, 104), (132, 304), (252, 144), (57, 104),
                (297, 224), (87, 224), (297, 224), (297, 144), (252, 144), (252, 304), (87, 144)]
STONE_SEGMENTS = [(8, 9), (6, 13), (0, 13), (1, 12), (7, 10), (5, 10), (4, 11), (2, 13), (3, 10)]


def stone_ends(k):
    a, b = STONE_SEGMENTS[k]
    return STONE_POINTS[a], STONE_POINTS[b]


def stones_back(x, y):
    n = 0.5 + 0.5 * math.sin(x * 0.21 + math.sin(y * 0.13) * 3)
    r, g, b = 0.2 + 0.03 * n, 0.22 + 0.03 * n, 0.25 + 0.03 * n
    for k in range(len(STONE_SEGMENTS)):
        if near_segment(x + 0.5, y + 0.5, *stone_ends(k)) < 2.5:
            r, g, b = 0.1, 0.11, 0.13
    for p in STONE_POINTS:
        if math.hypot(x + 0.5 - p[0], y + 0.5 - p[1]) < 5:
            r, g, b = 0.35, 0.36, 0.4
    return px8(r, g, b)


def stones_line(k):
    a, b = stone_ends(k)
    left, right = min(a[0], b[0]) - 6, max(a[0], b[0]) + 6
    top, bottom = min(a[1], b[1]) - 6, max(a[1], b[1]) + 6

    def px(x, y):
        if not (left <= x <= right and top <= y <= bottom):
            return CLEAR
        d = near_segment(x + 0.5, y + 0.5, a, b)
        if d > 4.5:
            return CLEAR
        glow = 1 - d / 4.5
        return px8(1.0, 0.75 + 0.25 * glow, 0.3 + 0.5 * glow, 0.35 + 0.65 * glow)
    return px


STONE_COLOURS = {"a": (0.75, 0.35, 0.3), "b": (0.35, 0.55, 0.8), "c": (0.4, 0.7, 0.4)}


# ---- The table ----

TABLE = (20, 20, 348, 348)     # the table top
TABLE_HOLE = (116, 112, 252, 300)
TABLE_EDGE = 16                # how close the cup's middle comes to an edge
TABLE_MAT = (280, 40, 336, 96)  # the target ("points" 0 and 1)
TABLE_CANDLES = [(60, 60), (308, 312)]


def on_table(x, y, inset):
    x1, y1, x2, y2 = TABLE
    h1, hy1, h2, hy2 = TABLE_HOLE
    inside = x1 + inset <= x <= x2 - inset and y1 + inset <= y <= y2 - inset
    in_hole = h1 - inset < x < h2 + inset and hy1 - inset < y < hy2 + inset
    return inside and not in_hole


def table_back(x, y):
    r, g, b = 0.1, 0.08, 0.07
    if on_table(x, y, 0):
        grain = 0.5 + 0.5 * math.sin(y * 0.5 + math.sin(x * 0.05) * 4)
        r, g, b = 0.5 + 0.08 * grain, 0.32 + 0.05 * grain, 0.18
        if not on_table(x, y, 4):
            r, g, b = 0.36, 0.22, 0.12
    mx1, my1, mx2, my2 = TABLE_MAT
    if mx1 <= x < mx2 and my1 <= y < my2:
        r, g, b = (0.75, 0.72, 0.6) if (x + y) % 10 < 5 else (0.65, 0.62, 0.5)
    for cx, cy in TABLE_CANDLES:
        if math.hypot(x + 0.5 - cx, y + 0.5 - cy) < 7:
            r, g, b = 0.85, 0.82, 0.72
    return px8(r, g, b)


def table_surface(x, y):
    return px8(1, 1, 1) if on_table(x, y, TABLE_EDGE) else CLEAR


def table_cup(held):
    def px(x, y):
        d = math.hypot(x + 0.5 - 18, y + 0.5 - 18)
        if d > 17:
            return CLEAR
        if d > 14:
            return px8(1.0, 0.85, 0.35) if held else px8(0.85, 0.85, 0.8)
        if d < 10:
            return px8(0.45, 0.25, 0.12)
        return px8(0.95, 0.95, 0.9)
    return px


def table_candle(x, y):
    d = math.hypot(x + 0.5 - 16, y + 0.5 - 16)
    if d > 15:
        return CLEAR
    if d < 5:
        return px8(1.0, 0.95, 0.6)
    if d < 9:
        return px8(1.0, 0.6, 0.15)
    return px8(0.9, 0.87, 0.78, 0.9)


def draw(demo, out):
    save(out, "lift_shaft.png", SIZE, SIZE, lift_shaft)
    save(out, "lift_area.png", SIZE, SIZE, lambda x, y: px8(1, 1, 1) if lift_area(x, y, False) else CLEAR)
    save(out, "lift_hold.png", SIZE, SIZE, lambda x, y: px8(1, 1, 1) if lift_area(x, y, True) else CLEAR)
    save(out, "lift_cabin.png", 40, 36, lift_cabin(False))
    save(out, "lift_cabin_held.png", 40, 36, lift_cabin(True))
    save(out, "lift_load.png", 24, 32, lift_load)

    pressed = {kind: arrow_button(kind, False, True) for kind in MAZE_BUTTONS}
    save(out, "maze_back.png", SIZE, SIZE, maze_back(pressed))
    save(out, "maze_board.png", BOARD, BOARD, maze_board)
    save(out, "maze_walls.png", BOARD, BOARD, maze_walls)
    save(out, "maze_ball.png", 16, 16, maze_ball)
    for kind in MAZE_BUTTONS:
        for lit, suffix in ((False, ""), (True, "_over")):
            size, px = arrow_button(kind, lit)
            save(out, "maze_%s%s.png" % (kind, suffix), size, size, px)

    save(out, "mirror_back.png", SIZE, SIZE, mirror_back)
    save(out, "mirror.png", 40, 40, mirror(False))
    save(out, "mirror_over.png", 40, 40, mirror(True))
    save(out, "mirror_target.png", 40, 40, crystal(False))
    save(out, "mirror_target_over.png", 40, 40, crystal(True))

    save(out, "stones_back.png", SIZE, SIZE, stones_back)
    for k in range(len(STONE_SEGMENTS)):
        save(out, "stones_line_%d.png" % k, SIZE, SIZE, stones_line(k))
    for name, colour in STONE_COLOURS.items():
        save(out, "stone_%s.png" % name, 32, 32, disc(16, colour, (0.15, 0.15, 0.15)))
    save(out, "stone_mask.png", 28, 28, disc(14, (1, 1, 1)))

    save(out, "table_back.png", SIZE, SIZE, table_back)
    save(out, "table_surface.png", SIZE, SIZE, table_surface)
    save(out, "table_cup.png", 36, 36, table_cup(False))
    save(out, "table_cup_held.png", 36, 36, table_cup(True))
    save(out, "table_candle.png", 32, 32, table_candle)
    reset_size, reset_px = arrow_button("reset", False)
    save(out, "table_reset.png", reset_size, reset_size, reset_px)
