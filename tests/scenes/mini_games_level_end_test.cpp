// The mini-games mode's level-end card reached the player's way: a player who
// has begun the story leaves it, starts the game again, opens the menu's
// Mini-games, takes the first group, closes the help panel, presses Go and
// finds the room's three objects; the room is done, and its card shows the
// room's totals, the player's rank and, on its progress row, how many rooms
// of the group are done, drawn over the room, keeping the layout rules with
// the page under it (no caption alone where no rank circle is drawn, the
// page's score written as the card's). Its OK goes on to the group's next
// room; the story's score stays as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/level_end_dialog.h"
#include "dialogs/mini_games_dialog.h"
#include "engine/helpers/text_convert.h"
#include "gui/text.h"
#include "play/mini_games_session.h"
#include "profiles/profile.h"
#include "scenes/base_game_scene.h"
#include "scenes/mini_games_mode.h"
#include "tests/scenes/layout_rules.h"
#include "tests/scenes/room_driver.h"
#include "tests/scenes/screen_reads.h"

namespace mini_games_level_end {

std::wstring CardText(CBaseGui* card, const char* name) {
  auto* text = dynamic_cast<CText*>(card ? card->FindChild(name) : nullptr);
  return text ? text->GetTextW() : L"(no text)";
}

// What the screen shows after a drawing while asked for: a point inside
// the card's plate, and the ink of the group's progress (at the bottom left,
// clear of the row where the card draws the story's rank circles).
struct CardProbe {
  bool wanted = false;
  uint32_t plate = 0;
  int progressInk = 0;
  CXDialog* card = nullptr;  // the card shown, read by the layout rules
  std::string faults = "unread";
};
CardProbe gCardProbe;

// The card stands at (202, 254); the group's progress at (20, 181) within
// it, 210 by 24.
bool CardRender() {
  const bool result = RenderFunc();
  if (gCardProbe.wanted) {
    gCardProbe.plate = test::ScreenPixel(202 + 40, 254 + 150);
    gCardProbe.progressInk = test::InkPixelsIn(202 + 20, 254 + 181, 210, 24);
    if (gCardProbe.card)
      gCardProbe.faults = test::DialogLayoutFaults(gCardProbe.card, {GetGuiManager().GetPage(0)});
    gCardProbe.wanted = false;
  }
  return result;
}

CMiniGamesSession* Session() {
  auto* scene = dynamic_cast<CBaseGameScene*>(GetSceneManager().GetCurrentScene());
  auto* session = scene ? dynamic_cast<CSceneMiniGamesSession*>(&scene->Session()) : nullptr;
  return session ? &session->Session() : nullptr;
}

class MiniGamesLevelEnd : public test::RoomDriverTest {
 protected:
  void TearDown() override {
    gCardProbe = CardProbe{};
    RoomDriverTest::TearDown();
  }
};

TEST_F(MiniGamesLevelEnd, TheRoomsCardShowsItsTotalsTheRankAndTheGroupsProgress) {
  // The story begun: the room, then the menu.
  int leave = 0;
  bool left = false;
  test::gRun.steps = [&] {
    if (!left) left = test::LeaveForMenuStep(&leave);
    return false;
  };
  test::gRun.afterFrame = [&] {
    if (left && GetSceneManager().GetCurrentType() == SCENE_MAIN_MENU) test::gRun.done = true;
  };
  Play("novfs", 1500);
  ASSERT_TRUE(left) << test::gRun.log;

  // The game started again, the mini-games mode from its menu.
  EndForRestart();
  struct {
    int step = 0, since = 0;
    bool shown = false, roomAfter = false;
    std::string firstRoom, nextRoom;
    std::wstring scores, bonus, total, rank, expectedRank, progress;
    bool replayShown = true, progressOverCircles = true;
    int circles = -1;
    uint32_t roomAtPlate = 0, cardAtPlate = 0;
    int progressInk = 0;
    int storyBefore = -1, storyAfter = -2;
  } s;
  const auto click = [&](CBaseGui* control, const char* what) {
    test::ClickControl(control, what, 0);
    ++s.step;
    s.since = 0;
  };
  test::gRun.afterFrame = [&] {
    if (test::gRun.clickFrame != -1 || test::gRun.frames < test::gRun.waitUntil) return;
    ++s.since;
    CSceneManager& scenes = GetSceneManager();
    if (scenes.GetCurrentType() == SCENE_MAIN_MENU) {
      test::gRun.playPressed = test::gRun.playClicked = true;  // the menu stays
      auto* menu = dynamic_cast<CAuthorizeScene*>(scenes.GetCurrentScene());
      if (!menu || menu->GetState() != CAuthorizeScene::kMenuState || s.since < 30) return;
      CBaseGui* window = GetGuiManager().FindControl(1, "mini_games_dialog");
      if (s.step == 0)
        click(GetGuiManager().FindControl(1, "MGames"), "Mini-games");
      else if (s.step == 1 && test::IsShown(window))
        click(window->FindChild("G1"), "G1");
      return;
    }
    CMiniGamesSession* session = Session();
    if (scenes.GetCurrentType() != SCENE_MINI_GAMES || !session || !session->GetCurrentLevel()) return;
    CBaseGui* help = GetGuiManager().FindControl(0, "help_dialog");
    CBaseGui* card = GetGuiManager().FindControl(0, "exit_splash");
    switch (s.step) {
      case 2:  // the room with its help panel
        if (s.since < 30 || !test::IsShown(help)) return;
        s.firstRoom = session->GetCurrentLevel()->name;
        if (const CProfile* profile = GetProfileManager().GetCurrentProfile())
          s.storyBefore = profile->totalScore;
        click(help->FindChild("button_ok"), "help OK");
        return;
      case 3:
        if (s.since < 20) return;
        gCardProbe.wanted = true;
        ++s.step;
        return;
      case 4:
        s.roomAtPlate = gCardProbe.plate;
        click(GetGuiManager().FindControl(0, "ButtonGo"), "Go");
        return;
      case 5:  // the room's objects found, one click each
        for (const char* type : {"apple", "cup", "vase"}) {
          int x = 0, y = 0;
          if (!test::ObjectPoint(session->GetRoom(), type, &x, &y)) continue;
          test::Click(x, y, type, 5);
          return;
        }
        s.since = 0;
        ++s.step;
        return;
      case 6: {  // the room is done: its card
        if (!test::IsShown(card) || s.since < 20) return;
        s.shown = true;
        s.scores = CardText(card, "scores");
        s.bonus = CardText(card, "bonus");
        s.total = CardText(card, "game_score");
        s.rank = CardText(card, "rank");
        s.progress = CardText(card, "progress");
        if (const CProfile* profile = GetProfileManager().GetCurrentProfile())
          Utf8ToWide(profile->rankTitle, s.expectedRank);
        const CBaseGui* replayLabel = card->FindChild("label_button_replay");
        s.replayShown =
            test::IsShown(card->FindChild("button_replay")) || (replayLabel && replayLabel->IsVisible());
        if (auto* end = dynamic_cast<CLevelEndDialog*>(card)) s.circles = end->GetCircleCount();
        gCardProbe.card = dynamic_cast<CXDialog*>(card);
        // The rank circles' row (at (148, 125), fourteen circles of 24, 30
        // apart), which a player with story rooms done sees filled.
        if (CBaseGui* progress = card->FindChild("progress")) {
          const test::ScreenBox at = test::BoxOf(card);
          s.progressOverCircles = test::BoxOf(progress).Meets({at.x + 148, at.y + 125, 13 * 30 + 24, 24});
        }
        gCardProbe.wanted = true;
        ++s.step;
        return;
      }
      case 7:
        s.cardAtPlate = gCardProbe.plate;
        s.progressInk = gCardProbe.progressInk;
        click(card->FindChild("button_ok"), "card OK");
        return;
      case 8:  // the group's next room
        if (s.since < 20) return;
        s.nextRoom = session->GetCurrentLevel()->name;
        s.roomAfter = !test::IsShown(card);
        if (const CProfile* profile = GetProfileManager().GetCurrentProfile())
          s.storyAfter = profile->totalScore;
        test::gRun.done = true;
        return;
      default:
        return;
    }
  };
  test::gRun.drawNow = [] { return gCardProbe.wanted; };
  Play("novfs", 1500, &CardRender);
  EXPECT_EQ(s.firstRoom, "MiniRoom1") << test::gRun.log;
  ASSERT_TRUE(s.shown) << "step " << s.step << "; " << test::gRun.log;
  EXPECT_EQ(s.scores, L"300") << "its three finds, each quicker than the one before";
  EXPECT_EQ(s.bonus, L"1,000") << "the room's bonus (the third room of the list)";
  EXPECT_EQ(s.total, L"1,300");
  EXPECT_FALSE(s.expectedRank.empty());
  EXPECT_EQ(s.rank, s.expectedRank) << "the player's rank, drawn";
  EXPECT_FALSE(s.replayShown) << "no replay in the mode";
  EXPECT_EQ(s.circles, 0) << "no story room finished before the player's (its games are not loaded here)";
  EXPECT_NE(s.cardAtPlate, s.roomAtPlate) << "the card is drawn over the room";
  EXPECT_EQ(s.progress, L"Rooms done: 1 / 2")
      << "the progress row tells the group's rooms, not the story's ranks";
  EXPECT_GT(s.progressInk, 20) << "and is drawn";
  EXPECT_FALSE(s.progressOverCircles) << "the group's progress and the rank circles both read";
  EXPECT_EQ(gCardProbe.faults, "") << "no circles' caption without circles; the room's score written as the card's";
  EXPECT_EQ(s.nextRoom, "MiniRoom2");
  EXPECT_TRUE(s.roomAfter);
  EXPECT_EQ(s.storyAfter, s.storyBefore) << "the story's score is not the mini-games'";
}

}  // namespace mini_games_level_end
