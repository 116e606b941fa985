// The demo's first room, the Hall, played to its end as the whole-game tests
// play it, one free frame at a time.
#pragma once

#include <algorithm>
#include <string>
#include <typeinfo>

#include "gui/list_box.h"
#include "minigames/puzzle_game.h"
#include "schema/object_records.h"
#include "tests/minigames/solvers/mini_game_solvers.h"
#include "tests/scenes/room_driver.h"
#include "tests/scenes/solver_hand.h"
#include "world/find_object.h"

namespace test {

// The bell stands behind the Hall's curtain: true, with the curtain's point,
// while the curtain is drawn and the type shows nowhere (a click draws it
// back).
inline bool CurtainBefore(CBaseGame* room, const std::string& type, int* x, int* y) {
  if (!room || ObjectPoint(room, type, x, y) || !ObjectPoint(room, "curtain", x, y)) return false;
  const CWorldObject* curtain =
      gWorldObjectRegistry.FindObjectAtPoint(static_cast<float>(*x), static_cast<float>(*y), room, false);
  return curtain && curtain->stateIndex == 0;
}

// The same, clicked (true: ask again once the wait is over).
inline bool DrawCurtainFor(CBaseGame* room, const std::string& type) {
  int x = 0, y = 0;
  if (!CurtainBefore(room, type, &x, &y)) return false;
  Click(x, y, "curtain", 30);
  return true;
}

// The painting's picture-swap puzzle in the window, or null (the window's
// boards are puzzles of another kind).
inline CPuzzleGame* PaintingPuzzleShown() {
  return MiniWindowActive && MiniWindowGame && typeid(*MiniWindowGame) == typeid(CPuzzleGame)
             ? static_cast<CPuzzleGame*>(MiniWindowGame)
             : nullptr;
}

// The painting's puzzle, opened and solved in its window as a player swaps
// its pieces (or, with `skip`, skipped by the window's Skip once its line is
// full): its close gives the chest's key. One call a free frame; true once
// the key lies in its cell (at once when it is held already).
struct PaintingKey {
  bool skip = false;
  bool failed = false;
  bool opened = false;      // the puzzle's window showed
  bool skipped = false;     // its Skip was clicked
  int waits = 0, idle = 0;  // frames waited; frames in the room since the window went
  RoomHand hand;
  solve::SwapGridSolver swaps;
  bool Waited(int frames) { return (failed = ++waits > frames); }
  bool operator()(CBaseGame* room) {
    if (failed) return true;
    if (hand.Step()) {
      hand.Push();
      return false;
    }
    if (auto* puzzle = PaintingPuzzleShown()) {
      opened = true;
      idle = 0;
      if (!skip) return swaps.Next(puzzle, hand) ? false : Waited(1200);
      CBaseGui* button = GetGuiManager().FindControl(CGameController::kPlayPage, "SkipMiniWindowBtn");
      if (!skipped && button && button->IsVisible() && button->IsEnabled())
        skipped = ClickControl(button, "Skip", 30);
      return Waited(1200);
    }
    auto* find = dynamic_cast<CFindObject*>(room);
    if (MiniWindowActive || !find || !find->flights.empty()) return Waited(1200);
    int x = 0, y = 0;
    if (StripItemPoint("key", &x, &y)) return true;
    // Torn, the painting opens its puzzle (again, when its window was closed
    // unsolved); whole, it gave what it had. The room takes the solved
    // puzzle's result in its next frames.
    if (++idle > 10 && ObjectPoint(room, "painting", &x, &y)) {
      const CWorldObject* painting =
          gWorldObjectRegistry.FindObjectAtPoint(static_cast<float>(x), static_cast<float>(y), room, false);
      if (painting && painting->stateIndex == 0) Click(x, y, "painting", 40);
    }
    return Waited(1200);
  }
};

// The Hall's list found by the player: the apple the tutorial asks for (the
// driver clicks it; on Hard, which gives no tutorial's hints, the player
// finds it alone), the cup, the painting's puzzle solved for the chest's
// key, the curtain drawn back and the bell behind it, the key onto the
// chest; an object a helper game's reward found already is not clicked. One
// call a free frame; true once the room is done.
struct HallSteps {
  int step = 0, waits = 0;
  bool failed = false;
  bool curtainDrawn = false;  // drawn back for the bell
  PaintingKey painting;
  static CFindObject* Room() {
    return CurrentSubLocation == 0 && CurrentGameNumber == 0 ? dynamic_cast<CFindObject*>(CurrentGame)
                                                             : nullptr;
  }
  bool ClickObject(const std::string& type, int wait) {
    int x = 0, y = 0;
    CFindObject* room = Room();
    if (room && FoundIn(*room, type)) return true;
    if (!room || !ObjectPoint(room, type, &x, &y)) return false;
    Click(x, y, type, wait);
    return true;
  }
  // A type of the room's list is found once the list shows no active row of
  // it: crossed out, or gone (a room restored from its save lists only
  // what is left). Another type, once the room counted it found.
  static bool FoundIn(const CFindObject& room, const std::string& type) {
    const auto found = room.foundCounts.find(type);
    if (found != room.foundCounts.end() && found->second > 0) return true;
    const bool listed = std::any_of(room.findEntries.begin(), room.findEntries.end(),
                                    [&](const TFindListEntry& entry) { return entry.type == type; });
    const auto* list = dynamic_cast<const CBaseListBox*>(room.listWidget);
    // The window's games write their own lines into the shared list.
    if (!listed || !list || MiniWindowActive) return false;
    // An empty list: everything found, once the room has found anything.
    if (list->Items().empty()) return !room.foundCounts.empty();
    for (const CListBoxBaseElement& row : list->Items()) {
      const auto* desc = row.holdsObjectDesc ? reinterpret_cast<const THidingObjectDesc*>(row.value) : nullptr;
      if (row.active && desc && desc->type == type) return false;
    }
    return true;
  }
  // Waits for the room to have found the type; false (failed) after a while.
  bool Found(const char* type) {
    CFindObject* room = Room();
    if (room && FoundIn(*room, type)) return true;
    failed = ++waits > 600;
    return false;
  }
  bool operator()() {
    if (failed) return true;
    switch (step) {
      case 0:
        if (!Found("apple")) {
          if (waits % 60 == 0 && AskedByTutorial().empty() && !MiniWindowActive) ClickObject("apple", 40);
          return failed;
        }
        step = ClickObject("cup", 40) ? 1 : 99;
        return false;
      case 1:
        if (!Found("cup")) return failed;
        step = 2;
        return false;
      case 2: {
        CFindObject* room = Room();
        if (!painting(room)) return (failed = painting.failed);
        if (!room) return (failed = ++waits > 600);
        waits = 0;
        if (!FoundIn(*room, "bell") && DrawCurtainFor(room, "bell")) {
          curtainDrawn = true;
          return false;
        }
        step = ClickObject("bell", 40) ? 3 : 99;
        return false;
      }
      case 3: {
        int x = 0, y = 0;
        if (!Found("bell") || !StripItemPoint("key", &x, &y)) return failed;
        Click(x, y, "key from its cell", 10);
        step = 4;
        return false;
      }
      case 4:
        step = ClickObject("chest", 40) ? 5 : 99;
        return false;
      case 5:
        return !Room();
      default:
        failed = true;
        return true;
    }
  }
};

}  // namespace test
