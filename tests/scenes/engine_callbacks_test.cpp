// The engine callbacks: Escape on each GUI page, when the scene darkens
// behind dialogs and how far, and the focus changes.
#include "scenes/engine_callbacks.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/gfx/sprite.h"
#include "gui/button.h"
#include "gui/edit_field.h"
#include "gui/list_box.h"
#include "media/black_blender.h"
#include "scenes/authorize_scene.h"
#include "scenes/scene_manager.h"
#include "scenes/shell_drawing.h"
#include "schema/game_params.h"
#include "services/frame_flags.h"
#include "services/game_context.h"
#include "tests/support/gui_fixture.h"

namespace {

// Drives the engine's frame, focus and render callbacks over a small GUI built in code, then reads
// back which dialogs are open, whether the main loop was told to end and how strong the black
// overlay got. SetUp gives each fixture test closed dialogs and no scene; a key goes in through
// EscapeOn and its effect is read through IsOpen. The flags, the scene manager and the GUI are
// shared globals, so the tests reset what an earlier round or test could leave behind. The
// darkening table at the end calls the deciding functions directly, without the fixture.
class CallbacksTest : public guitest::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // A whole-game test run before may have ended its loop.
    FrameState() = TFrameState{};
    GetSceneManager().ReleaseScene();
    GetSceneManager().ChangeScene(SCENE_NONE, true);
    // Both pages get both dialogs, so a key that opens the wrong one for its page shows up as well
    // as one that opens nothing.
    for (int page : {1, 2}) {
      for (const char* name : {"exit_dialog", "menu_dialog"}) {
        CXDialog* d = Add<CXDialog>(Page(page), name);
        d->SetVisible(false);
        d->SetEnabled(false);
        // Its own way out, which Escape presses.
        Add<CButton>(Children(d, Page(page)), "button_cancel");
      }
    }
  }
  void TearDown() override { GuiTest::TearDown(); }

  // One frame with Escape pressed; whether the frame ended the main loop.
  bool EscapeOn(int page) {
    // The page is switched before the key is queued, so the one 16 ms frame that takes the key
    // already answers for that page.
    GetGuiManager().SwitchPage(page);
    fake.os.QueueKey(plat::OsEventType::KeyDown, ENGK_ESCAPE, 27);
    bool ended = false;
    Frame(16, [&] { ended = FrameFunc(); });
    return ended;
  }
  // A control that is not on the page counts as closed, the same as one that is hidden or
  // disabled.
  static bool IsOpen(int page, const char* name) {
    const CBaseGui* c = GetGuiManager().FindControl(page, name);
    return c && c->IsEnabled() && c->IsVisible();
  }
};

TEST_F(CallbacksTest, EscapeOnEachPage) {
  struct Case {
    int page;
    bool ends;
    const char* opens;  // the dialog of the page it opens, or null
  };
  // No page ends the game: without a screen to answer, Escape does nothing.
  const Case cases[] = {
      {-1, false, nullptr}, {0, false, nullptr}, {1, false, "exit_dialog"}, {2, false, "menu_dialog"},
      {3, false, nullptr},  {4, false, nullptr}, {5, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("page " + std::to_string(c.page));
    // Page 3 leaves a request for the menu behind; this clears it, so that pages 4 and 5 do not
    // still read kWaiting below.
    GetSceneManager().ChangeScene(SCENE_NONE, true);
    EXPECT_EQ(EscapeOn(c.page), c.ends);
    for (int page : {1, 2})
      for (const char* name : {"exit_dialog", "menu_dialog"}) {
        const bool opened = c.opens && page == c.page && std::string(name) == c.opens;
        EXPECT_EQ(IsOpen(page, name), opened) << page << " " << name;
        if (opened) {
          EXPECT_EQ(GetGuiManager().FindControl(page, name)->GetRenderOrder(), 100);
        }
        // What this row opened is closed again, or the next row would find a dialog up and its
        // Escape would go to that one.
        if (CXDialog* d = dynamic_cast<CXDialog*>(GetGuiManager().FindControl(page, name));
            d && d->IsEnabled())
          d->Close(0);
      }
    // The splash page skips to the menu after the scene manager's wait.
    const bool toMenu = c.page == 3;
    // Compared both ways: page 3 must leave the manager waiting, and every other page must not.
    EXPECT_EQ(GetSceneManager().GetState() == CSceneManager::kWaiting, toMenu);
    if (toMenu) {
      EXPECT_EQ(GetSceneManager().GetRequestedType(), SCENE_MAIN_MENU);
    }
  }
}

TEST_F(CallbacksTest, EscapeClosesAnOpenExitDialogAndLeavesThePauseMenuShut) {
  for (int page : {1, 2}) {
    SCOPED_TRACE(page);
    auto* leave = static_cast<CXDialog*>(GetGuiManager().FindControl(page, "exit_dialog"));
    leave->Show();
    // The dialog's cancel closes it, as a click on it would.
    gEventDispatcher.Subscribe(
        EVENT_KIND_CONTROL, GUI_CLICK, leave->FindChild("button_cancel"), leave,
        [](void*, void* owner) { static_cast<CXDialog*>(owner)->Close(0); }, true);
    EXPECT_FALSE(EscapeOn(page));
    EXPECT_FALSE(IsOpen(page, "exit_dialog")) << "the second Escape closes what the first opened";
    EXPECT_FALSE(IsOpen(page, "menu_dialog"));
  }
}

TEST_F(CallbacksTest, AKeyThatAControlTookIsLeftAlone) {
  // A list's row being named gives up its typing on Escape; the dialog it
  // stands in stays, and the screen asks nothing.
  auto* list = Add<CBaseListBox>(Page(1), "list");
  auto* edit = Add<CEditField>(Children(list, Page(1)), "edit");
  // Stands in for the list's own handler: cancelling the edit marks the key as taken. The mark
  // must hold for that press alone, since the second Escape finds no edit running and has to open
  // the exit dialog.
  gEventDispatcher.Subscribe(
      EVENT_KIND_CONTROL, GUI_EDIT_CANCELLED, edit, list, [](void*, void*) { EscapeTaken = true; }, true);
  edit->BeginEdit();
  LoadingFinished = true;
  EXPECT_FALSE(EscapeOn(1));
  EXPECT_FALSE(edit->IsEditing());
  EXPECT_FALSE(IsOpen(1, "exit_dialog")) << "the key was the row's";
  EXPECT_FALSE(EscapeOn(1));
  EXPECT_TRUE(IsOpen(1, "exit_dialog")) << "the next one is the screen's";
}

TEST_F(CallbacksTest, WithoutTheFocusThePlayPausesAndEverythingIsDimmed) {
  CEngSprite black(nullptr, 0, 0, 16, 16);
  gBlackSprite = &black;
  GetGuiManager().SwitchPage(2);
  EXPECT_TRUE(FocusLostFunc());
  EXPECT_FALSE(WindowHasFocus);
  EXPECT_TRUE(IsOpen(2, "menu_dialog"));
  Frame(16, [&] { RenderFunc(); });
  EXPECT_EQ(MaxOverlayAlpha, 170);
  EXPECT_TRUE(FocusGainFunc());
  // The menu opened by the loss of focus stays up when the focus returns, so the overlay need not
  // fall to 0, only below the 170 of the unfocused window.
  Frame(16, [&] { RenderFunc(); });
  EXPECT_LT(MaxOverlayAlpha, 170) << "only the darkening behind the open menu is left";
}

TEST_F(CallbacksTest, TheMenusExitOpensItsDialogAndItsOkEndsTheGame) {
  for (int result : {1, 0}) {
    SCOPED_TRACE(result ? "OK" : "cancel");
    // The OK round comes first and asks the loop to end; without fresh frame state the cancel
    // round could read that old request as its own.
    FrameState() = TFrameState{};
    FirstRunMoviePlayed = true;
    // A new page 1 replaces the one SetUp filled, so the exit dialog and button have to be added
    // again, before the scene loads and the click is fired.
    GetGuiManager().InstallPage(1, std::make_unique<CInterface>());
    Add<CXDialog>(Page(1), "exit_dialog")->SetEnabled(false);
    CBaseGui* exitButton = Add<CBaseGui>(Page(1), "Exit");
    CAuthorizeScene menu;
    ASSERT_TRUE(menu.Load("no_script.res"));
    gEventDispatcher.Fire(TGuiEvent{EVENT_KIND_CONTROL, GUI_CLICK, exitButton});
    ASSERT_TRUE(IsOpen(1, "exit_dialog"));
    // Closing only hands over the result, 1 for OK and 0 for cancel; whether the game ends is read
    // from the next frame's FrameFunc.
    static_cast<CXDialog*>(GetGuiManager().FindControl(1, "exit_dialog"))->Close(result);
    bool ended = false;
    Frame(16, [&] { ended = FrameFunc(); });
    EXPECT_EQ(ended, result != 0);
    menu.Release();
  }
  FrameState() = TFrameState{};
  GameContext().Reset();
}

TEST_F(CallbacksTest, TheSceneBlackoutFadesOutAndThenClearsItsFlagAndTheSwitchRequest) {
  CEngSprite black(nullptr, 0, 0, 16, 16);
  gBlackSprite = &black;
  SceneBlackoutAlpha = 255.0f;
  SceneBlackoutFlag = true;
  SwitchGameRequest = true;
  MaxOverlayAlpha = 0;
  // The overlay is drawn at the alpha held on entry and faded afterwards: 255 is drawn, then 0.25
  // s takes off 127.5, a rate of 510 a second.
  RenderSceneBlackout(0.25f);
  EXPECT_EQ(MaxOverlayAlpha, 255);
  EXPECT_NEAR(SceneBlackoutAlpha, 127.5f, 0.01f);
  EXPECT_TRUE(SceneBlackoutFlag);
  // Half a second would take off 255 from the 127.5 left, so the alpha stops at 0 instead of going
  // negative, and reaching 0 is what drops both flags.
  RenderSceneBlackout(0.5f);
  EXPECT_EQ(SceneBlackoutAlpha, 0.0f);
  EXPECT_FALSE(SceneBlackoutFlag);
  EXPECT_FALSE(SwitchGameRequest);
  // A script that ends without a fade raises the flag at 0: nothing is drawn.
  SceneBlackoutFlag = true;
  // Put back to 0 because it still holds the strength of the earlier draws, which would hide that
  // nothing is drawn now.
  MaxOverlayAlpha = 0;
  RenderSceneBlackout(0.016f);
  EXPECT_EQ(MaxOverlayAlpha, 0);
  EXPECT_FALSE(SceneBlackoutFlag);
  // The sprite lives on this test's stack, so the global pointer must not outlive it.
  gBlackSprite = nullptr;
}

TEST(Darkening, WhenTheSceneDarkensBehindDialogs) {
  struct Case {
    const char* name;
    size_t open;
    bool wants;
    bool subSub;
    const char* top;
    bool topVisible;
    int topState;
    bool darken;
  };
  // State 4 is a dialog zooming out. Alone it no longer darkens the scene, but with two open the
  // one beneath still does. The hint, conversation and map dialogs keep the scene bright while
  // they are visible, and a sub-sub-location does so even when the scene asks for darkness.
  const Case cases[] = {
      {"nothing open", 0, false, false, "", false, 1, false},
      {"the scene asks", 0, true, false, "", false, 1, true},
      {"one dialog", 1, false, false, "exit_dialog", true, 1, true},
      {"two dialogs", 2, false, false, "exit_dialog", true, 1, true},
      {"the only one zooms out", 1, false, false, "exit_dialog", true, 4, false},
      {"the top one of two zooms out", 2, false, false, "exit_dialog", true, 4, true},
      {"hint object dialog", 1, false, false, "hint_obj_dialog", true, 1, false},
      {"hidden hint object dialog", 1, false, false, "hint_obj_dialog", false, 1, true},
      {"conversation", 2, false, false, "dialog_dialogs", true, 1, false},
      {"conversation object", 1, false, false, "dialog_dialogs_obj", true, 1, false},
      {"the map of the house", 1, false, false, "global_map_dialog", true, 1, false},
      {"sub-sub-location", 1, true, true, "exit_dialog", true, 1, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShouldDarkenScene(c.open, c.wants, c.subSub, c.top, c.topVisible, c.topState), c.darken)
        << c.name;

  // Starting at -1, a value none of the calls should give, shows an output that was left
  // unwritten.
  float target = -1, speed = -1;
  DarkenTarget(true, true, &target, &speed);
  EXPECT_EQ(target, 50.0f);
  EXPECT_EQ(speed, 255.0f);
  DarkenTarget(true, false, &target, &speed);
  EXPECT_EQ(target, GetGameParams().black_alpha);
  EXPECT_EQ(speed, 500.0f);
  // With the first argument false the second makes no difference to the target: it is 0, reached
  // at the quicker speed of 500.
  DarkenTarget(false, true, &target, &speed);
  EXPECT_EQ(target, 0.0f);
  EXPECT_EQ(speed, 500.0f);
}

}  // namespace
