// Double clicks as the system counts them, from start-up in the menu's
// Players: each press pushed as the window delivers it, the host deciding
// which press repeats the one before. A double click acts once and never not
// at all: both its presses in one frame after an earlier button's click, and
// its presses in two frames; a click on another button within the
// double-click time is a click of its own.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gui/list_box.h"
#include "profiles/profile.h"
#include "tests/scenes/layout_rules.h"
#include "tests/scenes/room_driver.h"
#include "tests/scenes/screen_reads.h"

namespace system_double_click {

using namespace test;

constexpr int kMenu = 1;

CBaseGui* Players() { return GetGuiManager().FindControl(kMenu, "profile_dialog"); }
CBaseGui* PlayersChild(const char* name) {
  CBaseGui* dialog = Players();
  return dialog ? dialog->FindChild(name) : nullptr;
}
CBaseListBox* PlayerList() { return dynamic_cast<CBaseListBox*>(PlayersChild("list_profiles")); }

// The menu takes clicks: nothing open over it, its fade done.
bool MenuReady() {
  auto* menu = dynamic_cast<CAuthorizeScene*>(GetSceneManager().GetCurrentScene());
  return menu && menu->GetState() == CAuthorizeScene::kMenuState && !menu->GetMovie() && menu->GetAlpha() == 0.0f &&
         ModalDialogList.empty();
}

// The middle of a control, in window pixels.
void MiddleOf(CBaseGui* control, int* x, int* y) {
  const ScreenBox box = BoxOf(control);
  *x = box.x + box.w / 2;
  *y = box.y + box.h / 2;
}

// The names the rows of the players' list draw, read off the screen, in
// row order ("?" for a row whose words are none of the names).
std::vector<std::wstring> RowsShown(const std::vector<std::wstring>& names) {
  std::vector<std::wstring> shown;
  CBaseListBox* list = PlayerList();
  CText* row = list ? list->GetTemplate() : nullptr;
  if (!row) return shown;
  const engVector at = list->GetScreenPosition(true);
  const int step = static_cast<int>(list->GetHeightStep());
  for (int i = 0; i < list->GetItemCount(); ++i) {
    // The row's words, inside the frame that marks the chosen row.
    const std::wstring name =
        TextDrawnAmong(row, static_cast<int>(at.x + row->x), static_cast<int>(at.y + row->y) + i * step - 3,
                       row->size.width - 8, row->size.height - 4, names);
    shown.push_back(name.empty() ? L"?" : name);
  }
  return shown;
}

// Two presses of the left button at the control's middle, both pushed with
// their releases for one frame; the pointer moved there a frame before.
struct DoubleClickInOneFrame {
  int x = 0, y = 0, phase = 0;
  bool operator()(CBaseGui* control, const std::string& what) {
    if (phase == 0) {
      if (!IsShown(control)) return false;
      MiddleOf(control, &x, &y);
      PushMouseMotion(x, y);
      phase = 1;
      return false;
    }
    for (int i = 0; i < 2; ++i) {
      PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x, y);
      PushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x, y);
    }
    gRun.log += std::to_string(gRun.frames) + " " + what + " double-clicked in one frame; ";
    phase = 0;
    return true;
  }
};

class SystemDoubleClick : public ScreenReadingTest {};

TEST_F(SystemDoubleClick, ActsOnceNeverNotAtAllAndLeavesAnotherButtonsClickBe) {
  struct {
    size_t step = 0;
    int waits = 0;
    uint32_t pressedAt = 0;
    std::vector<uint32_t> gaps;  // from a quick click on New to the next press
    bool rowOpened = false, cancelClosed = false, cancelTwiceClosed = false, okClosed = false;
    bool playAfterCancelTwice = false, playAfterOk = false;
    int playersAfterCancel = -1, playersAfterCancelTwice = -1;
    std::wstring firstName;
    std::vector<std::wstring> rowsShown;
  } s;
  DoubleClickInOneFrame twice;
  const auto players = [] {
    return MenuReady() && ClickControl(GetGuiManager().FindControl(kMenu, "ch_profile"), "Players", 0);
  };
  const auto playersSettled = [] { return DialogSettled(Players()); };
  const auto playStarted = [] {
    return GetSceneManager().GetCurrentType() != SCENE_MAIN_MENU ||
           IsShown(GetGuiManager().FindControl(kMenu, "play_game_confirm_dialog"));
  };
  // A quick click on New: the earlier click a button took, right before the
  // next press.
  const auto quickNew = [&s] {
    s.pressedAt = gRun.clock->now;
    return ClickControl(PlayersChild("button_new"), "New", 0, true);
  };
  const auto gap = [&s] { s.gaps.push_back(gRun.clock->now - s.pressedAt); };
  std::vector<std::function<bool()>> steps = {
      // (a) The menu's Players, then its New double-clicked in one frame: a
      // row opens for the name, which takes what is typed.
      players,
      [&] {
        if (!playersSettled()) return false;
        s.firstName = GetProfileManager().GetCurrentProfile()->name;
        return true;
      },
      [&] { return twice(PlayersChild("button_new"), "New") && (test::Wait(10), true); },
      [&] {
        CBaseListBox* list = PlayerList();
        s.rowOpened = list && list->GetItemCount() == 2 && list->GetState() != LISTBOX_IDLE;
        PushTyped("Eve");
        PushKey(SDL_KEYDOWN, SDLK_RETURN);
        PushKey(SDL_KEYUP, SDLK_RETURN);
        PushMouseMotion(4, 764);  // no row lit under the pointer
        test::Wait(20);
        return true;
      },
      [&] {
        gScreenRead = [&] { s.rowsShown = RowsShown({s.firstName, L"Eve"}); };
        test::Wait(2);
        return true;
      },
      // (b) A quick click on New, and within the double-click time one on
      // Cancel: a click of its own, which closes the players.
      [&] { return !ScreenReadPending() && quickNew(); },
      [&] {
        gap();
        return ClickControl(PlayersChild("button_cancel"), "Cancel", 30, true);
      },
      [&] {
        s.cancelClosed = !IsShown(Players());
        s.playersAfterCancel = static_cast<int>(GetProfileManager().Profiles().size());
        return true;
      },
      // (a) again, right after a button's click: New, then Cancel
      // double-clicked in one frame, over the menu's Play.
      players,
      [&] { return playersSettled() && quickNew(); },
      [&] {
        if (gRun.clickFrame != -1) return false;
        gap();
        return twice(PlayersChild("button_cancel"), "Cancel") && (test::Wait(40), true);
      },
      [&] {
        s.cancelTwiceClosed = !IsShown(Players());
        s.playersAfterCancelTwice = static_cast<int>(GetProfileManager().Profiles().size());
        s.playAfterCancelTwice = playStarted();
        return true;
      },
      // (c) Players again, and its OK double-clicked over two frames, over
      // the menu's Play.
      players,
      [&] {
        if (!playersSettled()) return false;
        int x = 0, y = 0;
        MiddleOf(PlayersChild("button_ok"), &x, &y);
        DoubleClick(x, y, "Players' OK", 60);
        return true;
      },
      [&] {
        s.okClosed = !IsShown(Players());
        s.playAfterOk = playStarted();
        gRun.done = true;
        return true;
      },
  };
  gRun.beforePlay = [&] {
    if (s.step >= steps.size()) return false;
    if (steps[s.step]())
      ++s.step, s.waits = 0;
    else if (++s.waits > 600)
      s.step = steps.size() + 1;
    return false;
  };
  gRun.drawNow = ScreenReadPending;
  Play("novfs", 3000, ReadingRender);
  EXPECT_EQ(s.step, steps.size()) << "the steps ran through; " << gRun.log;
  // (a)
  EXPECT_TRUE(s.rowOpened) << "New, double-clicked in one frame, opens one row for the name; " << gRun.log;
  EXPECT_NE(GetProfileManager().FindProfile(L"Eve"), nullptr) << "the name typed reaches the row";
  EXPECT_EQ(s.rowsShown, (std::vector<std::wstring>{s.firstName, L"Eve"})) << "the list shows both players";
  EXPECT_TRUE(s.cancelTwiceClosed) << "Cancel double-clicked in one frame right after New closes the players; "
                                   << gRun.log;
  EXPECT_EQ(s.playersAfterCancelTwice, 2);
  EXPECT_FALSE(s.playAfterCancelTwice) << "the rest of the double click reaches no Play under it";
  // (b)
  for (uint32_t ms : s.gaps) EXPECT_LT(ms, 400u) << "the next press within the double-click time";
  EXPECT_TRUE(s.cancelClosed) << "Cancel, clicked right after New, closes the players; " << gRun.log;
  EXPECT_EQ(s.playersAfterCancel, 2) << "the row New opened goes with the cancel";
  // (c)
  EXPECT_TRUE(s.okClosed) << gRun.log;
  EXPECT_FALSE(s.playAfterOk) << "the rest of the double click on OK reaches no Play under it; " << gRun.log;
}

}  // namespace system_double_click
