"""The pictures of the sliding elements, the letters, the notepad, the
palette flowers, the lock of parts, the painting and the places (the demo's
Puzzles/Sprites/), each drawn inside the mini window's 384 x 384:

  elements_back.png        the board: four sockets joined by a square of
                           grooves, each with a notch showing the way round
  elements_place.png       a socket (a place)
  elements_{red,blue}{,_over,_sel}.png  the two stones, plain, under the
                           pointer and chosen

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


def draw(demo, out):
    save(out, "elements_back.png", SIZE, SIZE, elements_back)
    save(out, "elements_place.png", 64, 64, ring(32, (0.6, 0.5, 0.35)))
    for name, colour in (("red", (0.85, 0.2, 0.15)), ("blue", (0.2, 0.35, 0.9))):
        for look, suffix in (("plain", ""), ("over", "_over"), ("sel", "_sel")):
            save(out, "elements_%s%s.png" % (name, suffix), 56, 56, stone(colour, look))
