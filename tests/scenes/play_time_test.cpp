// The story's time as a player meets it, from start-up with pushed input and
// the screen read: minutes spent on the painting's puzzle in its window reach
// the menu's Records as the room's do, and the Records show the same time
// after a restart; a search of the Hall played from the bonus menu counts
// nothing; the room's clock (Hard, relax mode off) shows after a restart
// what it showed when the game was closed, and on Hard the room offers no
// hints: the tutorial's window never comes up and the hint button is greyed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>
#include <string>

#include "dialogs/extra_dialog.h"
#include "gui/button.h"
#include "services/translate_table.h"
#include "tests/scenes/difficulty_choice.h"
#include "tests/scenes/hall_list.h"
#include "tests/scenes/layout_rules.h"
#include "tests/scenes/room_driver.h"
#include "tests/scenes/screen_reads.h"

namespace play_time {

using test::gRun;

constexpr int kMenuPage = 1;
constexpr int kPerMinute = 60 * 1000 / test::kFrameMs;

CBaseGui* MenuControl(const char* name) { return GetGuiManager().FindControl(kMenuPage, name); }
CBaseGui* PlayControl(const char* name) { return GetGuiManager().FindControl(CGameController::kPlayPage, name); }

// Seconds of a clock text "hh:mm:ss" (after any caption); -1 when none.
int Seconds(const std::wstring& text) {
  const size_t colon = text.find(L':', text.size() >= 8 ? text.size() - 8 : 0);
  if (colon == std::wstring::npos || colon < 2) return -1;
  int h = 0, m = 0, s = 0;
  return std::swscanf(text.c_str() + colon - 2, L"%d:%d:%d", &h, &m, &s) == 3 ? h * 3600 + m * 60 + s : -1;
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The menu's Records opened, the first row's time read off the drawn
// dialog, closed again; one call a free frame in the menu, true once done.
struct RecordsTime {
  int step = 0, waits = 0;
  bool failed = false;
  std::wstring time;  // the first row of the time column
  int ink = -1;       // pixels drawn in the time column
  bool Failed() { return (failed = ++waits > 400); }
  bool operator()() {
    CXDialog* records = test::SettledDialog(kMenuPage, "records");
    switch (step) {
      case 0:
        if (!test::ClickControl(MenuControl("Rating"), "Records", 30)) return Failed();
        step = 1;
        return false;
      case 1:
        if (!records) return Failed();
        // Read after a frame the dialog has drawn: its rows are set as it draws.
        test::gScreenRead = [this] {
          CXDialog* shown = test::SettledDialog(kMenuPage, "records");
          CBaseGui* column = shown ? shown->FindChild("left_time") : nullptr;
          const std::wstring drawn = test::TextOf(column);
          time = drawn.substr(0, drawn.find(L'@'));
          const test::ScreenBox box = column ? test::BoxOf(column) : test::ScreenBox{};
          ink = test::InkPixelsIn(box.x, box.y, box.w, 30);
        };
        step = 2;
        return false;
      case 2:
        if (test::ScreenReadPending()) return false;
        if (!records || !test::ClickControl(records->FindChild("button_ok"), "Records OK", 30)) return Failed();
        step = 3;
        return false;
      default:
        return !test::IsShown(MenuControl("records")) || Failed();
    }
  }
};

// In the menu with the lead-in's Play left alone: the first start's name is
// answered, then the menu takes the steps.
bool MenuReady() {
  if (test::AnswerNameOnce()) return false;
  auto* menu = dynamic_cast<CAuthorizeScene*>(GetSceneManager().GetCurrentScene());
  return menu && menu->GetState() == CAuthorizeScene::kMenuState && gRun.clickFrame == -1 &&
         gRun.frames >= gRun.waitUntil;
}

class PlayTime : public test::ScreenReadingTest {
 protected:
  // The menu only: the records read, then the run ends.
  void ReadRecordsInMenu(RecordsTime* records) {
    gRun.drawNow = test::ScreenReadPending;
    gRun.afterFrame = [records] {
      gRun.playPressed = gRun.playClicked = true;
      if (MenuReady() && (*records)()) gRun.done = true;
    };
    Play("novfs", 2000, test::ReadingRender);
  }
};

TEST_F(PlayTime, APuzzlesMinutesInItsWindowReachTheRecordsAndStayOverARestart) {
  struct {
    int phase = 0, waits = 0, leavePhase = 0;
    int windowFrames = 0, playFrames = 0;
    RecordsTime records, again;
  } s;
  constexpr int kWindowMinutes = 2;
  gRun.drawNow = test::ScreenReadPending;
  // Every frame of the play scene is time the player may have played.
  gRun.afterFrame = [&] {
    if (GetSceneManager().GetCurrentType() == SCENE_PLAY && LoadingFinished) ++s.playFrames;
    if (s.phase != 3 || GetSceneManager().GetCurrentType() != SCENE_MAIN_MENU) return;
    gRun.inRoom = gRun.playPressed = gRun.playClicked = true;  // the menu stays
    if (MenuReady() && s.records()) gRun.done = true;
  };
  gRun.steps = [&]() -> bool {
    CBaseGame* room = test::HallSteps::Room();
    switch (s.phase) {
      case 0: {  // the tutorial's apple found, the painting clicked: its puzzle opens
        if (test::PaintingPuzzleShown()) {
          s.phase = 1;
          return false;
        }
        int x = 0, y = 0;
        if (++s.waits > 1200) return true;
        if (room && s.waits % 60 == 0 && test::AskedByTutorial().empty() && !MiniWindowActive &&
            test::ObjectPoint(room, "painting", &x, &y))
          test::Click(x, y, "painting", 40);
        return false;
      }
      case 1:  // minutes on the puzzle, unsolved
        if (!test::PaintingPuzzleShown()) return true;
        if (++s.windowFrames < kWindowMinutes * kPerMinute) return false;
        // Left unsolved: its close, or a click beside the window.
        if (!test::ClickControl(PlayControl("CloseMiniWindowBtn"), "the window's close", 60))
          test::Click(40, 740, "beside the window", 60);
        s.phase = 2;
        return false;
      default:  // back in the room: the pause menu's Main menu
        if (MiniWindowActive) return false;
        if (test::LeaveForMenuStep(&s.leavePhase)) s.phase = 3;
        return false;
    }
  };
  Play("novfs", kWindowMinutes * kPerMinute + 3000, test::ReadingRender);
  ASSERT_EQ(s.windowFrames, kWindowMinutes * kPerMinute) << "the puzzle played; " << gRun.log;
  ASSERT_TRUE(s.records.step == 3 && !s.records.failed) << gRun.log;
  const int seconds = Seconds(s.records.time);
  EXPECT_GE(seconds, s.windowFrames * test::kFrameMs / 1000)
      << "the puzzle's minutes are in the Records: " << Narrow(s.records.time);
  EXPECT_LE(seconds, s.playFrames * test::kFrameMs / 1000) << "no more than the time played";
  EXPECT_GT(s.records.ink, 20) << "the time is drawn";

  EndForRestart();
  ReadRecordsInMenu(&s.again);
  EXPECT_EQ(s.again.time, s.records.time) << "the time played is kept over a restart";
}

TEST_F(PlayTime, TheHallSearchedFromTheBonusMenuCountsNoTime) {
  struct {
    int step = 0, since = 0, leavePhase = 0, roomFrames = 0;
    RecordsTime records, again;
  } s;
  gRun.playPressed = gRun.playClicked = true;  // the story is never begun
  gRun.drawNow = test::ScreenReadPending;
  gRun.afterFrame = [&] {
    if (test::AnswerNameOnce() || gRun.clickFrame != -1 || gRun.frames < gRun.waitUntil) return;
    auto* extras = dynamic_cast<CExtraDialog*>(MenuControl(CExtraDialog::kName));
    if (GetSceneManager().GetCurrentType() == SCENE_PLAY) {
      if (!LoadingFinished || !CurrentGame || ControllerState != STATE_PLAYING) return;
      gRun.inRoom = true;
      if (s.step < 4 && ++s.roomFrames == kPerMinute) s.step = 4;
      if (s.step == 4 && test::LeaveForMenuStep(&s.leavePhase)) {
        gRun.inRoom = true;
        gRun.playPressed = gRun.playClicked = true;
        s.step = 5;
      }
      return;
    }
    if (!MenuReady() || ++s.since < 30) return;
    switch (s.step) {
      case 0:
        test::ClickControl(MenuControl("Extra"), "Extras", 20);
        s.step = 1;
        return;
      case 1:
        if (!test::IsShown(extras)) return;
        test::ClickControl(extras->FindChild("btn_free_search"), "free search tab", 20);
        s.step = 2;
        return;
      case 2:
        test::ClickControl(extras->FindChild("btn_play"), "Play", 0);
        s.step = 3;
        return;
      case 5:  // back in the menu: the bonus menu closed, the Records read
        if (test::IsShown(extras)) {
          if (test::DialogSettled(extras)) test::ClickControl(extras->FindChild("btn_close"), "Extras' close", 30);
          return;
        }
        if (s.records()) gRun.done = true;
        return;
      default:
        return;
    }
  };
  Play("novfs", kPerMinute + 3000, test::ReadingRender);
  ASSERT_EQ(s.roomFrames, kPerMinute) << "the Hall was searched for a minute; " << gRun.log;
  ASSERT_TRUE(s.records.step == 3 && !s.records.failed) << gRun.log;
  EXPECT_EQ(s.records.time, L"00:00:00") << "a search outside the story is not the story's time";
  EXPECT_GT(s.records.ink, 20) << "the time is drawn";

  EndForRestart();
  ReadRecordsInMenu(&s.again);
  EXPECT_EQ(s.again.time, L"00:00:00");
}

// The head-up display's clock caption, as drawn.
std::wstring ClockCaption() {
  CBaseGui* time = PlayControl("text_time_left");
  if (!time) time = test::HudButton("text_time_left");
  return test::TextOf(time);
}

TEST_F(PlayTime, HardsClockAfterARestartShowsWhatItShowedAtTheCloseAndTheRoomGivesNoHints) {
  struct {
    int frames = 0;
    std::wstring atClose, afterRestart;
    bool tutorialShown = false;
    int hintEnabledFrames = 0, hintReads = 0;
    int hintState = -1;
    int hintLit = -1;  // bright pixels of the hint button as drawn
  } s;
  test::DifficultySteps hard;
  hard.difficulty = 2;
  hard.relaxOff = true;
  gRun.beforePlay = [&] { return hard(); };
  gRun.answerTutorial = false;
  gRun.afterFrame = [&] {
    if (GetSceneManager().GetCurrentType() != SCENE_PLAY || !LoadingFinished || !gRun.inRoom) return;
    s.tutorialShown = s.tutorialShown || test::IsShown(PlayControl("hint_splash"));
    if (CBaseGui* hint = test::HudButton("ButtonHint"); hint && hint->IsVisible()) {
      ++s.hintReads;
      if (hint->IsEnabled()) ++s.hintEnabledFrames;
      if (auto* button = dynamic_cast<CButton*>(hint)) s.hintState = button->GetState();
    }
    if (ControllerState == STATE_PLAYING) s.atClose = ClockCaption();
  };
  gRun.steps = [&] {
    if (++s.frames == kPerMinute)  // long charged, were there hints
      test::gScreenRead = [&s] {
        CBaseGui* hint = test::HudButton("ButtonHint");
        const test::ScreenBox box = hint ? test::BoxOf(hint) : test::ScreenBox{};
        s.hintLit = 0;
        for (uint32_t p : test::ScreenRect(box.x, box.y, box.w, box.h)) s.hintLit += ((p >> 16) & 0xFF) > 170 ? 1 : 0;
      };
    return s.frames > 3 * kPerMinute / 2;
  };
  gRun.drawNow = test::ScreenReadPending;
  Play("novfs", 3 * kPerMinute / 2 + 3000, test::ReadingRender);
  ASSERT_TRUE(gRun.inRoom) << gRun.log;
  EXPECT_FALSE(s.tutorialShown) << "Hard gives no tutorial's hint";
  EXPECT_GT(s.hintReads, 0) << "the hint button shows";
  EXPECT_EQ(s.hintEnabledFrames, 0) << "and takes no click on Hard";
  EXPECT_EQ(s.hintState, 4) << "greyed";
  EXPECT_EQ(s.hintLit, 0) << "drawn greyed: its lens is not lit";
  const int closeSeconds = Seconds(s.atClose);
  EXPECT_EQ(s.atClose.rfind(gTranslateTable.Lookup("Time"), 0), 0u) << Narrow(s.atClose);
  EXPECT_LE(closeSeconds, 3600 - 3 * 60 / 2 + 5) << "the clock ran down: " << Narrow(s.atClose);

  EndForRestart();
  int waits = 0;
  gRun.answerTutorial = false;
  gRun.afterFrame = [&] {
    if (GetSceneManager().GetCurrentType() != SCENE_PLAY || !LoadingFinished || !gRun.inRoom) return;
    s.tutorialShown = s.tutorialShown || test::IsShown(PlayControl("hint_splash"));
    if (s.afterRestart.empty() && ControllerState == STATE_PLAYING) s.afterRestart = ClockCaption();
  };
  gRun.steps = [&] { return ++waits > 100; };
  Play("novfs", 2000);
  EXPECT_TRUE(gRun.continueClicked) << gRun.log;
  EXPECT_EQ(s.afterRestart, s.atClose) << "the clock goes on where it stood: " << Narrow(s.afterRestart)
                                       << " after " << Narrow(s.atClose);
  EXPECT_FALSE(s.tutorialShown) << "nor after the restart";
}

}  // namespace play_time
