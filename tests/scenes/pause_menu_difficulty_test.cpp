// The difficulty changed from the room's pause menu as a player changes it:
// Escape, the menu's Difficulty, the offer's Custom box opens the custom
// page over the room, its OK brings the offer back with Custom chosen, and
// the offer's OK makes the game custom.
#include <gtest/gtest.h>

#include <string>

#include "gui/check_box.h"
#include "profiles/profile.h"
#include "tests/scenes/room_driver.h"
#include "tests/scenes/screen_reads.h"

namespace pause_menu_difficulty {

using test::Click;
using test::DialogSettled;
using test::gScreenRead;
using test::InkPixelsIn;
using test::IsShown;
using test::PushKey;
using test::ScreenReadPending;

// The custom page's title on the play page: the dialog at (252, 149), its
// title at (20, 14), 480 by 32.
constexpr int kTitleX = 252 + 20, kTitleY = 149 + 14, kTitleW = 480, kTitleH = 32;

CBaseGui* PlayControl(const char* name) {
  return GetGuiManager().FindControl(CGameController::kPlayPage, name);
}

// A click on a control of a settled dialog; a check box on its square.
bool ClickIn(const char* dialog, const char* name) {
  CBaseGui* parent = PlayControl(dialog);
  CBaseGui* control = DialogSettled(parent) ? parent->FindChild(name) : nullptr;
  if (!control) return false;
  const engVector at = control->GetScreenPosition(true);
  if (dynamic_cast<CCheckBox*>(control))
    Click(static_cast<int>(at.x) + 14, static_cast<int>(at.y) + 14, name, 20);
  else
    Click(static_cast<int>(at.x + control->size.width / 2), static_cast<int>(at.y + control->size.height / 2),
          name, 20);
  return true;
}

class PauseMenuDifficulty : public test::ScreenReadingTest {};

TEST_F(PauseMenuDifficulty, CustomFromThePauseMenuOpensItsPageAndMakesTheGameCustom) {
  struct {
    int step = 0;
    bool customShown = false, customOnTop = false, customChosen = false;
    int titleInk = -1;
    int difficulty = -1;
  } s;
  test::gRun.steps = [&]() -> bool {
    if (test::gRun.frames > 2500) return true;
    switch (s.step) {
      case 0:
        PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
        s.step = 1;
        return false;
      case 1:
        PushKey(SDL_KEYUP, SDLK_ESCAPE);
        s.step = 2;
        return false;
      case 2:
        if (ClickIn("menu_dialog", "button_level")) s.step = 3;
        return false;
      case 3:
        if (ClickIn("offer_dialog", "button_custom_difficulty")) s.step = 4;
        return false;
      case 4: {  // the custom page, drawn over the room
        CBaseGui* custom = PlayControl("CustomDifficlutyDialog");
        if (!DialogSettled(custom) || ScreenReadPending()) return false;
        if (!s.customShown) {
          s.customShown = true;
          s.customOnTop = GetGuiManager().GetTopModalDialogName() == "CustomDifficlutyDialog";
          gScreenRead = [&s] { s.titleInk = InkPixelsIn(kTitleX, kTitleY, kTitleW, kTitleH); };
          return false;
        }
        if (ClickIn("CustomDifficlutyDialog", "button_ok")) s.step = 5;
        return false;
      }
      case 5: {  // the offer again, Custom chosen
        auto* box =
            dynamic_cast<CCheckBox*>(DialogSettled(PlayControl("offer_dialog"))
                                         ? PlayControl("offer_dialog")->FindChild("button_custom_difficulty")
                                         : nullptr);
        if (!box) return false;
        s.customChosen = box->IsChecked();
        if (ClickIn("offer_dialog", "button_ok")) s.step = 6;
        return false;
      }
      case 6:
        if (IsShown(PlayControl("offer_dialog"))) return false;
        if (const CProfile* profile = GetProfileManager().GetCurrentProfile())
          s.difficulty = static_cast<int>(profile->options.difficulty);
        return true;
    }
    return true;
  };
  test::gRun.drawNow = ScreenReadPending;
  Play("novfs", 2600, test::ReadingRender);
  EXPECT_TRUE(s.customShown) << "Custom opens its page from the pause menu; step " << s.step << ": "
                             << test::gRun.log;
  EXPECT_TRUE(s.customOnTop);
  EXPECT_GT(s.titleInk, 100) << "its title is drawn over the room";
  EXPECT_TRUE(s.customChosen) << "its OK brings the offer back with Custom chosen";
  EXPECT_EQ(s.difficulty, 3) << test::gRun.log;
}

}  // namespace pause_menu_difficulty
