#!/usr/bin/env python3
"""Writes tests/fixtures/Player.save, the saved game the tests compare the
writer against and read back, assembled value by value from the file's
layout (not by the game's writer). Every member holds a value of its own so
that two swapped fields show. The same record is built in code by
GoldenRecord() in tests/profiles/saved_game_test.cpp; change both together.

Run from the repository root: python3 tools/make_golden_save.py
"""
import os
import struct

out = bytearray()


def i32(v):
    out.extend(struct.pack("<i", v))


def byte(v):
    out.extend(struct.pack("<B", v))


def flag32(v):  # a one-byte member widened to 32 bits
    i32(v)


def real32(v):  # a float cut toward zero to an int32
    i32(int(v))


def text(s):
    b = s.encode("utf-8")
    i32(len(b))
    out.extend(b)


def ints(values):  # a list or set of int32: count, then the values
    i32(len(values))
    for v in values:
        i32(v)


def texts(values):
    i32(len(values))
    for v in values:
        text(v)


# Header: the string "9.3".
text("9.3")
text("Harbour")  # currentLocationName

# The progress header fields.
text("Lighthouse")  # previousLocationName
i32(101)  # money
i32(102)  # playerSubLocation[0]
i32(103)  # playerSubLocation[1]
i32(0)  # currentPlayer
i32(0)  # reserved
real32(104)  # playTime
i32(1)  # savedPlayer
byte(5)  # playerSwitchSeen
byte(6)  # tutorialActive
i32(105)  # currentSubLocation
flag32(1)  # endLevelSeen
flag32(0)  # gameCompleted
flag32(1)  # freePlayUnlocked
byte(7)  # mapVisited
flag32(1)  # inventoryIntroDone
flag32(0)  # match3IntroShown
flag32(1)  # match3Mode5IntroShown
i32(106)  # hintCounter
byte(8)  # firstLevelStarted
byte(9)  # flagLists.flagA
byte(10)  # flagLists.flagB
text("dialog_well")  # lastDialogName
text("obj_lamp")  # lastObjectName
text("hint_door")  # lastHintName
byte(11)  # crucibleObtained
byte(12)  # inventoryLocked

# The progress collections, in file order.
i32(1); i32(201); ints([202, 203])  # 1 gameTasks
ints([204, 205])  # 2 listA
ints([206])  # 3 listB
i32(1); text("coins"); i32(207)  # 4 namedCounters
ints([3, 7]); ints([])  # 5 notepadPages: players 0 and 1, no count, no keys
i32(1); i32(208); texts(["gate"])  # 6 activatedObjects
i32(1); i32(209); i32(1); text("wheel"); i32(210); i32(211)  # 7 iteratedObjects
i32(1); i32(212); texts(["key"])  # 8 acceptedObjects
ints([213])  # 9 match3Numbers
texts(["gem"])  # 10 match3Names
texts(["<g/>"])  # 11 extrasGroupDocuments
texts(["met_keeper"])  # 12 namedFlags
i32(1); text("lamp_oil"); i32(214)  # 13 purchases
texts(["saw_map"])  # 14 namedFlagsB
texts(["Harbour0"])  # 15 seenGlobalMaps
# 16 games: count, then per player its members; no keys.
i32(2)
i32(0); i32(215); i32(216); i32(217); i32(218); i32(219)  # player 0
i32(1)  # one item
text("rope"); i32(220); real32(221); i32(222); i32(223); i32(224); i32(225); i32(226)
i32(1); i32(227); i32(228); i32(229); i32(230); i32(231)  # player 1
i32(0)  # no items
texts(["ladder"])  # 17 usedObjectNames
i32(1); text("door"); byte(13)  # 18 objectFlags
i32(232)  # 19 score, a lone int32
i32(1); text("quick_eye"); i32(233)  # 20 achievements
texts(["first_find"])  # 21 awardedAchievements
i32(1); text("amulet"); texts(["left", "right"])  # 22 achievementSources
texts(["bell_rung"])  # 23 namedFlagsC
i32(1); i32(234); i32(235)  # 24 numberPairs
i32(1); text("Gold"); i32(236); i32(237); i32(238)  # 25 resources
i32(1); i32(239); i32(240)  # 26 counts
i32(1); i32(241); real32(242)  # 27 times
i32(1); i32(243); i32(244)  # 28 values
i32(1); i32(245); i32(1)  # 29 freePlayMedals
i32(1); i32(246); i32(1); i32(247); byte(14)  # 30 lockStates

# The sub-location entries: count, then each entry (its key is inside).
i32(2)
text("Quay")  # gameCaption
text("quay_desc")  # gameDescription
byte(15)  # isSubGame
i32(301)  # valueA
i32(302)  # valueB
i32(303)  # valueC
i32(304)  # sessionValue
i32(305)  # gameTime
real32(306)  # timeScale
byte(16)  # subFlagA
byte(17)  # subFlagB
i32(4)  # subLocation
ints([307, 308])  # currentGame, an array
ints([309, 310])  # returnGame, an array
text("<s1/>")  # sceneState
text("<s2/>")  # insideState
text("<s3/>")  # sceneStateCopy
i32(1); i32(311); text("<g1/>")  # gameStates
ints([312, 313])  # openedGames
i32(1); i32(314); text("<g2/>")  # gameStatesB
i32(1); i32(315); i32(316)  # gameValues
i32(1); i32(317); i32(318)  # gameValuesB
i32(1); i32(319); i32(320)  # gameValuesC
i32(1); i32(321); real32(322); real32(323)  # scrollPositions
i32(1); i32(324); i32(325)  # gameValuesD
text("<t/>")  # topState
text("3/5")  # progressText
byte(18)  # flagA
byte(19)  # flagB
texts(["keen"])  # awardedNames
i32(1); text("shell"); i32(326); i32(327)  # objectCounters: type, game, value
ints([328, 329])  # gameNumbers

# A second entry with the initial values but its key and player 0's game.
text(""); text(""); byte(0)
for _ in range(5):
    i32(0)  # valueA, valueB, valueC, sessionValue, gameTime
real32(1000); byte(0); byte(0)
i32(6)  # subLocation
ints([0, -1]); ints([-1, -1])
text(""); text(""); text("")
for _ in range(8):
    i32(0)  # gameStates .. gameValuesD, all empty
text(""); text(""); byte(0); byte(0)
i32(0); i32(0); i32(0)  # awardedNames, objectCounters, gameNumbers

path = os.path.join(os.path.dirname(__file__), "..", "tests", "fixtures", "Player.save")
with open(path, "wb") as f:
    f.write(out)
print(f"{path}: {len(out)} bytes")
