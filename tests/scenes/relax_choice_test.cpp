// Relax mode as the player leaves it, played from start-up with pushed input:
// a new player's game is relaxed (the head-up display says "Relax Mode" in
// place of the clock) and the settings show the box ticked; a player who
// unticks it in the menu's settings before Play gets a game with its clock.
// Either stays so when the game is started again and continued.
#include <gtest/gtest.h>

#include <string>

#include "gui/check_box.h"
#include "profiles/profile.h"
#include "services/translate_table.h"
#include "tests/scenes/room_driver.h"
#include "tests/scenes/screen_reads.h"

namespace relax_choice {

using namespace test;

struct Case {
  const char* name;
  bool untick;   // the player unticks relax mode in the settings before Play
  bool relaxed;  // what the games are then
};

// The time caption of the head-up display, as drawn.
std::wstring TimeCaption() {
  CBaseGui* time = GetGuiManager().FindControl(CGameController::kPlayPage, "text_time_left");
  if (!time) time = HudButton("text_time_left");
  return TextOf(time);
}

class RelaxChoice : public RoomDriverTest, public testing::WithParamInterface<Case> {};

TEST_P(RelaxChoice, ANewGameKeepsWhatTheSettingsShowAlsoAfterARestart) {
  const Case& c = GetParam();
  GetProfileManager().Clear();
  struct {
    size_t step = 0;
    int boxShown = -1;  // the box's tick when the settings first show: 1 ticked
  } menu;
  // The menu's settings: the box as shown, unticked when the case asks, OK.
  gRun.beforePlay = [&]() -> bool {
    const char* const clicks[] = {"Settings", "ch_relax_mode", "button_ok"};
    CBaseGui* settings = GetGuiManager().FindControl(1, "setting_dialog");
    if (menu.step == 3) return !IsShown(settings);
    if (menu.step > 0 && !DialogSettled(settings)) return false;
    CBaseGui* control =
        menu.step == 0 ? GetGuiManager().FindControl(1, "Settings") : settings->FindChild(clicks[menu.step]);
    if (auto* box = dynamic_cast<CCheckBox*>(control)) {
      menu.boxShown = box->IsChecked() ? 1 : 0;
      if (!c.untick) {
        ++menu.step;
        return false;
      }
      const engVector at = box->GetScreenPosition(true);  // on its square
      Click(static_cast<int>(at.x) + 14, static_cast<int>(at.y) + 14, "relax mode", 20);
    } else if (!ClickControl(control, clicks[menu.step], 30)) {
      return false;
    }
    ++menu.step;
    return false;
  };
  std::wstring first, second;
  int waits = 0;
  gRun.steps = [&] {
    if (++waits < 10) return false;  // the display has drawn its texts
    first = TimeCaption();
    return true;
  };
  Play("novfs", 1500);
  ASSERT_TRUE(gRun.inRoom) << gRun.log;
  EXPECT_EQ(menu.boxShown, 1) << "a new player's settings show relax mode ticked";
  const std::wstring relaxed = gTranslateTable.Lookup("Relax Mode");
  ASSERT_FALSE(relaxed.empty());
  EXPECT_EQ(first == relaxed, c.relaxed)
      << "the room's time caption: " << std::string(first.begin(), first.end());

  // The game started again: Continue, the room, its caption.
  EndForRestart();
  waits = 0;
  gRun.steps = [&] {
    if (++waits < 10) return false;
    second = TimeCaption();
    return true;
  };
  Play("novfs", 1500);
  EXPECT_TRUE(gRun.continueClicked) << gRun.log;
  EXPECT_EQ(second == relaxed, c.relaxed)
      << "after the restart: " << std::string(second.begin(), second.end());
}

const Case kCases[] = {
    {"NeverChosen", false, true},
    {"UntickedInTheSettings", true, false},
};

INSTANTIATE_TEST_SUITE_P(Players, RelaxChoice, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace relax_choice
