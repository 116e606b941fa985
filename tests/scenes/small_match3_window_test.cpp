// The small match-three game in the mini window of the real game: a copy of
// the demo tree, headless on the fake clock, every input a pushed window
// event. The room is reached from the menu as a player reaches it; the book
// opens the small board, whose pieces sweep in from the screen's corners;
// swaps by two clicks each clear pieces until the find counters are full,
// and the window closes with the game solved. Closed midway and opened
// again, the window shows the board it had.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/eng.h"
#include "gui/gui_manager.h"
#include "gui/xdialog.h"
#include "match3/match3_mini.h"
#include "play/game_controller.h"
#include "play/hint_behavior.h"
#include "play/location_loader.h"
#include "profiles/profile.h"
#include "scenes/app_shell.h"
#include "scenes/authorize_scene.h"
#include "scenes/engine_callbacks.h"
#include "scenes/scene_manager.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "tests/scenes/demo_copy_fixture.h"
#include "tests/support/engine_access.h"
#include "world/base_game.h"
#include "world/play_services.h"
#include "world/world_object.h"
#include "world/world_registry.h"

namespace {

constexpr int kFrameMs = 50;
// The demo pages' buttons in window coordinates: a logo, the first start's
// name OK, the menu's Play and the global map's OK.
constexpr int kLogoX = 500, kLogoY = 300;
constexpr int kNameOkX = 426, kNameOkY = 445;
constexpr int kPlayX = 512, kPlayY = 446;
constexpr int kMapOkX = 512, kMapOkY = 446;
// The run: the lead-in into the room, then the test's own steps, one call
// per free frame, until they answer true.
struct PlayRun {
  test::FakeClock* clock = nullptr;
  int frames = 0;
  int lastFrame = 0;
  int clickFrame = -1;
  int x = 0, y = 0;
  int waitUntil = 0;
  std::string log;
  int logoClicks = 0;
  bool nameSeen = false, playPressed = false, playClicked = false, mapPressed = false, mapClicked = false;
  bool inRoom = false;
  bool done = false;
  int solvedEvents = 0;
  std::function<bool()> steps;
};
PlayRun gRun;

void CountSolved(void*, void*) { ++gRun.solvedEvents; }

void StepClick() {
  const int at = gRun.frames - gRun.clickFrame;
  if (at == 0) {
    test::PushMouseMotion(gRun.x, gRun.y);
  } else if (at == 1) {
    test::PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, gRun.x, gRun.y);
  } else if (at == 3) {
    test::PushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, gRun.x, gRun.y);
    gRun.clickFrame = -1;
  }
}

// A click (motion, press, release two frames later), then `wait` frames.
void Click(int x, int y, const std::string& what, int wait) {
  gRun.clickFrame = gRun.frames;
  gRun.x = x;
  gRun.y = y;
  gRun.waitUntil = gRun.frames + 4 + wait;
  gRun.log += std::to_string(gRun.frames) + " " + what + " (" + std::to_string(x) + "," + std::to_string(y) + "); ";
  StepClick();
}

void Wait(int frames) { gRun.waitUntil = gRun.frames + frames; }

// A point where an object of that type of the game covers the scene.
bool ObjectPoint(CBaseGame* game, const std::string& type, int* x, int* y) {
  for (int py = 8; py < 760; py += 6)
    for (int px = 8; px < 1020; px += 6) {
      CWorldObject* object =
          gWorldObjectRegistry.FindObjectAtPoint(static_cast<float>(px), static_cast<float>(py), game, false);
      if (object && object->GetDesc() && object->GetDesc()->type == type) {
        *x = px;
        *y = py;
        return true;
      }
    }
  return false;
}

// The menu, the map and the room's fade; true once the room takes clicks.
bool LeadIn() {
  CSceneManager& scenes = GetSceneManager();
  const SceneType type = scenes.GetCurrentType();
  if (type == SCENE_SPLASH) {
    if (gRun.frames % 20 == 0 && gRun.logoClicks < 3) {
      ++gRun.logoClicks;
      Click(kLogoX, kLogoY, "logo", 0);
    }
    return false;
  }
  if (type == SCENE_MAIN_MENU) {
    auto* name = dynamic_cast<CXDialog*>(GetGuiManager().FindControl(1, "new_profile_dialog"));
    if (name && name->IsEnabled()) {
      if (!gRun.nameSeen) {
        gRun.nameSeen = true;
        Wait(30);
      } else {
        Click(kNameOkX, kNameOkY, "name OK", 0);
      }
      return false;
    }
    auto* menu = dynamic_cast<CAuthorizeScene*>(scenes.GetCurrentScene());
    if (!gRun.playPressed && menu && menu->GetState() == CAuthorizeScene::kMenuState) {
      gRun.playPressed = true;
      Wait(30);
    } else if (gRun.playPressed && !gRun.playClicked) {
      gRun.playClicked = true;
      Click(kPlayX, kPlayY, "Play", 0);
    }
    return false;
  }
  if (type != SCENE_PLAY || !LoadingFinished) return false;
  auto* map = dynamic_cast<CXDialog*>(GetGuiManager().FindControl(2, "global_map_dialog"));
  if (!gRun.mapPressed) {
    if (map && map->IsEnabled()) {
      gRun.mapPressed = true;
      Wait(30);
    }
    return false;
  }
  if (map && map->IsEnabled()) {
    if (!gRun.mapClicked) {
      gRun.mapClicked = true;
      Click(kMapOkX, kMapOkY, "map OK", 0);
    }
    return false;
  }
  if (!CurrentGame || CurrentSubLocation != 0) return false;
  gRun.inRoom = true;
  gEventDispatcher.Subscribe(EVENT_KIND_GAME, GAME_MINIGAME_SOLVED, kNoSenderObject, &gRun, &CountSolved, false);
  Wait(30);  // the room fades in
  return false;
}

// The object the tutorial's hint asks for while its window shows; empty
// when it asks for none (other objects take no click meanwhile).
std::string AskedByTutorial() {
  const TStepHint* step = gHintBehavior.GetCurrentStep();
  if (!step || !step->hintShown || step->closeKind != ET_FIND_OBJ) return {};
  return step->param2;
}

void Drive() {
  if (gRun.clickFrame != -1) {
    StepClick();
    return;
  }
  if (gRun.frames < gRun.waitUntil) return;
  if (!gRun.inRoom) {
    LeadIn();
    return;
  }
  if (ControllerState != STATE_PLAYING && !MiniWindowActive) return;
  if (!MiniWindowActive) {
    const std::string asked = AskedByTutorial();
    int x = 0, y = 0;
    if (!asked.empty() && ObjectPoint(CurrentGame, asked, &x, &y)) {
      Click(x, y, asked, 40);
      return;
    }
  }
  if (gRun.steps && gRun.steps()) gRun.done = true;
}

bool DrivenFrame() {
  gRun.clock->now += kFrameMs;
  ++gRun.frames;
  Drive();
  const bool end = FrameFunc();
  return end || gRun.done || gRun.frames >= gRun.lastFrame;
}


// A neighbour swap of the small board that makes a run of three.
bool FindSwap(const CMatch3Mini& game, int* a, int* b) {
  const CMatch3Board& board = game.board;
  auto kindAt = [&](int x, int y, int first, int second) {
    int cell = board.IndexOf(x, y);
    if (cell < 0) return -1;
    cell = cell == first ? second : cell == second ? first : cell;
    const CMatch3WorldObject* piece = board.GetPieceAt(cell);
    return piece ? piece->pieceKind : -1;
  };
  for (int y = 0; y < board.height; ++y)
    for (int x = 0; x < board.width; ++x)
      for (auto [dx, dy] : {std::pair{1, 0}, {0, 1}}) {
        const int from = board.IndexOf(x, y), to = board.IndexOf(x + dx, y + dy);
        if (to < 0 || !board.GetPieceAt(from) || !board.GetPieceAt(to)) continue;
        for (int cell : {from, to}) {
          const int cx = cell % board.width, cy = cell / board.width;
          const int kind = kindAt(cx, cy, from, to);
          for (auto [sx, sy] : {std::pair{1, 0}, {0, 1}}) {
            int n = 1;
            for (int s = 1; kindAt(cx + s * sx, cy + s * sy, from, to) == kind; ++s) ++n;
            for (int s = 1; kindAt(cx - s * sx, cy - s * sy, from, to) == kind; ++s) ++n;
            if (kind >= 0 && n >= 3) {
              *a = from;
              *b = to;
              return true;
            }
          }
        }
      }
  return false;
}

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

class SmallMatch3Window : public test::DemoCopyTest {
 protected:
  void Play(const char* args, int frames, bool (*render)() = nullptr) {
    ASSERT_EQ(AppInit(args), 0);
    gRun.clock = &clock;
    gRun.lastFrame = frames;
    ENG* eng = Shell().engine;
    ASSERT_NE(eng, nullptr);
    eng->System_SetStateFunc(FUNC_FRAME, DrivenFrame);
    if (render) eng->System_SetStateFunc(FUNC_RENDER, render);
    AppRun();
    EXPECT_FALSE(Shell().runFailed);
    gEventDispatcher.RemoveOwner(&gRun);
  }
  void TearDown() override {
    AppShutdown();
    gRun = PlayRun{};
    DemoCopyTest::TearDown();
  }
};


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

// Closed by a click outside it before any swap and opened again by the book,
// the window shows the same pieces on the same cells.
TEST_F(SmallMatch3Window, ClosedAndOpenedAgainTheBoardKeepsItsPieces) {
  GetProfileManager().Clear();
  struct {
    int step = 0;
    int waits = 0;
    std::string before, after;
    bool closed = false;
  } s;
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
        Click(40, 740, "outside the window", 30);
        s.step = 2;
        return false;
      case 2:
        if (MiniWindowActive) return ++s.waits > 200;
        s.closed = true;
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
}

}  // namespace
