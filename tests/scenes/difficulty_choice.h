// The difficulty chosen in the menu as a player chooses it: Settings, its
// difficulty button, the difficulty's box in the offer (Custom: the custom
// page's OK, its values as they are), the offer's OK, relax mode unticked
// when asked, the settings' OK.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "gui/check_box.h"
#include "tests/scenes/room_driver.h"
#include "tests/scenes/screen_reads.h"

namespace test {

// One call a free frame; true once the settings are closed again. `click`
// is the run's own (the room driver's, with time for a dialog to open, by
// default).
struct DifficultySteps {
  int difficulty = 0;
  bool relaxOff = false;  // untick relax mode: the games run their clock
  size_t step = 0;
  std::function<void(int x, int y, const char* what)> click = [](int x, int y, const char* what) {
    Click(x, y, what, 30);
  };
  bool operator()() {
    static const char* const kBoxes[] = {"button_easy", "button_norm", "button_hard",
                                         "button_custom_difficulty"};
    std::vector<std::pair<const char*, const char*>> clicks = {// dialog ("": the menu), control
                                                               {"", "Settings"},
                                                               {"setting_dialog", "button_play_mode"},
                                                               {"offer_dialog", kBoxes[difficulty]}};
    if (difficulty == 3) clicks.push_back({"CustomDifficlutyDialog", "button_ok"});
    clicks.push_back({"offer_dialog", "button_ok"});
    if (relaxOff) clicks.push_back({"setting_dialog", "ch_relax_mode"});
    clicks.push_back({"setting_dialog", "button_ok"});
    const auto settled = [](const char* name) {
      CBaseGui* dialog = GetGuiManager().FindControl(1, name);
      return DialogSettled(dialog) ? dialog : nullptr;
    };
    if (step == clicks.size()) return !settled("setting_dialog");
    const auto [dialogName, name] = clicks[step];
    CBaseGui* dialog = *dialogName ? settled(dialogName) : nullptr;
    CBaseGui* control =
        *dialogName ? (dialog ? dialog->FindChild(name) : nullptr) : GetGuiManager().FindControl(1, name);
    if (!control) return false;
    const engVector at = control->GetScreenPosition(true);
    if (dynamic_cast<CCheckBox*>(control))  // on its square, at the start of its line
      click(static_cast<int>(at.x) + 14, static_cast<int>(at.y) + 14, name);
    else
      click(static_cast<int>(at.x) + control->size.width / 2,
            static_cast<int>(at.y) + control->size.height / 2, name);
    ++step;
    return false;
  }
};

}  // namespace test
