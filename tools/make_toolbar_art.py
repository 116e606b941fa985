#!/usr/bin/env python3
"""Writes the pictures of the demo's play toolbar and developer tools, all
drawn here (shapes of tools/make_inventory_art.py):

  demo/Data/Gui/Hiding/tb_list_back.png     the search list's panel, 176 x 400
  demo/Data/Gui/Hiding/tb_desc_back.png     the description panel, 176 x 400
  demo/Data/Gui/Hiding/run_plate.png        the plate of a match-three board's run caption, 320 x 32
  demo/Data/Gui/Hiding/tb_toggle_<s>.png    the inventory button, 48 x 48
  demo/Data/Gui/Hiding/tb_tab_inv_<s>.png   the two view tabs, 48 x 36
  demo/Data/Gui/Hiding/tb_tab_list_<s>.png
  demo/Data/Gui/Hiding/tb_lock_<s>.png      the lock box, 24 x 24
  demo/Data/Gui/Hiding/dev_panel.png        the editor's list panel, 300 x 200
  demo/Data/Gui/Hiding/dev_games_back.png   the game list's page, 520 x 400
  demo/Data/Gui/Hiding/dev_ok_<s>.png       its OK button, 96 x 32
  demo/Data/Gui/Hiding/hud_menu_<s>.png     the head-up display's menu button, 48 x 48
  demo/Data/Gui/Hiding/hud_hint_<s>.png     its hint button (a magnifier), 48 x 48
  demo/Data/Gui/Hiding/hud_map_<s>.png      its global-map button (a compass), 48 x 48
  demo/Data/Gui/Hiding/win_close_<s>.png    the mini window's close button (a cross), 40 x 40
  demo/Data/Gui/Hiding/win_skip_<s>.png     its skip button (two arrows), 96 x 32
  demo/Data/Gui/Hiding/skip_back.png        the skip line's groove, 96 x 6
  demo/Data/Gui/Hiding/skip_line.png        the skip line's fill, 96 x 6
  demo/Data/Gui/Hiding/hint_gray.png        the hint's recharge groove, 48 x 6
  demo/Data/Gui/Hiding/hint_green.png       the hint's recharge fill, 48 x 6

<s> is the visual state: 0 normal, 1 hover, 2 pressed or checked, 4 disabled.

Usage: python3 tools/make_toolbar_art.py [demo folder]"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_inventory_art import Picture, box, disc, lighter, rgb, ring  # noqa: E402

STATES = ((0, 1.0), (1, 1.25), (2, 0.75), (4, 0.45))


def shade(colour, k):
    if k > 1:
        return lighter(colour, k - 1)
    return tuple(v * k for v in colour)


def main():
    demo = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "demo")
    out = []

    panel = Picture(176, 400)
    panel.shape(box(0, 0, 176, 400, 14), rgb(0x1E2A3C))
    panel.shape(box(8, 8, 168, 392, 10), rgb(0x2C3E58))
    out.append(("tb_list_back.png", panel))
    desc = Picture(176, 400)
    desc.shape(box(0, 0, 176, 400, 14), rgb(0x6A5232))
    desc.shape(box(8, 8, 168, 392, 10), rgb(0xD8C8A0))
    out.append(("tb_desc_back.png", desc))
    plate = Picture(320, 32)
    plate.shape(box(0, 0, 320, 32, 10), rgb(0x1E2A3C))
    plate.shape(box(3, 3, 317, 29, 8), rgb(0x2C3E58))
    out.append(("run_plate.png", plate))

    for state, k in STATES:
        bag = Picture(48, 48)
        bag.shape(box(8, 16, 40, 44, 8), shade(rgb(0x8A6038), k))
        bag.shape(ring(24, 16, 8, 3), shade(rgb(0x5A3E22), k))
        out.append(("tb_toggle_%d.png" % state, bag))

        tab = Picture(48, 36)
        tab.shape(box(0, 0, 48, 36, 8), shade(rgb(0x3A2E24), k))
        tab.shape(box(14, 10, 34, 28, 3), shade(rgb(0xC8A060), k))
        out.append(("tb_tab_inv_%d.png" % state, tab))
        tab = Picture(48, 36)
        tab.shape(box(0, 0, 48, 36, 8), shade(rgb(0x1E2A3C), k))
        for row in range(3):
            tab.shape(box(12, 8 + row * 8, 36, 12 + row * 8, 1), shade(rgb(0xA0C0E0), k))
        out.append(("tb_tab_list_%d.png" % state, tab))

        lock = Picture(24, 24)
        lock.shape(ring(12, 9, 5, 2.5), shade(rgb(0xB0B0B8), k))
        lock.shape(box(4, 10, 20, 22, 2), shade(rgb(0xC8A040), k))
        out.append(("tb_lock_%d.png" % state, lock))

        ok = Picture(96, 32)
        ok.shape(box(0, 0, 96, 32, 10), shade(rgb(0x3C6A3C), k))
        ok.shape(lambda x, y: 3 - abs(y - 16 - (x - 42)) if 36 <= x <= 46 else 0, shade(rgb(0xE0F0D0), k))
        ok.shape(lambda x, y: 3 - abs(y - 22 + (x - 46) * 0.8) if 46 <= x <= 60 else 0,
                 shade(rgb(0xE0F0D0), k))
        out.append(("dev_ok_%d.png" % state, ok))

        menu = Picture(48, 48)
        menu.shape(disc(24, 24, 22), shade(rgb(0x2C3E58), k))
        for row in range(3):
            menu.shape(box(13, 14 + row * 8, 35, 18 + row * 8, 2), shade(rgb(0xE0D0A8), k))
        out.append(("hud_menu_%d.png" % state, menu))
        hint = Picture(48, 48)
        hint.shape(disc(24, 24, 22), shade(rgb(0x2C3E58), k))
        hint.shape(ring(21, 20, 9, 3), shade(rgb(0xF0C860), k))
        hint.shape(lambda x, y: 2.5 - abs((x - 28) - (y - 27)) if 27 <= x <= 37 and 26 <= y <= 37 else 0,
                   shade(rgb(0xF0C860), k))
        out.append(("hud_hint_%d.png" % state, hint))
        compass = Picture(48, 48)
        compass.shape(disc(24, 24, 22), shade(rgb(0x2C3E58), k))
        compass.shape(ring(24, 24, 15, 2.5), shade(rgb(0xC8D8E8), k))
        compass.shape(lambda x, y: 3 - abs(x - 24) - abs(y - 18) / 3 if 9 <= y <= 24 else 0, shade(rgb(0xD04830), k))
        compass.shape(lambda x, y: 3 - abs(x - 24) - abs(y - 30) / 3 if 24 <= y <= 39 else 0, shade(rgb(0xE8E8E8), k))
        out.append(("hud_map_%d.png" % state, compass))

        close = Picture(40, 40)
        close.shape(disc(20, 20, 18), shade(rgb(0x6A2A22), k))
        close.shape(lambda x, y: 3 - abs((x - 20) - (y - 20)) if 11 <= x <= 29 else 0, shade(rgb(0xF0E0D0), k))
        close.shape(lambda x, y: 3 - abs((x - 20) + (y - 20)) if 11 <= x <= 29 else 0, shade(rgb(0xF0E0D0), k))
        out.append(("win_close_%d.png" % state, close))
        skip = Picture(96, 32)
        skip.shape(box(0, 0, 96, 32, 10), shade(rgb(0x2C3E58), k))
        for left in (34, 50):
            skip.shape(lambda x, y, left=left: 1 if left <= x <= left + 12 and abs(y - 16) <= (left + 12 - x) * 0.8 else 0,
                       shade(rgb(0xF0C860), k))
        out.append(("win_skip_%d.png" % state, skip))

    for name, width, colour in (("skip_back.png", 96, 0x202830), ("skip_line.png", 96, 0x60C050),
                                ("hint_gray.png", 48, 0x505860), ("hint_green.png", 48, 0x60C050)):
        bar = Picture(width, 6)
        bar.shape(box(0, 0, width, 6, 3), rgb(colour))
        out.append((name, bar))

    dev = Picture(300, 200)
    dev.shape(box(0, 0, 300, 200, 12), rgb(0x202830))
    out.append(("dev_panel.png", dev))
    games = Picture(520, 400)
    games.shape(box(0, 0, 520, 400, 16), rgb(0x182028))
    games.shape(box(258, 12, 262, 340), rgb(0x405060))
    games.shape(disc(260, 370, 4), rgb(0x405060))
    out.append(("dev_games_back.png", games))

    for name, pic in out:
        full = os.path.join(demo, "Data", "Gui", "Hiding", name)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(pic.png())


if __name__ == "__main__":
    main()
