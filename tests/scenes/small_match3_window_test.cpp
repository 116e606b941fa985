// The small match-three game in the mini window of the real game: a copy of
// the demo tree, headless on the fake clock, every input a pushed window
// event. The room is reached from the menu as a player reaches it; the book
// opens the small board, whose pieces sweep in from the screen's corners;
// swaps by two clicks each clear pieces until the find counters are full,
// and the window closes with the game solved. Closed midway and opened
// again, the window shows the board it had.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/eng.h"
#include "gui/gui_manager.h"
#include "gui/multi_element.h"
#include "gui/xdialog.h"
#include "match3/match3_mini.h"
#include "play/game_controller.h"
#include "play/hint_behavior.h"
#include "play/location_loader.h"
#include "profiles/profile.h"
#include "profiles/saved_game.h"
#include "scenes/app_shell.h"
#include "scenes/authorize_scene.h"
#include "scenes/engine_callbacks.h"
#include "scenes/scene_manager.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "tests/match3/solvers/small_board_solver.h"
#include "tests/scenes/difficulty_choice.h"
#include "tests/scenes/level_board.h"
#include "tests/scenes/room_driver.h"
#include "tests/scenes/screen_reads.h"
#include "tests/support/engine_access.h"
#include "world/base_game.h"
#include "world/item_flights.h"
#include "world/play_services.h"
#include "world/world_object.h"
#include "world/world_registry.h"

namespace {

using namespace test;


// A neighbour swap of the small board that makes a run of three.
bool FindSwap(const CMatch3Mini& game, int* a, int* b) { return solve::FindRunSwap(game.board, a, b); }

// The board's kinds, rows joined by '/' ('a' an accepted piece), for the log.
std::string BoardRows(const CMatch3Mini& game) {
  std::string rows;
  for (int y = 0; y < game.board.height; ++y) {
    for (int x = 0; x < game.board.width; ++x) {
      const CMatch3WorldObject* piece = game.board.GetPieceAt(game.board.IndexOf(x, y));
      rows += piece ? (piece->accepted ? 'a' : static_cast<char>('0' + piece->pieceKind)) : '.';
    }
    rows += '/';
  }
  return rows;
}

// The demo's tutorial page for the classic mode, open over the window (its
// OK at (512, 456)).
bool TutorialShown() {
  CBaseGui* tutorial = GetGuiManager().FindControl(2, "tutorial_splash");
  return tutorial && tutorial->IsVisible() && !ModalDialogList.empty();
}

bool Resting(CMatch3Mini& game) {
  if (game.introRunning || game.startState != M3S_PLAYING || game.boardState != M3B_IDLE || game.piecesMoving)
    return false;
  for (int cell = 0; cell < game.board.CellCount(); ++cell) {
    const CMatch3WorldObject* piece = game.board.GetPieceAt(cell);
    if (!piece || piece->accepted) return false;
  }
  return !game.FindMatches();
}

class SmallMatch3Window : public test::RoomDriverTest {};

// The first steps of a run with the board: the mode's tutorial page is
// answered with its OK, and at step 0 the book is clicked (step 1 next).
// True when the frame's input is given (the steps go on next frame), with
// *ended set when the room has no book.
bool TutorialOrBook(int* step, bool* ended) {
  int x = 0, y = 0;
  if (TutorialShown()) {
    Click(512, 456, "tutorial OK", 10);
    return true;
  }
  if (*step != 0) return false;
  if (!ObjectPoint(CurrentGame, "book", &x, &y)) {
    *ended = true;
    return true;
  }
  Click(x, y, "book", 0);
  *step = 1;
  return true;
}


TEST_F(SmallMatch3Window, TheBookOpensTheSmallBoardWhoseGoalClosesTheWindow) {
  GetProfileManager().Clear();
  struct {
    int step = 0;
    int waits = 0;
    bool seen = false;
    bool sweptIn = false;
    bool settled = false;
    bool solvedSeen = false;
    bool closed = false;
    int swaps = 0;
    int tutorials = 0;
    int restarts = 0, stuckFrames = 0;
    bool buttonsLeft = true;
    int target = -1;
    int scoreStart = 0;
    int redFound = 0, blueFound = 0;
  } s;
  const auto centre = [](const CMatch3Mini* game, int cell, int* x, int* y) {
    engVector c;
    game->board.GetCellCentre(cell, &c);
    *x = static_cast<int>(c.x);
    *y = static_cast<int>(c.y);
  };
  gRun.steps = [&]() -> bool {
    auto* game = dynamic_cast<CMatch3Mini*>(MiniWindowGame);
    int x = 0, y = 0;
    // The goal may come in a frame the steps below spend waiting on a click.
    if (game && s.step > 0) {
      s.redFound = game->findCounters["m3_red"].first;
      s.blueFound = game->findCounters["m3_blue"].first;
      if (game->IsGoalReached()) {
        s.solvedSeen = true;
        s.step = 3;
      }
    }
    switch (s.step) {
      case 0:  // the book opens the board
        if (!ObjectPoint(CurrentGame, "book", &x, &y)) return true;
        s.scoreStart = LevelScore;
        Click(x, y, "book", 0);
        s.step = 1;
        return false;
      case 1: {
        if (!game) {
          if (MiniWindowActive) return false;
          if (++s.waits <= 100) return false;
          gRun.log += "the window closed; controller state " + std::to_string(ControllerState) + "; ";
          return true;
        }
        if (!s.seen) {
          s.seen = true;
          // Every piece starts outside the screen's corner of its quarter.
          s.sweptIn = true;
          for (int cell = 0; cell < game->board.CellCount(); ++cell)
            if (const CMatch3WorldObject* piece = game->board.GetPieceAt(cell))
              s.sweptIn = s.sweptIn && (piece->position.x < 0 || piece->position.x > 1024) &&
                          (piece->position.y < 0 || piece->position.y > 768);
        }
        // The mode's tutorial page: its OK.
        if (TutorialShown()) {
          Click(512, 456, "tutorial OK", 10);
          ++s.tutorials;
          return s.tutorials > 3;
        }
        if (!Resting(*game)) {
          if (++s.waits <= 2000) return false;
          gRun.log += "never at rest: board state " + std::to_string(game->boardState) + ", start state " +
                      std::to_string(game->startState) + ", " + std::to_string(ModalDialogList.size()) +
                      " dialogs open; ";
          gRun.log += BoardRows(*game);
          return true;
        }
        s.waits = 0;
        if (!s.settled) {
          s.settled = true;
          for (int cell = 0; cell < game->board.CellCount(); ++cell) {
            engVector c;
            game->board.GetCellCentre(cell, &c);
            s.settled = s.settled && game->board.GetPieceAt(cell)->position == c;
          }
        }
        int a = -1, b = -1;
        if (!FindSwap(*game, &a, &b)) {
          // A stuck board offers a new one at once: its button takes it.
          CBaseGui* restart = GetGuiManager().FindControl(2, "restart_splash");
          if (restart && restart->IsVisible()) {
            Click(512, 446, "restart", 10);
            s.settled = false;
            return ++s.restarts > 5;
          }
          return ++s.stuckFrames > 120;
        }
        centre(game, a, &x, &y);
        Click(x, y, "piece", 2);
        s.target = b;
        s.step = 2;
        return false;
      }
      case 2:
        if (!game) {
          gRun.log += "no window game at the swap: window " + std::to_string(MiniWindowActive) + ", state " +
                      std::to_string(ControllerState) + "; ";
          return true;
        }
        centre(game, s.target, &x, &y);
        Click(x, y, "swap", 20);
        ++s.swaps;
        s.step = 1;
        return s.swaps > 60;
      case 3:  // the window closes on the solved game
        if (MiniWindowActive || ControllerState != STATE_PLAYING) return ++s.waits > 600;
        s.closed = true;
        if (CBaseGui* group = GetGuiManager().FindControl(2, "group_btn")) s.buttonsLeft = group->IsVisible();
        return true;
      default:
        return true;
    }
  };
  Play("novfs", 9000);
  ASSERT_TRUE(gRun.inRoom) << gRun.log;
  ASSERT_TRUE(s.seen) << "the book opens the small match-three in the window; " << gRun.log;
  EXPECT_TRUE(s.sweptIn);
  EXPECT_TRUE(s.settled) << "the pieces come to their cells";
  EXPECT_TRUE(s.solvedSeen) << s.swaps << " swaps; " << gRun.log;
  EXPECT_GE(s.redFound, 6);
  EXPECT_GE(s.blueFound, 6);
  EXPECT_TRUE(s.closed) << gRun.log;
  EXPECT_FALSE(s.buttonsLeft) << "the mode buttons go with the board";
  EXPECT_EQ(gRun.solvedEvents, 1) << "game event {1, 15}";
  EXPECT_GT(LevelScore, s.scoreStart);
}

// The kinds of the small board, row after row ('.' for an empty cell).
std::vector<int> MiniKinds(const CMatch3Mini& game) {
  std::vector<int> kinds;
  for (int cell = 0; cell < game.board.CellCount(); ++cell) {
    const CMatch3WorldObject* piece = game.board.GetPieceAt(cell);
    kinds.push_back(piece ? piece->pieceKind : -1);
  }
  return kinds;
}

// Whether a line of the kinds (width w) holds m equal pieces in a row.
bool HoldsRun(const std::vector<int>& kinds, int w, int m) {
  const int h = static_cast<int>(kinds.size()) / w;
  for (int cell = 0; cell < w * h; ++cell)
    for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
      int run = 1;
      const int x = cell % w, y = cell / w;
      while (x + run * dx < w && y + run * dy < h && kinds[cell] >= 0 &&
             kinds[static_cast<size_t>(cell + run * (dx + dy * w))] == kinds[static_cast<size_t>(cell)])
        ++run;
      if (run >= m) return true;
    }
  return false;
}

// On Normal a run must be four long: the board says so above itself as it
// opens in the window, on a plate of its own, and each of the five mode
// buttons down the left edge has its name beside it. A click on a slot the board
// shows beside it (a counter's) keeps the window open; a power-up the board
// gave is taken from its slot of the strip and used on the board with two
// clicks; and a board left without a run of four to make is offered anew
// after a quiet spell, its button deals a new board with a move of four.
TEST_F(SmallMatch3Window, OnNormalTheBoardTellsItsRunLengthKeepsItsSlotsAndIsDealtAgainWhenStuck) {
  GetProfileManager().Clear();
  DifficultySteps normal;
  normal.difficulty = 1;
  gRun.beforePlay = [&] { return normal(); };
  // No swap of these makes a run of three, let alone four.
  const std::vector<std::string> stuck = {"012301", "230123", "012301", "230123", "012301", "230123"};
  struct {
    int step = 0, waits = 0;
    std::wstring caption;
    int ink = -1, boardTop = -1, captionBottom = -1, runLength = -1;
    std::string unnamedModes = "unread";
    bool keptOpen = false, carried = false, bombSpent = false, openAfterBomb = false, offered = false;
    int scoreBefore = -1, scoreAfter = -1, dropCell = -1;
    std::vector<int> stuckKinds, dealt;
  } s;
  gRun.drawNow = ScreenReadPending;
  gRun.steps = [&]() -> bool {
    auto* game = dynamic_cast<CMatch3Mini*>(MiniWindowGame);
    bool ended = false;
    if (TutorialOrBook(&s.step, &ended)) return ended;
    int x = 0, y = 0;
    engVector at;
    switch (s.step) {
      case 1: {  // the board at rest in its window: what its caption shows
        if (!game || !Resting(*game) || GameFadeAlpha < 255.0f) return ++s.waits > 2000;
        CBaseGui* caption = GetGuiManager().FindControl(CGameController::kPlayPage, "match3_run_text");
        if (!caption) return true;
        engVector top;
        game->board.GetCellPosition(0, false, &top);
        s.boardTop = static_cast<int>(top.y);
        s.runLength = game->MinRunLength();
        gScreenRead = [&s, caption] {
          s.caption = TextOf(caption);
          const int cx = static_cast<int>(caption->lastDrawnX), cy = static_cast<int>(caption->lastDrawnY);
          s.captionBottom = cy + caption->size.height;
          s.ink = InkPixelsIn(cx, cy, caption->size.width, caption->size.height);
          s.unnamedModes.clear();
          for (const char* mode : {"classic_btn", "group_btn", "spend_btn", "stretch_btn", "gun_btn"}) {
            CBaseGui* box = GetGuiManager().FindControl(CGameController::kPlayPage, mode);
            if (!IsShown(box)) continue;
            // Right of the box, on its row.
            if (InkPixelsIn(static_cast<int>(box->x) + box->size.width + 4, static_cast<int>(box->y), 90,
                            box->size.height) < 30)
              s.unnamedModes += std::string(mode) + " ";
          }
        };
        s.step = 2;
        return false;
      }
      case 2:  // the first counter's slot, right of the board
        if (ScreenReadPending()) return false;
        if (!game || game->description.find_counters_interface_pos.empty()) return true;
        at = game->description.find_counters_interface_pos.front().position;
        Click(static_cast<int>(at.x), static_cast<int>(at.y), "counter slot", 30);
        s.step = 3;
        return false;
      case 3:  // a power-up the board gives, as its hidden bonuses give one
        if (!game || !MiniWindowActive) return true;
        s.keptOpen = true;
        at = engVector(512, 384);
        AddObjectToInventory("bomb", game, &at, 0, false, nullptr, 0, false, true);
        s.waits = 0;
        s.step = 4;
        return false;
      case 4:  // taken from its slot of the strip
        if (!game || !Resting(*game) || !StripItemPoint("bomb", &x, &y)) return ++s.waits > 400;
        s.scoreBefore = game->gameScore;
        Click(x, y, "bomb from its slot", 6);
        s.step = 5;
        return false;
      case 5: {  // carried to the corner cell, then let go there
        CMultiElement* strip = CMultiElement::GetInventoryWidget();
        if (!game || !strip || strip->GetDragState() != DRAG_CARRIED) return true;
        s.carried = true;
        s.dropCell = game->board.IndexOf(0, 0);
        game->board.GetCellCentre(s.dropCell, &at);
        PushMouseMotion(static_cast<int>(at.x), static_cast<int>(at.y));
        Wait(4);
        s.step = 6;
        return false;
      }
      case 6:
        if (!game) return true;
        game->board.GetCellCentre(s.dropCell, &at);
        Click(static_cast<int>(at.x), static_cast<int>(at.y), "bomb on the board", 10);
        s.waits = 0;
        s.step = 7;
        return false;
      case 7: {  // the board left without a move
        if (!game || !Resting(*game)) return ++s.waits > 1000;
        s.openAfterBomb = MiniWindowActive;
        s.scoreAfter = game->gameScore;
        CMultiElement* strip = CMultiElement::GetInventoryWidget();
        s.bombSpent = strip && strip->IndexOfItem("bomb") < 0;
        for (int cell = 0; cell < game->board.CellCount(); ++cell) {
          if (CMatch3WorldObject* piece = game->board.GetPieceAt(cell)) {
            game->board.SetPiece(cell, nullptr);
            gWorldObjectRegistry.RemoveObject(piece, true);
          }
          const char kind = stuck[static_cast<size_t>(cell / 6)][static_cast<size_t>(cell % 6)];
          game->SpawnPiece(cell, game->description.random_objects[static_cast<size_t>(kind - '0')].c_str());
        }
        s.stuckKinds = MiniKinds(*game);
        s.waits = 0;
        s.step = 8;
        return false;
      }
      case 8: {  // after the quiet spell the offer of a new board, taken
        CBaseGui* offer = GetGuiManager().FindControl(CGameController::kPlayPage, "restart_splash");
        if (!game || !offer || !offer->IsVisible()) return ++s.waits > 800;
        s.offered = true;
        Click(512, 446, "new board", 10);
        s.waits = 0;
        s.step = 9;
        return false;
      }
      case 9:
        if (!game || !Resting(*game) || MiniKinds(*game) == s.stuckKinds) return ++s.waits > 2000;
        s.dealt = MiniKinds(*game);
        return true;
      default:
        return !ScreenReadPending();
    }
  };
  Play("novfs", 6000, ReadingRender);
  ASSERT_TRUE(gRun.inRoom) << gRun.log;
  ASSERT_GE(s.step, 2) << gRun.log;
  const CProfile* profile = GetProfileManager().GetCurrentProfile();
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->options.difficulty, 1u);
  EXPECT_EQ(s.runLength, 4);
  EXPECT_NE(s.caption.find(L"4"), std::wstring::npos) << "the caption tells the run of four";
  EXPECT_GT(s.ink, 150) << "its letters stand out on its plate";
  EXPECT_LE(s.captionBottom, s.boardTop) << "above the board";
  EXPECT_EQ(s.unnamedModes, "") << "each mode button is named beside it";

  EXPECT_TRUE(s.keptOpen) << "a click on the board's slot is no click outside the window; " << gRun.log;
  ASSERT_TRUE(s.carried) << "a click on its slot of the strip takes the power-up; " << gRun.log;
  EXPECT_TRUE(s.openAfterBomb);
  EXPECT_TRUE(s.bombSpent) << gRun.log;
  EXPECT_GT(s.scoreAfter, s.scoreBefore) << "the pieces round the corner are gone";
  ASSERT_TRUE(s.offered) << "a board without a move of four offers a new one; " << gRun.log;
  ASSERT_EQ(s.dealt.size(), 36u) << gRun.log;
  EXPECT_EQ(std::count(s.dealt.begin(), s.dealt.end(), -1), 0) << "every cell has a piece";
  EXPECT_FALSE(HoldsRun(s.dealt, 6, 4)) << "no run of four at once";
  int a = -1, b = -1;
  EXPECT_TRUE(test::board::FindRunSwap(s.dealt, 6, 4, &a, &b)) << "a swap makes a run of four";
}

// Closed by a click outside it before any swap and opened again by the book,
// the window shows the same pieces on the same cells. The play scene says a
// window is open exactly while the board is in it.
TEST_F(SmallMatch3Window, ClosedAndOpenedAgainTheBoardKeepsItsPieces) {
  GetProfileManager().Clear();
  struct {
    int step = 0;
    int waits = 0;
    std::string before, after;
    bool closed = false;
    bool sceneSaysOpen = false, sceneSaysOpenAfterClose = true;
  } s;
  const auto sceneSaysOpen = [] {
    CBaseScene* scene = GetSceneManager().GetCurrentScene();
    return scene && scene->IsMiniWindowActive();
  };
  gRun.steps = [&]() -> bool {
    auto* game = dynamic_cast<CMatch3Mini*>(MiniWindowGame);
    int x = 0, y = 0;
    if (TutorialShown()) {
      Click(512, 456, "tutorial OK", 10);
      return false;
    }
    switch (s.step) {
      case 0:
      case 3:  // the book
        if (MiniWindowActive) return ++s.waits > 200;
        if (!ObjectPoint(CurrentGame, "book", &x, &y)) return true;
        Click(x, y, "book", 0);
        ++s.step;
        return false;
      case 1:
      case 4:
        if (!game) {
          if (++s.waits <= 400) return false;
          gRun.log += "the window did not open; ";
          return true;
        }
        if (!Resting(*game)) {
          if (++s.waits <= 2000) return false;
          gRun.log += "never at rest: " + BoardRows(*game) + "; ";
          return true;
        }
        s.waits = 0;
        if (s.step == 4) {
          s.after = BoardRows(*game);
          return true;
        }
        s.before = BoardRows(*game);
        s.sceneSaysOpen = sceneSaysOpen();
        Click(40, 740, "outside the window", 30);
        s.step = 2;
        return false;
      case 2:
        if (MiniWindowActive) return ++s.waits > 200;
        s.closed = true;
        s.sceneSaysOpenAfterClose = sceneSaysOpen();
        s.waits = 0;
        s.step = 3;
        return false;
      default:
        return true;
    }
  };
  Play("novfs", 4000);
  ASSERT_TRUE(gRun.inRoom) << gRun.log;
  ASSERT_TRUE(s.closed) << gRun.log;
  ASSERT_FALSE(s.before.empty());
  EXPECT_EQ(s.after, s.before) << gRun.log;
  EXPECT_TRUE(s.sceneSaysOpen) << "the play scene hears of the open window";
  EXPECT_FALSE(s.sceneSaysOpenAfterClose);
}

// The text a window game keeps in the progress for its board.
std::string BoardText(CBaseGame& game) {
  TLocationProgress record;
  game.SaveToRecord(&record);
  if (!record.sceneStateCopy.empty()) return record.sceneStateCopy;
  if (!record.sceneState.empty()) return record.sceneState;
  return record.topState;
}

// Left for the main menu through the pause menu with the board open and one
// swap made, the level's save on disk holds the board as it was left, not as
// it was when the window opened: the window games are stored before the save
// is written.
TEST_F(SmallMatch3Window, LeavingForTheMenuWithTheBoardOpenKeepsItsMovesInTheSave) {
  GetProfileManager().Clear();
  struct {
    int step = 0;
    int waits = 0;
    int target = -1;
    int game = -1, subLocation = -1;
    std::string opened, left_;
    bool swapped = false, left = false, inMenu = false;
  } s;
  gRun.steps = [&]() -> bool {
    auto* game = dynamic_cast<CMatch3Mini*>(MiniWindowGame);
    bool ended = false;
    if (TutorialOrBook(&s.step, &ended)) return ended;
    switch (s.step) {
      case 1: {  // one swap on the board at rest
        if (!game || !Resting(*game)) return ++s.waits > 2000;
        s.waits = 0;
        int a = -1, b = -1;
        if (!FindSwap(*game, &a, &b)) return true;
        s.opened = BoardText(*game);
        engVector c;
        game->board.GetCellCentre(a, &c);
        Click(static_cast<int>(c.x), static_cast<int>(c.y), "piece", 2);
        s.target = b;
        s.step = 2;
        return false;
      }
      case 2: {
        if (!game) return true;
        engVector c;
        game->board.GetCellCentre(s.target, &c);
        Click(static_cast<int>(c.x), static_cast<int>(c.y), "swap", 20);
        s.step = 3;
        return false;
      }
      case 3:  // the pause menu over the open window
        if (!game || !Resting(*game)) return ++s.waits > 2000;
        s.swapped = true;
        s.left_ = BoardText(*game);
        s.game = game->desc ? game->desc->n : -1;
        s.subLocation = CurrentSubLocation;
        if (CBaseGui* hud = GetGuiManager().FindControl(2, "right_menu");
            !hud || !ClickControl(hud->FindChild("ButtonMenu"), "menu", 20)) {
          gRun.log += "no menu button; ";
          return true;
        }
        s.step = 4;
        return false;
      case 4: {  // its way to the main menu
        auto* menu = dynamic_cast<CXDialog*>(GetGuiManager().FindControl(2, "menu_dialog"));
        if (!menu || !menu->IsEnabled()) return ++s.waits > 200;
        if (!ClickControl(menu->FindChild("button_menu"), "main menu", 0)) {
          gRun.log += "no main menu button; ";
          return true;
        }
        s.left = true;
        s.step = 5;
        return false;
      }
      default:
        return ++s.waits > 400;
    }
  };
  gRun.afterFrame = [&] {
    if (s.left && GetSceneManager().GetCurrentType() == SCENE_MAIN_MENU) {
      s.inMenu = true;
      gRun.done = true;
    }
  };
  Play("novfs", 5000);
  ASSERT_TRUE(gRun.inRoom) << gRun.log;
  ASSERT_TRUE(s.swapped) << gRun.log;
  ASSERT_TRUE(s.inMenu) << gRun.log;
  CProfile* profile = GetProfileManager().GetCurrentProfile();
  ASSERT_NE(profile, nullptr);
  std::ifstream file(profile->SaveFilePath(), std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  CGameProgress saved;
  std::string why;
  ASSERT_TRUE(DecodeSavedGame(bytes, &saved, &why)) << why;
  const TLocationProgress* entry = saved.FindLocationProgress(s.subLocation);
  ASSERT_NE(entry, nullptr);
  const auto first = entry->gameStates.find(s.game);
  ASSERT_NE(first, entry->gameStates.end()) << "the board's text is in the save on disk";
  ASSERT_NE(s.left_, s.opened) << "the swap changed the board";
  EXPECT_EQ(first->second, s.left_) << "the board as it was left";
}

}  // namespace
