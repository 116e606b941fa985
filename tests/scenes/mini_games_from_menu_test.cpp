// The menu's mini-games window reached the player's way: "Mini-games" opens
// the groups the demo has with their captions, progress and points (and says
// why the others are closed), and the first group's button starts the
// mini-games mode at that group's first room, drawn over its background.
// Then group 1 played as a player plays it, read off the screen: the room's
// objects with arrows over them and its list, Go and the clock, finds by
// clicks, Stop's play back of what the search drew (drawn to its end after
// the found objects' pictures have gone with them), the room again as at
// Go, every object found with the score moving at each find, the card with
// the points, the room's bonus and the group's progress, and the next room.
// A new player's points stay through the menu, the records and a restart;
// a room the clock ends has a card of its own. The cards over their rooms
// and the records keep the layout rules (one clock and one way of writing
// numbers with the page under a card; the records' columns apart).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/mini_games_dialog.h"
#include "engine/helpers/number_format.h"
#include "engine/helpers/text_convert.h"
#include "gui/check_box.h"
#include "gui/list_box.h"
#include "gui/text.h"
#include "play/mini_games_session.h"
#include "profiles/profile.h"
#include "scenes/base_game_scene.h"
#include "scenes/mini_games_mode.h"
#include "tests/scenes/layout_rules.h"
#include "tests/scenes/room_driver.h"
#include "tests/scenes/screen_reads.h"

namespace mini_games_menu {

using test::IsShown;

std::wstring TextOf(CBaseGui* control) {
  auto* text = dynamic_cast<CText*>(control);
  return text ? text->GetTextW() : L"(no text)";
}

class MiniGamesFromMenu : public test::ScreenReadingTest {};

TEST_F(MiniGamesFromMenu, TheWindowOpensGroupsOneAndTwoAndG1StartsTheModeAtItsFirstRoom) {
  struct {
    int step = 0;
    int since = 0;
    std::wstring caption1, line1, caption2, caption3;
    bool g1 = false, g2 = false, g3 = true;
    std::string room;
    int group = 0;
    std::wstring levelLabel;
    int modeFrames = 0;
    int backBrightest = -1;
  } s;
  test::gRun.drawNow = test::ScreenReadPending;
  test::gRun.afterFrame = [&] {
    if (test::ScreenReadPending()) return;
    CSceneManager& scenes = GetSceneManager();
    if (scenes.GetCurrentType() == SCENE_MINI_GAMES) {
      auto* scene = dynamic_cast<CBaseGameScene*>(scenes.GetCurrentScene());
      auto* session = scene ? dynamic_cast<CSceneMiniGamesSession*>(&scene->Session()) : nullptr;
      if (!session || !session->Session().GetCurrentLevel()) return;
      s.room = session->Session().GetCurrentLevel()->name;
      s.group = MiniGamesGroupIndex;
      s.levelLabel = TextOf(GetGuiManager().FindControl(0, "level"));
      // The room's wall, left of the help panel and clear of the buttons.
      if (++s.modeFrames == 40)
        test::gScreenRead = [&s] { s.backBrightest = test::BrightestIn(40, 120, 200, 120); };
      if (s.modeFrames > 40) test::gRun.done = true;
      return;
    }
    auto* menu = dynamic_cast<CAuthorizeScene*>(scenes.GetCurrentScene());
    if (test::AnswerNameOnce()) return;
    if (!menu || menu->GetState() != CAuthorizeScene::kMenuState) return;
    test::gRun.playPressed = test::gRun.playClicked = true;  // the menu stays
    if (test::gRun.clickFrame != -1 || test::gRun.frames < test::gRun.waitUntil) return;
    auto* window = dynamic_cast<CMiniGameDialog*>(GetGuiManager().FindControl(1, "mini_games_dialog"));
    if (!window) {
      test::gRun.done = true;
      return;
    }
    ++s.since;
    switch (s.step) {
      case 0:
        if (s.since < 30) return;
        test::ClickControl(GetGuiManager().FindControl(1, "MGames"), "Mini-games", 0);
        s.step = 1;
        s.since = 0;
        return;
      case 1:
        if (!IsShown(window) || s.since < 30) return;
        s.caption1 = TextOf(window->FindChild("GT1"));
        s.line1 = TextOf(window->FindChild("GP1"));
        s.caption2 = TextOf(window->FindChild("GT2"));
        s.caption3 = TextOf(window->FindChild("GT3"));
        s.g1 = window->FindChild("G1")->IsEnabled();
        s.g2 = window->FindChild("G2")->IsEnabled();
        s.g3 = window->FindChild("G3")->IsEnabled();
        test::ClickControl(window->FindChild("G1"), "G1", 0);
        s.step = 2;
        return;
    }
  };
  Play("novfs", 1200, test::ReadingRender);
  EXPECT_EQ(s.caption1, L"Room of the apple") << "step " << s.step << ": " << test::gRun.log;
  EXPECT_EQ(s.line1, L"Rooms done: 0 / 2   Points: 0") << "a new player's group";
  EXPECT_EQ(s.caption2, L"Room of the candle");
  EXPECT_EQ(s.caption3, L"Closed: no rooms in this group");
  EXPECT_TRUE(s.g1);
  EXPECT_TRUE(s.g2);
  EXPECT_FALSE(s.g3);
  EXPECT_EQ(s.room, "MiniRoom1") << test::gRun.log;
  EXPECT_EQ(s.group, 1);
  EXPECT_EQ(s.levelLabel, L"Room of the apple");
  EXPECT_GT(s.backBrightest, 0x10) << "the room's background drawn (under the help panel's darkening)";
}

// The session of the mode on the screen, or null.
CMiniGamesSession* ModeSession() {
  auto* scene = dynamic_cast<CBaseGameScene*>(GetSceneManager().GetCurrentScene());
  auto* session = scene ? dynamic_cast<CSceneMiniGamesSession*>(&scene->Session()) : nullptr;
  return session ? &session->Session() : nullptr;
}

// The number a text shows after its last blank (thousands separators
// skipped); -1 without one.
int NumberIn(const std::wstring& text) {
  int value = -1;
  for (wchar_t c : text.substr(text.find_last_of(L' ') + 1)) {
    if (c == L',') continue;
    if (c < L'0' || c > L'9') return -1;
    value = (value < 0 ? 0 : value * 10) + (c - L'0');
  }
  return value;
}

bool Red(uint32_t p) { return ((p >> 16) & 0xFF) > 150 && ((p >> 8) & 0xFF) < 100; }

// The lines of the room's list that still ask for an object.
std::vector<std::wstring> ListedLines() {
  std::vector<std::wstring> lines;
  if (auto* list = dynamic_cast<CBaseListBox*>(GetGuiManager().FindControl(0, "list_comp")))
    for (const CListBoxBaseElement& line : list->Items())
      if (line.active) lines.push_back(line.text);
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST_F(MiniGamesFromMenu, GroupOneIsSearchedByClicksOnTheClockPlayedBackScoredAndGoesOn) {
  // The apple of the first room (its middle), a point of the arrow's shaft
  // over it, and the middle of the second room's bell.
  constexpr int kAppleX = 212, kAppleY = 552, kArrowX = 204, kArrowY = 462, kBellX = 280, kBellY = 272;
  struct {
    int step = 0, since = 0;
    std::string room, nextRoom;
    std::vector<std::wstring> listed, listedAfterFind, listedAfterRestart;
    bool appleDrawn = false, arrowDrawn = false, arrowGone = false;
    std::wstring clockAtGo, clockLater;
    bool appleLeft = false, playedBack = false, appleInPlayBack = false, appleBack = false;
    int playBackFrames = 0;
    int scoreBefore = -1, scoreAfterFind = -1, scoreAtCard = -1;
    int cardScores = -1, cardBonus = -1, cardTotal = -1;
    std::wstring cardTitle, cardProgress;
    uint32_t wallAtBell = 0, bellAtBell = 0;
    bool nextHasBell = false;
  } s;
  const auto click = [&](CBaseGui* control, const char* what, bool oneFrame = false) {
    test::ClickControl(control, what, 0, oneFrame);
    ++s.step;
    s.since = 0;
  };
  const auto clickObject = [&](const char* type) {
    int x = 0, y = 0;
    CMiniGamesSession* session = ModeSession();
    if (!session || !test::ObjectPoint(session->GetRoom(), type, &x, &y)) return false;
    test::Click(x, y, type, 0);
    ++s.step;
    s.since = 0;
    return true;
  };
  const auto roomHolds = [](const char* type) {
    CMiniGamesSession* session = ModeSession();
    std::vector<CWorldObject*> found;
    return session && gWorldObjectRegistry.CollectObjectsByType(type, &found, session->GetRoom()) && !found.empty();
  };
  const auto text = [](const char* name) { return TextOf(GetGuiManager().FindControl(0, name)); };
  bool searching = false;
  test::gRun.drawNow = [&] { return test::ScreenReadPending() || searching; };
  test::gRun.afterFrame = [&] {
    if (test::ScreenReadPending()) return;
    CSceneManager& scenes = GetSceneManager();
    CGuiManager& gui = GetGuiManager();
    if (scenes.GetCurrentType() == SCENE_MAIN_MENU) {
      if (test::AnswerNameOnce()) return;
      test::gRun.playPressed = test::gRun.playClicked = true;  // the menu stays
    }
    if (test::gRun.clickFrame != -1 || test::gRun.frames < test::gRun.waitUntil) return;
    ++s.since;
    if (scenes.GetCurrentType() == SCENE_MAIN_MENU) {
      auto* menu = dynamic_cast<CAuthorizeScene*>(scenes.GetCurrentScene());
      if (!menu || menu->GetState() != CAuthorizeScene::kMenuState || s.since < 20) return;
      CBaseGui* settings = gui.FindControl(1, "setting_dialog");
      CBaseGui* window = gui.FindControl(1, "mini_games_dialog");
      if (s.step == 0)
        click(gui.FindControl(1, "Settings"), "Settings");
      else if (s.step == 1 && test::DialogSettled(settings))
        click(settings->FindChild("ch_play_back"), "Play back");  // the room's play back is shown
      else if (auto* relax = dynamic_cast<CCheckBox*>(settings->FindChild("ch_relax_mode"));
               s.step == 2 && relax && relax->IsChecked())
        test::ClickControl(relax, "Relax mode", 0);  // the rooms on their clock
      else if (s.step == 2)
        click(settings->FindChild("button_ok"), "settings OK");
      else if (s.step == 3 && !test::IsShown(settings))
        click(gui.FindControl(1, "MGames"), "Mini-games");
      else if (s.step == 4 && test::DialogSettled(window))
        click(window->FindChild("G1"), "G1");
      return;
    }
    CMiniGamesSession* session = ModeSession();
    if (scenes.GetCurrentType() != SCENE_MINI_GAMES || !session || !session->GetCurrentLevel()) return;
    CBaseGui* help = gui.FindControl(0, "help_dialog");
    CBaseGui* card = gui.FindControl(0, "exit_splash");
    switch (s.step) {
      case 5:  // the room with its help panel
        if (s.since < 30 || !test::DialogSettled(help)) return;
        s.room = session->GetCurrentLevel()->name;
        click(help->FindChild("button_ok"), "help OK");
        return;
      case 6:  // before Go: the room's objects, the arrows over them, the list
        if (s.since < 10) return;
        s.listed = ListedLines();
        s.scoreBefore = NumberIn(text("score"));
        s.clockAtGo = text("left_time");
        test::gScreenRead = [&s] {
          s.appleDrawn = Red(test::ScreenPixel(kAppleX, kAppleY));
          s.arrowDrawn = test::GoldenPixelsIn(kArrowX, kArrowY, 16, 16) > 0;
          s.wallAtBell = test::ScreenPixel(kBellX, kBellY);
        };
        searching = true;
        click(gui.FindControl(0, "ButtonGo"), "Go");
        return;
      case 7:  // the search runs on the clock; the arrows have gone
        if (s.since < 60) return;
        s.clockLater = text("left_time");
        test::gScreenRead = [&s] { s.arrowGone = test::GoldenPixelsIn(kArrowX, kArrowY, 16, 16) == 0; };
        clickObject("apple");
        return;
      case 8:
        if (s.since < 5) return;
        clickObject("cup");
        return;
      case 9:  // Stop once the finds have flown to their lines and gone with their pictures
        if (roomHolds("apple") || roomHolds("cup") || !session->GetRoom()->flights.empty() || s.since < 5) return;
        s.appleLeft = true;
        s.listedAfterFind = ListedLines();
        click(gui.FindControl(0, "ButtonStop"), "Stop");
        return;
      case 10:  // the play back, drawn backwards to its end, then the room as at Go
        if (session->GetState() == CMiniGamesSession::kPlayBack) {
          s.playedBack = true;
          ++s.playBackFrames;
          const bool gone = !roomHolds("apple");
          test::gScreenRead = [&s, gone] { s.appleInPlayBack |= gone && Red(test::ScreenPixel(kAppleX, kAppleY)); };
          return;
        }
        if (!s.playedBack || s.since < 20) return;
        s.appleBack = roomHolds("apple");
        s.listedAfterRestart = ListedLines();
        click(gui.FindControl(0, "ButtonGo"), "Go again");
        return;
      case 11:
        if (s.since < 5) return;
        clickObject("apple");
        return;
      case 12:
        if (s.since < 5) return;
        s.scoreAfterFind = NumberIn(text("score"));
        clickObject("cup");
        return;
      case 13:
        if (s.since < 5) return;
        clickObject("vase");
        return;
      case 14:  // the card, its points kept
        if (!test::DialogSettled(card) || s.since < 10) return;
        searching = false;
        test::gScreenRead = [&s, text] { s.scoreAtCard = NumberIn(text("score")); };
        s.cardTitle = TextOf(card->FindChild("title"));
        s.cardProgress = TextOf(card->FindChild("progress"));
        s.cardScores = NumberIn(TextOf(card->FindChild("scores")));
        s.cardBonus = NumberIn(TextOf(card->FindChild("bonus")));
        s.cardTotal = NumberIn(TextOf(card->FindChild("game_score")));
        click(card->FindChild("button_ok"), "card OK", true);
        return;
      case 15:  // the group's next room
        if (s.since < 30) return;
        s.nextRoom = session->GetCurrentLevel()->name;
        s.nextHasBell = roomHolds("bell");
        test::gScreenRead = [&s] {
          s.bellAtBell = test::ScreenPixel(kBellX, kBellY);
          test::gRun.done = true;
        };
        ++s.step;
        return;
      default:
        return;
    }
  };
  Play("novfs", 1600, test::ReadingRender);
  ASSERT_EQ(s.room, "MiniRoom1") << "step " << s.step << ": " << test::gRun.log;
  EXPECT_EQ(s.listed, (std::vector<std::wstring>{L"Apple", L"Cup", L"Vase"}));
  EXPECT_TRUE(s.appleDrawn) << "the room's apple drawn";
  EXPECT_TRUE(s.arrowDrawn) << "an arrow over it";
  EXPECT_EQ(s.clockAtGo, L"Time 00:01:30");
  EXPECT_TRUE(s.arrowGone) << "the arrows show for the first three seconds";
  EXPECT_EQ(s.clockLater, L"Time 00:01:27") << "the clock counts down from Go";
  EXPECT_TRUE(s.appleLeft) << "the clicks found the apple and the cup";
  EXPECT_EQ(s.listedAfterFind, (std::vector<std::wstring>{L"Vase"}));
  EXPECT_TRUE(s.playedBack) << "step " << s.step << ": " << test::gRun.log;
  EXPECT_GT(s.playBackFrames, 2);
  EXPECT_TRUE(s.appleInPlayBack) << "the play back draws the recorded apple";
  EXPECT_TRUE(s.appleBack) << "the room starts again as it was at Go";
  EXPECT_EQ(s.listedAfterRestart, s.listed);
  ASSERT_GE(s.scoreBefore, 0) << "step " << s.step << ": " << test::gRun.log;
  EXPECT_EQ(s.scoreAfterFind - s.scoreBefore, 50) << "the score counts a find as it is made";
  EXPECT_EQ(s.cardTitle, L"Level complete");
  EXPECT_EQ(s.cardScores, 50 + 100 + 150) << "three quick finds";
  EXPECT_EQ(s.cardBonus, 1000) << "the bonus of the list's third record";
  EXPECT_EQ(s.cardTotal, s.cardScores + s.cardBonus);
  EXPECT_EQ(s.scoreAtCard - s.scoreBefore, s.cardTotal) << "the card's points kept and shown";
  EXPECT_EQ(s.cardProgress, L"Rooms done: 1 / 2") << "the card's progress row";
  EXPECT_EQ(s.nextRoom, "MiniRoom2") << test::gRun.log;
  EXPECT_TRUE(s.nextHasBell);
  EXPECT_NE(s.bellAtBell, s.wallAtBell) << "the next room's bell drawn where the first room shows its wall";
}

// The first line of a column of the records table ("@" ends a line).
std::wstring FirstLine(const std::wstring& column) { return column.substr(0, column.find(L'@')); }

// What a player reads of the mini-games points at the menu.
struct MenuReading {
  std::wstring rank, group2, recordsRank, recordsScore, recordsMini;
  std::string recordsFaults = "unread";  // the layout rules on the records
  bool done = false;
};

// One free frame of the menu's reading from *step 0: the rank under the
// player's name, the mini-games window's line of group 2 (then its OK), the
// records' first row (then its OK). The road's `click` moves.
template <class ClickFn>
void ReadMenu(MenuReading* read, int* step, int since, ClickFn click) {
  CGuiManager& gui = GetGuiManager();
  CBaseGui* window = gui.FindControl(1, "mini_games_dialog");
  CBaseGui* records = gui.FindControl(1, "records");
  if (*step == 0 && since >= 20) {
    read->rank = TextOf(gui.FindControl(1, "rank_text"));
    click(gui.FindControl(1, "MGames"), "Mini-games");
  } else if (*step == 1 && test::DialogSettled(window) && since >= 5) {
    test::gScreenRead = [read, window] { read->group2 = TextOf(window->FindChild("GP2")); };
    click(window->FindChild("button_ok"), "Mini-games OK");
  } else if (*step == 2 && !test::IsShown(window)) {
    click(gui.FindControl(1, "Rating"), "Records");
  } else if (*step == 3 && test::DialogSettled(records) && since >= 5) {
    test::gScreenRead = [read, records] {
      read->recordsRank = FirstLine(TextOf(records->FindChild("rank")));
      read->recordsScore = FirstLine(TextOf(records->FindChild("score")));
      read->recordsMini = FirstLine(TextOf(records->FindChild("mini_score")));
      read->recordsFaults = test::DialogLayoutFaults(dynamic_cast<CXDialog*>(records));
    };
    click(records->FindChild("button_ok"), "Records OK");
  } else if (*step == 4 && !test::IsShown(records)) {
    read->done = true;
  }
}

// The steps a road takes: each click moves it on.
struct Road {
  int step = 0, since = 0;
  // The start of a frame: the first start's name answered, the menu kept,
  // and false while a click, a wait or a screen read is under way.
  bool FreeFrame() {
    if (test::ScreenReadPending()) return false;
    if (GetSceneManager().GetCurrentType() == SCENE_MAIN_MENU) {
      if (test::AnswerNameOnce()) return false;
      test::gRun.playPressed = test::gRun.playClicked = true;  // the menu stays
    }
    if (test::gRun.clickFrame != -1 || test::gRun.frames < test::gRun.waitUntil) return false;
    ++since;
    return true;
  }
  // The menu takes clicks, twenty frames after the last one.
  bool MenuSettled() const {
    auto* menu = dynamic_cast<CAuthorizeScene*>(GetSceneManager().GetCurrentScene());
    return menu && menu->GetState() == CAuthorizeScene::kMenuState && since >= 20;
  }
  // The mode's session with a room, or null.
  static CMiniGamesSession* ModeRoom() {
    CMiniGamesSession* session = ModeSession();
    return GetSceneManager().GetCurrentType() == SCENE_MINI_GAMES && session && session->GetCurrentLevel()
               ? session
               : nullptr;
  }
  // The room's help panel closed by its button once it has settled.
  void CloseHelp() {
    CBaseGui* help = GetGuiManager().FindControl(0, "help_dialog");
    if (since >= 30 && test::DialogSettled(help)) Click(help->FindChild("button_ok"), "help OK");
  }
  // The road as the run's frame: its menu steps while the menu takes
  // clicks, its mode steps while the mode has a room.
  void Drive(std::function<void(CGuiManager&)> menu,
             std::function<void(CGuiManager&, CMiniGamesSession*)> mode) {
    test::gRun.drawNow = test::ScreenReadPending;
    test::gRun.afterFrame = [this, menu, mode] {
      if (!FreeFrame()) return;
      if (GetSceneManager().GetCurrentType() == SCENE_MAIN_MENU) {
        if (MenuSettled()) menu(GetGuiManager());
      } else if (CMiniGamesSession* session = ModeRoom()) {
        mode(GetGuiManager(), session);
      }
    };
  }
  void Click(CBaseGui* control, const char* what, bool oneFrame = false) {
    test::ClickControl(control, what, 0, oneFrame);
    ++step;
    since = 0;
  }
  bool ClickObject(const char* type) {
    int x = 0, y = 0;
    CMiniGamesSession* session = ModeSession();
    if (!session || !test::ObjectPoint(session->GetRoom(), type, &x, &y)) return false;
    test::Click(x, y, type, 0);
    ++step;
    since = 0;
    return true;
  }
};

// The card's numbers and words as a player reads them, and the layout
// rules on it over the mode's page (a screen read).
struct CardReading {
  std::wstring title, progress;
  int scores = -1, bonus = -1, total = -1;
  std::string faults = "unread";
  void ReadRules(CBaseGui* card) {
    faults = test::DialogLayoutFaults(dynamic_cast<CXDialog*>(card), {GetGuiManager().GetPage(0)});
  }
  void Read(CBaseGui* card) {
    title = TextOf(card->FindChild("title"));
    progress = TextOf(card->FindChild("progress"));
    scores = NumberIn(TextOf(card->FindChild("scores")));
    bonus = NumberIn(TextOf(card->FindChild("bonus")));
    total = NumberIn(TextOf(card->FindChild("game_score")));
  }
};

TEST_F(MiniGamesFromMenu, ANewPlayersPointsStayAtTheMenuInRecordsAndAfterARestart) {
  // A new player, no story begun, plays group 2 (one room) from the menu;
  // its card's OK goes back to the menu.
  Road road;
  CardReading card;
  MenuReading before, after;
  int menuStep = 0;
  const auto click = [&](CBaseGui* control, const char* what) {
    road.Click(control, what);
    ++menuStep;
  };
  road.Drive(
      [&](CGuiManager& gui) {
        CBaseGui* window = gui.FindControl(1, "mini_games_dialog");
        if (road.step == 0)
          road.Click(gui.FindControl(1, "MGames"), "Mini-games");
        else if (road.step == 1 && test::DialogSettled(window))
          road.Click(window->FindChild("G2"), "G2");
        else if (road.step >= 8)  // back from the group: what the menu says
          ReadMenu(&before, &menuStep, road.since, click);
        if (before.done) test::gRun.done = true;
      },
      [&](CGuiManager& gui, CMiniGamesSession*) {
        CBaseGui* splash = gui.FindControl(0, "exit_splash");
        switch (road.step) {
          case 2:
            road.CloseHelp();
            return;
          case 3:
            if (road.since >= 10) road.Click(gui.FindControl(0, "ButtonGo"), "Go");
            return;
          case 4:
          case 5:
          case 6:
            if (road.since >= 5)
              road.ClickObject(road.step == 4 ? "candle" : road.step == 5 ? "crucible" : "key");
            return;
          case 7:
            if (!test::DialogSettled(splash) || road.since < 10) return;
            card.Read(splash);
            test::gScreenRead = [&card, splash] { card.ReadRules(splash); };
            road.Click(splash->FindChild("button_ok"), "card OK", true);
            return;
          default:
            return;
        }
      });
  Play("novfs", 1200, test::ReadingRender);
  ASSERT_TRUE(before.done) << "step " << road.step << ", menu step " << menuStep << ": " << test::gRun.log;

  // The game started again on the same player.
  EndForRestart();
  road = Road{};
  menuStep = 0;
  road.Drive(
      [&](CGuiManager&) {
        ReadMenu(&after, &menuStep, road.since, click);
        if (after.done) test::gRun.done = true;
      },
      [](CGuiManager&, CMiniGamesSession*) {});
  Play("novfs", 800, test::ReadingRender);
  ASSERT_TRUE(after.done) << "menu step " << menuStep << ": " << test::gRun.log;

  EXPECT_EQ(card.title, L"Level complete");
  EXPECT_EQ(card.scores, 50 + 100 + 150) << "three quick finds";
  EXPECT_EQ(card.bonus, 2500) << "the bonus of the list's fifth record";
  EXPECT_EQ(card.total, card.scores + card.bonus);
  EXPECT_EQ(card.faults, "") << "the card over the room keeps the layout rules";
  const std::wstring points = L"Rooms done: 1 / 1   Points: " + FormatThousands(card.total);
  std::wstring firstRank;
  Utf8ToWide(GetProfileManager().Ranks().front().name, firstRank);
  for (const MenuReading* read : {&before, &after}) {
    const char* when = read == &before ? "at the menu" : "after a restart";
    EXPECT_EQ(read->group2, points) << when;
    EXPECT_EQ(read->recordsMini, FormatThousands(card.total)) << "the records' mini-games points, " << when;
    EXPECT_EQ(read->recordsScore, L"0") << "the story's score is the story's alone, " << when;
    EXPECT_EQ(read->rank, firstRank) << "the mini-games points raise no rank, " << when;
    EXPECT_EQ(read->recordsRank, firstRank) << when;
    EXPECT_EQ(read->recordsFaults, "") << "the records keep the layout rules, " << when;
  }
}

TEST_F(MiniGamesFromMenu, ARoomTheClockEndsShowsTimeIsUpPaysNoBonusAndStartsAgain) {
  Road road;
  CardReading card;
  bool cardDrawn = false, restarted = false, candleBack = false;
  std::wstring clockAfter;
  uint32_t roomAtCard = 0, cardAtCard = 0;
  road.Drive(
      [&](CGuiManager& gui) {
        CBaseGui* settings = gui.FindControl(1, "setting_dialog");
        CBaseGui* window = gui.FindControl(1, "mini_games_dialog");
        auto* relax = dynamic_cast<CCheckBox*>(settings ? settings->FindChild("ch_relax_mode") : nullptr);
        if (road.step == 0)
          road.Click(gui.FindControl(1, "Settings"), "Settings");
        else if (road.step == 1 && test::DialogSettled(settings) && relax && relax->IsChecked())
          test::ClickControl(relax, "Relax mode", 0);  // the rooms on their clock
        else if (road.step == 1 && test::DialogSettled(settings))
          road.Click(settings->FindChild("button_ok"), "settings OK");
        else if (road.step == 2 && !test::IsShown(settings))
          road.Click(gui.FindControl(1, "MGames"), "Mini-games");
        else if (road.step == 3 && test::DialogSettled(window))
          road.Click(window->FindChild("G2"), "G2");
      },
      [&](CGuiManager& gui, CMiniGamesSession* session) {
        CBaseGui* splash = gui.FindControl(0, "exit_splash");
        switch (road.step) {
          case 4:
            road.CloseHelp();
            return;
          case 5:
            if (road.since < 10) return;
            // The card will stand where the room is drawn now.
            test::gScreenRead = [&] { roomAtCard = test::ScreenPixel(202 + 40, 254 + 150); };
            road.Click(gui.FindControl(0, "ButtonGo"), "Go");
            return;
          case 6:  // one find, then the minute runs out
            if (road.since >= 5) road.ClickObject("candle");
            return;
          case 7:
            if (!test::DialogSettled(splash) || road.since < 10) return;
            card.Read(splash);
            test::gScreenRead = [&, splash] {
              cardAtCard = test::ScreenPixel(202 + 40, 254 + 150);
              cardDrawn = test::InkPixelsIn(202, 254, 620, 50) > 20;  // the title drawn on the plate
              card.ReadRules(splash);
            };
            road.Click(splash->FindChild("button_ok"), "card OK", true);
            return;
          case 8: {  // played back, then the room as at Go
            if (test::IsShown(splash) || !test::IsShown(gui.FindControl(0, "ButtonGo"))) return;
            restarted = session->GetState() == CMiniGamesSession::kPlaying && !session->IsRunning();
            std::vector<CWorldObject*> found;
            candleBack = gWorldObjectRegistry.CollectObjectsByType("candle", &found, session->GetRoom()) &&
                         !found.empty();
            clockAfter = TextOf(gui.FindControl(0, "left_time"));
            test::gRun.done = true;
            return;
          }
          default:
            return;
        }
      });
  Play("novfs", 2000, test::ReadingRender);
  ASSERT_GE(card.total, 0) << "step " << road.step << ": " << test::gRun.log;
  EXPECT_EQ(card.title, L"Time is up");
  EXPECT_EQ(card.scores, 50) << "the one find";
  EXPECT_EQ(card.bonus, 0) << "no bonus for a room the clock ended";
  EXPECT_EQ(card.total, 50);
  EXPECT_EQ(card.progress, L"Rooms done: 0 / 1");
  EXPECT_TRUE(cardDrawn);
  EXPECT_EQ(card.faults, "") << "its clock written as the room's, beside it";
  EXPECT_NE(cardAtCard, roomAtCard) << "the card drawn over the room";
  EXPECT_TRUE(restarted) << test::gRun.log;
  EXPECT_TRUE(candleBack) << "the room starts again as at Go";
  EXPECT_EQ(clockAfter, L"Time 00:01:00");
  const CProfile* profile = GetProfileManager().GetCurrentProfile();
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->MiniGamesPoints(), 50) << "the card's points kept";
}

}  // namespace mini_games_menu
