// Quick clicks, pressed and released in the same frame as a real mouse or a
// tablet gives them, on the menu's buttons, the mini-games mode's Go and
// Stop (which share one spot) and the head-up display's buttons, in one run:
// each click presses its button only (one click event, from that button),
// shows what the button shows, and the dialog it opens closes by a quick
// click on its own button.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/gui_manager.h"
#include "play/game_controller.h"
#include "scenes/authorize_scene.h"
#include "services/event_dispatcher.h"
#include "tests/scenes/room_driver.h"
#include "tests/scenes/screen_reads.h"

namespace one_frame_clicks {

using test::IsShown;

// The click events of any control, by name, in the frames after the test's
// last click.
std::vector<std::string>* gBucket = nullptr;
int gBucketUntil = 0;
constexpr int kClickWindow = 10;  // frames
void RecordClick(void* source, void*) {
  if (gBucket && test::gRun.frames <= gBucketUntil)
    gBucket->push_back(source ? static_cast<CBaseGui*>(source)->GetName() : std::string("?"));
}

// A button, what its click shows (a dialog, or a control in its place) and,
// for a dialog, the dialog's button that closes it.
struct Row {
  const char* what;
  int page;
  const char* parent;  // the button's panel, or null for one of the page's own
  const char* button;
  const char* shows;
  const char* close;  // null: what shows stays
  int shownFor = 30;  // frames the button shows before the click
  int settle = 20;    // frames what it shows is left to settle
};

const Row kRows[] = {
    {"menu Settings", 1, nullptr, "Settings", "setting_dialog", "button_cancel"},
    {"menu Players", 1, nullptr, "ch_profile", "profile_dialog", "button_cancel"},
    {"menu Records", 1, nullptr, "Rating", "records", "button_ok"},
    {"menu Help", 1, nullptr, "Help", "help_global", "button_ok"},
    {"menu Extras", 1, nullptr, "Extra", "extra_dialog", "btn_close"},
    {"menu Achievements", 1, nullptr, "Achievments", "achievements_dialog", "button_close"},
    {"menu Exit", 1, nullptr, "Exit", "exit_dialog", "button_cancel"},
    {"menu Mini-games", 1, nullptr, "MGames", "mini_games_dialog", nullptr},
    {"mode's G1", 1, "mini_games_dialog", "G1", nullptr, nullptr},
    {"mode's help OK", 0, "help_dialog", "button_ok", nullptr, nullptr},
    // Go starts the room's search and Stop (in Go's place while it runs)
    // takes the room back to where Go found it; Go again, and Again starts
    // the room afresh. (The card's OK takes a quick click in the mode's
    // group test, after the room's objects are found.) Stop is clicked once
    // the system's double-click time has passed since Go's click: sooner, on
    // the same spot, it would be the rest of a double click on Go.
    {"mode's Go", 0, nullptr, "ButtonGo", "ButtonStop", nullptr, 30, 0},
    {"mode's Stop", 0, nullptr, "ButtonStop", "ButtonGo", nullptr, 12},
    {"mode's Go again", 0, nullptr, "ButtonGo", "ButtonStop", nullptr},
    {"mode's Again", 0, nullptr, "ButtonRefresh", "ButtonGo", nullptr},
    {"mode's Menu", 0, nullptr, "ButtonMenu", nullptr, nullptr},
    // The notepad's button lies under the inventory tab in the demo's layout
    // (both at one spot, so any click there presses both): left out here.
    {"HUD menu", 2, "right_menu", "ButtonMenu", "menu_dialog", "button_resume"},
    {"HUD hub", 2, "right_menu", "MapLevelsBtn", "map_levels_dialog", "button_ok"},
};
constexpr int kRowCount = static_cast<int>(std::size(kRows));
constexpr int kFirstHudRow = 15;

CBaseGui* Find(int page, const char* parent, const char* name) {
  CBaseGui* root = parent ? GetGuiManager().FindControl(page, parent) : nullptr;
  if (parent) return root ? root->FindChild(name) : nullptr;
  return GetGuiManager().FindControl(page, name);
}

// What one row saw.
struct Seen {
  bool clicked = false, shown = false, closed = false;
  std::vector<std::string> byClick, byClose;
};

class OneFrameClicks : public test::RoomDriverTest {
 protected:
  void TearDown() override {
    gEventDispatcher.RemoveOwner(&gBucket);
    gBucket = nullptr;
    RoomDriverTest::TearDown();
  }
};

TEST_F(OneFrameClicks, EachQuickClickPressesItsButtonOnly) {
  struct {
    int row = 0;
    int phase = 0;  // 0 click, 1 what it shows, 2 closing
    int since = 0;
    Seen seen[kRowCount];
    bool subscribed = false;
  } s;
  test::gRun.playPressed = test::gRun.playClicked = true;  // the menu stays until the table is through
  const auto clickInOneFrame = [](CBaseGui* control, const std::string& what,
                                  std::vector<std::string>* bucket) {
    gBucket = bucket;
    gBucketUntil = test::gRun.frames + kClickWindow;
    return test::ClickControl(control, what, 0, true);
  };
  // One step of the table on the page shown; true when the run can end.
  const auto step = [&](int page) -> bool {
    if (s.phase == 3) {
      ++s.row;
      s.phase = 0;
      s.since = 0;
    }
    if (s.row >= kRowCount) return true;
    const Row& row = kRows[s.row];
    Seen& seen = s.seen[s.row];
    if (row.page != page) return false;
    ++s.since;
    if (s.phase == 0) {
      CBaseGui* button = Find(row.page, row.parent, row.button);
      if (!IsShown(button) || s.since < row.shownFor) {
        if (s.since > 300) s.row = kRowCount;  // the table stops here; the expectations say where
        return false;
      }
      seen.clicked = clickInOneFrame(button, row.what, &seen.byClick);
      s.phase = row.shows ? 1 : 3;
      s.since = 0;
      return false;
    }
    CBaseGui* shows = Find(row.page, nullptr, row.shows);
    if (s.phase == 1) {
      const bool ready = dynamic_cast<CXDialog*>(shows) ? test::DialogSettled(shows) : IsShown(shows);
      if (!ready || s.since < row.settle) {
        if (s.since > 200) s.phase = 3;
        return false;
      }
      seen.shown = true;
      s.phase = 3;
      if (row.close &&
          clickInOneFrame(shows->FindChild(row.close), std::string(row.what) + " close", &seen.byClose))
        s.phase = 2;
      s.since = 0;
      return false;
    }
    // Closing.
    if (IsShown(shows) || s.since < 20) {
      if (s.since > 200) s.phase = 3;
      return false;
    }
    seen.closed = true;
    s.phase = 3;
    return false;
  };
  test::gRun.steps = [&] { return step(2); };
  test::gRun.afterFrame = [&] {
    if (!s.subscribed) {
      gEventDispatcher.SubscribeAny(EVENT_KIND_CONTROL, GUI_CLICK, &gBucket, &RecordClick, false);
      s.subscribed = true;
    }
    if (test::AnswerNameOnce()) return;
    if (test::gRun.clickFrame != -1 || test::gRun.frames < test::gRun.waitUntil) return;
    CSceneManager& scenes = GetSceneManager();
    if (scenes.GetCurrentType() == SCENE_MINI_GAMES) {
      step(0);
      return;
    }
    if (scenes.GetCurrentType() != SCENE_MAIN_MENU) return;
    auto* menu = dynamic_cast<CAuthorizeScene*>(scenes.GetCurrentScene());
    if (!menu || menu->GetState() != CAuthorizeScene::kMenuState) return;
    step(1);
    // Back from the mode: the room (the driver's Play, the map's Hall).
    if (s.row == kFirstHudRow && test::gRun.playClicked) test::LeadInAgain();
  };
  Play("novfs", 6000);
  for (int i = 0; i < kRowCount; ++i) {
    const Row& row = kRows[i];
    const Seen& seen = s.seen[i];
    SCOPED_TRACE(row.what);
    EXPECT_TRUE(seen.clicked) << test::gRun.log;
    EXPECT_EQ(seen.byClick, std::vector<std::string>{row.button}) << "the one button pressed";
    EXPECT_TRUE(seen.shown || !row.shows) << row.shows;
    if (row.close) {
      EXPECT_EQ(seen.byClose, std::vector<std::string>{row.close});
      EXPECT_TRUE(seen.closed);
    }
  }
}

}  // namespace one_frame_clicks
