// The picture helper of the demo's second sub-location in the real game: a
// copy of the demo tree, headless on the fake clock, every pointer input a
// pushed window event. The player comes in from the menu, the level moves
// on to sub-location 1, its helper opens in the mini window by the
// head-up panel's helper button; four pieces clicked onto the picture find one
// listed object of the scene; the panel's button goes back to the scene,
// where one more object is found by a click, and the helper opened again by
// its button keeps its pieces and shows the four earned by that find in place.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <set>
#include <string>

#include "engine/core/eng.h"
#include "gui/gui_manager.h"
#include "gui/xdialog.h"
#include "match3/helper_puzzle.h"
#include "play/game_controller.h"
#include "profiles/profile.h"
#include "scenes/app_shell.h"
#include "scenes/authorize_scene.h"
#include "scenes/engine_callbacks.h"
#include "scenes/scene_manager.h"
#include "services/game_context.h"
#include "services/play_hooks.h"
#include "tests/scenes/layout_rules.h"
#include "tests/scenes/room_driver.h"
#include "world/base_game.h"
#include "world/world_object.h"
#include "world/world_registry.h"

namespace {

using namespace test;

int FoundTotal(const CBaseGame* game) {
  return std::accumulate(game->foundCounts.begin(), game->foundCounts.end(), 0,
                         [](int sum, const auto& e) { return sum + e.second; });
}

std::set<int> PlacedPieces(CHelperPuzzle* helper) {
  std::set<int> out;
  for (const TSpriteStates& piece : helper->Objects())
    if (piece.mutex == CHelperPuzzle::kPieceId && piece.position == piece.need_position) out.insert(piece.objectIndex);
  return out;
}

class HelperPuzzleScene : public test::RoomDriverTest {
 protected:
  // The room's tutorial is left alone: the finds counted are sub-location 1's.
  void SetUp() override {
    RoomDriverTest::SetUp();
    gRun.answerTutorial = false;
  }
};

TEST_F(HelperPuzzleScene, PlacedPiecesFindAListedObjectAndTheReopenedHelperShowsTheScenesFinds) {
  GetProfileManager().Clear();
  struct {
    int step = 0;
    int waits = 0;
    int pieces = 0;       // placed by the test in the first opening
    TSpriteStates* carried = nullptr;
    int foundAtOpen = -1;
    int foundAfterPieces = -1;
    int foundAfterClick = -1;
    bool firstOpened = false, closed = false, reopened = false;
    std::string overlaps;
    std::set<int> placedBeforeClose, placedAfterReopen;
    int placedCountAfterReopen = -1;
    int progressAfterReopen = -1;
  } s;
  const auto helper = [] { return dynamic_cast<CHelperPuzzle*>(MiniWindowGame); };
  gRun.steps = [&]() -> bool {
    CGameController* controller = GetGameController();
    if (!controller) return true;
    switch (s.step) {
      case 0:  // on to sub-location 1
        controller->SetTargetSubLocation(1);
        controller->MoveToSubLocation();
        gRun.log += "to sub-location 1; ";
        Wait(40);
        s.step = 1;
        return false;
      case 1:
        if (CurrentSubLocation != 1 || !CurrentGame || ControllerState != STATE_PLAYING) return ++s.waits > 200;
        s.foundAtOpen = FoundTotal(CurrentGame);
        if (!ClickControl(HudButton("ButtonSwitchToHelperGame"), "helper button", 30)) return ++s.waits > 200;
        s.step = 2;
        return false;
      case 2: {  // a piece from the strip's first cell...
        CHelperPuzzle* game = helper();
        if (!game) return true;
        s.firstOpened = true;
        if (s.pieces == 0) s.overlaps = ButtonsUnderOnePoint();
        if (s.pieces == 4) {
          s.foundAfterPieces = FoundTotal(CurrentGame);
          s.placedBeforeClose = PlacedPieces(game);
          if (!ClickControl(HudButton("ButtonSwitchToHiddenGame"), "back to the scene", 2)) return true;
          s.step = 4;
          s.waits = 0;
          return false;
        }
        if (game->slots.empty() || game->returningCount != 0) return ++s.waits > 400;
        s.carried = game->slots[0].piece;
        // The game's places are from its origin, the window's corner.
        const engVector at = game->desc.Puzzle.field_data.position + s.carried->position + engVector(30.0f, 30.0f);
        Click(static_cast<int>(at.x), static_cast<int>(at.y), "piece", 2);
        s.step = 3;
        return false;
      }
      case 3: {  // ...clicked down on its place in the picture
        CHelperPuzzle* game = helper();
        if (!game || game->held != s.carried) return true;
        const engVector at = game->desc.Puzzle.field_data.position + s.carried->need_position + engVector(30.0f, 30.0f);
        Click(static_cast<int>(at.x), static_cast<int>(at.y), "place", 10);
        ++s.pieces;
        s.step = 2;
        return false;
      }
      case 4:  // the window closes
        if (MiniWindowActive) return ++s.waits > 200;
        s.closed = true;
        s.step = 5;
        return false;
      case 5: {  // one more listed object found by a click in the scene
        int x = 0, y = 0;
        for (const char* type : {"vase", "book", "candle"})
          if (!CurrentGame->foundCounts.count(type) && ObjectPoint(CurrentGame, type, &x, &y)) {
            Click(x, y, type, 40);
            s.step = 6;
            return false;
          }
        return true;
      }
      case 6:
        s.foundAfterClick = FoundTotal(CurrentGame);
        if (!ClickControl(HudButton("ButtonSwitchToHelperGame"), "helper button", 30)) return ++s.waits > 200;
        s.step = 7;
        return false;
      case 7: {
        CHelperPuzzle* game = helper();
        if (!game) return true;
        s.reopened = true;
        s.placedAfterReopen = PlacedPieces(game);
        s.placedCountAfterReopen = game->placedCount;
        s.progressAfterReopen = game->rewardProgress;
        return true;
      }
      default:
        return true;
    }
  };
  Play("novfs", 3000);
  ASSERT_TRUE(gRun.inRoom) << gRun.log;
  ASSERT_TRUE(s.firstOpened) << "the helper opens in the window as its class; " << gRun.log;
  EXPECT_EQ(s.overlaps, "") << "no two buttons of the head-up display under one point while the helper runs";
  EXPECT_EQ(s.foundAtOpen, 0);
  ASSERT_EQ(s.pieces, 4) << gRun.log;
  EXPECT_EQ(s.placedBeforeClose.size(), 4u) << gRun.log;
  EXPECT_EQ(s.foundAfterPieces, 1) << "the fourth piece finds a listed object; " << gRun.log;
  ASSERT_TRUE(s.closed) << gRun.log;
  EXPECT_EQ(s.foundAfterClick, 2) << gRun.log;
  ASSERT_TRUE(s.reopened) << gRun.log;
  EXPECT_EQ(s.placedCountAfterReopen, 8) << "four kept and four for the find made in the scene";
  EXPECT_EQ(s.progressAfterReopen, 0);
  EXPECT_EQ(s.placedAfterReopen.size(), 8u);
  for (const int index : s.placedBeforeClose)
    EXPECT_EQ(s.placedAfterReopen.count(index), 1u) << "piece " << index << " stays in place";
}

}  // namespace
