"""The pictures of the sliding elements, the letters, the notepad, the
palette flowers, the lock of parts, the painting and the places (the demo's
Puzzles/Sprites/), each drawn inside the mini window's 384 x 384:

  elements_back.png        the board: four sockets joined by a square of
                           grooves, each with a notch showing the way round
  elements_place.png       a socket (a place)
  elements_{red,blue}{,_over,_sel}.png  the two stones, plain, under the
                           pointer and chosen
  places_back.png          a row of five dark sockets with a pocket above
                           the middle one, joined by grooves
  places_lit{,_over}.png   a socket lit (the carried piece may go there),
                           and lit under the pointer
  places_{gold,silver}{,_over,_held}.png  the two pieces, plain, under the
                           pointer and taken up
  paint_back.png           the easel's canvas with the shapes outlined
  paint_{sun,boat,sea}_<n>.png  each shape unpainted (0), red (1), blue (2)
  paint_pot_{red,blue}.png the two pots
  paint_brush_<n>.png      the brush clean (0) and loaded red (1), blue (2)
  lockparts_back.png       the lock: an iron plate with three empty pin
                           holes and a keyhole, the shelf below
  lockparts_slot.png       a hole filled with a gold pin (a filled slot)
  lockparts_pin_{gold,silver}.png  the loose pins: gold fits, silver is a
                           decoy of another kind
  lockparts_open.png       the opening: eight frames of light breaking out
  notepad_page_<k>.png     the notepad's three pages: ruled paper with
                           lines of scribble and a small sketch (a house,
                           a tree, a boat)
  notepad_{prev,next}{,_over,_press,_end}.png  the two arrows, plain,
                           lit, pressed and greyed at the end
  pflowers_back.png        the garden bed of the palette flowers
  pflowers_{bud,bud_over,wait,bloom}.png  a flower: a bud (to press), lit,
                           closed and pale (a later stage), bloomed red
  letters.png              the letter swap's alphabet: a to z written with
                           the demo's own font (Data/Fonts/sans24) on
                           tiles of 32 x 40, one row per look: plain,
                           second (shaded) and highlighted (gold)
                           of the keyhole (Data/Scripts/Animations/lock_open)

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
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    t = ((x - ax) * dx + (y - ay) * dy) / float(dx * dx + dy * dy)
    t = max(0.0, min(1.0, t))
    return math.hypot(x - ax - t * dx, y - ay - t * dy)


def disc(r, colour, rim=None, rim_width=2.0, glow=0.0):
    """A disc of radius r centred in a (2r x 2r) picture."""
    def px(x, y):
        d = math.hypot(x + 0.5 - r, y + 0.5 - r)
        if d > r:
            return CLEAR
        if rim and d > r - rim_width:
            return px8(*rim)
        k = 0.75 + 0.25 * (1 - d / r) + glow
        return px8(colour[0] * k, colour[1] * k, colour[2] * k)
    return px


def wood(x, y):
    n = 0.5 + 0.5 * math.sin(y * 0.09 + 2.0 * math.sin(x * 0.013))
    return 0.42 + 0.08 * n, 0.28 + 0.05 * n, 0.16 + 0.03 * n


def board(x, y, inset=6):
    if x < inset or y < inset or x >= SIZE - inset or y >= SIZE - inset:
        return px8(0.2, 0.12, 0.07)
    return px8(*wood(x, y))


# ---- The sliding elements ----
ELEMENT_PLACES = {1: (96, 96), 2: (288, 96), 3: (288, 288), 4: (96, 288)}
ELEMENT_LINKS = ((1, 2), (2, 3), (3, 4), (4, 1))


def elements_back(x, y):
    for a, b in ELEMENT_LINKS:
        (ax, ay), (bx, by) = ELEMENT_PLACES[a], ELEMENT_PLACES[b]
        mx, my = (ax + bx) / 2.0, (ay + by) / 2.0
        dx, dy = (bx - ax) / 192.0, (by - ay) / 192.0
        # An arrow head at the middle of each groove, pointing the way.
        along = (x - mx) * dx + (y - my) * dy
        across = abs((x - mx) * dy - (y - my) * dx)
        if -14 < along < 6 and across < (6 - along) * 0.9:
            return px8(0.85, 0.7, 0.3)
        if near_segment(x, y, ELEMENT_PLACES[a], ELEMENT_PLACES[b]) < 9:
            return px8(0.18, 0.1, 0.05)
    return board(x, y)


def ring(r, colour, width=5):
    def px(x, y):
        d = math.hypot(x + 0.5 - r, y + 0.5 - r)
        if d > r:
            return CLEAR
        if d > r - width:
            return px8(*colour)
        return px8(0.16, 0.09, 0.05)
    return px


def stone(colour, look):
    """A stone in a 56 x 56 picture: plain, lit (under the pointer) or
    chosen (a gold rim)."""
    base = disc(28, colour, (0.1, 0.1, 0.1), 2.5, 0.2 if look == "over" else 0.0)
    def px(x, y):
        if look == "sel":
            d = math.hypot(x + 0.5 - 28, y + 0.5 - 28)
            if 23 < d <= 28:
                return px8(1.0, 0.85, 0.2)
        return base(x, y)
    return px


# ---- The places ----
PLACES = {1: (48, 250), 2: (120, 250), 3: (192, 250), 4: (264, 250), 5: (336, 250), 6: (192, 130)}
PLACE_LINKS = ((1, 2), (2, 3), (3, 4), (4, 5), (3, 6))


def places_back(x, y):
    for at in PLACES.values():
        d = math.hypot(x - at[0], y - at[1])
        if d < 26:
            return px8(0.12, 0.07, 0.04) if d < 22 else px8(0.5, 0.42, 0.3)
    for a, b in PLACE_LINKS:
        if near_segment(x, y, PLACES[a], PLACES[b]) < 7:
            return px8(0.18, 0.1, 0.05)
    return board(x, y)


def lit_socket(over):
    def px(x, y):
        d = math.hypot(x + 0.5 - 28, y + 0.5 - 28)
        if d > 28:
            return CLEAR
        k = 1.0 if over else 0.75
        return px8(0.4 * k, 0.95 * k, 0.45 * k, 0.9 if d >= 20 else 0.5)
    return px


def piece(colour, look):
    base = disc(20, colour, (0.15, 0.12, 0.1), 2.0, 0.2 if look == "over" else 0.0)
    def px(x, y):
        if look == "held":
            d = math.hypot(x + 0.5 - 20, y + 0.5 - 20)
            if 16 < d <= 20:
                return px8(0.4, 1.0, 0.5)
        return base(x, y)
    return px


# ---- The painting ----
PAINTS = {0: (0.93, 0.9, 0.82), 1: (0.85, 0.18, 0.15), 2: (0.2, 0.35, 0.85)}
PAINT_SHAPES = {  # top-left corner in the window, size
    "sun": ((40, 40), (100, 100)),
    "boat": ((200, 60), (140, 80)),
    "sea": ((40, 200), (300, 60)),
}


def paint_inside(name, x, y):
    (w, h) = PAINT_SHAPES[name][1]
    if name == "sun":
        return math.hypot(x + 0.5 - w / 2.0, y + 0.5 - h / 2.0) <= w / 2.0 - 1
    if name == "boat":
        if y >= 40:  # the hull narrows to its keel
            inset = (y - 40) * 0.6
            return inset <= x < w - inset
        return abs(x - w / 2.0) < 3 or (x > w / 2.0 + 3 and x - w / 2.0 < (40 - y) * 1.4)
    return True


def paint_area(name, colour):
    (w, h) = PAINT_SHAPES[name][1]
    def px(x, y):
        if not paint_inside(name, x, y):
            return CLEAR
        edge = not all(paint_inside(name, x + dx, y + dy) for dx, dy in ((2, 0), (-2, 0), (0, 2), (0, -2))
                       if 0 <= x + dx < w and 0 <= y + dy < h) or x < 2 or y < 2 or x >= w - 2 or y >= h - 2
        if edge and name != "sun" and name != "boat":
            return px8(0.25, 0.2, 0.15)
        if edge:
            return px8(0.25, 0.2, 0.15) if not paint_inside(name, x, y + 2) or not paint_inside(name, x, y - 2) or \
                not paint_inside(name, x + 2, y) or not paint_inside(name, x - 2, y) else px8(*PAINTS[colour])
        return px8(*PAINTS[colour])
    return w, h, px


def paint_back(x, y):
    if 24 <= x < 360 and 24 <= y < 280:
        return px8(0.97, 0.95, 0.9)
    return board(x, y)


def paint_pot(colour):
    def px(x, y):
        if y < 14:
            d = math.hypot(x + 0.5 - 28, (y + 0.5 - 14) * 2.0)
            return px8(*PAINTS[colour]) if d < 22 else CLEAR
        if 6 <= x < 50:
            return px8(0.45, 0.45, 0.5)
        return CLEAR
    return px


def paint_brush(colour):
    def px(x, y):
        if y < 36:  # the handle
            return px8(0.55, 0.35, 0.18) if 8 <= x < 16 else CLEAR
        if y < 42:
            return px8(0.7, 0.7, 0.72) if 6 <= x < 18 else CLEAR
        if 4 <= x < 20:
            return px8(*(PAINTS[colour] if colour else (0.85, 0.8, 0.65)))
        return CLEAR
    return px


# ---- The lock of parts ----
LOCK_SLOTS = ((132, 100), (176, 100), (220, 100))
LOCK_FRAMES = 8


def pin(colour):
    def px(x, y):
        if not 8 <= x < 24:
            return CLEAR
        if y < 12:  # the head
            return px8(*colour) if math.hypot(x - 15.5, y - 8) < 8 else CLEAR
        k = 0.8 + 0.2 * math.sin((x - 8) / 16.0 * math.pi)
        return px8(colour[0] * k, colour[1] * k, colour[2] * k) if y < 60 else CLEAR
    return px


GOLD = (0.95, 0.78, 0.25)
SILVER = (0.75, 0.78, 0.82)


def lockparts_back(x, y):
    if 104 <= x < 280 and 60 <= y < 240:
        for sx, sy in LOCK_SLOTS:
            if sx + 6 <= x < sx + 26 and sy + 2 <= y < sy + 62:
                return px8(0.05, 0.05, 0.06)
        if math.hypot(x - 192, y - 195) < 9 or (188 <= x < 196 and 195 <= y < 220):
            return px8(0.05, 0.05, 0.06)
        n = 0.5 + 0.5 * math.sin(x * 0.3) * math.sin(y * 0.21)
        return px8(0.32 + 0.05 * n, 0.33 + 0.05 * n, 0.36 + 0.05 * n)
    if 40 <= x < 344 and 300 <= y < 372:
        return px8(0.3, 0.2, 0.12)
    return board(x, y)


def lock_open_strip(x, y):
    f = x // 128
    lx, ly = x % 128 - 64, y - 64
    t = (f + 1) / float(LOCK_FRAMES)
    d = math.hypot(lx, ly)
    a = math.atan2(ly, lx)
    ray = 0.5 + 0.5 * math.cos(a * 8 + t * 2)
    glow = max(0.0, 1 - d / (64 * t)) * (0.4 + 0.6 * ray)
    if glow <= 0.02:
        return CLEAR
    return px8(1.0, 0.9, 0.5, glow)


# ---- The notepad ----
def notepad_page(k):
    def px(x, y):
        if x < 2 or y < 2 or x >= 318 or y >= 298:
            return px8(0.55, 0.5, 0.4)
        if 28 <= x < 30:
            return px8(0.85, 0.4, 0.4)
        ink = (0.15, 0.2, 0.45)
        row = (y - 30) // 22
        if y >= 30 and (y - 30) % 22 == 0:
            return px8(0.7, 0.78, 0.9)
        # Scribbled words on the first rows.
        if 0 <= row < 5 and 40 <= x < 300 - 37 * ((row + k) % 3) and 10 < (y - 30) % 22 < 18:
            w = math.sin(x * 0.9 + row * 3 + k) > -0.2 and (x // 37) % 5 != 4
            if w:
                return px8(*ink)
        # A sketch below: a house, a tree or a boat.
        cx, cy = 170, 220
        dx, dy = x - cx, y - cy
        if k == 0 and ((abs(dx) < 40 and 0 <= dy < 50 and (abs(abs(dx) - 39) < 2 or abs(dy - 49) < 2)) or
                       (-30 <= dy < 0 and abs(abs(dx) - (dy + 30) * 1.4) < 2)):
            return px8(*ink)
        if k == 1 and (abs(math.hypot(dx, dy + 15) - 30) < 2 or (abs(dx) < 3 and 15 <= dy < 60)):
            return px8(*ink)
        if k == 2 and ((abs(dy - 30) < 2 and abs(dx) < 50) or (30 <= dy < 50 and abs(abs(dx) - (50 - (dy - 30))) < 2) or
                       (abs(dx) < 2 and -30 <= dy < 30) or (0 < dx < (dy + 30) * 0.8 and -30 <= dy < 20 and
                                                              abs(dx - (dy + 30) * 0.8) < 2)):
            return px8(*ink)
        return px8(0.98, 0.97, 0.9)
    return px


def notepad_arrow(forward, look):
    colour = {"plain": (0.35, 0.25, 0.15), "over": (0.6, 0.42, 0.2), "press": (0.25, 0.18, 0.1),
              "end": (0.55, 0.55, 0.55)}[look]
    def px(x, y):
        lx = x if forward else 63 - x
        if abs(y - 20) < 8 and 6 <= lx < 40:
            return px8(*colour)
        if 36 <= lx < 60 and abs(y - 20) < (60 - lx) * 0.8:
            return px8(*colour)
        return CLEAR
    return px


# ---- The palette flowers ----
def pflowers_back(x, y):
    if 24 <= x < 360 and 40 <= y < 320:
        n = 0.5 + 0.5 * math.sin(x * 0.21 + y * 0.05) * math.sin(y * 0.17)
        return px8(0.3 + 0.06 * n, 0.2 + 0.04 * n, 0.1)
    return board(x, y)


def pflower(look):
    def px(x, y):
        dx, dy = x + 0.5 - 32, y + 0.5 - 28
        if abs(dx) < 2.5 and 28 <= y < 64:
            return px8(0.2, 0.55, 0.2)
        if look == "bloom":
            a = math.atan2(dy, dx)
            r = 22 + 6 * math.cos(a * 5)
            d = math.hypot(dx, dy)
            if d < 7:
                return px8(0.95, 0.85, 0.2)
            if d < r:
                return px8(0.9, 0.2, 0.2)
            return CLEAR
        d = math.hypot(dx / 0.7, dy)
        if d < 16:
            if look == "wait":
                return px8(0.6, 0.65, 0.55)
            k = 1.25 if look == "bud_over" else 1.0
            tip = max(0.0, -dy / 16.0)
            return px8((0.25 + 0.6 * tip) * k, 0.6 * (1 - tip) * k + 0.1, 0.2 * k)
        return CLEAR
    return px


# ---- The letters ----
LETTER_W, LETTER_H = 32, 40
LETTER_LOOKS = ((0.96, 0.92, 0.8), (0.8, 0.76, 0.66), (1.0, 0.84, 0.35))


def letters_atlas(glyphs, atlas):
    ink = {}
    for i in range(26):
        ch = chr(ord("a") + i)
        if ch not in glyphs:
            continue
        gx, gy, gw, gh, _ = glyphs[ch]
        ox, oy = i * LETTER_W + (LETTER_W - gw) // 2, (LETTER_H - gh) // 2
        for y in range(gh):
            for x in range(gw):
                a = atlas[gy + y][gx + x][3]
                if a:
                    ink[(ox + x, oy + y)] = a / 255.0

    def px(x, y):
        look = LETTER_LOOKS[y // LETTER_H]
        lx, ly = x % LETTER_W, y % LETTER_H
        if lx < 1 or ly < 1 or lx >= LETTER_W - 1 or ly >= LETTER_H - 1:
            return CLEAR
        if lx < 3 or ly < 3 or lx >= LETTER_W - 3 or ly >= LETTER_H - 3:
            return px8(look[0] * 0.55, look[1] * 0.5, look[2] * 0.45)
        k = ink.get((x, y % LETTER_H), 0.0)
        return px8(*(c + (i - c) * k for c, i in zip(look, (0.12, 0.08, 0.05))))
    return px


def draw(demo, out):
    save(out, "elements_back.png", SIZE, SIZE, elements_back)
    save(out, "elements_place.png", 64, 64, ring(32, (0.6, 0.5, 0.35)))
    for name, colour in (("red", (0.85, 0.2, 0.15)), ("blue", (0.2, 0.35, 0.9))):
        for look, suffix in (("plain", ""), ("over", "_over"), ("sel", "_sel")):
            save(out, "elements_%s%s.png" % (name, suffix), 56, 56, stone(colour, look))

    save(out, "places_back.png", SIZE, SIZE, places_back)
    save(out, "places_lit.png", 56, 56, lit_socket(False))
    save(out, "places_lit_over.png", 56, 56, lit_socket(True))
    for name, colour in (("gold", (0.95, 0.75, 0.2)), ("silver", (0.75, 0.78, 0.82))):
        for look, suffix in (("plain", ""), ("over", "_over"), ("held", "_held")):
            save(out, "places_%s%s.png" % (name, suffix), 40, 40, piece(colour, look))

    save(out, "paint_back.png", SIZE, SIZE, paint_back)
    for name in PAINT_SHAPES:
        for colour in PAINTS:
            w, h, px = paint_area(name, colour)
            save(out, "paint_%s_%d.png" % (name, colour), w, h, px)
    save(out, "paint_pot_red.png", 56, 56, paint_pot(1))
    save(out, "paint_pot_blue.png", 56, 56, paint_pot(2))
    for colour in PAINTS:
        save(out, "paint_brush_%d.png" % colour, 24, 64, paint_brush(colour))

    save(out, "lockparts_back.png", SIZE, SIZE, lockparts_back)
    save(out, "lockparts_slot.png", 32, 64, pin(GOLD))
    save(out, "lockparts_pin_gold.png", 32, 64, pin(GOLD))
    save(out, "lockparts_pin_silver.png", 32, 64, pin(SILVER))
    save(out, "lockparts_open.png", 128 * LOCK_FRAMES, 128, lock_open_strip)

    for k in range(3):
        save(out, "notepad_page_%d.png" % k, 320, 300, notepad_page(k))
    for name, forward in (("prev", False), ("next", True)):
        for look, suffix in (("plain", ""), ("over", "_over"), ("press", "_press"), ("end", "_end")):
            save(out, "notepad_%s%s.png" % (name, suffix), 64, 40, notepad_arrow(forward, look))

    save(out, "pflowers_back.png", SIZE, SIZE, pflowers_back)
    for look in ("bud", "bud_over", "wait", "bloom"):
        save(out, "pflowers_%s.png" % look, 64, 64, pflower(look))

    from make_puzzle_art import load_font
    glyphs, atlas = load_font(demo, "sans24")
    save(out, "letters.png", 26 * LETTER_W, 3 * LETTER_H, letters_atlas(glyphs, atlas))
