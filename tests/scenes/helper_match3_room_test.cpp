// The helper match-three in the demo room of the real game: a copy of the
// demo tree, headless on the fake clock, every input a pushed window event.
// The right menu's button opens the helper in the mini window and the
// button back closes it; an object found in the room meanwhile shows as
// cleared cells when the helper opens again; swaps that clear four layered
// cells find the room's next listed object.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/core/eng.h"
#include "gui/base_gui.h"
#include "gui/gui_manager.h"
#include "gui/xdialog.h"
#include "match3/helper_match3.h"
#include "play/game_controller.h"
#include "play/hint_behavior.h"
#include "profiles/profile.h"
#include "scenes/app_shell.h"
#include "scenes/authorize_scene.h"
#include "scenes/engine_callbacks.h"
#include "scenes/scene_manager.h"
#include "services/game_context.h"
#include "services/play_hooks.h"
#include "tests/scenes/demo_copy_fixture.h"
#include "world/find_object.h"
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
const char* const kListed[] = {"apple", "cup", "bell", "chest"};

struct RoomRun {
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
  std::function<bool()> steps;
};
RoomRun gRun;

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
  gRun.log += std::to_string(gRun.frames) + " " + what + " (" + std::to_string(x) + "," + std::to_string(y) + "); ";
  StepClick();
}

void Wait(int frames) { gRun.waitUntil = gRun.frames + frames; }

bool ObjectPoint(CBaseGame* game, const std::string& type, int* x, int* y) {
  for (int py = 8; py < 760; py += 6)
    for (int px = 8; px < 820; px += 6) {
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

CBaseGui* MenuButton(const char* name) {
  CBaseGui* menu = GetGuiManager().FindControl(CGameController::kPlayPage, "right_menu");
  return menu ? menu->FindChild(name) : nullptr;
}

bool Shown(const char* name) {
  CBaseGui* button = MenuButton(name);
  return button && button->IsVisible();
}

// A click on the middle of a right-menu button.
bool ClickMenuButton(const char* name) {
  CBaseGui* button = MenuButton(name);
  if (!button || !button->IsVisible()) return false;
  const engVector at = button->GetScreenPosition(true);
  Click(static_cast<int>(at.x) + button->size.width / 2, static_cast<int>(at.y) + button->size.height / 2, name, 20);
  return true;
}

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
  Wait(30);  // the room fades in
  return false;
}

// The object the tutorial's hint asks for while its window shows.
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

int FoundInRoom() {
  auto* room = dynamic_cast<CFindObject*>(CurrentGame);
  return room ? static_cast<int>(room->foundCounts.size()) : -1;
}

class HelperMatch3Room : public test::DemoCopyTest {
 protected:
  void Play(const char* args, int frames) {
    ASSERT_EQ(AppInit(args), 0);
    gRun.clock = &clock;
    gRun.lastFrame = frames;
    ENG* eng = Shell().engine;
    ASSERT_NE(eng, nullptr);
    eng->System_SetStateFunc(FUNC_FRAME, DrivenFrame);
    AppRun();
    EXPECT_FALSE(Shell().runFailed);
  }
  void TearDown() override {
    AppShutdown();
    gRun = RoomRun{};
    DemoCopyTest::TearDown();
  }
};

// Opened, closed by the button back, opened again after a find in the
// room (which shows as four more cleared cells), then played by hinted
// swaps until its cleared cells find the room's next listed objects.
TEST_F(HelperMatch3Room, TheHelperShowsTheRoomsFindsAndItsClearedCellsFindTheRoomsObjects) {
  GetProfileManager().Clear();
  struct {
    int step = 0;
    int waits = 0;
    bool buttonShown = false;
    int foundAtOpen = -1, layeredAtOpen = -1;
    bool closed = false, buttonsAfterClose = false;
    int foundAtReopen = -1, layeredAtReopen = -1;
    int layeredBeforeSwaps = -1, foundBeforeSwaps = -1;
    int layeredAfterSwaps = -1, foundAfterSwaps = -1;
    int swaps = 0;
  } s;
  const auto helper = [] { return dynamic_cast<CGameMatch3FromHidden*>(MiniWindowGame); };
  const auto cellPoint = [](CGameMatch3FromHidden* g, int cell, int* x, int* y) {
    const engVector at = g->cells[static_cast<size_t>(cell)].position;
    *x = static_cast<int>(at.x) + g->desc.width_segment / 2;
    *y = static_cast<int>(at.y) + g->desc.height_segment / 2;
  };
  const auto settled = [](CGameMatch3FromHidden* g) {
    if (g->play_state != HELPER_MATCH_INPUT) return false;
    for (const THelperMatchCell& cell : g->cells)
      if (cell.piece.moving) return false;
    return true;
  };
  gRun.steps = [&]() -> bool {
    CGameMatch3FromHidden* g = helper();
    int x = 0, y = 0;
    switch (s.step) {
      case 0:  // the right menu offers the helper
        s.buttonShown = Shown("ButtonSwitchToHelperMatch3");
        if (!ClickMenuButton("ButtonSwitchToHelperMatch3")) return true;
        s.step = 1;
        return false;
      case 1:  // it opens, brought in line with the room's finds
        if (!g) return ++s.waits > 60;
        s.foundAtOpen = FoundInRoom();
        s.layeredAtOpen = g->CountLayered();
        Wait(20);
        s.step = 2;
        return false;
      case 2:  // back to the room
        if (!ClickMenuButton("ButtonSwitchToHiddenGame")) return true;
        s.waits = 0;
        s.step = 3;
        return false;
      case 3:
        if (MiniWindowActive) return ++s.waits > 200;
        s.closed = true;
        s.buttonsAfterClose = Shown("ButtonSwitchToHelperMatch3") && !Shown("ButtonSwitchToHiddenGame");
        s.step = 4;
        return false;
      case 4: {  // one more object found in the room
        auto* room = dynamic_cast<CFindObject*>(CurrentGame);
        if (!room) return true;
        for (const char* type : kListed)
          if (!room->foundCounts.count(type) && ObjectPoint(CurrentGame, type, &x, &y)) {
            Click(x, y, type, 60);
            s.waits = 0;
            s.step = 5;
            return false;
          }
        return true;
      }
      case 5:  // and the helper again
        if (FoundInRoom() <= s.foundAtOpen) return ++s.waits > 400;
        if (!ClickMenuButton("ButtonSwitchToHelperMatch3")) return true;
        s.waits = 0;
        s.step = 6;
        return false;
      case 6:
        if (!g) return ++s.waits > 60;
        s.foundAtReopen = FoundInRoom();
        s.layeredAtReopen = g->CountLayered();
        s.foundBeforeSwaps = s.foundAtReopen;
        s.layeredBeforeSwaps = s.layeredAtReopen;
        Wait(20);  // the wait after loading
        s.step = 7;
        return false;
      case 7:  // hinted swaps until the room finds something
        if (!g) return true;
        if (!settled(g)) return ++s.waits > 2000;
        if (g->CountLayered() <= s.layeredBeforeSwaps - 4 || s.swaps > 40) {
          Wait(60);  // the found objects' flights land
          s.step = 9;
          return false;
        }
        if (!g->FindHintMove()) return true;
        ++s.swaps;
        cellPoint(g, g->hint.first, &x, &y);
        Click(x, y, "first cell", 1);
        s.step = 8;
        return false;
      case 8:
        if (!g) return true;
        cellPoint(g, g->hint.second, &x, &y);
        Click(x, y, "second cell", 10);
        s.step = 7;
        return false;
      case 9:
        s.foundAfterSwaps = FoundInRoom();
        s.layeredAfterSwaps = g ? g->CountLayered() : -1;
        return true;
      default:
        return true;
    }
  };
  Play("novfs", 4000);
  ASSERT_TRUE(gRun.inRoom) << gRun.log;
  EXPECT_TRUE(s.buttonShown) << gRun.log;
  ASSERT_GE(s.foundAtOpen, 0) << gRun.log;
  EXPECT_EQ(s.layeredAtOpen, 48 - 4 * s.foundAtOpen) << "the room's finds show as cleared cells";
  EXPECT_TRUE(s.closed) << gRun.log;
  EXPECT_TRUE(s.buttonsAfterClose);
  ASSERT_EQ(s.foundAtReopen, s.foundAtOpen + 1) << gRun.log;
  EXPECT_EQ(s.layeredAtReopen, s.layeredAtOpen - 4) << "the saved board less the room's new find";
  ASSERT_GE(s.layeredAfterSwaps, 0) << gRun.log;
  ASSERT_LE(s.layeredAfterSwaps, s.layeredBeforeSwaps - 4) << gRun.log;
  // One find for every multiple of four the layered count reached on its
  // way down, as far as the list still had objects.
  const int rewards = (s.layeredBeforeSwaps - 1) / 4 - (s.layeredAfterSwaps - 1) / 4;
  const int left = 4 - s.foundBeforeSwaps;
  EXPECT_EQ(s.foundAfterSwaps - s.foundBeforeSwaps, std::min(rewards, left)) << gRun.log;
}

}  // namespace
