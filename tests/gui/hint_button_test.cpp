// The shared hint button: locks, the hints-available rule, the answers
// without a button, and the hint-ready effect's handle.
#include "gui/hint_button.h"
#include "gui/gui_play.h"

#include <gtest/gtest.h>

#include "gui/button.h"
#include "tests/support/gui_fixture.h"

namespace {

// SetUp puts this back to true before each test, so a test may leave it false.
bool hintsOn = true;
class Hints final : public IGuiPlay {
 public:
  bool HintsAvailable() override { return hintsOn; }
};
Hints hints;

class HintButtonTest : public guitest::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    hintsOn = true;
    SetGuiPlay(&hints);
    CInterface* page = Page(2);
    CBaseGui* menu = Add(page, "right_menu", 900, 10, 100, 700);
    button = Add<CButton>(Children(menu, page), "ButtonHint", 5, 20, 50, 50, GUI_TYPE_BUTTON);
    // The lookup fills the global HintButton from the controls present at that moment, so it must
    // follow the Add calls.
    FindHintButton();
  }
  void TearDown() override {
    ReleaseHintReadyParticle();
    GuiTest::TearDown();
  }
  CButton* button = nullptr;
};

TEST_F(HintButtonTest, FindsTheButtonOfTheHudPanel) {
  EXPECT_EQ(HintButton, button);
  ResetGui();
  FindHintButton();
  EXPECT_EQ(HintButton, nullptr) << "no panel: no button";
}

TEST_F(HintButtonTest, LocksSetTheButtonAsTheKindAsks) {
  struct Case {
    int lock;
    bool hints;
    bool enabled, visible;
    int state;
  };
  // Lock 1 disables the button but leaves it visible, lock 2 also hides it, and lock 0 enables it
  // only while hints are available: {0, false} ends in state 4, just like a locked button.
  const Case cases[] = {
      {1, true, false, true, 4},  {2, true, false, false, 4}, {0, true, true, true, 0},
      {0, false, false, true, 4}, {1, false, false, true, 4},
  };
  for (const Case& c : cases) {
    hintsOn = c.hints;
    // Both flags start opposite to the expected result, so a SetHintLock that changed nothing
    // would fail.
    button->SetEnabled(!c.enabled);
    button->SetVisible(!c.visible);
    SetHintLock(c.lock);
    SCOPED_TRACE(testing::Message() << "lock " << c.lock << " hints " << c.hints);
    EXPECT_EQ(GetHintLock(), c.lock);
    EXPECT_EQ(button->IsEnabled(), c.enabled);
    EXPECT_EQ(button->IsVisible(), c.visible);
    EXPECT_EQ(GetHintButtonState(), c.state);
  }
  // Another value is only stored.
  button->SetVisible(false);
  SetHintLock(7);
  EXPECT_EQ(GetHintLock(), 7);
  EXPECT_FALSE(button->IsVisible());
}

TEST_F(HintButtonTest, StateZeroStaysGreyWhileHintsAreOff) {
  EXPECT_EQ(SetHintButtonState(0), 0);
  EXPECT_EQ(GetHintButtonState(), 0);
  hintsOn = false;
  // The return value is the state really applied, here 4 in place of the requested 0.
  EXPECT_EQ(SetHintButtonState(0), 4);
  EXPECT_EQ(GetHintButtonState(), 4);
  EXPECT_EQ(SetHintButtonState(2), 2) << "other states pass";
  SetHintButtonActive(true);
  EXPECT_FALSE(IsHintButtonEnabled()) << "enabling becomes disabling";
  SetHintButtonFlags(true, true);
  EXPECT_FALSE(IsHintButtonEnabled());
}

TEST_F(HintButtonTest, ALockKeepsVisibilityAndActivityButFlagsIgnoreIt) {
  SetHintLock(2);
  SetHintButtonVisible(true);
  SetHintButtonActive(true);
  EXPECT_FALSE(button->IsVisible());
  EXPECT_FALSE(IsHintButtonEnabled());
  // Lock 2 is still in force here; this call goes past it, but not past the hints-available rule
  // tested above.
  SetHintButtonFlags(true, true);
  EXPECT_TRUE(button->IsVisible());
  EXPECT_TRUE(IsHintButtonEnabled());
  SetHintLock(0);
  SetHintButtonVisible(false);
  SetHintButtonActive(false);
  EXPECT_FALSE(button->IsVisible());
  EXPECT_FALSE(IsHintButtonEnabled());
}

TEST_F(HintButtonTest, WithoutAButtonNothingHappensAndTheAnswersAreSafe) {
  // Only the global pointer is cleared. The control stays on its page, so the last check can show
  // that no call reached it.
  HintButton = nullptr;
  SetHintLock(1);
  EXPECT_EQ(GetHintLock(), 1) << "the lock is stored anyway";
  EXPECT_EQ(GetHintButtonState(), 4);
  EXPECT_EQ(SetHintButtonState(0), 0);
  EXPECT_FALSE(IsHintButtonEnabled());
  SetHintButtonVisible(true);
  SetHintButtonFlags(true, true);
  RenderHintButton();
  EXPECT_TRUE(button->IsEnabled()) << "the control itself untouched";
}

TEST_F(HintButtonTest, RenderDrawsAtThePanelPlaceAndMovesTheButtonBack) {
  Frame(16, [] { RenderHintButton(); });
  // The panel's origin (900, 10) plus the button's own (5, 20) gives (905, 30).
  EXPECT_FLOAT_EQ(button->lastDrawnX, 905.0f);
  EXPECT_FLOAT_EQ(button->lastDrawnY, 30.0f);
  // The panel offset may last only for the draw; left in place, it would be added again in the
  // next frame.
  EXPECT_FLOAT_EQ(button->x, 5.0f);
  EXPECT_FLOAT_EQ(button->y, 20.0f);
}

TEST_F(HintButtonTest, AnUnknownReadyEffectLeavesNoHandle) {
  StartHintReadyParticle();
  EXPECT_EQ(HintReadyParticle, -1);
  // Updating and releasing must both accept the handle -1, since a failed start leaves it there.
  UpdateHintReadyParticle(0.1f);
  ReleaseHintReadyParticle();
  EXPECT_EQ(HintReadyParticle, -1);
}

}  // namespace
