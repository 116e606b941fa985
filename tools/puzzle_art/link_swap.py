"""The pictures of the link and swap puzzles (the demo's Puzzles/Sprites/):

  counters_rings.png             four numbered rings, the counters' homes,
                                 on a clear sheet the size of the window
                                 (416 x 416, the swap puzzle's frame)
  collect_rings.png              four coloured rings, the gems' homes, on
                                 such a sheet
  around_home_{star,moon}.png    a gold and a silver ring, 72 x 72, the
                                 homes of the star and the moon
  gem_<k>_{normal,over,chosen}   a gem of kind k (1 red, 2 green, 3 blue,
                                 4 gold), 64 x 64: as it lies, under the
                                 pointer, chosen
  link_<chain><n>_{normal,over,on}
                                 a point of a chain (a gold, b blue) with its
                                 number, 36 x 36: as it lies, under the
                                 pointer, linked
  link_sign.png                  the error sign, a red cross, 36 x 36
  fig_point_{normal,over,selected,error,linked}
                                 a point of the figure, 24 x 24
  fig_seg_<a>_<b>.png            a segment of the house from point a to
                                 point b, drawn on a clear sheet the size
                                 of the window
  around_{plain,star,moon}.png   the pieces turned around, 64 x 64
  around_knob.png                a turning point, 32 x 32
  counter_<n>_{normal,over,press,done}
                                 a numbered counter, 64 x 64

The places written here are those of the descriptions (figure.xml,
counters.xml, collect.xml): the rings and the house's segments must stand
where the pieces and the points stand."""
import math
import os

from make_puzzle_art import glyph_ink, load_font, rgba
from png_writer import Image, clamp, encode_png, smooth

SHEET = 416  # the window's picture, the swap puzzle's frame

GEM_COLOURS = {1: (0.85, 0.2, 0.18), 2: (0.2, 0.7, 0.3), 3: (0.2, 0.4, 0.9), 4: (0.95, 0.75, 0.15)}

# The house of figure.xml: point id -> place in the window.
HOUSE = {1: (108, 320), 2: (308, 320), 3: (308, 180), 4: (108, 180), 5: (208, 80),
         6: (178, 320), 7: (178, 240), 8: (238, 240), 9: (238, 320)}
HOUSE_SEGMENTS = [(1, 2), (2, 3), (1, 4), (4, 3), (4, 5), (5, 3), (6, 7), (7, 8), (8, 9)]

# The homes of counters.xml and collect.xml.
COUNTER_HOMES = [(88, 208), (168, 208), (248, 208), (328, 208)]
COLLECT_HOMES = [(148, 148), (268, 148), (148, 268), (268, 268)]
RING_RADIUS = 33.0


def text_ink(glyphs, atlas, text, w, h):
    """The ink of a text centred in a w x h picture: {(x, y): 0..1}."""
    width = sum(glyphs[ch][2] + 1 for ch in text) - 1
    height = max(glyphs[ch][3] for ch in text)
    return glyph_ink(glyphs, atlas, text, (w - width) // 2, (h - height) // 2, {})


def inked(colour, k, dark):
    """The colour under ink of strength k, the ink a dark grey."""
    return tuple(c + (dark - c) * k for c in colour)


def rings(homes, labels=None):
    """Rings (centre, colour) and their labels' ink on a clear sheet."""
    labels = labels or {}

    def px(x, y):
        for (cx, cy), colour in homes:
            a = 1.0 - smooth(2.0, 3.5, abs(math.hypot(x - cx, y - cy) - RING_RADIUS))
            if a > 0:
                return rgba(*(c * 0.85 for c in colour), a)
        k = labels.get((x, y), 0.0)
        return rgba(0.9, 0.85, 0.75, k)
    return px


def gem(kind, look):
    """A cut gem: an octagon with a lit upper facet; the look under the
    pointer is lighter, the chosen one has a golden rim."""
    base = GEM_COLOURS[kind]

    def px(x, y):
        dx, dy = x - 31.5, y - 31.5
        d = max(abs(dx), abs(dy), (abs(dx) + abs(dy)) / 1.3)
        a = 1.0 - smooth(26.0, 27.5, d)
        if a <= 0:
            return rgba(0, 0, 0, 0)
        shade = 0.75 + 0.35 * (-dy / 32.0) + (0.2 if d < 14 and dy < 0 else 0.0)
        r, g, b = (c * shade for c in base)
        if look == "over":
            r, g, b = (c + 0.25 for c in (r, g, b))
        if look == "chosen" and d > 22:
            r, g, b = 1.0, 0.85, 0.25
        elif d > 24:
            r, g, b = (c * 0.6 for c in (r, g, b))
        return rgba(r, g, b, a)
    return px


def dot(colour, ink, size, look):
    """A round point with its number; the look under the pointer is ringed
    in white, the linked one glows."""
    half = size / 2.0 - 0.5

    def px(x, y):
        d = math.hypot(x - half, y - half)
        a = 1.0 - smooth(size / 2.0 - 2.5, size / 2.0 - 1.0, d)
        if a <= 0:
            return rgba(0, 0, 0, 0)
        r, g, b = (c * (0.8 + 0.3 * (1.0 - d / half)) for c in colour)
        if look == "on":
            r, g, b = (c * 0.6 + 0.45 for c in (r, g, b))
        if look == "over" and d > size / 2.0 - 5.0:
            r, g, b = 1.0, 1.0, 1.0
        return rgba(*inked((r, g, b), ink.get((x, y), 0.0), 0.08), a)
    return px


def sign(x, y):
    """A red cross in a dark ring."""
    dx, dy = x - 17.5, y - 17.5
    d = math.hypot(dx, dy)
    if d > 17.5:
        return rgba(0, 0, 0, 0)
    cross = min(abs(dx - dy), abs(dx + dy)) / math.sqrt(2)
    if cross < 3.5 and d < 13:
        return rgba(0.95, 0.15, 0.1, 1.0)
    return rgba(0.1, 0.05, 0.05, 0.8 if d > 15 else 0.5)


FIGURE_LOOKS = {"normal": (0.75, 0.75, 0.7), "over": (1.0, 1.0, 0.85), "selected": (1.0, 0.8, 0.2),
                "error": (0.95, 0.15, 0.1), "linked": (0.35, 0.85, 0.4)}


def figure_point(look):
    colour = FIGURE_LOOKS[look]

    def px(x, y):
        d = math.hypot(x - 11.5, y - 11.5)
        a = 1.0 - smooth(10.0, 11.5, d)
        k = 0.6 if d > 8 else 1.0
        return rgba(colour[0] * k, colour[1] * k, colour[2] * k, a)
    return px


def segment(a, b):
    """A chalk stroke 6 wide from point a to point b of the house."""
    (x1, y1), (x2, y2) = HOUSE[a], HOUSE[b]
    image = Image(SHEET, SHEET)
    length = math.hypot(x2 - x1, y2 - y1)
    for y in range(int(min(y1, y2)) - 5, int(max(y1, y2)) + 6):
        for x in range(int(min(x1, x2)) - 5, int(max(x1, x2)) + 6):
            t = clamp(((x - x1) * (x2 - x1) + (y - y1) * (y2 - y1)) / (length * length))
            d = math.hypot(x - (x1 + t * (x2 - x1)), y - (y1 + t * (y2 - y1)))
            alpha = 1.0 - smooth(2.5, 3.5, d)
            image.blend(x, y, 0.95, 0.93, 0.85, alpha)
    return image.png()


def around_piece(kind):
    """A stone tile; the star and the moon are the pieces with a home."""
    def px(x, y):
        edge = min(x, y, 63 - x, 63 - y)
        if edge < 2:
            return rgba(0.25, 0.2, 0.15, 1.0)
        k = 0.85 + 0.1 * math.sin(x / 5.0) * math.sin(y / 7.0)
        r, g, b = 0.55 * k, 0.48 * k, 0.4 * k
        dx, dy = x - 31.5, y - 31.5
        if kind == "star":
            angle, d = math.atan2(dy, dx), math.hypot(dx, dy)
            if d < 12 + 10 * (0.5 + 0.5 * math.cos(5 * angle)):
                r, g, b = 1.0, 0.8, 0.2
        elif kind == "moon":
            if math.hypot(dx, dy) < 20 and math.hypot(dx - 9, dy - 5) > 16:
                r, g, b = 0.85, 0.88, 0.95
        return rgba(r, g, b, 1.0)
    return px


def knob(x, y):
    """A brass knob with a turning arrow."""
    dx, dy = x - 15.5, y - 15.5
    d = math.hypot(dx, dy)
    a = 1.0 - smooth(14.0, 15.5, d)
    if a <= 0:
        return rgba(0, 0, 0, 0)
    r, g, b = 0.8 - 0.02 * d, 0.6 - 0.02 * d, 0.2
    angle = math.atan2(dy, dx)
    if 7 < d < 10 and angle > -2.4:
        r, g, b = 0.2, 0.1, 0.05
    if angle > 2.2 and d < 12:
        r, g, b = 0.2, 0.1, 0.05
    return rgba(r, g, b, a)


def counter(ink, look):
    """A round wooden counter with its number."""
    def px(x, y):
        d = math.hypot(x - 31.5, y - 31.5)
        a = 1.0 - smooth(28.0, 29.5, d)
        if a <= 0:
            return rgba(0, 0, 0, 0)
        k = 0.85 + 0.1 * math.sin(d / 2.0)
        r, g, b = 0.78 * k, 0.55 * k, 0.3 * k
        if look == "over":
            r, g, b = (c + 0.15 for c in (r, g, b))
        elif look == "press":
            r, g, b = (c * 0.8 for c in (r, g, b))
        elif look == "done" and d > 24:
            r, g, b = 1.0, 0.85, 0.25
        return rgba(*inked((r, g, b), ink.get((x, y), 0.0), 0.12), a)
    return px


def draw(demo, out):
    glyphs, atlas = load_font(demo, "sans24")
    labels = {}
    for n, (cx, cy) in enumerate(COUNTER_HOMES, 1):
        for (x, y), a in text_ink(glyphs, atlas, str(n), 24, 24).items():
            labels[(cx - 12 + x, cy + 40 + y)] = a
    pictures = [
        ("counters_rings", SHEET, SHEET, rings([(home, (0.9, 0.8, 0.6)) for home in COUNTER_HOMES], labels)),
        ("collect_rings", SHEET, SHEET, rings([(home, GEM_COLOURS[k]) for k, home in enumerate(COLLECT_HOMES, 1)])),
        ("around_home_star", 72, 72, rings([((35.5, 35.5), (1.0, 0.8, 0.2))])),
        ("around_home_moon", 72, 72, rings([((35.5, 35.5), (0.85, 0.88, 0.95))])),
    ]
    for kind in GEM_COLOURS:
        for look in ("normal", "over", "chosen"):
            pictures.append(("gem_%d_%s" % (kind, look), 64, 64, gem(kind, look)))
    for chain, colour, count in (("a", (0.95, 0.75, 0.2), 4), ("b", (0.35, 0.6, 1.0), 3)):
        for n in range(1, count + 1):
            ink = text_ink(glyphs, atlas, str(n), 36, 36)
            for look in ("normal", "over", "on"):
                pictures.append(("link_%s%d_%s" % (chain, n, look), 36, 36, dot(colour, ink, 36, look)))
    pictures.append(("link_sign", 36, 36, sign))
    for look in FIGURE_LOOKS:
        pictures.append(("fig_point_%s" % look, 24, 24, figure_point(look)))
    for kind in ("plain", "star", "moon"):
        pictures.append(("around_%s" % kind, 64, 64, around_piece(kind)))
    pictures.append(("around_knob", 32, 32, knob))
    for n in range(1, 5):
        ink = text_ink(glyphs, atlas, str(n), 64, 64)
        for look in ("normal", "over", "press", "done"):
            pictures.append(("counter_%d_%s" % (n, look), 64, 64, counter(ink, look)))
    for name, w, h, px in pictures:
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(encode_png(w, h, px, alpha=True))
    for a, b in HOUSE_SEGMENTS:
        with open(os.path.join(out, "fig_seg_%d_%d.png" % (a, b)), "wb") as f:
            f.write(segment(a, b))
