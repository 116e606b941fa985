// What the menu's dialogs keep, the player's way and across a restart: the
// settings' cancel puts the profile back as the dialog found it (also a
// difficulty chosen meanwhile, and the profile's file), its OK keeps; the
// custom difficulty chosen during play takes the tutorial's window down at
// once, and after a restart the room plays without it and the custom page
// shows the values kept, each beside its bar where the knob leaves it
// readable; Records show the points of the levels finished and the time
// played, before and after a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cwchar>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gui/check_box.h"
#include "gui/status_check.h"
#include "profiles/profile.h"
#include "platform/gpu/device.h"
#include "services/screen_layout.h"
#include "world/score_counter.h"
#include "tests/scenes/layout_rules.h"
#include "tests/scenes/room_driver.h"
#include "tests/scenes/screen_reads.h"

namespace menu_choices {

using test::gRun;

CBaseGui* Control(int page, const char* name) { return GetGuiManager().FindControl(page, name); }

// A click on a control of a settled dialog of the page: a check box on its
// square, a bar at a fraction of its length, anything else on its middle.
bool ClickIn(int page, const char* dialog, const char* name, float fraction = 0.5f) {
  CBaseGui* parent = Control(page, dialog);
  CBaseGui* control = test::DialogSettled(parent) ? parent->FindChild(name) : nullptr;
  if (!control) return false;
  const engVector at = control->GetScreenPosition(true);
  int x = static_cast<int>(at.x + control->size.width / 2), y = static_cast<int>(at.y + control->size.height / 2);
  if (dynamic_cast<CCheckBox*>(control)) {
    x = static_cast<int>(at.x) + 14;
    y = static_cast<int>(at.y) + 14;
  } else if (dynamic_cast<CStatusCheck*>(control)) {
    x = static_cast<int>(at.x + 1 + fraction * (control->size.width - 2));
  }
  test::Click(x, y, std::string(dialog) + "/" + name, 20);
  return true;
}

std::wstring TextIn(int page, const char* dialog, const char* name) {
  CBaseGui* parent = Control(page, dialog);
  return parent ? test::TextOf(parent->FindChild(name)) : L"(no dialog)";
}

bool BoxTicked(int page, const char* dialog, const char* name) {
  CBaseGui* parent = Control(page, dialog);
  auto* box = parent ? dynamic_cast<CCheckBox*>(parent->FindChild(name)) : nullptr;
  return box && box->IsChecked();
}

// The player's profile file, as it is on the disk.
std::string ProfileFile(const std::string& root) {
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(root, error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    if (it->path().extension() == ".prf") return test::ReadWholeFile(it->path().string());
  return {};
}

// A step that has the next frame drawn, so that the step after it reads
// the texts the screen shows.
bool gDrawNext = false;
bool DrawNext() {
  gDrawNext = true;
  return true;
}

// Steps run one a free frame, each answering true when it has acted.
struct Script {
  std::vector<std::function<bool()>> steps;
  size_t at = 0;
  int waits = 0;
  bool Done() const { return at >= steps.size(); }
  void Run() {
    if (Done() || gRun.clickFrame != -1 || gRun.frames < gRun.waitUntil) return;
    if (steps[at]()) {
      ++at;
      waits = 0;
    } else if (++waits > 600) {
      gRun.done = true;  // a step that never comes: the expectations tell which
    }
  }
};

class MenuChoicesKept : public test::ScreenReadingTest {
 protected:
  // The first start's name answered, then the menu kept: the lead-in never
  // presses Play.
  static bool InMenu() {
    if (test::AnswerNameOnce()) return false;
    auto* menu = dynamic_cast<CAuthorizeScene*>(GetSceneManager().GetCurrentScene());
    if (!menu || menu->GetState() != CAuthorizeScene::kMenuState) return false;
    gRun.playPressed = gRun.playClicked = true;
    return true;
  }
  // Runs the script in the menu until it is done.
  void PlayInMenu(Script& script) {
    gRun.drawNow = [] { return std::exchange(gDrawNext, false); };
    gRun.afterFrame = [&script] {
      if (!InMenu()) return;
      script.Run();
      if (script.Done()) gRun.done = true;
    };
    Play("novfs", 1500);
  }
};

TEST_F(MenuChoicesKept, SettingsCancelPutsTheProfileBackAndOkKeepsIt) {
  constexpr int kMenu = 1;
  struct {
    std::string fileBefore, fileAfterCancel;
    bool offerAfterCancel = false;
    std::wstring musicFirst, musicAfterCancel, modeAfterCancel, musicRestarted, modeRestarted;
  } s;
  const auto settled = [](const char* name) { return test::DialogSettled(Control(kMenu, name)); };
  Script first;
  first.steps = {
      [&] {
        s.fileBefore = ProfileFile(work + "share");
        return test::ClickControl(Control(kMenu, "Settings"), "Settings", 20);
      },
      [&] { return settled("setting_dialog") && DrawNext(); },
      [&] {
        s.musicFirst = TextIn(kMenu, "setting_dialog", "music_perc");
        return ClickIn(kMenu, "setting_dialog", "music_status_check", 0.12f);
      },
      [&] { return ClickIn(kMenu, "setting_dialog", "button_play_mode"); },
      [&] { return ClickIn(kMenu, "offer_dialog", "button_custom_difficulty"); },
      [&] { return ClickIn(kMenu, "CustomDifficlutyDialog", "button_ok"); },
      [&] { return ClickIn(kMenu, "offer_dialog", "button_ok"); },
      [&] { return !test::IsShown(Control(kMenu, "offer_dialog")) && ClickIn(kMenu, "setting_dialog", "button_cancel"); },
      [&] {
        if (test::IsShown(Control(kMenu, "setting_dialog"))) return false;
        s.fileAfterCancel = ProfileFile(work + "share");
        return test::ClickControl(Control(kMenu, "Settings"), "Settings", 20);
      },
      [&] { return settled("setting_dialog") && DrawNext(); },
      [&] {
        s.musicAfterCancel = TextIn(kMenu, "setting_dialog", "music_perc");
        s.modeAfterCancel = TextIn(kMenu, "setting_dialog", "text_play_mode");
        return ClickIn(kMenu, "setting_dialog", "button_play_mode");
      },
      [&] {  // the offer shows the difficulty kept, and its OK keeps it
        if (!settled("offer_dialog")) return false;
        s.offerAfterCancel = BoxTicked(kMenu, "offer_dialog", "button_easy") &&
                             !BoxTicked(kMenu, "offer_dialog", "button_custom_difficulty");
        return ClickIn(kMenu, "offer_dialog", "button_ok");
      },
      [&] {
        return !test::IsShown(Control(kMenu, "offer_dialog")) &&
               ClickIn(kMenu, "setting_dialog", "music_status_check", 0.12f);
      },
      [&] { return ClickIn(kMenu, "setting_dialog", "button_ok"); },
      [&] { return !test::IsShown(Control(kMenu, "setting_dialog")); },
  };
  PlayInMenu(first);
  ASSERT_TRUE(first.Done()) << "step " << first.at << ": " << gRun.log;
  EndForRestart();

  Script second;
  second.steps = {
      [&] { return test::ClickControl(Control(kMenu, "Settings"), "Settings", 20); },
      [&] { return settled("setting_dialog") && DrawNext(); },
      [&] {
        s.musicRestarted = TextIn(kMenu, "setting_dialog", "music_perc");
        s.modeRestarted = TextIn(kMenu, "setting_dialog", "text_play_mode");
        return true;
      },
  };
  PlayInMenu(second);
  ASSERT_TRUE(second.Done()) << "step " << second.at << ": " << gRun.log;

  EXPECT_EQ(s.musicFirst, L"70%");
  EXPECT_EQ(s.musicAfterCancel, L"70%") << "cancel puts the music back";
  EXPECT_EQ(s.modeAfterCancel, L"Easy") << "and the difficulty chosen meanwhile";
  EXPECT_TRUE(!s.fileBefore.empty() && s.fileAfterCancel == s.fileBefore) << "the profile's file as it was";
  EXPECT_TRUE(s.offerAfterCancel) << "the offer ticks Easy, not the custom choice cancelled";
  EXPECT_EQ(s.musicRestarted, L"12%") << "OK keeps, also for the next start";
  EXPECT_EQ(s.modeRestarted, L"Easy");
}

TEST_F(MenuChoicesKept, TheCustomDifficultyIsPlayedWithAndKeptForTheNextStart) {
  constexpr int kPlay = CGameController::kPlayPage;
  constexpr const char* kCustom = "CustomDifficlutyDialog";
  struct {
    bool tutorialBefore = false, tutorialAfter = false, tutorialRestarted = false;
    bool tutorialBox = true, hiddenSparklesBox = true, hintBox = false;
    std::wstring hintValue, skipValue;
    std::string knobOverValue = "(not read)";
    int skipValueInk = -1;
  } s;
  const auto tutorialShown = [] { return test::IsShown(Control(kPlay, "hint_splash")); };
  // The menu button (Escape would answer the tutorial's window), the pause
  // menu's Difficulty, the offer's Custom.
  const auto toCustomPage = [](Script& script) {
    script.steps.insert(script.steps.end(), {
        [] { return test::ClickControl(test::HudButton("ButtonMenu"), "ButtonMenu", 20); },
        [] { return ClickIn(kPlay, "menu_dialog", "button_level"); },
        [] { return ClickIn(kPlay, "offer_dialog", "button_custom_difficulty"); },
        [] { return test::DialogSettled(Control(kPlay, kCustom)); },
    });
  };
  int quiet = 0;
  Script first;
  first.steps.push_back([&] { return s.tutorialBefore = tutorialShown(); });
  toCustomPage(first);
  first.steps.insert(first.steps.end(), {
      [] { return ClickIn(kPlay, kCustom, "button_tutorial"); },
      [] { return ClickIn(kPlay, kCustom, "button_sparkles_on_hidden_objects"); },
      [] { return ClickIn(kPlay, kCustom, "hint_recharge_status_check", 0.0f); },
      [] { return ClickIn(kPlay, kCustom, "button_ok"); },
      [] { return ClickIn(kPlay, "offer_dialog", "button_ok"); },
      [&] {  // the room goes on without the tutorial's window
        if (quiet > 10 && tutorialShown()) s.tutorialAfter = true;
        return ++quiet > 100;
      },
  });
  gRun.answerTutorial = false;
  gRun.steps = [&] {
    first.Run();
    return first.Done();
  };
  Play("novfs", 3000);
  ASSERT_TRUE(first.Done()) << "step " << first.at << " under " << GetGuiManager().GetTopModalDialogName()
                            << ": " << gRun.log;
  EndForRestart();

  quiet = 0;
  Script second;
  second.steps.push_back([&] {
    if (tutorialShown()) s.tutorialRestarted = true;
    return ++quiet > 100;
  });
  toCustomPage(second);
  second.steps.insert(second.steps.end(), {
      [&] {
        s.tutorialBox = BoxTicked(kPlay, kCustom, "button_tutorial");
        s.hiddenSparklesBox = BoxTicked(kPlay, kCustom, "button_sparkles_on_hidden_objects");
        s.hintBox = BoxTicked(kPlay, kCustom, "button_hint");
        s.hintValue = TextIn(kPlay, kCustom, "hint_recharge_value_text");
        return ClickIn(kPlay, kCustom, "skip_recharge_status_check", 1.0f);
      },
      [&] {  // the skip's bar at its end: 90, drawn clear of the knob
        CBaseGui* page = Control(kPlay, kCustom);
        auto* bar = dynamic_cast<CStatusCheck*>(page->FindChild("skip_recharge_status_check"));
        CBaseGui* value = page->FindChild("skip_puzzle_recharge_value_text");
        CBaseGui* knob = bar ? bar->GetChildById(bar->GetSliderId()) : nullptr;
        if (!bar || !value || !knob) return true;
        s.skipValue = test::TextOf(value);
        const test::ScreenBox valueBox = test::BoxOf(value), knobBox = test::BoxOf(knob);
        s.knobOverValue = knobBox.Meets(valueBox) ? "the knob meets the value" : "";
        test::gScreenRead = [&s, valueBox] {
          s.skipValueInk = test::InkPixelsIn(valueBox.x, valueBox.y, valueBox.w, valueBox.h);
        };
        return true;
      },
      [] { return !test::ScreenReadPending(); },
  });
  gRun.answerTutorial = false;
  gRun.drawNow = test::ScreenReadPending;
  gRun.steps = [&] {
    second.Run();
    return second.Done();
  };
  Play("novfs", 3000, test::ReadingRender);
  ASSERT_TRUE(second.Done()) << "step " << second.at << ": " << gRun.log;

  EXPECT_TRUE(s.tutorialBefore) << "the room opens with the tutorial's window";
  EXPECT_FALSE(s.tutorialAfter) << "switched off, the tutorial's window goes at once";
  EXPECT_FALSE(s.tutorialRestarted) << "and stays away after a restart";
  EXPECT_FALSE(s.tutorialBox) << "the custom page shows what is kept";
  EXPECT_FALSE(s.hiddenSparklesBox);
  EXPECT_TRUE(s.hintBox);
  EXPECT_EQ(s.hintValue, L"15");
  EXPECT_EQ(s.skipValue, L"90");
  EXPECT_EQ(s.knobOverValue, "");
  EXPECT_GT(s.skipValueInk, 20) << "the value is drawn";
}

TEST_F(MenuChoicesKept, RecordsShowTheFinishedLevelsPointsAndTheTimePlayed) {
  constexpr int kMenu = 1;
  constexpr int kRoomFrames = 400;  // 20 seconds in the room, past its tutorial's first find
  struct Row {
    std::wstring score, time;
  };
  struct {
    int roomFrames = 0, leavePhase = 0, hudPoints = -1;
    bool left = false;
    Row before, after;
  } s;
  // Records opened from the menu, its first row read.
  const auto readRecords = [](Row* row) {
    Script script;
    script.steps = {
        [] { return test::ClickControl(Control(kMenu, "Rating"), "Records", 20); },
        [] { return test::DialogSettled(Control(kMenu, "records")) && DrawNext(); },
        [row] {
          const auto first = [](const std::wstring& column) { return column.substr(0, column.find(L'@')); };
          row->score = first(TextIn(kMenu, "records", "score"));
          row->time = first(TextIn(kMenu, "records", "left_time"));
          return true;
        },
    };
    return script;
  };
  Script records = readRecords(&s.before);
  gRun.steps = [&]() -> bool {
    if (s.left) return false;
    if (++s.roomFrames < kRoomFrames) return false;
    s.hudPoints = gScoreCounter.Points();
    s.left = test::LeaveForMenuStep(&s.leavePhase);
    return false;
  };
  gRun.drawNow = [] { return std::exchange(gDrawNext, false); };
  gRun.afterFrame = [&] {
    if (!s.left || GetSceneManager().GetCurrentType() != SCENE_MAIN_MENU) return;
    gRun.inRoom = gRun.playPressed = gRun.playClicked = true;  // the menu stays
    auto* menu = dynamic_cast<CAuthorizeScene*>(GetSceneManager().GetCurrentScene());
    if (!menu || menu->GetState() != CAuthorizeScene::kMenuState) return;
    records.Run();
    if (records.Done()) gRun.done = true;
  };
  Play("novfs", 2000);
  ASSERT_TRUE(records.Done()) << "step " << records.at << ": " << gRun.log;
  EndForRestart();

  Script again = readRecords(&s.after);
  PlayInMenu(again);
  ASSERT_TRUE(again.Done()) << "step " << again.at << ": " << gRun.log;

  EXPECT_GT(s.hudPoints, 0) << "the room counted points for its finds";
  EXPECT_EQ(s.before.score, L"0") << "the room is not finished: its points are not the player's yet";
  const auto seconds = [](const std::wstring& clock) {
    int h = 0, m = 0, sec = 0;
    return std::swscanf(clock.c_str(), L"%d:%d:%d", &h, &m, &sec) == 3 ? h * 3600 + m * 60 + sec : -1;
  };
  EXPECT_GE(seconds(s.before.time), kRoomFrames * test::kFrameMs / 1000) << "the time in the room";
  EXPECT_LE(seconds(s.before.time), 2 * kRoomFrames * test::kFrameMs / 1000);
  EXPECT_EQ(s.after.score, s.before.score) << "after a restart, the same row";
  EXPECT_EQ(s.after.time, s.before.time);
}

// A 5:4 desktop, as a player's 1280 x 1024 screen.
bool FiveByFourDesktop(int* width, int* height) {
  *width = 1280;
  *height = 1024;
  return true;
}

// Full screen ticked in the settings on a 5:4 desktop: the picture keeps its
// proportions, 1280 x 960 with black bars of 32 rows above and below, read
// off the screen.
TEST_F(MenuChoicesKept, FullScreenOnAFiveByFourDesktopKeepsThePicturesProportions) {
  constexpr int kMenu = 1;
  SetDesktopSizeSource(&FiveByFourDesktop);
  struct {
    int width = 0, height = 0;
    int barInk = -1, pictureTop = -1, pictureBottom = -1, pictureLeft = -1, pictureRight = -1;
  } s;
  // The brightest channel of a row's or a column's pixels.
  const auto rowBright = [](int y) { return test::BrightestIn(0, y, 1280, 1); };
  const auto columnBright = [](int x) { return test::BrightestIn(x, 40, 1, 940); };
  Script script;
  script.steps = {
      [&] { return test::ClickControl(Control(kMenu, "Settings"), "Settings", 20); },
      [&] { return ClickIn(kMenu, "setting_dialog", "ch_fullscreen"); },
      [&] {
        test::gScreenRead = [&] {
          if (gpu::Device* device = EngineTestAccess::Device(GetEngine())) {
            s.width = device->BackBufferWidth();
            s.height = device->BackBufferHeight();
          }
          s.barInk = std::max(test::BrightestIn(0, 0, 1280, 32), test::BrightestIn(0, 992, 1280, 32));
          s.pictureTop = rowBright(32);
          s.pictureBottom = rowBright(991);
          // (Its outermost column of pixels is dark.)
          s.pictureLeft = columnBright(2);
          s.pictureRight = columnBright(1277);
        };
        return true;
      },
      [&] { return !test::ScreenReadPending(); },
  };
  gRun.drawNow = [] { return test::ScreenReadPending() || std::exchange(gDrawNext, false); };
  gRun.afterFrame = [&script] {
    if (!InMenu()) return;
    script.Run();
    if (script.Done()) gRun.done = true;
  };
  Play("novfs", 1500, test::ReadingRender);
  SetDesktopSizeSource(nullptr);
  ASSERT_TRUE(script.Done()) << "step " << script.at << ": " << gRun.log;
  EXPECT_EQ(s.width, 1280);
  EXPECT_EQ(s.height, 1024);
  EXPECT_LE(s.barInk, 8) << "black above and below the picture";
  EXPECT_GT(s.pictureTop, 8) << "the picture starts below the bar";
  EXPECT_GT(s.pictureBottom, 8) << "and ends above the other";
  EXPECT_GT(s.pictureLeft, 8) << "from the screen's left edge";
  EXPECT_GT(s.pictureRight, 8) << "to its right: 1280 by 960, the game's 4:3";
}

}  // namespace menu_choices
