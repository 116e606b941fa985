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
#include "tests/scenes/demo_copy_fixture.h"
#include "tests/support/engine_access.h"
#include "world/play_services.h"
#include "world/world_registry.h"

namespace {

constexpr int kFrameMs = 50;
constexpr int kLogoX = 500, kLogoY = 300;
constexpr int kNameOkX = 426, kNameOkY = 445;
constexpr int kPlayX = 512, kPlayY = 446;
constexpr int kMapOkX = 512, kMapOkY = 446;

struct DrivenRun {
  test::FakeClock* clock = nullptr;
  int frames = 0, lastFrame = 0, clickFrame = -1, x = 0, y = 0, waitUntil = 0, logoClicks = 0;
  std::string log;
  bool nameSeen = false, playPressed = false, playClicked = false, mapPressed = false, mapClicked = false;
  bool inRoom = false, done = false;
  std::function<bool()> steps;
};
DrivenRun gRun;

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

void Click(int x, int y, const std::string& what, int wait) {
  gRun.clickFrame = gRun.frames;
  gRun.x = x;
  gRun.y = y;
  gRun.waitUntil = gRun.frames + 4 + wait;
  gRun.log += std::to_string(gRun.frames) + " " + what + "; ";
  StepClick();
}

void Wait(int frames) { gRun.waitUntil = gRun.frames + frames; }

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

// The menu, the map and the room's fade, as a player goes through them.
void LeadIn() {
  CSceneManager& scenes = GetSceneManager();
  const SceneType type = scenes.GetCurrentType();
  if (type == SCENE_SPLASH) {
    if (gRun.frames % 20 == 0 && gRun.logoClicks < 3) {
      ++gRun.logoClicks;
      Click(kLogoX, kLogoY, "logo", 0);
    }
    return;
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
      return;
    }
    auto* menu = dynamic_cast<CAuthorizeScene*>(scenes.GetCurrentScene());
    if (!gRun.playPressed && menu && menu->GetState() == CAuthorizeScene::kMenuState) {
      gRun.playPressed = true;
      Wait(30);
    } else if (gRun.playPressed && !gRun.playClicked) {
      gRun.playClicked = true;
      Click(kPlayX, kPlayY, "Play", 0);
    }
    return;
  }
  if (type != SCENE_PLAY || !LoadingFinished) return;
  auto* map = dynamic_cast<CXDialog*>(GetGuiManager().FindControl(2, "global_map_dialog"));
  if (!gRun.mapPressed) {
    if (map && map->IsEnabled()) {
      gRun.mapPressed = true;
      Wait(30);
    }
    return;
  }
  if (map && map->IsEnabled()) {
    if (!gRun.mapClicked) {
      gRun.mapClicked = true;
      Click(kMapOkX, kMapOkY, "map OK", 0);
    }
    return;
  }
  if (!CurrentGame || CurrentSubLocation != 0) return;
  gRun.inRoom = true;
  Wait(30);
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
    // The tutorial's asked object first: nothing else takes a click meanwhile.
    const TStepHint* step = gHintBehavior.GetCurrentStep();
    int x = 0, y = 0;
    if (step && step->hintShown && step->closeKind == ET_FIND_OBJ && ObjectPoint(CurrentGame, step->param2, &x, &y)) {
      Click(x, y, step->param2, 40);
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

class MiniWindowMatch3 : public test::DemoCopyTest {
 protected:
  void TearDown() override {
    AppShutdown();
    gRun = DrivenRun{};
    DemoCopyTest::TearDown();
  }
};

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
  ASSERT_EQ(AppInit("novfs cheats_on"), 0);
  gRun.clock = &clock;
  gRun.lastFrame = 6000;
  ENG* eng = Shell().engine;
  ASSERT_NE(eng, nullptr);
  eng->System_SetStateFunc(FUNC_FRAME, DrivenFrame);
  AppRun();
  EXPECT_FALSE(Shell().runFailed);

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
