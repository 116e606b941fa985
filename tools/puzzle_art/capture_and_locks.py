"""The pictures of the hexagon capture game, the keys, the levers and the
locker (the demo's Puzzles/Sprites/). Each game has its own window, 416 x 416
with the carved frame of the swap puzzle's window and the game's still parts
painted inside:

  hex_window.png            the board's nineteen cells as dark hexagons, a
                            stone on the middle one (the blocked cell), the
                            player's and the computer's colours above the
                            counters
  hex_player_{1,2,3}.png    a player's piece (amber): normal, under the
                            pointer, selected; 64 x 76
  hex_computer_{1,3}.png    a computer's piece (blue): normal, chosen
  hex_near.png, hex_far.png the empty cells a copy or a jump reaches
  hex_ring_{player,computer}.png, hex_spark.png
                            the two layers of the capture movies
  keys_window.png           a lock plate with three pin slots and, engraved
                            under them, the order of the keys (three dots,
                            one, four)
  keys_pin_{down,up}.png    a pin of the lock; keys_lamp.png the error lamp
  keys_key_{1..4}[_over].png  the keys, one to four dots on the bow
  levers_window.png         a panel with two lever slots and four lamp rings
  lever_{1,2}[_over].png    the levers up; lever_pull_{1,2}.png the pull, eight
                            frames of 64 x 128
  levers_lamp_{0..3}.png    a lamp red, orange, yellow, green (the last the
                            one asked for)
  locker_window.png         a locker door with five latch slots
  locker_bolt_{good,bad}[_over].png  the latches: brass ones stay, rusted
                            ones must go
  locker_reset{,_over,_pressed}.png  the button that puts every latch back
"""
import math
import os

from make_puzzle_art import frame, rgba
from png_writer import clamp, encode_png

WINDOW = 416
HEX_W, HEX_H = 64, 76
HEX_RADIUS = 37.3
# The board's cells (centres relative to the board's middle, which stands
# at (208, 226) in the window), as hexagon.xml lists them.
HEX_ROWS = [(-112, [-64, 0, 64]), (-56, [-96, -32, 32, 96]), (0, [-128, -64, 0, 64, 128]),
            (56, [-96, -32, 32, 96]), (112, [-64, 0, 64])]
HEX_MIDDLE = (208, 226)
PLAYER = (0.95, 0.62, 0.15)
COMPUTER = (0.2, 0.45, 0.95)


def save(out, name, w, h, px):
    with open(os.path.join(out, name), "wb") as f:
        f.write(encode_png(w, h, px, alpha=True))


def hex_edge(dx, dy, radius=HEX_RADIUS):
    """How far inside a pointy-topped hexagon of that radius the point lies
    (negative outside)."""
    ax, ay = abs(dx), abs(dy)
    half = radius * math.sqrt(3) / 2
    return min(half - ax, radius - ay - ax / math.sqrt(3))


def window(inside):
    """The frame around a picture of the inside: inside(x, y) gives r, g, b."""
    def px(x, y):
        if min(x, y, WINDOW - 1 - x, WINDOW - 1 - y) < 16:
            return frame(x, y)
        return rgba(*inside(x, y), 1.0)
    return px


# ---- The hexagon capture game ----

def hex_board(x, y):
    r, g, b = 0.08, 0.06, 0.05
    for row_y, xs in HEX_ROWS:
        for cx in xs:
            dx, dy = x - (HEX_MIDDLE[0] + cx), y - (HEX_MIDDLE[1] + row_y)
            e = hex_edge(dx, dy)
            if e < 0:
                continue
            if cx == 0 and row_y == 0:
                # The blocked cell: a grey stone.
                k = 0.35 + 0.1 * math.sin(dx * 0.4) * math.cos(dy * 0.3)
                return (k, k, k * 0.95) if e > 3 else (0.2, 0.18, 0.16)
            if e < 2.5:
                return 0.42, 0.34, 0.22
            return 0.16, 0.13, 0.11
    # The counters' colours: the player's on the left, the computer's right.
    for cx, colour in ((56, PLAYER), (360, COMPUTER)):
        if math.hypot(x - cx, y - 40) < 20 and math.hypot(x - cx, y - 40) > 16:
            return colour
    return r, g, b


def hex_piece(colour, rim=None, light=1.0):
    def px(x, y):
        dx, dy = x - (HEX_W - 1) / 2, y - (HEX_H - 1) / 2
        e = hex_edge(dx, dy, HEX_RADIUS - 1)
        if e < 0:
            return rgba(0, 0, 0, 0)
        if rim and e < 4:
            return rgba(*rim, 1.0)
        d = math.hypot(dx, dy)
        if d < 22:
            k = light * (1.1 - d / 40) + 0.25 * max(0.0, 1 - math.hypot(dx + 7, dy + 7) / 9)
            return rgba(*(c * k for c in colour), 1.0)
        k = light * 0.45
        return rgba(*(c * k for c in colour), 1.0)
    return px


def hex_target(colour, dashed):
    def px(x, y):
        dx, dy = x - (HEX_W - 1) / 2, y - (HEX_H - 1) / 2
        e = hex_edge(dx, dy, HEX_RADIUS - 1)
        if e < 0:
            return rgba(0, 0, 0, 0)
        if e < 4 and (not dashed or int(math.degrees(math.atan2(dy, dx)) + 360) % 30 < 16):
            return rgba(*colour, 1.0)
        return rgba(*colour, 0.25)
    return px


def ring(colour, size=96):
    def px(x, y):
        d = math.hypot(x - (size - 1) / 2, y - (size - 1) / 2)
        a = clamp(1 - abs(d - size * 0.38) / 6)
        return rgba(*colour, a)
    return px


def spark(x, y, size=64):
    dx, dy = x - (size - 1) / 2, y - (size - 1) / 2
    d = math.hypot(dx, dy)
    a = math.atan2(dy, dx)
    k = clamp(1 - d / (size * 0.5 * (0.35 + 0.65 * abs(math.cos(a * 2)))))
    return rgba(1.0, 0.95, 0.7, k)


def hexagon_art(out):
    save(out, "hex_window.png", WINDOW, WINDOW, window(hex_board))
    save(out, "hex_player_1.png", HEX_W, HEX_H, hex_piece(PLAYER))
    save(out, "hex_player_2.png", HEX_W, HEX_H, hex_piece(PLAYER, rim=(1.0, 0.85, 0.45), light=1.2))
    save(out, "hex_player_3.png", HEX_W, HEX_H, hex_piece(PLAYER, rim=(1.0, 1.0, 1.0), light=1.25))
    save(out, "hex_computer_1.png", HEX_W, HEX_H, hex_piece(COMPUTER))
    save(out, "hex_computer_3.png", HEX_W, HEX_H, hex_piece(COMPUTER, rim=(0.95, 0.3, 0.3), light=1.2))
    save(out, "hex_near.png", HEX_W, HEX_H, hex_target((0.35, 0.9, 0.4), False))
    save(out, "hex_far.png", HEX_W, HEX_H, hex_target((0.95, 0.85, 0.3), True))
    save(out, "hex_ring_player.png", 96, 96, ring(PLAYER))
    save(out, "hex_ring_computer.png", 96, 96, ring(COMPUTER))
    save(out, "hex_spark.png", 64, 64, spark)


# ---- The keys ----

KEY_ORDER = (3, 1, 4)
PIN_X = (112, 192, 272)  # the pins' middles in the window


def keys_plate(x, y):
    if 64 <= x < 320 and 48 <= y < 200:
        edge = min(x - 64, y - 48, 319 - x, 199 - y)
        k = 0.55 + 0.1 * math.sin(x / 5.0 + y / 11.0)
        if edge < 5:
            k *= 0.7
        for px in PIN_X:
            if abs(x - px) < 20 and 76 <= y < 156:
                return 0.1, 0.09, 0.08
        # The order engraved under each slot.
        for px, dots in zip(PIN_X, KEY_ORDER):
            for i in range(dots):
                dx = px + (i - (dots - 1) / 2) * 12
                if math.hypot(x - dx, y - 176) < 4:
                    return 0.2, 0.16, 0.1
        return k, k * 0.82, k * 0.5
    return 0.08, 0.06, 0.05


def keys_pin(up):
    def px(x, y):
        top = 4 if up else 28
        if 6 <= x < 26 and top <= y < top + 34:
            k = 0.75 + 0.2 * math.sin(x / 3.0)
            return rgba(k * 0.8, k * 0.85, k * 0.9, 1.0)
        return rgba(0, 0, 0, 0)
    return px


def keys_lamp(x, y):
    d = math.hypot(x - 19.5, y - 19.5)
    if d >= 19:
        return rgba(0, 0, 0, 0)
    k = 1.0 - d / 30
    return rgba(1.0 * k + 0.1, 0.15 * k, 0.1 * k, 1.0)


def keys_key(dots, over):
    def px(x, y):
        shade = 1.2 if over else 1.0
        d = math.hypot(x - 31.5, y - 26)
        gold = (0.85 * shade, 0.68 * shade, 0.25 * shade)
        if d < 24:
            if d > 20 and over:
                return rgba(1.0, 0.95, 0.6, 1.0)
            for i in range(dots):
                if math.hypot(x - (31.5 + (i - (dots - 1) / 2) * 10), y - 26) < 3.5:
                    return rgba(0.25, 0.18, 0.08, 1.0)
            return rgba(*gold, 1.0)
        if 26 <= x < 38 and 48 <= y < 92:
            return rgba(*gold, 1.0)
        if 38 <= x < 48 and (66 <= y < 72 or 80 <= y < 88):
            return rgba(*gold, 1.0)
        return rgba(0, 0, 0, 0)
    return px


def keys_art(out):
    save(out, "keys_window.png", WINDOW, WINDOW, window(keys_plate))
    save(out, "keys_pin_down.png", 32, 64, keys_pin(False))
    save(out, "keys_pin_up.png", 32, 64, keys_pin(True))
    save(out, "keys_lamp.png", 40, 40, keys_lamp)
    for dots in range(1, 5):
        save(out, "keys_key_%d.png" % dots, 64, 96, keys_key(dots, False))
        save(out, "keys_key_%d_over.png" % dots, 64, 96, keys_key(dots, True))


# ---- The levers ----

LAMP_COLOURS = [(0.9, 0.15, 0.1), (0.95, 0.5, 0.1), (0.95, 0.85, 0.15), (0.2, 0.85, 0.3)]
LEVER_FRAMES = 8


def levers_panel(x, y):
    if 40 <= x < 376 and 40 <= y < 376:
        k = 0.3 + 0.04 * math.sin(y / 4.0)
        for lx in (128, 288):
            if abs(x - lx) < 10 and 150 <= y < 340:
                return 0.06, 0.05, 0.05
        for lx, ly in ((88, 96), (168, 96), (248, 96), (328, 96)):
            d = math.hypot(x - lx, y - ly)
            if 26 <= d < 30:
                return 0.6, 0.55, 0.45
        return k, k * 0.95, k * 1.05
    return 0.08, 0.06, 0.05


def lever_picture(angle, over, tint):
    """A lever pivoting at (32, 112) with a round knob, tilted toward the
    viewer by angle (0 upright): the arm shortens and the knob grows."""
    def px(x, y):
        length = 90 * math.cos(angle)
        knob = 13 * (1 + 0.35 * math.sin(angle))
        if math.hypot(x - 31.5, y - 112) < 10:
            return rgba(0.3, 0.3, 0.32, 1.0)
        if 112 - length <= y < 112 and abs(x - 31.5) < 4:
            return rgba(0.6, 0.6, 0.65, 1.0)
        d = math.hypot(x - 31.5, y - (112 - length))
        if d < knob:
            k = 1.25 if over else 1.0
            if over and d > knob - 3:
                return rgba(1.0, 1.0, 0.7, 1.0)
            return rgba(*(ch * k * (1.1 - d / (2 * knob)) for ch in tint), 1.0)
        return rgba(0, 0, 0, 0)
    return px


def lever_strip(tint):
    def px(x, y):
        f = x // 64
        # Down and back up again.
        t = f / (LEVER_FRAMES - 1)
        angle = math.sin(t * math.pi) * 1.3
        return lever_picture(angle, False, tint)(x % 64, y)
    return px


def lamp(colour):
    def px(x, y):
        d = math.hypot(x - 23.5, y - 23.5)
        if d >= 23:
            return rgba(0, 0, 0, 0)
        k = 1.1 - d / 30 + 0.3 * max(0.0, 1 - math.hypot(x - 17, y - 17) / 7)
        return rgba(*(c * k for c in colour), 1.0)
    return px


def levers_art(out):
    save(out, "levers_window.png", WINDOW, WINDOW, window(levers_panel))
    tints = {1: (0.85, 0.2, 0.2), 2: (0.2, 0.4, 0.9)}
    for n, tint in tints.items():
        save(out, "lever_%d.png" % n, 64, 128, lever_picture(0.0, False, tint))
        save(out, "lever_%d_over.png" % n, 64, 128, lever_picture(0.0, True, tint))
        save(out, "lever_pull_%d.png" % n, 64 * LEVER_FRAMES, 128, lever_strip(tint))
    for i, colour in enumerate(LAMP_COLOURS):
        save(out, "levers_lamp_%d.png" % i, 48, 48, lamp(colour))


# ---- The locker ----

BOLT_Y = (72, 128, 184, 240, 296)


def locker_door(x, y):
    if 56 <= x < 360 and 40 <= y < 376:
        edge = min(x - 56, y - 40, 359 - x, 375 - y)
        k = 0.35 + 0.05 * math.sin(x / 9.0) + (0.1 if edge < 6 else 0.0)
        for by in BOLT_Y:
            if 120 <= x < 300 and abs(y - by) < 14:
                return 0.1, 0.1, 0.11
        return k * 0.9, k * 0.95, k
    return 0.08, 0.06, 0.05


def bolt(good, over):
    def px(x, y):
        if not (0 <= y < 20 and 0 <= x < 176):
            return rgba(0, 0, 0, 0)
        edge = min(x, y, 175 - x, 19 - y)
        shade = 1.0 + 0.15 * math.sin(y / 3.0)
        if over and edge < 2:
            return rgba(1.0, 1.0, 0.7, 1.0)
        if good:
            c = (0.85 * shade, 0.65 * shade, 0.25 * shade)
        else:
            rust = 0.5 + 0.5 * math.sin(x * 1.7) * math.cos(y * 2.3)
            c = (0.5 + 0.2 * rust, 0.25 + 0.1 * rust, 0.12)
        k = 1.15 if over else 1.0
        return rgba(*(ch * k for ch in c), 1.0)
    return px


def reset_button(look):
    def px(x, y):
        d = math.hypot(x - 31.5, y - 31.5)
        if d >= 31:
            return rgba(0, 0, 0, 0)
        base = {"": 0.6, "over": 0.8, "pressed": 0.45}[look]
        if d > 26:
            return rgba(0.3, 0.3, 0.3, 1.0)
        # A round arrow.
        a = math.degrees(math.atan2(y - 31.5, x - 31.5)) % 360
        if 12 < d < 18 and 40 < a < 330:
            return rgba(0.95, 0.95, 0.9, 1.0)
        if 330 <= a and 8 < d < 22 and abs(a - 345) < (22 - d) * 2:
            return rgba(0.95, 0.95, 0.9, 1.0)
        return rgba(base * 0.4, base * 0.6, base, 1.0)
    return px


def locker_art(out):
    save(out, "locker_window.png", WINDOW, WINDOW, window(locker_door))
    for good in (True, False):
        name = "good" if good else "bad"
        save(out, "locker_bolt_%s.png" % name, 176, 20, bolt(good, False))
        save(out, "locker_bolt_%s_over.png" % name, 176, 20, bolt(good, True))
    for look in ("", "over", "pressed"):
        save(out, "locker_reset%s.png" % ("_" + look if look else ""), 64, 64, reset_button(look))


def draw(demo, out):
    hexagon_art(out)
    keys_art(out)
    levers_art(out)
    locker_art(out)
