#!/usr/bin/env python3
"""Writes the pictures of the demo's notepad, all drawn here:

  demo/Data/Scripts/Notepad/book_back.png      the book's plate, 600 x 440
  demo/Data/Scripts/Notepad/page<n>.png        clue pages 0-2, 520 x 320: the
                                               clue a room gives, written under
                                               a band of the page's own colour
  demo/Data/Scripts/Notepad/dossier_<n>.png    two dossiers, 520 x 320, locked
                                               (grey, "Not found yet") and active
                                               (coloured, what the player holds)
  demo/Data/Scripts/Notepad/obj_<name>.png     apple, cup and bell, 64 x 64,
                                               found (coloured) and not found
                                               (a grey outline)
  demo/Data/Scripts/Notepad/btn_<dir>_<n>.png  the turning buttons, 48 x 48,
                                               per visual state n
  demo/Data/Scripts/Notepad/tab_<view>_<n>.png the view tabs (pages, dossiers,
                                               objects), 88 x 28, each with its
                                               name, per visual state
  demo/Data/Gui/Hiding/hud_notepad_<n>.png     the HUD's notepad button, 48 x 48,
                                               per visual state n
  demo/Data/Scripts/Help/help<n>.png           the help's pages 0-2, 520 x 320:
                                               how to play, written on a light
                                               page
  demo/Data/Scripts/StrategyGuide/guide<n>.png the guide's pictures 0-3,
                                               200 x 150, and their captions
  demo/Data/Scripts/StrategyGuide/caption<n>.png  200 x 24, the step each
                                               picture stands for
  demo/Data/Sprites/comic<n>.png               the history's three comic pages,
                                               1024 x 768: the house under the
                                               sky of its hour, and the story
                                               told on a sheet at the top
  demo/Data/Maps/Demo/Sprites/end_comic<n>.png the house's ending comic, two
                                               pages drawn as the history's

The words are drawn with the demo's own bitmap fonts (Data/Fonts/sans24 for
the headings, sans16 for the text).

Usage: python3 tools/make_book_art.py [demo folder]"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bitmap_font import BitmapFont  # noqa: E402
from png_writer import encode_float_png  # noqa: E402


def picture(w, h, shade):
    return encode_float_png(w, h, [shade(x, y) for y in range(h) for x in range(w)])


def plate(x, y):
    edge = min(x, y, 599 - x, 439 - y)
    if edge < 8:
        return (0.35, 0.22, 0.12, 1.0)
    return (0.93, 0.88, 0.74, 1.0)


# The notepad's clue pages, in the order of Data/Scripts/Notepad/pages.xml:
# the first is open from the start, the chest and the curtain of the Hall
# give the others.
CLUES = [
    ("The Hall", "The last guest left the house in a hurry, and someone hid the key to the chest somewhere "
     "in the hall. Find the things on the list and keep the key: it opens the chest."),
    ("In the chest", "A note in the guest's hand: \"I went down to the cellar. The pieces on the old board "
     "line up for those who are patient.\" The cellar's door stands open now."),
    ("Behind the curtain", "A window looks up to the attic, and a candle burns up there. Someone left a vase, "
     "a book and that candle behind. The stairs up open once the hall is done."),
]
CLUE_COLOURS = [(0.85, 0.35, 0.30), (0.30, 0.60, 0.85), (0.35, 0.75, 0.40)]

# The help's pages: how to play.
HELP = [
    ("How to play", "Each room hides the things its list names, on the right of the screen. Click a thing "
     "to find it. Things for your bag go to the inventory along the bottom: click one to take it, "
     "then click what it fits, as the key on the chest."),
    ("Hints, notepad and map", "The hint button shows you one thing once it has charged. The notepad keeps "
     "the clues the rooms give: its arrows turn the pages. The map of the house takes you to the rooms "
     "that are open."),
    ("The board and the menu", "On the cellar's board swap two neighbouring pieces to line up a run of one "
     "colour: 3 long on Easy, 4 on Normal, 5 on Hard, 6 on Custom. Escape opens the pause menu, with the "
     "difficulty and the way back to the main menu."),
]
HELP_COLOUR = (0.85, 0.55, 0.25)

PAGE_W, PAGE_H, MARGIN, BAND = 520, 320, 24, 52
INK = (0.22, 0.15, 0.10)
PAPER = (0.96, 0.93, 0.82)


def written_page(fonts, colour, heading, text):
    """A page: the heading light on a band of the colour, the text dark on
    ruled paper."""
    head, body = fonts
    title = head.stamp(heading, MARGIN, (BAND - head.height) // 2, {})
    ink, top = {}, BAND + 14
    lines = body.wrap(text, PAGE_W - 2 * MARGIN)
    if top + len(lines) * (body.height + 1) > PAGE_H:
        raise ValueError("the text of \"%s\" runs off its page" % heading)
    for k, line in enumerate(lines):
        body.stamp(line, MARGIN, top + k * (body.height + 1), ink)
    rules = {top + (k + 1) * (body.height + 1) - 1 for k in range(len(lines))}

    def shade(x, y):
        if y < BAND:
            k = title.get((x, y), 0.0)
            return tuple(c + (0.98 - c) * k for c in colour) + (1.0,)
        base = (0.80, 0.76, 0.66) if y in rules and MARGIN <= x < PAGE_W - MARGIN else PAPER
        k = ink.get((x, y), 0.0)
        return tuple(p + (i - p) * k for p, i in zip(base, INK)) + (1.0,)
    return shade


# The dossiers of Data/Scripts/Notepad/dossier.xml, by the resource that
# makes each active.
DOSSIERS = [
    ("Gold coins", (0.7, 0.3, 0.6), "Eight gold coins fell from behind the curtain of the hall. The shop takes them."),
    ("Silver", (0.3, 0.6, 0.6), "A silver coin older than the house, kept by the last guest."),
]
LOCKED = (0.55, 0.55, 0.55)


def dossier(fonts, active, heading, hue, text):
    if active:
        return written_page(fonts, hue, heading, text)
    return written_page(fonts, LOCKED, heading, "Not found yet.")


def thing(kind, found):
    # The cup is the room's: a white body with its handle at the right, ringed
    # grey so that it shows on the light page.
    colour = {"apple": (0.85, 0.15, 0.15), "cup": (0.9, 0.9, 0.85), "bell": (0.9, 0.75, 0.2)}[kind]

    def shade(x, y):
        if kind == "apple":
            d = math.hypot(x - 32, y - 36) - 24
        elif kind == "cup":
            body = max(abs(x - 29) - 19, abs(y - 36) - 22)
            handle = (math.hypot((x - 52) / 10, (y - 32) / 12) - 1) * 10
            d = min(body, handle)
        else:
            d = max(abs(x - 32) - (8 + (y - 8) * 0.45), abs(y - 30) - 22)
        if found:
            if kind == "cup" and -2 < d < 0:
                return (0.45, 0.45, 0.45, 1.0)
            return colour + (1.0,) if d < 0 else (0, 0, 0, 0)
        return (0.45, 0.45, 0.45, 1.0) if -3 < d < 0 else (0, 0, 0, 0)
    return shade


def arrow(right, state):
    light = {0: 0.55, 1: 0.75, 2: 0.4, 4: 0.3}[state]

    def shade(x, y):
        u = x if right else 47 - x
        inside = u > 12 and u < 36 and abs(y - 24) < (36 - u) * 0.9
        return (light, light * 0.7, 0.2, 1.0) if inside else (0, 0, 0, 0)
    return shade


TAB_W, TAB_H = 88, 28
# The view tabs: what each shows, in the order of the notepad's views.
TABS = (("pages", (0.85, 0.35, 0.30), "Clues"), ("dossier", (0.55, 0.35, 0.7), "Dossiers"),
        ("objects", (0.3, 0.6, 0.85), "Objects"))


def tab(font, hue, word, state):
    """A tab of the view's colour with its name written light on it."""
    light = {0: 0.85, 1: 1.0, 2: 0.7, 4: 0.5}[state]
    ink = font.stamp(word, (TAB_W - font.width(word)) // 2, 4 + (TAB_H - 4 - font.height) // 2, {})

    def shade(x, y):
        if not rounded_tab(x, y):
            return (0, 0, 0, 0)
        k = ink.get((x, y), 0.0)
        return tuple(c * light + (0.98 - c * light) * k for c in hue) + (1.0,)
    return shade


def rounded_tab(x, y):
    if y < 6:
        return 6 <= x < TAB_W - 6 and math.hypot(max(6 - x, x - (TAB_W - 7), 0), 6 - y) <= 6
    return 0 <= x < TAB_W


def notebook(state):
    light = {0: 0.8, 1: 0.95, 2: 0.65, 4: 0.45}[state]

    def shade(x, y):
        if 8 <= x < 40 and 6 <= y < 42:
            if x < 12:
                return (0.4 * light, 0.25 * light, 0.1, 1.0)
            line = (y - 6) % 8 == 0 and x > 15
            return (0.5, 0.5, 0.6, 1.0) if line else (light, light * 0.95, light * 0.8, 1.0)
        return (0, 0, 0, 0)
    return shade


def guide_picture(n):
    hues = [(0.8, 0.3, 0.3), (0.3, 0.7, 0.3), (0.3, 0.4, 0.85), (0.85, 0.75, 0.25)]

    def shade(x, y):
        edge = min(x, y, 199 - x, 149 - y)
        if edge < 4:
            return (0.2, 0.2, 0.2, 1.0)
        k = 0.8 + 0.2 * math.sin((x + y) / 12.0)
        return tuple(c * k for c in hues[n]) + (1.0,)
    return shade


# The strategy guide's captions, one under each of its pictures.
CAPTIONS = ["1. The list", "2. Key and chest", "3. The cellar's board", "4. Up to the attic"]


def caption(font, text):
    """The words dark, centred on a clear strip."""
    ink = font.stamp(text, (200 - font.width(text)) // 2, (24 - font.height) // 2, {})

    def shade(x, y):
        return INK + (ink.get((x, y), 0.0),)
    return shade


# The history's pages: the house's story, as the main menu's History tells
# it before the first search (Data/Scripts/Game/History.xml).
STORY = [
    ("The house on the hill", "For a hundred years the old house stood empty on its hill. One autumn "
     "evening a light was seen in its windows again: a guest had come, alone, with a small chest."),
    ("The last guest", "The guest stayed one night only and left before dawn, in a hurry. Things were "
     "left behind in the hall, the chest was locked, and a candle was still burning under the roof."),
    ("Your turn", "Now the house is yours to search. Start in the hall: find what the guest left, open "
     "the chest and follow the clues down to the cellar and up to the attic."),
]
# Each page's sky, from the evening to the night and the dawn.
SKIES = [(0.55, 0.3, 0.2), (0.12, 0.14, 0.32), (0.75, 0.55, 0.45)]
# The house's ending, shown once every room was searched: its words (true
# for every player who gets there, whatever was left unfound) and its sky,
# the night under the roof and the morning after.
ENDING = [
    ("The guest's letter", "Under the roof, beside the candle, lay a letter. The guest thanked whoever "
     "would come after: the things left behind were clues, and you have followed them from the hall to "
     "the roof.", SKIES[1]),
    ("The house at rest", "Every room is searched; what the house still hides waits for another visit. "
     "The candle goes out, and the house on the hill sleeps again. Thank you for playing!", SKIES[2]),
]
SHEET_X, SHEET_Y, SHEET_W, SHEET_H = 64, 40, 896, 140


def comic(fonts, heading, text, sky):
    """The house under the page's sky, its windows lit at night, and the
    story's words on a sheet of paper at the top."""
    head, body = fonts
    title = head.stamp(heading, SHEET_X + 28, SHEET_Y + 20, {})
    ink, top = {}, SHEET_Y + 20 + head.height + 14
    lines = body.wrap(text, SHEET_W - 56)
    if top + len(lines) * (body.height + 4) > SHEET_Y + SHEET_H - 12:
        raise ValueError("the story of \"%s\" runs off its sheet" % heading)
    for k, line in enumerate(lines):
        body.stamp(line, SHEET_X + 28, top + k * (body.height + 4), ink)
    lit = sky == SKIES[1]

    def shade(x, y):
        if SHEET_X <= x < SHEET_X + SHEET_W and SHEET_Y <= y < SHEET_Y + SHEET_H:
            edge = min(x - SHEET_X, y - SHEET_Y, SHEET_X + SHEET_W - 1 - x, SHEET_Y + SHEET_H - 1 - y)
            if edge < 3:
                return INK + (1.0,)
            k = max(title.get((x, y), 0.0), ink.get((x, y), 0.0))
            return tuple(p + (i - p) * k for p, i in zip(PAPER, INK)) + (1.0,)
        if y > 620 - 30 * math.sin(x / 170.0):
            return (0.15, 0.35, 0.15, 1.0)
        # The house: walls, a roof and four windows, on the hill.
        if 380 <= x < 640 and 400 <= y < 600:
            window = any(wx <= x < wx + 40 and wy <= y < wy + 50
                         for wx in (410, 570) for wy in (430, 520))
            if window:
                return (0.95, 0.8, 0.35, 1.0) if lit else (0.1, 0.1, 0.15, 1.0)
            return (0.45, 0.35, 0.3, 1.0)
        if 340 <= x < 680 and 300 <= y < 400 and abs(x - 510) < (y - 300) * 1.7:
            return (0.3, 0.15, 0.12, 1.0)
        if math.hypot(x - 820, y - 330) < 50:
            return (0.95, 0.9, 0.6, 1.0)
        return sky + (1.0,)
    return shade


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "demo")
    out = os.path.join(root, "Data", "Scripts", "Notepad")
    os.makedirs(out, exist_ok=True)
    fonts = (BitmapFont(root, "sans24"), BitmapFont(root, "sans16"))
    files = {"book_back.png": picture(600, 440, plate)}
    for n, (heading, text) in enumerate(CLUES):
        files["page%d.png" % n] = picture(PAGE_W, PAGE_H, written_page(fonts, CLUE_COLOURS[n], heading, text))
    for n, (heading, hue, text) in enumerate(DOSSIERS):
        files["dossier_%d_block.png" % n] = picture(PAGE_W, PAGE_H, dossier(fonts, False, heading, hue, text))
        files["dossier_%d_active.png" % n] = picture(PAGE_W, PAGE_H, dossier(fonts, True, heading, hue, text))
    for kind in ("apple", "cup", "bell"):
        files["obj_%s.png" % kind] = picture(64, 64, thing(kind, True))
        files["obj_%s_off.png" % kind] = picture(64, 64, thing(kind, False))
    for view, hue, word in TABS:
        for state in (0, 1, 2, 4):
            files["tab_%s_%d.png" % (view, state)] = picture(TAB_W, TAB_H, tab(fonts[1], hue, word, state))
    for state in (0, 1, 2, 4):
        files["btn_next_%d.png" % state] = picture(48, 48, arrow(True, state))
        files["btn_prev_%d.png" % state] = picture(48, 48, arrow(False, state))
    hud = os.path.join(root, "Data", "Gui", "Hiding")
    for state in (0, 1, 2, 4):
        with open(os.path.join(hud, "hud_notepad_%d.png" % state), "wb") as f:
            f.write(picture(48, 48, notebook(state)))
    for name, data in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
    more = {}
    for n, (heading, text) in enumerate(HELP):
        more[os.path.join("Scripts", "Help", "help%d.png" % n)] = picture(
            PAGE_W, PAGE_H, written_page(fonts, HELP_COLOUR, heading, text))
    for n in range(4):
        more[os.path.join("Scripts", "StrategyGuide", "guide%d.png" % n)] = picture(200, 150, guide_picture(n))
        more[os.path.join("Scripts", "StrategyGuide", "caption%d.png" % n)] = picture(
            200, 24, caption(fonts[1], CAPTIONS[n]))
    for n, (heading, text) in enumerate(STORY):
        more[os.path.join("Sprites", "comic%d.png" % n)] = picture(1024, 768, comic(fonts, heading, text, SKIES[n]))
    for n, (heading, text, sky) in enumerate(ENDING):
        more[os.path.join("Maps", "Demo", "Sprites", "end_comic%d.png" % n)] = picture(
            1024, 768, comic(fonts, heading, text, sky))
    for name, data in more.items():
        path = os.path.join(root, "Data", name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
