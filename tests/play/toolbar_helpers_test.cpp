// The toolbar lock a movie asks for: what it hides and how exactly the
// search-list and lock buttons come back.
#include "play/toolbar_helpers.h"

#include <gtest/gtest.h>

#include "gui/button.h"
#include "gui/check_box.h"
#include "gui/hint_button.h"
#include "play/game_controller.h"
#include "services/play_hooks.h"
#include "tests/support/gui_fixture.h"

namespace {

// Sets up page 2 with a right menu, a toolbar panel and a background, then has CGameController
// lock and unlock the toolbar and checks the controls after both calls. The controller is handed
// no pointers to these controls; the fixture keeps its own to look at the results. The locking
// tests pair LockToolbar(true) with LockToolbar(false), since the second call brings back what the
// first one hid. The last test leaves the lock alone and checks the match-three mode buttons and
// the template button.
class ToolbarLockTest : public guitest::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    CInterface* page = Page(2);
    CBaseGui* menu = Add(page, "right_menu", 900, 0, 100, 700);
    CInterface* hud = Children(menu, page);
    hint = Add<CButton>(hud, "ButtonHint", 0, 0, 40, 40, GUI_TYPE_BUTTON);
    notepad = Add<CButton>(hud, "NotepadBtn", 0, 50, 40, 40, GUI_TYPE_BUTTON);
    player1 = Add<CCheckBox>(hud, "ButtonPlayer1", 0, 100, 40, 40, GUI_TYPE_CHECKBOX);
    player2 = Add<CCheckBox>(hud, "ButtonPlayer2", 0, 150, 40, 40, GUI_TYPE_CHECKBOX);
    CBaseGui* panel = Add(page, "toolbar_panel", 0, 600, 800, 160);
    CInterface* kids = Children(panel, page);
    search = Add<CButton>(kids, "SearchListBtn", 10, 10, 40, 40, GUI_TYPE_BUTTON);
    lock = Add<CButton>(kids, "LockBtn", 60, 10, 40, 40, GUI_TYPE_BUTTON);
    back = Add(page, "MainBackGround_1", 0, 0, 1024, 768);
    // Runs last because ButtonHint has to be on the page before it can be found.
    FindHintButton();
  }
  void TearDown() override {
    GuiTest::TearDown();
  }
  CButton *hint = nullptr, *notepad = nullptr, *search = nullptr, *lock = nullptr;
  CCheckBox *player1 = nullptr, *player2 = nullptr;
  CBaseGui* back = nullptr;
};

TEST_F(ToolbarLockTest, LockingHidesAndUnlockingRestoresExactly) {
  CGameController controller;
  struct Case {
    bool searchEnabled, searchShown;
    int lockState;
  };
  // The enabled and shown flags take all four combinations, so a restore that mixed them up would
  // show. One controller serves all the cases, so what it remembered for one lock must not leak
  // into the next.
  const Case cases[] = {{true, true, 0}, {false, false, 2}, {true, false, 3}, {false, true, 1}};
  for (const Case& c : cases) {
    search->SetEnabled(c.searchEnabled);
    search->SetVisible(c.searchShown);
    lock->SetState(c.lockState);
    controller.LockToolbar(true);
    EXPECT_TRUE(ToolbarDisabled);
    EXPECT_EQ(GetHintLock(), 2);
    EXPECT_FALSE(hint->IsVisible());
    // The casts give the braced list a single element type, which the range-for needs to deduce
    // it.
    for (CBaseGui* control : {static_cast<CBaseGui*>(notepad), static_cast<CBaseGui*>(search),
                              static_cast<CBaseGui*>(lock), back, static_cast<CBaseGui*>(player1)}) {
      EXPECT_FALSE(control->IsVisible()) << control->GetName();
      EXPECT_FALSE(control->IsEnabled()) << control->GetName();
    }
    controller.LockToolbar(false);
    EXPECT_FALSE(ToolbarDisabled);
    EXPECT_EQ(GetHintLock(), 0);
    EXPECT_TRUE(hint->IsVisible());
    EXPECT_TRUE(notepad->IsVisible());
    EXPECT_TRUE(back->IsEnabled());
    // The search button gets back the flags it had, so in the second case it stays off and hidden
    // after the unlock; the lock button gets back its state number.
    EXPECT_EQ(search->IsEnabled(), c.searchEnabled);
    EXPECT_EQ(search->IsVisible(), c.searchShown);
    EXPECT_EQ(lock->GetState(), c.lockState);
    EXPECT_TRUE(lock->IsVisible());
  }
}

TEST_F(ToolbarLockTest, UnlockingChecksTheActivePlayersButton) {
  CGameController controller;
  // Players count from 0, so player 1 owns ButtonPlayer2.
  CurrentPlayer = 1;
  controller.LockToolbar(true);
  controller.LockToolbar(false);
  EXPECT_TRUE(player2->IsChecked());
}

TEST_F(ToolbarLockTest, MatchThreeModeButtonsAndTheTemplateButton) {
  CInterface* page = Page(2);
  CBaseGui* classic = Add<CButton>(page, "classic_btn", 0, 0, 40, 40, GUI_TYPE_BUTTON);
  CBaseGui* stretch = Add<CButton>(page, "stretch_btn", 0, 0, 40, 40, GUI_TYPE_BUTTON);
  CBaseGui* templ = Add<CButton>(page, "template_btn", 0, 0, 40, 40, GUI_TYPE_BUTTON);
  ShowMatch3ModeButtons(false);
  EXPECT_FALSE(classic->IsVisible());
  EXPECT_FALSE(stretch->IsEnabled());
  ShowMatch3ModeButtons(true);
  EXPECT_TRUE(stretch->IsVisible());
  SetMatch3ModeButtonsAlpha(100);
  EXPECT_EQ(classic->alpha, 100);
  HideTemplateButton();
  EXPECT_FALSE(templ->IsVisible());
  EXPECT_FALSE(templ->IsEnabled());
}

}  // namespace
