// Every way from play back to the menu, one after the other in one run, as a
// player goes: the pause menu's "Main menu" from the room, a bonus-menu
// puzzle solved to its level end, the mini-games mode's Menu button, and a
// bonus-menu puzzle left by the pause menu. Each time the menu is read off
// the screen (its Play button drawn bright, nothing darkened) and no level's
// state or replay is left behind; the room played next runs as a level.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/extra_dialog.h"
#include "minigames/puzzle_game.h"
#include "play/game_controller.h"
#include "play/mini_games_session.h"
#include "services/frame_flags.h"
#include "tests/puzzles/solvers/demo_solvers.h"
#include "tests/scenes/room_driver.h"
#include "tests/scenes/screen_reads.h"
#include "tests/scenes/solver_hand.h"

namespace ways_to_menu {

using test::IsShown;

enum Way { kPauseFromRoom, kReplaySolved, kMiniGamesMode, kPauseFromReplay, kWayCount };
const char* const kWayNames[kWayCount] = {"pause menu from the room", "replayed puzzle solved",
                                          "mini-games mode's Menu", "pause menu from a replayed puzzle"};

// What the menu showed after one way back.
struct MenuSeen {
  bool reached = false;
  int playBrightest = -1;
  float darken = -1.0f;
  int state = -1;
  int replayMode = -1;
};

class WaysToMenu : public test::ScreenReadingTest {};

TEST_F(WaysToMenu, EachWayBackShowsTheMenuAndLeavesNoLevelStateBehind) {
  struct {
    int step = 0;
    int since = 0;
    int menuFrames = 0;  // since the menu came back
    int way = kPauseFromRoom;
    int leavePhase = 0;
    MenuSeen seen[kWayCount];
    bool playedAgain = false;
    int stateAgain = -1;
    std::unique_ptr<solve::Solver> solver;
    test::RoomHand hand;
  } s;
  test::gRun.playPressed = test::gRun.playClicked = true;  // the test clicks Play itself
  test::gRun.drawNow = test::ScreenReadPending;
  // In the room: leave it by the pause menu first; in the room played last,
  // the level runs (the driver calls this only while it plays).
  test::gRun.steps = [&] {
    if (s.way == kWayCount) {
      s.playedAgain = true;
      s.stateAgain = ControllerState;
      return true;
    }
    if (s.way != kPauseFromRoom || s.step != 1) return false;
    if (test::LeaveForMenuStep(&s.leavePhase)) {
      test::gRun.playPressed = test::gRun.playClicked = true;
      s.step = 10;
      s.since = 0;
    }
    return false;
  };
  const auto click = [](CBaseGui* control, const char* what, int wait) {
    return test::ClickControl(control, what, wait);
  };
  test::gRun.afterFrame = [&] {
    s.hand.Push();
    if (test::ScreenReadPending()) return;
    if (test::AnswerNameOnce()) return;
    if (test::gRun.clickFrame != -1 || test::gRun.frames < test::gRun.waitUntil) return;
    ++s.since;
    CSceneManager& scenes = GetSceneManager();
    CGuiManager& gui = GetGuiManager();
    auto* extras = dynamic_cast<CExtraDialog*>(gui.FindControl(1, CExtraDialog::kName));
    s.menuFrames = scenes.GetCurrentType() == SCENE_MAIN_MENU ? s.menuFrames + 1 : 0;
    if (scenes.GetCurrentType() == SCENE_MAIN_MENU) {
      auto* menu = dynamic_cast<CAuthorizeScene*>(scenes.GetCurrentScene());
      if (!menu || menu->GetState() != CAuthorizeScene::kMenuState) return;
      switch (s.step) {
        case 0:  // the first start's menu: into the room
          if (s.since < 30) return;
          test::Click(test::kPlayX, test::kPlayY, "Play", 0);
          s.step = 1;
          return;
        case 10: {  // back in the menu: read it once it has settled
          if (IsShown(extras)) {
            if (s.since > 20) click(extras->FindChild("btn_close"), "bonus menu Close", 0);
            return;
          }
          if (s.menuFrames < 40) return;
          MenuSeen& seen = s.seen[s.way];
          seen.reached = true;
          seen.darken = DarkenAlpha;
          seen.state = ControllerState;
          seen.replayMode = ExtrasReplayMode;
          test::gScreenRead = [&seen] {
            seen.playBrightest = test::BrightestIn(test::kPlayX - 50, test::kPlayY - 12, 100, 24);
          };
          ++s.way;
          s.step = s.way == kWayCount ? 40 : 11;
          s.since = 0;
          return;
        }
        case 11:  // the next way out
          if (s.way == kMiniGamesMode) {
            click(gui.FindControl(1, "MGames"), "Mini-games", 20);
            s.step = 30;
          } else {
            click(gui.FindControl(1, "Extra"), "Extras", 20);
            s.step = 20;
          }
          return;
        case 20:
          if (!IsShown(extras)) return;
          click(extras->FindChild("btn_puzzles"), "puzzles tab", 20);
          s.step = 21;
          return;
        case 21:
          click(extras->FindChild("btn_play"), "puzzle Play", 0);
          s.step = 22;
          s.since = 0;
          return;
        case 30: {
          CBaseGui* window = gui.FindControl(1, "mini_games_dialog");
          if (!IsShown(window) || s.since < 30) return;
          click(window->FindChild("G1"), "G1", 0);
          s.step = 31;
          s.since = 0;
          return;
        }
        case 40:  // the room once more (the driver continues the saved game)
          test::LeadInAgain();
          test::gRun.playPressed = test::gRun.playClicked = true;
          test::Click(test::kPlayX, test::kPlayY, "Play", 0);
          s.step = 41;
          return;
        default:
          if (s.since > 1500) test::gRun.done = true;
          return;
      }
    }
    if (scenes.GetCurrentType() == SCENE_MINI_GAMES) {
      if (s.step != 31 || s.since < 60) return;
      // The room's help panel first, as a player reads and closes it.
      if (CBaseGui* help = gui.FindControl(0, "help_dialog"); IsShown(help)) {
        if (test::DialogSettled(help)) click(help->FindChild("button_ok"), "help OK", 20);
        return;
      }
      click(gui.FindControl(0, "ButtonMenu"), "mode's Menu", 0);
      s.step = 10;
      s.since = 0;
      return;
    }
    if (scenes.GetCurrentType() != SCENE_PLAY || !LoadingFinished) return;
    switch (s.step) {
      case 22:  // the replayed puzzle shows
        if (!MiniWindowActive || !dynamic_cast<CPuzzleGame*>(MiniWindowGame) || GameFadeAlpha < 255.0f ||
            s.since < 20)
          return;
        if (s.way == kReplaySolved) {
          s.solver = solve::SolverForDemoGame(2);
          if (!s.solver) {
            test::gRun.done = true;
            return;
          }
          s.step = 23;
        } else {
          s.leavePhase = 0;
          s.step = 25;
        }
        s.since = 0;
        return;
      case 23: {  // solved; the level end's OK
        auto* end = dynamic_cast<CXDialog*>(gui.FindControl(2, "exit_splash"));
        if (IsShown(end)) {
          if (click(end->FindChild("button_ok"), "level end OK", 30)) {
            s.step = 10;
            s.since = 0;
          }
          return;
        }
        if (s.hand.Step()) return;
        if (MiniWindowActive && MiniWindowGame && !MiniWindowGame->IsSolved())
          s.solver->Next(MiniWindowGame, s.hand);
        if (s.since > 3000) test::gRun.done = true;
        return;
      }
      case 25:
        if (test::LeaveForMenuStep(&s.leavePhase)) {
          test::gRun.playPressed = test::gRun.playClicked = true;
          s.step = 10;
          s.since = 0;
        }
        return;
      default:
        return;
    }
  };
  Play("novfs", 9000, test::ReadingRender);
  for (int way = 0; way < kWayCount; ++way) {
    const MenuSeen& seen = s.seen[way];
    SCOPED_TRACE(kWayNames[way]);
    EXPECT_TRUE(seen.reached) << "step " << s.step << "; " << test::gRun.log;
    EXPECT_GT(seen.playBrightest, 0x90) << "the menu's Play drawn, not left black";
    EXPECT_EQ(seen.darken, 0.0f);
    EXPECT_EQ(seen.state, STATE_IDLE);
    EXPECT_EQ(seen.replayMode, 0);
  }
  EXPECT_TRUE(s.playedAgain) << "frame " << test::gRun.frames
                             << "; the room played next runs as a level; state " << ControllerState << "; "
                             << test::gRun.log;
  EXPECT_EQ(s.stateAgain, STATE_PLAYING);
}

}  // namespace ways_to_menu
