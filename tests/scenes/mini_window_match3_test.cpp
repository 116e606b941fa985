// The demo's features board (game 35) in the mini window of the real game,
// headless on the fake clock: opened as the testers' list opens it, its mode
// buttons shown on the play page; a click on another mode's button lays a
// new board in that mode; closed midway and opened again, the board comes
// back as it was left.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/eng.h"
#include "gui/base_gui.h"
#include "gui/check_box.h"
#include "gui/gui_manager.h"
#include "gui/text.h"
#include "gui/xdialog.h"
#include "match3/match3.h"
#include "play/game_controller.h"
#include "play/hint_behavior.h"
#include "play/location_loader.h"
#include "profiles/profile.h"
#include "scenes/app_shell.h"
#include "scenes/authorize_scene.h"
#include "scenes/engine_callbacks.h"
#include "scenes/scene_manager.h"
#include "services/dev_flags.h"
#include "services/play_hooks.h"
#include "tests/scenes/room_driver.h"
#include "tests/support/engine_access.h"
#include "world/play_services.h"
#include "world/world_registry.h"

namespace {

using namespace test;

CMatch3* Board() { return MiniWindowActive ? dynamic_cast<CMatch3*>(MiniWindowGame) : nullptr; }

// The kinds of the board, row after row ('.' for an empty cell).
std::string Kinds(const CMatch3* game) {
  std::string kinds;
  for (int cell = 0; cell < game->board.CellCount(); ++cell) {
    const CMatch3WorldObject* piece = game->board.GetPieceAt(cell);
    kinds += piece ? static_cast<char>('a' + piece->pieceKind) : '.';
  }
  return kinds;
}

// Opens game 35 in the window as the testers' list does.
bool OpenFeatures() {
  const TSubGameDesc* entry = nullptr;
  for (const TGame& game : CurrentLocation.Location[0].Games)
    for (const TSubGameDesc& each : game.subgames)
      if (each.game == 35 && !entry) entry = &each;
  if (!entry) return false;
  PlayServices().OpenMiniGameWindow(35, entry, false);
  return true;
}

class MiniWindowMatch3 : public test::RoomDriverTest {};

TEST_F(MiniWindowMatch3, TheButtonsSwitchTheModeAndAReopenedBoardIsAsItWasLeft) {
  GetProfileManager().Clear();
  struct {
    int step = 0, waits = 0;
    int firstMode = -1, clicksShown = -1;
    bool buttonsShown = false, stretchDisabled = false;
    int switchedTo = -1;
    std::string left, back;
    int backMode = -1;
    bool restored = false;
  } s;
  const auto settled = [](const CMatch3* game) {
    return game && game->phase == M3_PHASE_PLAY && game->inputState == 0 && game->cascadeState == 0 &&
           !game->piecesMoving;
  };
  gRun.steps = [&]() -> bool {
    CMatch3* game = Board();
    switch (s.step) {
      case 0:
        if (!CurrentGame || MiniWindowActive || ControllerState != STATE_PLAYING) return ++s.waits > 400;
        if (!OpenFeatures()) return true;
        s.waits = 0;
        s.step = 1;
        Wait(10);
        return false;
      case 1: {
        if (!settled(game)) return ++s.waits > 400;
        s.waits = 0;
        s.firstMode = game->playMode;
        CBaseGui* group = GetGuiManager().FindControl(2, "group_btn");
        CBaseGui* stretch = GetGuiManager().FindControl(2, "stretch_btn");
        // Shown, enabled and faded in with the window (not left transparent).
        s.buttonsShown = group && group->IsVisible() && group->IsEnabled() && group->alpha == 255;
        s.stretchDisabled = stretch && !stretch->IsEnabled();
        if (auto* text = dynamic_cast<CText*>(GetGuiManager().FindControl(2, "clicks_text")); text && text->IsVisible())
          s.clicksShown = std::stoi(text->GetTextW().empty() ? std::wstring(L"-1") : text->GetTextW());
        // The mode button other than the current one, clicked on the page.
        const char* other = game->playMode == M3_MODE_GROUP ? "spend_btn" : "group_btn";
        CBaseGui* button = GetGuiManager().FindControl(2, other);
        if (!button) return true;
        s.switchedTo = game->playMode == M3_MODE_GROUP ? M3_MODE_SPEND : M3_MODE_GROUP;
        const engVector at = button->GetScreenPosition(true);
        Click(static_cast<int>(at.x) + 14, static_cast<int>(at.y) + 14, other, 10);
        s.step = 2;
        return false;
      }
      case 2:
        if (!game || game->playMode != s.switchedTo || !settled(game)) return ++s.waits > 600;
        s.waits = 0;
        s.left = Kinds(game);
        CGameController::RequestMiniWindowClose(nullptr, GetGameController());
        s.step = 3;
        return false;
      case 3:
        if (MiniWindowActive) return ++s.waits > 200;
        s.waits = 0;
        Wait(10);
        s.step = 4;
        return false;
      case 4:
        if (ControllerState != STATE_PLAYING) return ++s.waits > 400;
        if (!OpenFeatures()) return true;
        s.step = 5;
        Wait(10);
        return false;
      case 5:
        if (!settled(game)) return ++s.waits > 400;
        s.back = Kinds(game);
        s.backMode = game->playMode;
        s.restored = game->restored;
        return true;
      default:
        return true;
    }
  };
  Play("novfs cheats_on", 6000);

  ASSERT_TRUE(gRun.inRoom) << gRun.log;
  EXPECT_NE(s.firstMode, M3_MODE_STRETCH) << "skipped by the game's parameters";
  EXPECT_NE(s.firstMode, -1) << gRun.log;
  EXPECT_TRUE(s.buttonsShown);
  EXPECT_TRUE(s.stretchDisabled);
  EXPECT_EQ(s.clicksShown, 40);
  ASSERT_EQ(s.step, 5) << gRun.log;
  EXPECT_EQ(s.backMode, s.switchedTo) << "the profile keeps the mode";
  EXPECT_TRUE(s.restored);
  EXPECT_EQ(s.back, s.left) << "the board as it was left";
  EXPECT_EQ(std::count(s.left.begin(), s.left.end(), '.'), 1) << "only the divider holds no piece";
}

}  // namespace
