// The first level as a new player meets it, read off the screen: the map of
// the house names its open places, the tutorial's bubble waits for the room's
// title card, the search list's first row clears the panel's rim, the pause
// menu stands on a plate, an item dragged from the strip onto the chest opens
// it (the item at the pointer on the way), and a panel opened from the level
// hub leaves one Close on the screen. No two buttons of the head-up display,
// the pause menu, the hub or its pets' panel lie under one point, and the
// pause menu dims every control of the head-up display as deep as the room;
// under the hub its own button shows no hover look, and each of the hub's
// games has its name written under it. Every number the room shows has its
// name beside it, written one way, the score named the room's, and no
// control stands there that would do nothing: the inventory has its own
// bar, so no tabs or lock switch it beside the list. The pause menu and the
// hub keep the layout rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "dialogs/map_levels.h"
#include "gui/multi_element.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "services/frame_flags.h"
#include "tests/scenes/hall_list.h"
#include "tests/scenes/layout_rules.h"
#include "tests/scenes/room_driver.h"
#include "tests/scenes/screen_reads.h"
#include "world/find_object.h"

namespace room_looks {

using test::gRun;

// Where the demo's map writes the captions of the Hall and the Cellar
// (their "text_position"s and the caption's size).
constexpr int kHallCaptionX = 220, kCellarCaptionX = 600, kCaptionY = 604, kCaptionW = 200, kCaptionH = 28;
// The title card's rectangle on the play page.
constexpr int kCardX = 302, kCardY = 274, kCardW = 420;
// The search list's panel: its top edge, and the inside of its first rows.
constexpr int kListX = 850, kListTop = 260, kListW = 140;
// The pause menu's plate: its rectangle on the play page.
constexpr int kMenuX = 392, kMenuY = 240, kMenuW = 240, kMenuH = 288;
// The level hub's Close, below the pets' panel shown over the hub.
constexpr int kHubCloseX = 462, kHubCloseBelowPets = 562, kHubCloseW = 100;

CBaseGui* PlayControl(const char* name) { return GetGuiManager().FindControl(2, name); }

bool HoldsItem(const std::string& name) {
  CProfile* profile = GetProfileManager().GetCurrentProfile();
  if (!profile) return false;
  const TInventoryItem* item = FindInventoryItem(profile->progress.GetGameProgress(CurrentPlayer).items, name);
  return item && item->count > 0;
}

class RoomLooks : public test::ScreenReadingTest {};

TEST_F(RoomLooks, TheMapTheTitleCardTheListThePauseMenuADragAndTheHub) {
  struct {
    int mapFrames = 0, cardFrames = 0;
    int hallCaption = -1, cellarCaption = -1;
    bool cardRead = false, bubbleUnderCard = false;
    int aboveCard = -1;
    int step = 0, since = 0, dragAt = 0;
    int listTopText = -1, listRows = -1;
    int plateRim = -1;
    int sx = 0, sy = 0, cx = 0, cy = 0;
    int keyAtPointer = -1;
    bool chestOpened = false, keyUsed = false;
    int hubCloseBelowPets = -1;
    bool petsClose = false;
    std::map<std::string, double> hudBefore, hudUnderMenu, hudUnderHub;
    std::string unnamedNumbers = "unread", idleControls = "unread", numberFormats = "unread";
    std::wstring scoreWords;
    int scoreInk = -1;
    std::string layout;  // the layout rules' faults on the pause menu and the hub
    int layoutReads = 0;
    int hubGames = 0;
    std::string unnamedGames;
    std::string overlaps;
    test::PaintingKey key;
  } s;
  const test::ScreenBox menuBox{kMenuX, kMenuY, kMenuW, kMenuH};
  const auto checkButtons = [&s](const char* where) {
    const std::string pairs = test::ButtonsUnderOnePoint();
    if (!pairs.empty()) s.overlaps += std::string(where) + ": " + pairs;
  };
  gRun.closeTitleCards = false;  // the card is read before it is closed
  gRun.drawNow = test::ScreenReadPending;
  gRun.afterFrame = [&] {
    if (gRun.clickFrame != -1 || test::ScreenReadPending()) return;
    if (GetSceneManager().GetCurrentType() != SCENE_PLAY || !LoadingFinished) return;
    // The map of the house, faded in, before the lead-in picks the Hall.
    if (test::DialogSettled(PlayControl("global_map_dialog")) && ++s.mapFrames == 24)
      test::gScreenRead = [&s] {
        s.hallCaption = test::InkPixelsIn(kHallCaptionX, kCaptionY, kCaptionW, kCaptionH);
        s.cellarCaption = test::InkPixelsIn(kCellarCaptionX, kCaptionY, kCaptionW, kCaptionH);
      };
    // The room's title card, held three seconds: the tutorial's first
    // bubble comes after a second of play, not under the card.
    CBaseGui* card = PlayControl("title_game_dialog");
    if (!test::DialogSettled(card) || test::ConversationUp() || gRun.frames < gRun.waitUntil) return;
    if (++s.cardFrames < 60) {
      s.bubbleUnderCard = s.bubbleUnderCard || test::IsShown(PlayControl("hint_splash"));
      return;
    }
    if (!s.cardRead) {
      s.cardRead = true;
      test::gScreenRead = [&s] { s.aboveCard = test::BrightestIn(kCardX, kCardY - 30, kCardW + 20, 28); };
      return;
    }
    test::CloseTitleCard();
  };
  gRun.steps = [&]() -> bool {
    auto* room = CurrentSubLocation == 0 ? dynamic_cast<CFindObject*>(CurrentGame) : nullptr;
    // After the card, the driver finds the apple the tutorial asks for.
    if (!room || test::IsShown(PlayControl("title_game_dialog")) || room->foundCounts["apple"] == 0) return false;
    ++s.since;
    auto next = [&](int step) {
      s.step = step;
      s.since = 0;
    };
    switch (s.step) {
      case 0:  // the search list's rows under the panel's rim
        checkButtons("room");
        s.unnamedNumbers = test::NumbersWithoutNames(GetGuiManager().GetPage(2));
        s.numberFormats = test::NumberFormatFaults(test::ShownWords({GetGuiManager().GetPage(2)}));
        s.scoreWords = test::TextOf(PlayControl("text_scores"));
        s.idleControls.clear();
        test::WalkShown(GetGuiManager().GetPage(2), [&s](CBaseGui* control) {
          for (const char* idle : {"InventoryBtn", "SearchListBtn", "LockBtn"})
            if (control->GetName() == idle) s.idleControls += control->GetName() + " ";
        });
        test::gScreenRead = [&s, menuBox] {
          s.listTopText = test::BrightPixelsIn(kListX, kListTop + 4, kListW, 8, 0xB0);
          s.listRows = test::BrightPixelsIn(kListX, kListTop + 12, kListW, 100, 0xB0);
          s.hudBefore = test::PageControlMeans(2, menuBox);
          const test::ScreenBox score = test::BoxOf(PlayControl("text_scores"));
          s.scoreInk = test::InkPixelsIn(score.x, score.y, score.w, score.h);
        };
        next(1);
        return false;
      case 1:
        test::PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
        next(2);
        return false;
      case 2:
        test::PushKey(SDL_KEYUP, SDLK_ESCAPE);
        next(3);
        return false;
      case 3: {  // the pause menu's plate
        CBaseGui* menu = PlayControl("menu_dialog");
        if (!test::DialogSettled(menu) || DarkenAlpha < GetGameParams().black_alpha) return s.since > 200;
        checkButtons("pause menu");
        test::gScreenRead = [&s, menuBox, menu] {
          s.plateRim = test::BrightestIn(kMenuX, kMenuY + 144, 3, 1);
          s.hudUnderMenu = test::PageControlMeans(2, menuBox);
          ++s.layoutReads;
          if (const std::string faults = test::DialogLayoutFaults(dynamic_cast<CXDialog*>(menu)); !faults.empty())
            s.layout += "pause menu: " + faults;
        };
        test::ClickControl(menu->FindChild("button_resume"), "Continue", 30);
        next(4);
        return false;
      }
      case 4:  // the key, from the painting's puzzle, into the strip
        if (!s.key(room)) return s.key.failed;
        next(5);
        return false;
      case 5:
        if (!HoldsItem("key") || !room->flights.empty() || !test::StripItemPoint("key", &s.sx, &s.sy))
          return s.since > 400;
        if (!test::ObjectPoint(room, "chest", &s.cx, &s.cy)) return true;
        test::PushMouseMotion(s.sx, s.sy);
        test::PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, s.sx, s.sy);
        gRun.log += std::to_string(gRun.frames) + " press on the key; ";
        next(6);
        return false;
      case 6: {  // the pointer moves to the chest with the button held
        ++s.dragAt;
        const int x = s.sx + (s.cx - s.sx) * s.dragAt / 6, y = s.sy + (s.cy - s.sy) * s.dragAt / 6;
        test::PushMouseMotion(x, y);
        if (s.dragAt == 3) {
          // The pointer drawn this frame is the one pushed a frame ago: the
          // read spans both.
          const int px = s.sx + (s.cx - s.sx) * 2 / 6, py = s.sy + (s.cy - s.sy) * 2 / 6;
          test::gScreenRead = [&s, x, y, px, py] {
            s.keyAtPointer = test::GoldenPixelsIn(std::min(x, px) - 30, std::min(y, py) - 30,
                                                  std::abs(x - px) + 60, std::abs(y - py) + 60);
          };
        }
        if (s.dragAt < 6) return false;
        test::PushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, s.cx, s.cy);
        gRun.log += std::to_string(gRun.frames) + " released on the chest; ";
        next(7);
        return false;
      }
      case 7:
        s.chestOpened = room->foundCounts["chest"] > 0;
        s.keyUsed = !HoldsItem("key");
        if (!s.chestOpened && s.since < 200) return false;
        next(8);
        return false;
      case 8: {  // the hub, then its pets
        CBaseGui* hud = PlayControl("right_menu");
        if (!hud || !test::ClickControl(hud->FindChild("MapLevelsBtn"), "hub", 0)) return true;
        next(9);
        return false;
      }
      case 9: {
        auto* hub = dynamic_cast<CMapLevels*>(PlayControl("map_levels_dialog"));
        if (!test::DialogSettled(hub) || DarkenAlpha < GetGameParams().black_alpha) return s.since > 200;
        checkButtons("hub");
        // The display under the hub, and the words under each game's circle.
        test::gScreenRead = [&s, hub] {
          s.hudUnderHub = test::PageControlMeans(2, test::BoxOf(hub));
          ++s.layoutReads;
          if (const std::string faults = test::DialogLayoutFaults(hub); !faults.empty()) s.layout += "hub: " + faults;
          if (std::vector<TMapLevelControl>* level = hub->Level(hub->GetCurrentLevel()))
            for (const TMapLevelControl& game : *level) {
              if (game.kind != TMapLevelControl::kGame || game.stateSprites.empty() || !game.stateSprites[0])
                continue;
              ++s.hubGames;
              const CEngSprite* circle = game.stateSprites[0];
              const int x = static_cast<int>(hub->x + game.position.x + circle->width / 2) - 60;
              const int y = static_cast<int>(hub->y + game.position.y + circle->height) + 2;
              if (test::InkPixelsIn(x, y, 120, 26) < 40) s.unnamedGames += std::to_string(game.game) + " ";
            }
        };
        test::ClickControl(hub->FindChild("Button_Pets"), "pets", 0);
        next(10);
        return false;
      }
      case 10: {
        CBaseGui* pets = PlayControl("PetsDialog");
        if (!test::DialogSettled(pets) || s.since < 10) return s.since > 200;
        CBaseGui* close = pets->FindChild("Button_Close");
        s.petsClose = close && close->IsVisible();
        checkButtons("pets");
        test::gScreenRead = [&s] {
          s.hubCloseBelowPets = test::BrightPixelsIn(kHubCloseX, kHubCloseBelowPets, kHubCloseW, 16, 0xB0);
        };
        next(11);
        return false;
      }
      default:
        return true;
    }
  };
  Play("novfs", 3000, test::ReadingRender);
  const std::string where = "step " + std::to_string(s.step) + ": " + gRun.log;
  EXPECT_GT(s.hallCaption, 40) << "the Hall's name under its card; " << where;
  EXPECT_GT(s.cellarCaption, 40) << "the Cellar's name under its card";
  EXPECT_TRUE(s.cardRead) << where;
  EXPECT_FALSE(s.bubbleUnderCard) << "no tutorial bubble while the title card shows";
  EXPECT_LT(s.aboveCard, 0x70) << "nothing light stands behind the card's top edge";
  EXPECT_EQ(s.listTopText, 0) << "no text on the list panel's rim";
  EXPECT_EQ(s.unnamedNumbers, "") << "every number the room shows is named";
  EXPECT_EQ(s.numberFormats, "") << "and written one way";
  EXPECT_EQ(s.layoutReads, 2);
  EXPECT_EQ(s.layout, "") << "the pause menu and the hub keep the layout rules";
  EXPECT_EQ(s.scoreWords.rfind(L"Room score: ", 0), 0u)
      << "the score that starts at 0 in each room says it is the room's: " << testing::PrintToString(s.scoreWords);
  EXPECT_GT(s.scoreInk, 100) << "in words drawn";
  EXPECT_EQ(s.idleControls, "") << "no view tab or lock with nothing to switch";
  EXPECT_GT(s.listRows, 100) << "the rows drawn below it";
  EXPECT_GT(s.plateRim, 0xC0) << "the pause menu's plate, its rim at its left edge; " << where;
  EXPECT_GT(s.hudBefore.size(), 10u) << where;
  EXPECT_EQ(s.hudUnderMenu.size(), s.hudBefore.size());
  EXPECT_EQ(test::DimmedLessThanTheScene(s.hudBefore, s.hudUnderMenu, GetGameParams().black_alpha), "")
      << "the head-up display under the pause menu is dimmed as deep as the room";
  EXPECT_EQ(s.overlaps, "") << "no two buttons under one point";
  // The hub's button, clicked a moment ago, under the hub: dimmed as deep as
  // the rest of the display, in its normal look, not in the pointer's.
  const double kept = (1.0 - GetGameParams().black_alpha / 255.0) * (1.0 - GetGameParams().black_alpha / 255.0);
  int hubButtons = 0;
  for (const auto& [name, was] : s.hudBefore) {
    if (name.rfind("MapLevelsBtn@", 0) != 0) continue;
    ++hubButtons;
    ASSERT_EQ(s.hudUnderHub.count(name), 1u) << where;
    EXPECT_LT(s.hudUnderHub[name], was * kept * 1.1 + 1.0) << "the hub's button under the hub: " << name;
  }
  EXPECT_EQ(hubButtons, 1) << where;
  EXPECT_EQ(test::DimmedLessThanTheScene(s.hudBefore, s.hudUnderHub, GetGameParams().black_alpha), "")
      << "the head-up display under the hub is dimmed as deep as the room";
  EXPECT_GE(s.hubGames, 2) << where;
  EXPECT_EQ(s.unnamedGames, "") << "every game of the hub's page has its name under it";
  EXPECT_GT(s.keyAtPointer, 30) << "the key goes with the pointer; " << where;
  EXPECT_TRUE(s.chestOpened) << "dropped on the chest, the key opens it; " << where;
  EXPECT_TRUE(s.keyUsed);
  EXPECT_TRUE(s.petsClose) << where;
  EXPECT_EQ(s.hubCloseBelowPets, 0) << "the hub's own Close is not drawn under the pets' panel";
}

}  // namespace room_looks
