// The developer keys act once per press and only under "cheats_on"; Alt+F
// shows the frame rate; V awards everything through the rewards seam; the
// layout tool picks a control with the right button, moves it with the
// arrows and names it in "text_debug_gui_int".
#include "scenes/dev_keys.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "gui/text.h"
#include "services/dev_flags.h"
#include "tests/support/scene_fixture.h"

namespace {

// Each test gets its own CDevTools and drives it with Hold, one call to a frame, so a sequence of
// calls spells out presses, holds and releases.
class DevKeysTest : public scenetest::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    tools.Reset();
    // Set after the base setup so every test starts with the switch on; a test of the disabled
    // keys has to clear it itself.
    CheatsOn = true;
  }
  void TearDown() override {
    tools.Reset();
    SceneTest::TearDown();
  }

  // One frame with exactly these keys held; the developer keys run in it.
  void Hold(std::initializer_list<int> keys) {
    // The set is replaced, not added to, so Hold({}) is a frame with everything released, and the
    // next Hold of a key counts as a new press.
    fake.os.heldKeys.clear();
    fake.os.heldKeys.insert(keys);
    Frame(16, [&] { tools.RunKeys(); });
  }

  CDevTools tools;
};

TEST_F(DevKeysTest, HeldKeysActOncePerPress) {
  for (int i = 0; i < 3; ++i) Hold({ENGK_F8});
  EXPECT_TRUE(DevToggleF8) << "three frames, one toggle";
  Hold({});
  Hold({ENGK_F8});
  EXPECT_FALSE(DevToggleF8) << "released for a frame, the next press acts";

  Hold({});
  Hold({ENGK_F5});
  EXPECT_TRUE(DevKeyF5);
  Hold({ENGK_F5});
  EXPECT_FALSE(DevKeyF5) << "a this-frame flag lasts one frame, even while held";

  Hold({});
  // The award is a counter, so acting on each frame would read 4 here instead of 1.
  for (int i = 0; i < 4; ++i) Hold({ENGK_V});
  EXPECT_EQ(dialogs.awarded, 1);

  Hold({});
  Hold({ENGK_ALT, ENGK_F4});
  EXPECT_FALSE(DevKeyF4) << "Alt+F4 is not the developer key";
  Hold({});
  // F4 was already down together with Alt, so the empty frame before this one is needed to make it
  // a fresh press.
  Hold({ENGK_F4});
  EXPECT_TRUE(DevKeyF4);

  Hold({});
  Hold({ENGK_CTRL, ENGK_S});
  EXPECT_TRUE(tools.TakeScreenshotRequest());
  EXPECT_FALSE(tools.TakeScreenshotRequest()) << "one screenshot a request";
}

TEST_F(DevKeysTest, AltFTogglesTheFrameRateAndTheFFlagTogether) {
  Hold({ENGK_ALT, ENGK_F});
  EXPECT_TRUE(FpsVisible);
  EXPECT_TRUE(DevToggleF);
  EXPECT_TRUE(tools.IsFpsDisplayOn());
  Hold({ENGK_ALT, ENGK_F});
  EXPECT_TRUE(FpsVisible) << "still the same press";
  Hold({});
  Hold({ENGK_ALT, ENGK_F});
  EXPECT_FALSE(FpsVisible);
  EXPECT_FALSE(DevToggleF);
}

TEST_F(DevKeysTest, WithoutTheSwitchNothingActs) {
  CheatsOn = false;
  Hold({ENGK_F8, ENGK_V, ENGK_F5});
  Hold({ENGK_ALT, ENGK_F});
  EXPECT_FALSE(DevToggleF8);
  EXPECT_FALSE(DevKeyF5);
  EXPECT_FALSE(FpsVisible);
  EXPECT_EQ(dialogs.awarded, 0);

  // The layout tool neither picks nor names the control under the mouse.
  GetGuiManager().SwitchPage(1);
  CBaseGui* button = Add(Page(1), "Play", 100, 200, 50, 20);
  auto* debug = Add<CText>(Page(1), "text_debug_gui_int", 0, 0, 0, 0, GUI_TYPE_TEXT);
  // Hidden and empty beforehand, so showing or writing the text would be noticed below.
  debug->SetVisible(false);
  fake.os.heldKeys = {ENGK_RIGHT_MOUSE_BUTTON};
  CBaseGui* shown = nullptr;
  // The control under the mouse is still returned with the switch off; only the picking and the
  // naming are held back.
  Frame(16, [&] { shown = tools.RunLayoutTool(button); });
  EXPECT_EQ(shown, button);
  EXPECT_EQ(tools.GetSelectedControl(), nullptr);
  EXPECT_FALSE(debug->IsVisible());
  EXPECT_TRUE(debug->GetTextW().empty());
}

TEST_F(DevKeysTest, TheLayoutToolMovesThePickedControl) {
  GetGuiManager().SwitchPage(1);
  CBaseGui* button = Add(Page(1), "Play", 100, 200, 50, 20);
  // The base position starts equal to x and y, so the checks can show that a move shifts both
  // together.
  button->SetBasePosition(engVector(100, 200));
  auto* debug = Add<CText>(Page(1), "text_debug_gui_int", 0, 0, 0, 0, GUI_TYPE_TEXT);
  CBaseGui* shown = nullptr;
  // The hit argument plays the control under the mouse; null means the mouse is over none.
  auto frame = [&](std::initializer_list<int> keys, CBaseGui* hit) {
    fake.os.heldKeys.clear();
    fake.os.heldKeys.insert(keys);
    Frame(16, [&] { shown = tools.RunLayoutTool(hit); });
  };
  frame({}, button);
  EXPECT_EQ(tools.GetSelectedControl(), nullptr) << "hovering picks nothing";
  frame({ENGK_RIGHT_MOUSE_BUTTON}, button);
  EXPECT_EQ(tools.GetSelectedControl(), button);

  // With Shift an arrow moves the control by 1 in this frame, and both arrows act at once: 100,
  // 200 becomes 101, 201.
  frame({ENGK_SHIFT, ENGK_RIGHT_ARROW, ENGK_DOWN_ARROW}, nullptr);
  EXPECT_EQ(shown, button) << "the picked control stays shown away from the mouse";
  EXPECT_FLOAT_EQ(button->x, 101.0f);
  EXPECT_FLOAT_EQ(button->y, 201.0f);
  EXPECT_FLOAT_EQ(button->GetBasePosition().x, 101.0f);
  EXPECT_TRUE(debug->IsVisible());
  EXPECT_EQ(debug->GetTextW(), L"Debug Gui: Play, coord X: 101, Y: 201") << "the text drawn";
  // Without Shift the step is 0.03, so x goes from 101 to 100.97.
  frame({ENGK_LEFT_ARROW}, nullptr);
  EXPECT_FLOAT_EQ(button->x, 101.0f - 0.03f);

  // Once the pick is dropped the arrows have nothing to move: x stays at 100.97 and the debug text
  // is hidden again.
  tools.ForgetSelectedControl();
  frame({ENGK_LEFT_ARROW}, nullptr);
  EXPECT_EQ(shown, nullptr);
  EXPECT_FALSE(debug->IsVisible());
  EXPECT_FLOAT_EQ(button->x, 101.0f - 0.03f);
}

}  // namespace
