// A new player's road through the demo on each difficulty, the player's way
// (tests/scenes/room_driver.h: pushed input only, the fake clock): the
// difficulty chosen in the menu's settings; in the Hall, after the apple the
// tutorial asks for, the helper match-three played until its reward finds an
// object, then the list and the key onto the chest; the Cellar's board played
// by what the screen shows to "Level complete", its card read; the shell
// ended with the Attic begun and started again, Continue and the Attic on the
// map; the Attic's list; then what the screen shows of it all, against what
// the player earned on the way: the map of the house, the rank in the menu,
// the score in the records and the achievements page.
#include <gtest/gtest.h>

#include <cwctype>
#include <map>
#include <set>
#include <string>

#include "dialogs/achievement_popups.h"
#include "dialogs/achievement_table.h"
#include "dialogs/global_map_dialog.h"
#include "profiles/profile.h"
#include "profiles/records_dialog.h"
#include "scenes/authorize_scene.h"
#include "tests/scenes/difficulty_choice.h"
#include "tests/scenes/hall_list.h"
#include "tests/scenes/helper_hand.h"
#include "tests/scenes/level_board.h"
#include "tests/scenes/screen_reads.h"
#include "world/find_object.h"

namespace new_player_road {

using namespace test;

constexpr int kMenuPage = 1, kPlayPage = CGameController::kPlayPage;

// The demo's ranks by total score (RankProfiles.xml).
std::wstring RankFor(int total) {
  return total >= 5000 ? L"Detective" : total >= 1000 ? L"Seeker" : L"Recruit";
}

// The number a label shows ("1,234" is 1234); -1 without digits.
int NumberIn(const std::wstring& text) {
  int number = -1;
  for (wchar_t c : text)
    if (std::iswdigit(c)) number = (number < 0 ? 0 : number * 10) + (c - L'0');
  return number;
}

// The first line of a column of the records table ("@" ends a line).
std::wstring FirstLine(const std::wstring& column) { return column.substr(0, column.find(L'@')); }

// What a control draws: the pixels of its rectangle that stand out from
// their background. Read inside a screen read.
int InkOf(CBaseGui* control) {
  if (!control) return -1;
  const engVector at = control->GetScreenPosition(true);
  return InkPixelsIn(static_cast<int>(at.x), static_cast<int>(at.y), control->size.width,
                     control->size.height);
}

// The pixels of the rectangle that pass the test of their channels.
template <class Test>
int PixelsIn(float x, float y, float w, float h, Test test) {
  int count = 0;
  for (uint32_t p :
       ScreenRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)))
    count += test((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF) ? 1 : 0;
  return count;
}

// The listed objects a room has found.
std::set<std::string> FoundTypes(const CFindObject* room) {
  std::set<std::string> found;
  if (room)
    for (const auto& [type, count] : room->foundCounts)
      if (count > 0) found.insert(type);
  return found;
}

CFindObject* Attic() {
  return CurrentSubLocation == 1 && CurrentGameNumber == 0 ? dynamic_cast<CFindObject*>(CurrentGame)
                                                           : nullptr;
}

// The map once it has opened and faded in.
CGlobalMapHidingDialog* SettledMap() {
  auto* map =
      dynamic_cast<CGlobalMapHidingDialog*>(GetGuiManager().FindControl(kPlayPage, "global_map_dialog"));
  return DialogSettled(map) && map->CBlackBlender::GetAlpha() <= 0.0f ? map : nullptr;
}

CAuthorizeScene* MenuUp() {
  auto* menu = dynamic_cast<CAuthorizeScene*>(GetSceneManager().GetCurrentScene());
  return menu && menu->GetState() == CAuthorizeScene::kMenuState ? menu : nullptr;
}

// No click under way and no wait: the player may act.
bool Free() { return test::gRun.clickFrame == -1 && test::gRun.frames >= test::gRun.waitUntil; }

// The places of the map as drawn: the white caption under a place, and its
// picture in colour (open) or grey (closed).
struct PlaceLook {
  bool finished = false;
  int caption = -1, coloured = -1;
};
using MapLook = std::map<std::string, PlaceLook>;

void ReadMap(MapLook* look) {
  for (const TGlobalMapSub& place : GlobalMapShared().room.location) {
    PlaceLook& seen = (*look)[place.name];
    seen.finished = place.finished;
    seen.caption = PixelsIn(place.text_position.x, place.text_position.y, 200, 28, [](int r, int g, int b) {
      return std::min({r, g, b}) > 220;
    });
    const float w = static_cast<float>(place.rect.right - place.rect.left),
                h = static_cast<float>(place.rect.bottom - place.rect.top);
    seen.coloured =
        PixelsIn(place.position.x + 12, place.position.y + 10, w - 24, h - 20, [](int r, int g, int b) {
          return std::max({r, g, b}) - std::min({r, g, b}) > 40;
        });
  }
}

class NewPlayerRoad : public ScreenReadingTest, public testing::WithParamInterface<int> {};

TEST_P(NewPlayerRoad, HallWithItsHelperCellarRestartAtticThenMapRankScoreAndAwards) {
  const int difficulty = GetParam();
  GetProfileManager().Clear();  // a new player

  // 1. The menu's settings, the Hall and the Cellar, up to the Attic's start.
  struct {
    int step = 0, waits = 0, chosen = -1;
    HelperHand hand;
    bool helperOpened = false, helperClosed = false;
    std::set<std::string> foundBeforeHelper, foundByHelper;
    HallSteps hall;
    std::wstring hallScore;  // the head-up display's score while the Hall plays
    board::BoardPlay board;
    int cardStep = 0;
    bool atticStarted = false;
    std::wstring cardTitle, cardScore, cardBonus, cardTotal, cardRank;
    int cardRankInk = -1, cardTotalInk = -1;
    int okInk = -1, offersInk = -1;  // the OK's caption; the replay's and the bonus's
  } s;
  s.board.runLength = 3 + difficulty;
  DifficultySteps choose;
  choose.difficulty = difficulty;
  test::gRun.scanRight = 820;  // the room's objects, not the right menu
  test::gRun.beforePlay = [&] {
    if (!choose()) return false;
    if (const CProfile* profile = GetProfileManager().GetCurrentProfile())
      s.chosen = static_cast<int>(profile->options.difficulty);
    return true;
  };
  test::gRun.steps = [&]() -> bool {
    CGameMatch3FromHidden* helper = HelperHand::Game();
    if (helper && s.hand.Finish(*helper)) return false;
    CFindObject* hall = HallSteps::Room();
    switch (s.step) {
      case 0:  // the driver finds the apple the tutorial asks for; then the helper
        if (!hall || !HallSteps::FoundIn(*hall, "apple")) return ++s.waits > 800;
        if (!ClickControl(HudButton("ButtonSwitchToHelperMatch3"), "helper match-three", 20)) return true;
        s.waits = 0;
        s.step = 1;
        return false;
      case 1:
        if (!helper) return ++s.waits > 100;
        s.helperOpened = true;
        s.foundBeforeHelper = FoundTypes(hall);
        Wait(20);
        s.step = 2;
        return false;
      case 2:  // hinted swaps until a reward finds one of the list
        if (!helper) return true;
        if (!HelperHand::Settled(*helper)) return ++s.waits > 2000;
        if (FoundTypes(hall).size() > s.foundBeforeHelper.size()) {
          Wait(60);  // the find flies into the list
          s.step = 3;
          return false;
        }
        return s.hand.swaps > 60 || !s.hand.Begin(*helper);
      case 3:
        for (const std::string& type : FoundTypes(hall))
          if (!s.foundBeforeHelper.count(type)) s.foundByHelper.insert(type);
        if (!ClickControl(HudButton("ButtonSwitchToHiddenGame"), "back to the Hall", 20)) return true;
        s.waits = 0;
        s.step = 4;
        return false;
      case 4:
        if (MiniWindowActive) return ++s.waits > 400;
        s.helperClosed = true;
        s.step = 5;
        return false;
      case 5:  // the rest of the list, the key onto the chest
        if (!s.hall()) return false;
        if (s.hall.failed) return true;
        s.step = 6;
        return false;
      default:  // the Cellar's board
        return s.board();
    }
  };
  test::gRun.drawNow = [&] { return s.board.DrawNow() || ScreenReadPending(); };
  test::gRun.afterFrame = [&] {
    if (HallSteps::Room()) s.hallScore = TextOf(GetGuiManager().FindControl(kPlayPage, "text_scores"));
    s.board.Watch();
    CXDialog* card = SettledDialog(kPlayPage, "exit_splash");
    if (!Free() || ScreenReadPending()) return;
    switch (s.cardStep) {
      case 0:  // "Level complete" comes out of black: read once it shows
        if (!s.board.complete || !card) return;
        Wait(30);
        s.cardStep = 1;
        return;
      case 1:
        if (!card) return;
        s.cardTitle = TextOf(card->FindChild("title"));
        s.cardScore = TextOf(card->FindChild("scores"));
        s.cardBonus = TextOf(card->FindChild("bonus"));
        s.cardTotal = TextOf(card->FindChild("game_score"));
        s.cardRank = TextOf(card->FindChild("rank"));
        gScreenRead = [&s, card] {
          s.cardRankInk = InkOf(card->FindChild("rank"));
          s.cardTotalInk = InkOf(card->FindChild("game_score"));
          s.okInk = InkOf(card->FindChild("label_button_ok"));
          s.offersInk =
              InkOf(card->FindChild("label_button_replay")) + InkOf(card->FindChild("label_button_bonus"));
        };
        s.cardStep = 2;
        return;
      case 2:
        if (card && ClickControl(card->FindChild("button_ok"), "level-end OK", 30)) s.cardStep = 3;
        return;
      default:
        s.atticStarted = Attic() && LoadingFinished && ControllerState == STATE_PLAYING;
        test::gRun.done = s.atticStarted;
    }
  };
  Play("novfs", 12000, ReadingRender);
  EXPECT_EQ(s.chosen, difficulty) << test::gRun.log;
  ASSERT_TRUE(s.helperOpened) << test::gRun.log;
  ASSERT_FALSE(s.foundByHelper.empty()) << "the helper's reward finds one of the list; " << test::gRun.log;
  EXPECT_FALSE(s.foundByHelper.count("chest")) << "the chest opens with its key only";
  EXPECT_TRUE(s.helperClosed);
  EXPECT_FALSE(s.hall.failed) << "Hall step " << s.hall.step << "; " << test::gRun.log;
  EXPECT_EQ(s.hall.step, 5) << "the key opened the chest and the Hall ended; " << test::gRun.log;
  ASSERT_GE(s.cardStep, 2) << s.board.swaps << " swaps, " << s.board.newBoards << " new boards; "
                           << test::gRun.log;
  EXPECT_EQ(s.board.misread, 0) << "the screen shows the board's pieces";
  EXPECT_EQ(s.cardTitle, L"Level complete");
  EXPECT_GE(NumberIn(s.cardScore), 300) << "the board's goal";
  EXPECT_EQ(NumberIn(s.cardTotal), NumberIn(s.cardScore) + NumberIn(s.cardBonus));
  EXPECT_GT(s.cardRankInk, 20) << "the card draws the rank";
  EXPECT_GT(s.cardTotalInk, 20) << "the card draws the total";
  // The card goes on by its OK only: no caption of a button it hides.
  EXPECT_GT(s.okInk, 20);
  EXPECT_LT(s.offersInk, 5) << "no \"Replay\" nor \"Bonus\" without their buttons";
  const int hallPoints = NumberIn(s.hallScore);
  EXPECT_GT(hallPoints, 0) << "the Hall's finds score";
  EXPECT_EQ(s.cardRank, RankFor(hallPoints + NumberIn(s.cardScore)))
      << "the rank the Hall's and the board's points earn";
  ASSERT_TRUE(s.atticStarted) << test::gRun.log;
  EndForRestart();

  // 2. The next start: Continue, the Attic on the map, its list; the map
  // after it, then the menu by the map's button.
  struct {
    bool continued = false, atticClicked = false, atticDone = false, mapRead = false, mapLeft = false;
    MapLook mapBefore, mapAfter;
    int roomBefore = -1, roomAfter = -1;
    std::wstring atticScore;
    // The menu: its rank, the records' line, the achievements page.
    int menuStep = 0, menuWaits = 0;
    std::wstring menuRank, recordsScore, recordsRank;
    int menuRankInk = -1, recordsScoreInk = -1;
    std::set<std::string> earned, drawnReceived, drawnVivid;
  } r;
  test::gRun.roomSub = 1;
  test::gRun.mapClicked = true;  // the Attic is clicked below, not the Hall
  test::gRun.scanRight = 820;
  test::gRun.steps = [&]() -> bool {  // the Attic's list, each object where it shows
    CFindObject* attic = Attic();
    if (!attic) return false;
    for (const TFindListEntry& entry : attic->listEntries) {
      int x = 0, y = 0;
      if (HallSteps::FoundIn(*attic, entry.type) || !ObjectPoint(attic, entry.type, &x, &y)) continue;
      Click(x, y, entry.type, 40);
      break;
    }
    return false;
  };
  test::gRun.beforePlay = [&]() -> bool {
    if (!r.mapLeft) return true;  // the first menu: Play
    CBaseGui* rank = GetGuiManager().FindControl(kMenuPage, "rank_text");
    CBaseGui* records = SettledDialog(kMenuPage, "records");
    auto* page =
        dynamic_cast<CAchievementsDialog*>(GetGuiManager().FindControl(kMenuPage, "achievements_dialog"));
    if (ScreenReadPending()) return false;
    switch (r.menuStep) {
      case 0:
        r.menuRank = TextOf(rank);
        gScreenRead = [&r, rank] { r.menuRankInk = InkOf(rank); };
        r.menuStep = 1;
        return false;
      case 1:
        r.menuStep = ClickControl(GetGuiManager().FindControl(kMenuPage, "Rating"), "Records", 30) ? 2 : 99;
        return false;
      case 2:
        if (!records) {
          if (++r.menuWaits > 300) r.menuStep = 99;
          return false;
        }
        r.recordsRank = FirstLine(TextOf(records->FindChild("rank")));
        r.recordsScore = FirstLine(TextOf(records->FindChild("score")));
        gScreenRead = [&r, records] { r.recordsScoreInk = InkOf(records->FindChild("score")); };
        r.menuStep = 3;
        return false;
      case 3:
        r.menuStep = records && ClickControl(records->FindChild("button_ok"), "Records OK", 30) ? 4 : 99;
        return false;
      case 4:
        if (IsShown(GetGuiManager().FindControl(kMenuPage, "records"))) return false;
        r.menuStep =
            ClickControl(GetGuiManager().FindControl(kMenuPage, "Achievments"), "Achievements", 30) ? 5 : 99;
        r.menuWaits = 0;
        return false;
      case 5:  // the page, once it has faded in
        if (!page || !page->IsVisible() || ++r.menuWaits < 20) return false;
        for (const CAchievementsDialog::TDrawStep& drawn : page->DrawSteps())
          if (drawn.entry && !drawn.halfAlpha && drawn.sprite == drawn.entry->sprite)
            r.drawnReceived.insert(drawn.entry->name);
        if (const CProfile* profile = GetProfileManager().GetCurrentProfile())
          for (const auto& [name, count] : profile->progress.achievements) r.earned.insert(name);
        // A received picture is drawn in its full colours; one not received
        // is drawn faded, or as its grey silhouette.
        gScreenRead = [&r] {
          for (const TAchievementEntry& entry : AchievementTable().Entries()) {
            if (!entry.sprite) continue;
            const int x = static_cast<int>(entry.position.x - entry.sprite->hotX),
                      y = static_cast<int>(entry.position.y - entry.sprite->hotY);
            if (InkPixelsIn(x, y, static_cast<int>(entry.sprite->width),
                            static_cast<int>(entry.sprite->height), 130) > 200)
              r.drawnVivid.insert(entry.name);
          }
        };
        r.menuStep = 6;
        return false;
      default:
        test::gRun.done = true;
        return false;
    }
  };
  test::gRun.drawNow = ScreenReadPending;
  test::gRun.afterFrame = [&] {
    r.continued = r.continued || test::gRun.continueClicked;
    if (r.mapRead && !r.mapLeft && MenuUp()) {
      r.mapLeft = true;
      LeadInAgain();  // the lead-in takes the menu's steps (beforePlay)
    }
    if (!Free() || ScreenReadPending()) return;
    if (CFindObject* attic = Attic()) {
      r.atticScore = TextOf(GetGuiManager().FindControl(kPlayPage, "text_scores"));
      r.atticDone = r.atticDone || FoundTypes(attic).size() == attic->listEntries.size();
    }
    CGlobalMapHidingDialog* map = SettledMap();
    if (!r.atticClicked) {  // after Continue: the map as drawn, then its Attic
      if (!map) return;
      if (r.roomBefore < 0) {
        r.roomBefore = GlobalMapShared().roomIndex;
        gScreenRead = [&r] { ReadMap(&r.mapBefore); };
        return;
      }
      for (const TGlobalMapSub& place : GlobalMapShared().room.location)
        if (place.name == "Attic") {
          r.atticClicked = true;
          Click(static_cast<int>(place.position.x) + (place.rect.right - place.rect.left) / 2,
                static_cast<int>(place.position.y) + (place.rect.bottom - place.rect.top) / 2, "map Attic",
                20);
        }
      return;
    }
    if (!r.atticDone || !map) return;
    if (!r.mapRead) {  // the map after the Attic
      r.mapRead = true;
      r.roomAfter = GlobalMapShared().roomIndex;
      gScreenRead = [&r] { ReadMap(&r.mapAfter); };
      return;
    }
    ClickControl(map->FindChild("button_menu"), "map Menu", 20);  // to the main menu
  };
  Play("novfs", 6000, ReadingRender);
  EXPECT_TRUE(r.continued) << "the saved game is continued; " << test::gRun.log;
  ASSERT_TRUE(r.atticClicked) << test::gRun.log;
  ASSERT_TRUE(r.atticDone) << "the Attic's list is found; " << test::gRun.log;
  ASSERT_TRUE(r.mapRead) << "the map shows after the Attic; " << test::gRun.log;
  // The map: the Hall and the Cellar finished before the Attic was played,
  // the Attic after it; a finished place has no caption, an open one is
  // drawn in its colours.
  EXPECT_EQ(r.roomBefore, 0) << "the ground floor";
  EXPECT_EQ(r.roomAfter, 0);
  ASSERT_EQ(r.mapBefore.size(), 3u);
  for (const char* name : {"Hall", "Cellar", "Attic"}) {
    SCOPED_TRACE(name);
    const PlaceLook& before = r.mapBefore[name];
    const PlaceLook& after = r.mapAfter[name];
    const bool played = std::string(name) != "Attic";
    EXPECT_EQ(before.finished, played);
    EXPECT_EQ(before.caption > 20, !played) << before.caption << " caption pixels before the Attic";
    EXPECT_GT(before.coloured, 10000) << "drawn open";
    EXPECT_TRUE(after.finished);
    EXPECT_LT(after.caption, 5) << "no caption under a finished place";
    EXPECT_GT(after.coloured, 10000) << "drawn open";
  }
  // The rank and the score: each room's points once, as its screen showed
  // them, and the rank they earn.
  ASSERT_TRUE(r.mapLeft) << test::gRun.log;
  EXPECT_EQ(r.menuStep, 6) << test::gRun.log;
  const int atticPoints = NumberIn(r.atticScore);
  EXPECT_GT(atticPoints, 0) << "the Attic's finds score";
  const int total = hallPoints + NumberIn(s.cardScore) + atticPoints;
  EXPECT_EQ(NumberIn(r.recordsScore), total) << "the records' score";
  EXPECT_GT(r.recordsScoreInk, 20) << "the records draw the score";
  EXPECT_EQ(r.menuRank, RankFor(total)) << "the menu's rank";
  EXPECT_GT(r.menuRankInk, 20) << "the menu draws the rank";
  EXPECT_EQ(r.recordsRank, r.menuRank);
  // The awards: two rooms without a hint and two within ten minutes; three
  // finds in ten seconds too unless the next medal of its series came first
  // (the helper's swaps take their time); not the Hall's own for a search
  // without help, since its helper found an object.
  std::set<std::string> earned = r.earned;
  earned.erase("quick_eye");
  EXPECT_EQ(earned, (std::set<std::string>{"clear_sight", "wincup_sprinter"}));
  EXPECT_EQ(r.drawnReceived, r.earned) << "the page draws what the player earned";
  EXPECT_EQ(r.drawnVivid, r.earned) << "in full colour, the rest faded";
}

std::string DifficultyName(const testing::TestParamInfo<int>& info) {
  static const char* const kNames[] = {"Easy", "Normal", "Hard", "Custom"};
  return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(EachDifficulty, NewPlayerRoad, testing::Range(0, 4), DifficultyName);

}  // namespace new_player_road
