// The real game driven from its menu into the demo room, as a player gets
// there: a copy of the demo tree (DemoCopyTest), frames on the fake clock,
// every input a pushed window event. The run clicks through the logos, the
// first start's name, the menu's Play and the Hall on the map, closes the title
// cards of the games that start, answers the
// tutorial's requests to find objects, then calls the test's own steps once
// per free frame until they answer true. A saved game is continued from the
// menu's question: in the level where its play stopped, or on the map.
#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/eng.h"
#include "engine/gfx/sprite.h"
#include "dialogs/global_map_dialog.h"
#include "engine/helpers/pixel_tests.h"
#include "gui/anim_object.h"
#include "gui/gui_manager.h"
#include "gui/multi_element.h"
#include "gui/xdialog.h"
#include "play/game_controller.h"
#include "play/hint_behavior.h"
#include "play/location_loader.h"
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

namespace test {

inline constexpr int kFrameMs = 50;
// The demo pages' buttons in window coordinates: a logo, the first start's
// name OK, the menu's Play and the Hall on the map of the house.
inline constexpr int kLogoX = 500, kLogoY = 300;
inline constexpr int kNameOkX = 426, kNameOkY = 445;
inline constexpr int kPlayX = 512, kPlayY = 446;
inline constexpr int kHallX = 320, kHallY = 515;
// How far the lead-in from the logos to the room has come.
struct LeadInState {
  int logoClicks = 0;
  int nameFrames = 0;  // frames the first start's name dialog has shown (AnswerNameOnce)
  int nameClickFrame = -1;  // the frame the lead-in clicked the name's OK
  bool nameSeen = false, playPressed = false, playClicked = false, mapPressed = false, mapClicked = false;
  bool continueSeen = false, continueClicked = false;
  bool noticeSeen = false, noticeClosed = false;  // the menu's word that nothing is saved
  int roomSub = 0;  // the sub-location the lead-in ends in (the map's click starts it)
  // The test's own steps in the menu before Play (a difficulty chosen), one
  // call a free frame until they answer true.
  std::function<bool()> beforePlay;
};
// The run: the lead-in into the room, then the test's own steps, one call
// per free frame, until they answer true.
struct RoomRun : LeadInState {
  test::FakeClock* clock = nullptr;
  int frames = 0;
  int lastFrame = 0;
  int clickFrame = -1;
  int x = 0, y = 0;
  int waitUntil = 0;
  std::string log;
  bool inRoom = false;
  bool done = false;
  int solvedEvents = 0;
  std::function<bool()> steps;
  // Runs after each frame's update, for input that must come after what the
  // update queued (a pinned pointer's warp).
  std::function<void()> afterFrame;
  bool clickInOneFrame = false;  // the click under way presses and releases in one frame
  bool doubleClick = false;      // the click under way is a double click
  int scanRight = 1020;  // where ObjectPoint's scan of the scene stops
  bool answerTutorial = true;  // click the objects the room's tutorial asks for
  bool skipConversations = true;  // end the room's conversations with their OK button
  bool closeTitleCards = true;    // close a game's title card as soon as it settles
  // One frame in drawEvery is drawn: drawing is most of a frame's cost under
  // the software renderer, and the driven runs check the game's state. A
  // test that reads pixels draws every frame (1); one with its own drawing
  // function does so too, unless it says by drawNow which frames it reads:
  // those are drawn besides one in drawEvery. drawNow is asked after the
  // frame's update, before its drawing.
  int drawEvery = 64;
  std::function<bool()> drawNow;
  // The continue question's picture is taken by the frame's drawing, at
  // whichever frame the screen has settled. One taken by a frame that was
  // not drawn is of an older frame: it is asked for again, and the frames
  // are drawn until it is taken.
  bool pictureAsked = false;
  bool underDialogsAsked = false;
  bool lastFrameDrawn = true;
  bool retakePicture = false;
};
inline RoomRun gRun;

inline void CountSolved(void*, void*) { ++gRun.solvedEvents; }

inline void StepClick() {
  const int at = gRun.frames - gRun.clickFrame;
  if (at == 0) {
    test::PushMouseMotion(gRun.x, gRun.y);
  } else if (gRun.doubleClick) {
    // Press, release, two frames up, press (the run's second by the host's
    // count), release.
    if (at == 3 || at == 4) return;
    test::PushMouseButton(at % 2 == 1 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, gRun.x, gRun.y);
    if (at == 6) gRun.doubleClick = false, gRun.clickFrame = -1;
  } else if (at == 1) {
    test::PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, gRun.x, gRun.y);
    if (gRun.clickInOneFrame) {
      test::PushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, gRun.x, gRun.y);
      gRun.clickInOneFrame = false;
      gRun.clickFrame = -1;
    }
  } else if (at == 3) {
    test::PushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, gRun.x, gRun.y);
    gRun.clickFrame = -1;
  }
}

// A click (motion, press, release two frames later), then `wait` frames.
inline void Click(int x, int y, const std::string& what, int wait) {
  gRun.clickFrame = gRun.frames;
  gRun.x = x;
  gRun.y = y;
  gRun.waitUntil = gRun.frames + 4 + wait;
  gRun.log += std::to_string(gRun.frames) + " " + what + " (" + std::to_string(x) + "," + std::to_string(y) + "); ";
  StepClick();
}

// A quick click, as a real mouse or a tablet gives: the press and the
// release arrive in the same frame.
inline void ClickInOneFrame(int x, int y, const std::string& what, int wait) {
  Click(x, y, what + " (one frame)", wait);
  gRun.clickInOneFrame = true;
}

// A double click: each of its clicks pressed and released a frame apart,
// the second three frames after the first, as a quick hand's within the
// system's double-click time (the host counts it the run's second).
inline void DoubleClick(int x, int y, const std::string& what, int wait) {
  Click(x, y, what + " (double)", wait + 3);
  gRun.doubleClick = true;
}

inline void Wait(int frames) { gRun.waitUntil = gRun.frames + frames; }

// The lead-in once more, as after leaving the room for the menu.
inline void LeadInAgain() {
  gRun.inRoom = false;
  gRun.playPressed = gRun.playClicked = gRun.mapPressed = gRun.mapClicked = false;
  gRun.continueSeen = gRun.continueClicked = false;
  gEventDispatcher.RemoveOwner(&gRun);
}

// Leaves the room for the menu as a player does, one call a frame from
// *phase 0: Escape, then the pause menu's "Main menu" once it shows; the
// lead-in then starts again (Play, Continue). True on the frame "Main menu"
// is clicked. *phase is 2 while the pause menu is waited for.
inline bool LeaveForMenuStep(int* phase) {
  if (*phase == 0) {
    PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    *phase = 1;
    return false;
  }
  if (*phase == 1) {
    PushKey(SDL_KEYUP, SDLK_ESCAPE);
    Wait(20);  // the menu opens
    *phase = 2;
    return false;
  }
  CBaseGui* menu = GetGuiManager().FindControl(CGameController::kPlayPage, "menu_dialog");
  CBaseGui* button = menu ? menu->FindChild("button_menu") : nullptr;
  if (!menu || !menu->IsEnabled() || !button) return false;
  const engVector at = button->GetScreenPosition(true);
  Click(static_cast<int>(at.x + button->size.width / 2), static_cast<int>(at.y + button->size.height / 2),
        "Main menu", 0);
  LeadInAgain();
  return true;
}

// For tests that keep the menu: the first start's name dialog gets one
// click of its OK, and none more while it zooms out over the menu's Play (the
// lead-in's own answer would repeat). True while the dialog shows.
inline bool IsShown(const CBaseGui* control) { return control && control->IsVisible() && control->IsEnabled(); }

// The grey suggestion in the first start's name is no answer: an arrow key
// makes it the typed name, which the name's OK then takes. Pushed with the
// pointer's move to the OK, it is read a frame before the press.
inline void TakeSuggestedName() {
  PushKey(SDL_KEYDOWN, SDLK_LEFT);
  PushKey(SDL_KEYUP, SDLK_LEFT);
}

inline bool AnswerNameOnce() {
  if (!IsShown(GetGuiManager().FindControl(1, "new_profile_dialog"))) return false;
  gRun.nameSeen = false;
  if (++gRun.nameFrames == 30) {
    TakeSuggestedName();
    Click(kNameOkX, kNameOkY, "name OK", 0);
  }
  return true;
}

// A click on the middle of a shown control (a head-up display button, a
// dialog's button); false when it is not shown.
// A quick click (ClickInOneFrame) with oneFrame.
inline bool ClickControl(CBaseGui* control, const std::string& what, int wait, bool oneFrame = false) {
  if (!control || !control->IsVisible()) return false;
  const engVector at = control->GetScreenPosition(true);
  const auto* shape = dynamic_cast<const CAnimObject*>(control);
  const int dx = shape ? shape->size.width / 2 : 10, dy = shape ? shape->size.height / 2 : 10;
  if (oneFrame)
    ClickInOneFrame(static_cast<int>(at.x) + dx, static_cast<int>(at.y) + dy, what, wait);
  else
    Click(static_cast<int>(at.x) + dx, static_cast<int>(at.y) + dy, what, wait);
  return true;
}

// A button of the play page's head-up display (its right menu), or null.
inline CBaseGui* HudButton(const char* name) {
  CBaseGui* hud = GetGuiManager().FindControl(CGameController::kPlayPage, CGameController::kHudPanel);
  return hud ? hud->FindChild(name) : nullptr;
}

// A point where an object of that type of the game covers the scene.
inline bool ObjectPoint(CBaseGame* game, const std::string& type, int* x, int* y) {
  for (int py = 8; py < 760; py += 6)
    for (int px = 8; px < gRun.scanRight; px += 6) {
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

// One free frame of the lead-in: the logos, the first start's name, the
// menu's Play (and Continue when a saved game asks), the map's Hall (none
// when Continue goes on in the level where play stopped). The
// run's own `click(x, y, what)` and `wait(frames)` move, so each run keeps
// its click rhythm and its log. True on the frame the room has started.
template <class ClickFn, class WaitFn>
bool LeadInStep(LeadInState& s, int frame, ClickFn click, WaitFn wait) {
  CSceneManager& scenes = GetSceneManager();
  const SceneType type = scenes.GetCurrentType();
  if (type == SCENE_SPLASH) {
    if (frame % 20 == 0 && s.logoClicks < 3) {
      ++s.logoClicks;
      click(kLogoX, kLogoY, "logo");
    }
    return false;
  }
  if (type == SCENE_MAIN_MENU) {
    // Without a per-user folder the menu first says that nothing is saved:
    // read, then OK.
    auto* notice = dynamic_cast<CXDialog*>(GetGuiManager().FindControl(1, "no_save_folder_dialog"));
    if (notice && notice->IsEnabled()) {
      if (!s.noticeSeen) {
        s.noticeSeen = true;
        wait(30);
      } else if (CBaseGui* ok = notice->FindChild("button_ok"); ok && !s.noticeClosed) {
        s.noticeClosed = true;
        const engVector at = ok->GetScreenPosition(true);
        click(static_cast<int>(at.x + ok->size.width / 2), static_cast<int>(at.y + ok->size.height / 2),
              "nothing is saved: OK");
      }
      return false;
    }
    auto* name = dynamic_cast<CXDialog*>(GetGuiManager().FindControl(1, "new_profile_dialog"));
    if (name && name->IsEnabled()) {
      if (!s.nameSeen) {
        s.nameSeen = true;
        wait(30);  // the dialog opens
      } else if (!s.beforePlay || s.nameClickFrame < 0 || frame - s.nameClickFrame > 60) {
        // A run with steps of its own in the menu clicks it once: again
        // while it zooms out, the click would press the menu's Play under it.
        s.nameClickFrame = frame;
        TakeSuggestedName();
        click(kNameOkX, kNameOkY, "name OK");
      }
      return false;
    }
    // A saved game: Play asks first, and Continue goes on with it.
    auto* confirm = dynamic_cast<CXDialog*>(GetGuiManager().FindControl(1, "play_game_confirm_dialog"));
    if (confirm && confirm->IsEnabled() && !s.continueClicked) {
      if (!s.continueSeen) {
        s.continueSeen = true;
        wait(30);
      } else if (CBaseGui* button = confirm->FindChild("button_continue_game")) {
        s.continueClicked = true;
        const engVector at = button->GetScreenPosition(true);
        click(static_cast<int>(at.x + button->size.width / 2), static_cast<int>(at.y + button->size.height / 2),
              "Continue");
      }
      return false;
    }
    auto* menu = dynamic_cast<CAuthorizeScene*>(scenes.GetCurrentScene());
    if (!s.playPressed && menu && menu->GetState() == CAuthorizeScene::kMenuState) {
      if (s.beforePlay && !s.beforePlay()) return false;
      s.playPressed = true;
      wait(30);  // the menu fades in
    } else if (s.playPressed && !s.playClicked) {
      s.playClicked = true;
      click(kPlayX, kPlayY, "Play");
    }
    return false;
  }
  if (type != SCENE_PLAY || !LoadingFinished) return false;
  auto* map = dynamic_cast<CXDialog*>(GetGuiManager().FindControl(2, "global_map_dialog"));
  if (!s.mapPressed) {
    if (map && map->IsEnabled()) {
      s.mapPressed = true;
      wait(30);  // the dialog opens
      return false;
    }
    // A saved game whose play stopped in a level goes on there, no map.
    return s.continueClicked && CurrentGame && ControllerState != STATE_IDLE;
  }
  if (map && map->IsEnabled()) {
    if (!s.mapClicked) {
      s.mapClicked = true;
      // The place a player follows the arrow to: the first open place not
      // yet finished (the Hall of a new game).
      for (const TGlobalMapSub& place : GlobalMapShared().room.location)
        if (place.available && place.conditionsMet && !place.finished) {
          s.roomSub = place.sub_location;
          click(static_cast<int>(place.position.x) + (place.rect.right - place.rect.left) / 2,
                static_cast<int>(place.position.y) + (place.rect.bottom - place.rect.top) / 2,
                place.name == "Hall" ? "map Hall" : "map's next place");
          return false;
        }
      click(kHallX, kHallY, "map Hall");
    }
    return false;
  }
  return CurrentGame && CurrentSubLocation == s.roomSub;
}

// The menu, the map and the room's fade; true once the room takes clicks.
inline bool LeadIn() {
  const auto click = [](int x, int y, const char* what) { Click(x, y, what, 0); };
  if (!LeadInStep(gRun, gRun.frames, click, Wait)) return false;
  gRun.inRoom = true;
  gEventDispatcher.Subscribe(EVENT_KIND_GAME, GAME_MINIGAME_SOLVED, kNoSenderObject, &gRun, &CountSolved, false);
  Wait(30);  // the room fades in
  return false;
}

// A point of the item's icon in its cell of the inventory strip, in window
// coordinates; false while the strip does not show it.
inline bool StripItemPoint(const std::string& name, int* x, int* y) {
  CMultiElement* strip = CMultiElement::GetInventoryWidget();
  const int index = strip ? strip->IndexOfItem(name) : -1;
  if (index < 0 || static_cast<size_t>(index) >= strip->Cells().size() ||
      strip->Cells()[static_cast<size_t>(index)].parts.empty())
    return false;
  CEngSprite* icon = strip->Cells()[static_cast<size_t>(index)].parts.front().icon;
  if (!icon) return false;
  const engVector corner = strip->GetCellPosition(index, true) - engVector(icon->hotX, icon->hotY);
  for (float py = icon->height / 2.0f; py < icon->height; py += 2.0f)
    for (float px = icon->width / 2.0f; px < icon->width; px += 2.0f) {
      const engVector local(px, py);
      if (!SpritePixelHit(icon, &local, 1.0f, 0.0f, false)) continue;
      *x = static_cast<int>(corner.x + px);
      *y = static_cast<int>(corner.y + py);
      return true;
    }
  return false;
}

// The object the tutorial's hint asks for while its window shows; empty
// when it asks for none (other objects take no click meanwhile).
inline std::string AskedByTutorial() {
  const TStepHint* step = gHintBehavior.GetCurrentStep();
  if (!step || !step->hintShown || step->closeKind != ET_FIND_OBJ) return {};
  return step->param2;
}

// The title card of a game that starts is closed with its button, as a
// player reads and closes it, by the run's own `click(x, y, what)`; true
// while it is up.
template <class ClickFn>
bool TitleCardStep(ClickFn click) {
  auto* card = dynamic_cast<CXDialog*>(GetGuiManager().FindControl(2, "title_game_dialog"));
  if (!card || !card->IsEnabled() || !card->IsVisible()) return false;
  CBaseGui* close = card->FindChild("button_close");
  if (!close || card->GetDialogState() != XDIALOG_IDLE) return true;
  const engVector at = close->GetScreenPosition(true);
  click(static_cast<int>(at.x) + close->size.width / 2, static_cast<int>(at.y) + close->size.height / 2,
        "title card");
  return true;
}

inline bool CloseTitleCard() {
  return TitleCardStep([](int x, int y, const char* what) { Click(x, y, what, 10); });
}

// The conversation of the play page that is up, or null.
inline CXDialog* ConversationUp() {
  for (const char* name : {"dialog_dialogs", "dialog_dialogs_obj", "glob_obj_dlg"}) {
    auto* talk = dynamic_cast<CXDialog*>(GetGuiManager().FindControl(2, name));
    if (talk && talk->IsEnabled() && talk->IsVisible()) return talk;
  }
  return nullptr;
}

// The conversation up is ended with its OK button once that shows, as a
// player who has read enough does.
inline void SkipConversation() {
  CXDialog* talk = ConversationUp();
  CBaseGui* ok = talk ? talk->FindChild("button_ok") : nullptr;
  if (!ok || !ok->IsVisible() || !ok->IsEnabled()) return;
  const engVector at = ok->GetScreenPosition(true);
  Click(static_cast<int>(at.x) + ok->size.width / 2, static_cast<int>(at.y) + ok->size.height / 2,
        talk->GetName() + " OK", 30);
}

inline void Drive() {
  if (gRun.clickFrame != -1) {
    StepClick();
    return;
  }
  if (gRun.frames < gRun.waitUntil) return;
  // A conversation over the room comes first: the title card waits under
  // it. Tests that watch one get their steps meanwhile.
  if (GetSceneManager().GetCurrentType() == SCENE_PLAY && LoadingFinished && ConversationUp()) {
    if (gRun.skipConversations)
      SkipConversation();
    else if (gRun.steps && gRun.steps())
      gRun.done = true;
    return;
  }
  if (GetSceneManager().GetCurrentType() == SCENE_PLAY && LoadingFinished && gRun.closeTitleCards &&
      CloseTitleCard())
    return;
  if (!gRun.inRoom) {
    LeadIn();
    return;
  }
  if (ControllerState != STATE_PLAYING && !MiniWindowActive) return;
  if (!MiniWindowActive && gRun.answerTutorial) {
    const std::string asked = AskedByTutorial();
    int x = 0, y = 0;
    if (!asked.empty() && ObjectPoint(CurrentGame, asked, &x, &y)) {
      Click(x, y, asked, 40);
      return;
    }
  }
  if (gRun.steps && gRun.steps()) gRun.done = true;
}

inline bool DrivenFrame() {
  // Between the last frame's update and now only its drawing ran: a request
  // gone since was taken there.
  if (!gRun.lastFrameDrawn) {
    if (gRun.pictureAsked && !ProfileScreenshotRequest) ProfileScreenshotRequest = gRun.retakePicture = true;
    if (gRun.underDialogsAsked && !ProfileScreenshotUnderDialogs)
      ProfileScreenshotUnderDialogs = gRun.retakePicture = true;
  }
  gRun.clock->now += kFrameMs;
  ++gRun.frames;
  bool drawn = EngineTestAccess::DrawOneFrameIn(GetEngine(), gRun.frames, gRun.drawEvery);
  Drive();
  const bool end = FrameFunc();
  if (gRun.afterFrame) gRun.afterFrame();
  gRun.pictureAsked = ProfileScreenshotRequest;
  gRun.underDialogsAsked = ProfileScreenshotUnderDialogs;
  if (!gRun.pictureAsked && !gRun.underDialogsAsked) gRun.retakePicture = false;
  if ((gRun.drawNow && gRun.drawNow()) || gRun.retakePicture)
    drawn = EngineTestAccess::DrawOneFrameIn(GetEngine(), gRun.frames, 1);
  gRun.lastFrameDrawn = drawn;
  return end || gRun.done || gRun.frames >= gRun.lastFrame;
}

class RoomDriverTest : public DemoCopyTest {
 protected:
  void Play(const char* args, int frames, bool (*render)() = nullptr) {
    ASSERT_EQ(AppInit(args), 0);
    gRun.clock = &clock;
    gRun.lastFrame = frames;
    ENG* eng = Shell().engine;
    ASSERT_NE(eng, nullptr);
    eng->System_SetStateFunc(FUNC_FRAME, DrivenFrame);
    if (render) {
      eng->System_SetStateFunc(FUNC_RENDER, render);
      if (!gRun.drawNow) gRun.drawEvery = 1;
    }
    AppRun();
    EXPECT_FALSE(Shell().runFailed);
    gEventDispatcher.RemoveOwner(&gRun);
  }
  // The shell ends and starts afresh on the same per-user folder, as the
  // next process would: the game context goes back to its start, the run
  // too. The next Play starts it.
  void EndForRestart() {
    // The shutdown's own frame (the continue question's picture) is drawn,
    // as the game draws every frame.
    EngineTestAccess::DrawOneFrameIn(GetEngine(), 0, 1);
    AppShutdown();
    ExpectNoNeutralSeamCalls();
    GameContext().Reset();
    LoadPluginsFrom(ENG_VFS_FOLDER);
    gRun = RoomRun{};
  }
  void TearDown() override {
    AppShutdown();
    gRun = RoomRun{};
    DemoCopyTest::TearDown();
  }
};

}  // namespace test
