// The map of the house and the level hub in the real game, reached from the
// menu with pushed input: the map fades in over the room with the Hall open
// and the Attic closed, shows the level's caption and its movie (a candle
// by the Cellar, its light swelling), and the Hall starts the room;
// reopened from the head-up display, the Cellar starts its match-three
// game (the rest of a double click on its card's OK or on the pause menu's
// Continue selects no piece under them), and once sub-location 0 is complete the way upstairs leads to the
// Attic, which starts sub-location 1; Escape while the map fades into a
// room changes nothing: the room comes in, no pause menu over it. Once the
// Hall is finished, a click on it opens the help panel with what it tells of itself. The hub shows the
// painting's puzzle locked until the player has opened it. A broken map or
// hub file keeps that dialog closed and play goes on.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/global_map_dialog.h"
#include "dialogs/map_levels.h"
#include "gui/text.h"
#include "play/location_loader.h"
#include "play/location_lookups.h"
#include "profiles/profile.h"
#include "tests/scenes/level_board.h"
#include "tests/scenes/room_driver.h"
#include "tests/scenes/screen_reads.h"
#include "world/find_object.h"

namespace {

class GlobalMapInPlay : public test::ScreenReadingTest {};

// What the map showed the first time it was open.
struct MapFirstLook {
  bool seen = false;
  bool hallOpen = false, atticOpen = true, wayUpOpen = true;
  int places = 0;
  float fadeAtStart = 0.0f;
};

CGlobalMapHidingDialog* MapOnPlayPage() {
  auto* map = dynamic_cast<CGlobalMapHidingDialog*>(GetGuiManager().FindControl(2, "global_map_dialog"));
  return map && map->IsVisible() && map->IsEnabled() ? map : nullptr;
}

CBaseGui* MapPageControl(const char* name) { return GetGuiManager().FindControl(2, name); }

// A button of the head-up display.
CBaseGui* MapHudButton(const char* name) {
  CBaseGui* hud = MapPageControl("right_menu");
  return hud ? hud->FindChild(name) : nullptr;
}

// The head-up display's button that opens the map.
CBaseGui* MapButton() { return MapHudButton("ButtonGlobalMap"); }

// The place of the shared room with that name, or null.
const TGlobalMapSub* MapPlaceNamed(const std::string& name) {
  for (const TGlobalMapSub& place : GlobalMapShared().room.location)
    if (place.name == name) return &place;
  return nullptr;
}

// Sub-location 0 marked as its last level leaves it (the map button stores
// the room's progress from the record's flags): finished (flag 0) or
// complete (flag 1); then the map button. False while it cannot be clicked.
bool MarkHallThenOpenMap(int flag) {
  CProfile* profile = GetProfileManager().GetCurrentProfile();
  if (!profile) return false;
  if (TSubLocation* hall = FindSubLocation(CurrentLocation, 0)) hall->playFlags[flag] = true;
  TLocationProgress& record = profile->progress.locations[0];
  (flag == 0 ? record.subFlagA : record.subFlagB) = 1;
  return test::ClickControl(MapButton(), "map button", 20);
}

// The Hall's list played to its end, as its end leaves the progress: its
// game done and the current game of sub-location 0 the Cellar's board.
void EndHallsList() {
  CProfile* profile = GetProfileManager().GetCurrentProfile();
  if (!profile) return;
  TLocationProgress& record = profile->progress.locations[0];
  record.openedGames.insert(0);
  record.currentGame[profile->progress.currentPlayer] = 1;
}

// How many pixels of the rectangle pass the test.
template <class Test>
int MapPixelsIn(int x, int y, int w, int h, Test test) {
  int count = 0;
  for (uint32_t p : test::ScreenRect(x, y, w, h))
    count += test((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF) ? 1 : 0;
  return count;
}

// The red of the marker over the place to play next, and the colours of
// the level's pinwheel marks (red, orange, yellow: no blue).
bool MarkerRed(int r, int g, int b) { return r > 200 && g < 100 && b < 90; }
bool PinwheelInk(int r, int /*g*/, int b) { return r > 200 && b < 90; }
// The marker's box (its tip at the bottom middle) when it stands over the
// place at (x, y) of the plan, or over the way whose rim's top is there.
struct Box {
  int x, y, w, h;
};
constexpr Box MarkerOverPlace(int x, int y) { return {x + 100 - 24, y - 6 - 48, 48, 48}; }
constexpr Box MarkerOverWay(int x, int top) { return {x - 24, top - 48, 48, 48}; }
// Where the level's marks stand on the ground floor's plan, by the Hall.
constexpr Box kHallMarks = {224, 434, 68, 32};

// The candle's pale wax, lighter than the map's parchment.
bool Wax(int r, int g, int b) { return r > 228 && g > 220 && b > 185; }
// The hub's blue look of an open game (its locked look is sparks on the
// dark green plate).
bool HubBlue(int r, int /*g*/, int b) { return b > 190 && b > r + 50; }

// Clicks on the map once it is open in the room (the lead-in clicks the
// first one): each after the map has faded in, or after the last click.
struct MapClicks {
  struct Point {
    int x, y;
    const char* what;
  };
  std::vector<Point> points;
  size_t next = 0;
  int openSince = -1;
  std::function<void(size_t)> beforeClick;

  void AfterFrame() {
    if (!test::gRun.inRoom || test::gRun.clickFrame != -1 || test::gRun.frames < test::gRun.waitUntil) return;
    if (!MapOnPlayPage()) {
      openSince = -1;
      return;
    }
    if (openSince < 0) {
      openSince = test::gRun.frames;
      test::Wait(30);  // the map fades in
      return;
    }
    if (next >= points.size()) return;
    if (beforeClick) beforeClick(next);
    test::Click(points[next].x, points[next].y, points[next].what, 20);
    ++next;
  }
  bool Done() const { return next >= points.size() && !MapOnPlayPage(); }
};

// The gold ring the board draws around its selected piece (its hover ring
// is grey): its pixels around the centre of the cell nearest the point;
// -1 with no board.
int SelectionRingAt(int x, int y) {
  CMatch3* game = test::board::LevelBoard();
  if (!game) return -1;
  engVector centre, best(-1000.0f, -1000.0f);
  for (int cell = 0; cell < game->board.CellCount(); ++cell)
    if (game->board.GetCellCentre(cell, &centre) &&
        std::abs(centre.x - x) + std::abs(centre.y - y) < std::abs(best.x - x) + std::abs(best.y - y))
      best = centre;
  const int cx = static_cast<int>(best.x), cy = static_cast<int>(best.y);
  const std::vector<uint32_t> px = test::ScreenRect(cx - 40, cy - 40, 80, 80);
  int gold = 0;
  for (size_t i = 0; i < px.size(); ++i) {
    const int dx = static_cast<int>(i % 80) - 40, dy = static_cast<int>(i / 80) - 40;
    if (dx * dx + dy * dy < 27 * 27 || dx * dx + dy * dy > 36 * 36) continue;
    const int r = (px[i] >> 16) & 0xFF, b = px[i] & 0xFF;
    gold += r > 150 && b > 90 && r - b > 35 ? 1 : 0;
  }
  return gold;
}

// The Cellar's board after its title card's OK and the pause menu's
// Continue, each double-clicked over a piece: the rest of the double click
// selects nothing; a click of its own then does.
struct CellarClicks {
  int step = 0, since = 0, x = 0, y = 0;
  int afterCard = -1, afterContinue = -1, afterClick = -1;
  bool selectedAfterCard = true, selectedAfterContinue = true;

  // Double-clicks the dialog's button once it has settled.
  bool DoubleClickOn(const char* dialog, const char* button) {
    CXDialog* shown = test::SettledDialog(2, dialog);
    CBaseGui* target = shown ? shown->FindChild(button) : nullptr;
    if (!target) return false;
    const engVector at = target->GetScreenPosition(true);
    x = static_cast<int>(at.x) + 20;
    y = static_cast<int>(at.y) + 20;
    test::DoubleClick(x, y, std::string(dialog) + " " + button, 0);
    return true;
  }
  // The board resting for a while under the pointer, its ring read into
  // *ring.
  bool ReadWhenResting(int* ring, bool* selected) {
    CMatch3* game = test::board::LevelBoard();
    if (!game || !test::board::Resting(*game) || ++since < 20) return false;
    if (selected) *selected = game->selectedPiece != nullptr;
    test::gScreenRead = [this, ring] { *ring = SelectionRingAt(x, y); };
    since = 0;
    return true;
  }
  // One call a free frame; true when done.
  bool operator()() {
    if (test::ScreenReadPending()) return false;
    switch (step) {
      case 0:
        step += DoubleClickOn("title_game_dialog", "button_close");
        return false;
      case 1:
        if (!ReadWhenResting(&afterCard, &selectedAfterCard)) return false;
        test::PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
        test::PushKey(SDL_KEYUP, SDLK_ESCAPE);
        ++step;
        return false;
      case 2:
        step += DoubleClickOn("menu_dialog", "button_resume");
        return false;
      case 3:
        if (!ReadWhenResting(&afterContinue, &selectedAfterContinue)) return false;
        test::Click(x, y, "a piece", 10);
        ++step;
        return false;
      default:
        if (afterClick >= 0) return true;
        if (!test::ScreenReadPending()) test::gScreenRead = [this] { afterClick = SelectionRingAt(x, y); };
        return false;
    }
  }
};

TEST_F(GlobalMapInPlay, TheHallStartsTheRoomAndTheCellarItsMatchWhichTheRestOfADoubleClickLeavesAlone) {
  MapFirstLook look;
  MapClicks clicks;
  clicks.points = {{700, 515, "Cellar"}};
  // The Cellar's title card is left up for the test's own double click.
  clicks.beforeClick = [](size_t) { test::gRun.closeTitleCards = false; };
  CellarClicks cellar;
  test::gRun.afterFrame = [&] {
    clicks.AfterFrame();
    CGlobalMapHidingDialog* map = MapOnPlayPage();
    if (!map || look.seen) return;
    look.seen = true;
    look.fadeAtStart = map->CBlackBlender::GetAlpha();
    look.places = static_cast<int>(GlobalMapShared().room.location.size());
    const TGlobalMapSub* hall = MapPlaceNamed("Hall");
    const TGlobalMapSub* attic = MapPlaceNamed("Attic");
    look.hallOpen = hall && hall->available;
    look.atticOpen = !attic || attic->available;
    look.wayUpOpen = GlobalMapShared().room.transitions.empty() || GlobalMapShared().room.transitions[0].active;
  };
  struct {
    int step = 0, waits = 0;
    int roomSub = -1, cellarGame = -1;
    bool cellarIsMatch = false;
  } s;
  test::gRun.steps = [&]() -> bool {
    if (s.step == 0) {
      s.roomSub = CurrentSubLocation;
      if (!test::ClickControl(MapButton(), "map button", 20)) return ++s.waits > 200;
      s.step = 1;
      return false;
    }
    if (s.step == 1) {
      if (!clicks.Done() || !CurrentGame || CurrentGameNumber != 1) return ++s.waits > 1000;
      s.cellarGame = CurrentGameNumber;
      s.cellarIsMatch = CurrentGame->IgnoresSceneScroll();
      s.step = 2;
    }
    return false;
  };
  // The card holds play: the board's clicks go from after each frame.
  const std::function<void()> mapFrame = test::gRun.afterFrame;
  test::gRun.afterFrame = [&] {
    mapFrame();
    if (s.step == 2 && test::gRun.clickFrame == -1 && test::gRun.frames >= test::gRun.waitUntil && cellar())
      test::gRun.done = true;
  };
  test::gRun.drawNow = test::ScreenReadPending;
  Play("novfs", 2500, test::ReadingRender);
  ASSERT_TRUE(look.seen) << test::gRun.log;
  EXPECT_GT(look.fadeAtStart, 200.0f) << "the map fades in from black";
  EXPECT_EQ(look.places, 3);
  EXPECT_TRUE(look.hallOpen);
  EXPECT_FALSE(look.atticOpen) << "the Attic waits for sub-location 0";
  EXPECT_FALSE(look.wayUpOpen);
  EXPECT_EQ(s.roomSub, 0) << test::gRun.log;
  EXPECT_EQ(s.cellarGame, 1) << test::gRun.log;
  EXPECT_TRUE(s.cellarIsMatch);
  // The rest of a double click on the card's OK or on Continue selects no
  // piece under it (no gold ring, the hover's grey at most); a click then
  // selects the piece.
  EXPECT_EQ(cellar.afterCard, 0) << test::gRun.log;
  EXPECT_FALSE(cellar.selectedAfterCard);
  EXPECT_EQ(cellar.afterContinue, 0);
  EXPECT_FALSE(cellar.selectedAfterContinue);
  EXPECT_GT(cellar.afterClick, 60) << "a click of its own selects the piece";
}

// Escape pressed while the map fades out into the Hall chosen on it: the
// room comes in as the fade ends, as without the key, with no pause menu
// over the map or the room.
TEST_F(GlobalMapInPlay, EscapeWhileTheMapFadesIntoARoomLeavesThePauseMenuClosedAndTheRoomOpens) {
  struct {
    int step = 0, waits = 0, escapeFrame = -1, escapeAlpha = -1, roomFrame = -1;
    bool pauseMenuSeen = false, escapeUp = false;
    std::vector<int> before, after;
  } s;
  const auto inHall = [] {
    return CurrentSubLocation == 0 && CurrentGameNumber == 0 && ControllerState == STATE_PLAYING && !MapOnPlayPage();
  };
  test::gRun.steps = [&]() -> bool {
    switch (s.step) {
      case 0:  // the room, settled, as the player sees it
        test::Wait(40);
        s.step = 1;
        return false;
      case 1:
        test::PushMouseMotion(4, 764);
        test::gScreenRead = [&s] { s.before = test::BrightnessIn(0, 0, 1024, 768); };
        s.step = 2;
        return false;
      case 2:
        if (test::ScreenReadPending()) return false;
        if (!test::ClickControl(MapButton(), "map button", 20)) return ++s.waits > 200;
        s.step = 3;
        return false;
      default:
        return false;
    }
  };
  test::gRun.afterFrame = [&] {
    if (test::IsShown(MapPageControl("menu_dialog")) && s.escapeFrame >= 0) s.pauseMenuSeen = true;
    CGlobalMapHidingDialog* map = MapOnPlayPage();
    if (s.step == 3 && map && test::DialogSettled(map) && map->CBlackBlender::GetAlpha() <= 0.0f &&
        test::gRun.clickFrame == -1 && test::gRun.frames >= test::gRun.waitUntil) {
      const TGlobalMapSub* hall = MapPlaceNamed("Hall");
      if (!hall) return;
      // Released before the fade is half way: the key comes in the middle
      // of it.
      test::Click(static_cast<int>(hall->position.x) + (hall->rect.right - hall->rect.left) / 2,
                  static_cast<int>(hall->position.y) + (hall->rect.bottom - hall->rect.top) / 2, "map Hall", 0);
      s.step = 4;
      return;
    }
    if (s.step == 4 && map && map->IsFadingOut() && map->CBlackBlender::GetAlpha() >= 100.0f) {
      test::PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
      s.escapeFrame = test::gRun.frames;
      s.escapeAlpha = static_cast<int>(map->CBlackBlender::GetAlpha());
      s.step = 5;
      return;
    }
    if (s.step == 5 && !s.escapeUp) {
      test::PushKey(SDL_KEYUP, SDLK_ESCAPE);
      s.escapeUp = true;
    }
    if (s.step == 5 && inHall()) {
      s.roomFrame = test::gRun.frames;
      test::PushMouseMotion(4, 764);
      test::Wait(40);
      s.step = 6;
      return;
    }
    if (s.step == 5 && test::gRun.frames - s.escapeFrame > 400) test::gRun.done = true;
    if (s.step == 6 && test::gRun.frames >= test::gRun.waitUntil && !test::ScreenReadPending()) {
      test::gScreenRead = [&s] { s.after = test::BrightnessIn(0, 0, 1024, 768); };
      s.step = 7;
      return;
    }
    if (s.step == 7 && !test::ScreenReadPending()) test::gRun.done = true;
  };
  test::gRun.drawNow = test::ScreenReadPending;
  Play("novfs", 2500, test::ReadingRender);
  ASSERT_GE(s.escapeFrame, 0) << "Escape pressed during the map's fade; " << test::gRun.log;
  EXPECT_GE(s.escapeAlpha, 100);
  EXPECT_LT(s.escapeAlpha, 255);
  EXPECT_FALSE(s.pauseMenuSeen) << "no pause menu after the key; " << test::gRun.log;
  ASSERT_GE(s.roomFrame, 0) << "the Hall opens without a click; " << test::gRun.log;
  EXPECT_LT(s.roomFrame - s.escapeFrame, 60) << "as the fade ends";
  ASSERT_FALSE(s.after.empty());
  EXPECT_LT(test::ChangedShare(s.before, s.after), 0.05) << "the screen shows the room as before the map, nothing over it";
}

// The Attic's vase, listed there, is found by one click; the Attic left for
// the menu is where Continue goes on at the next start, without the map.
// The title and the marker agree on each floor on the place to play next,
// the Cellar: over it downstairs, over the way down upstairs (not over the
// Attic); the level's marks by the Hall show downstairs only.
TEST_F(GlobalMapInPlay, OnceTheHallIsCompleteTheWayUpLeadsToTheAtticWhoseVaseOneClickFinds) {
  MapClicks clicks;
  clicks.points = {{900, 150, "way up"}, {124, 150, "way down"}, {900, 150, "way up"}, {512, 385, "Attic"}};
  struct Floor {
    std::wstring title;
    int overCellar = -1, overAttic = -1, overWayDown = -1, marks = -1;
  };
  struct {
    int step = 0, waits = 0;
    int roomAfterWay = -1;
    bool atticOpen = false;
    Floor floors[2];
    int startedSub = -1;
    int vaseFound = -1, leave = 0;
    bool vaseTalked = false, vaseLeft = true, left = false;
  } s;
  clicks.beforeClick = [&](size_t index) {
    if (index == 0) EndHallsList();  // each floor's build reads it
    if (index == 0 || index > 2) return;
    Floor& floor = s.floors[index == 1 ? 1 : 0];
    if (CGlobalMapHidingDialog* map = MapOnPlayPage()) floor.title = test::TextOf(map->FindChild("level_name"));
    test::gScreenRead = [&floor] {
      const auto count = [](Box b, bool (*test)(int, int, int)) { return MapPixelsIn(b.x, b.y, b.w, b.h, test); };
      floor.overCellar = count(MarkerOverPlace(600, 430), MarkerRed);
      floor.overAttic = count(MarkerOverPlace(412, 300), MarkerRed);
      floor.overWayDown = count(MarkerOverWay(124, 110), MarkerRed);
      floor.marks = count(kHallMarks, PinwheelInk);
    };
    if (index != 1) return;
    s.roomAfterWay = GlobalMapShared().roomIndex;
    const TGlobalMapSub* attic = MapPlaceNamed("Attic");
    s.atticOpen = attic && attic->available;
  };
  test::gRun.afterFrame = [&] {
    clicks.AfterFrame();
    if (s.step == 2 && test::ConversationUp()) s.vaseTalked = true;
    if (s.left && GetSceneManager().GetCurrentType() == SCENE_MAIN_MENU) test::gRun.done = true;
  };
  test::gRun.steps = [&]() -> bool {
    auto* room = dynamic_cast<CFindObject*>(CurrentGame);
    int x = 0, y = 0;
    switch (s.step) {
      case 0:  // sub-location 0 complete
        if (!MarkHallThenOpenMap(1)) return ++s.waits > 200;
        s.step = 1;
        return false;
      case 1:  // the Attic; its vase, listed, clicked once
        if (!clicks.Done() || !room || CurrentSubLocation != 1) return ++s.waits > 1000;
        s.startedSub = CurrentSubLocation;
        if (!test::ObjectPoint(room, "vase", &x, &y)) return true;
        test::Click(x, y, "vase", 80);  // time for a line to show and go
        s.step = 2;
        return false;
      case 2:
        s.vaseFound = room ? room->foundCounts["vase"] : -1;
        s.vaseLeft = room && test::ObjectPoint(room, "vase", &x, &y);
        s.step = 3;
        [[fallthrough]];
      default:  // the pause menu's "Main menu"
        if (!s.left) s.left = test::LeaveForMenuStep(&s.leave);
        return false;
    }
  };
  test::gRun.drawNow = test::ScreenReadPending;
  Play("novfs", 2000, test::ReadingRender);
  EXPECT_EQ(s.roomAfterWay, 1) << test::gRun.log;
  EXPECT_TRUE(s.atticOpen);
  for (const Floor& floor : s.floors) EXPECT_EQ(floor.title, L"The match in the cellar");
  const Floor &down = s.floors[0], &up = s.floors[1];
  EXPECT_GT(down.overCellar, 100) << "downstairs the marker stands over the Cellar";
  EXPECT_EQ(up.overAttic, 0) << "upstairs it is not over the Attic";
  EXPECT_GT(up.overWayDown, 100) << "upstairs it stands over the way down";
  EXPECT_GT(down.marks, 40) << "the level's mark by the Hall";
  EXPECT_EQ(up.marks, 0) << "no mark of the ground floor's plan upstairs";
  EXPECT_EQ(s.startedSub, 1) << test::gRun.log;
  EXPECT_EQ(s.vaseFound, 1) << "one click finds the listed vase; " << test::gRun.log;
  EXPECT_FALSE(s.vaseLeft) << "the vase leaves the Attic";
  EXPECT_FALSE(s.vaseTalked) << "no line comes up in place of the find";
  ASSERT_TRUE(s.left) << test::gRun.log;

  // The next start: Continue goes on in the Attic.
  EndForRestart();
  int continuedIn = -1;
  test::gRun.steps = [&] {
    continuedIn = CurrentSubLocation;
    return true;
  };
  Play("novfs", 1500);
  EXPECT_TRUE(test::gRun.continueClicked) << test::gRun.log;
  EXPECT_FALSE(test::gRun.mapPressed) << "no map after Continue; " << test::gRun.log;
  EXPECT_EQ(continuedIn, 1) << "the Attic, where play stopped";
}

class MapAndHubOnScreen : public test::ScreenReadingTest {};

// The map as the lead-in opens it, before its Hall is clicked: the level's
// caption over the plan, and the level's movie, the candle by the Cellar,
// whose glow changes between two reads; the closed Attic, clicked, says why
// in the help panel.
constexpr int kCaptionX = 312, kCaptionY = 20, kCaptionW = 400, kCaptionH = 40;
constexpr int kCandleX = 864, kCandleY = 552, kCandleW = 32, kCandleH = 96;
constexpr int kGlowX = 848, kGlowY = 530, kGlowW = 64, kGlowH = 40;
// The play page's help panel over the map.
constexpr int kHelpX = 302, kHelpY = 274, kHelpW = 420;

TEST_F(MapAndHubOnScreen, TheMapShowsTheLevelsCaptionAndItsMovie) {
  struct {
    int mapFrames = 0;
    int caption = -1, wax = -1;
    std::wstring captionText;
    std::vector<uint32_t> glowBefore, glowAfter;
    int atticStep = 0, atticWaits = 0;
    std::wstring closedCaption, closedText;
    int closedTextInk = -1;
  } s;
  test::gRun.drawNow = test::ScreenReadPending;
  test::gRun.afterFrame = [&] {
    if (test::gRun.inRoom || GetSceneManager().GetCurrentType() != SCENE_PLAY || !LoadingFinished) return;
    // The closed Attic, once the glow is read; the lead-in waits meanwhile.
    if (s.mapFrames >= 4 && s.atticStep < 3) {
      test::Wait(2);
      if (test::gRun.clickFrame != -1 || test::ScreenReadPending()) return;
      CBaseGui* help = MapPageControl("help_dialog");
      if (s.atticStep == 0) {
        test::Click(512, 235, "closed Attic", 0);
        s.atticStep = 1;
      } else if (s.atticStep == 1) {
        // Read once it has stood a moment, as a player would.
        if (++s.atticWaits > 120) s.atticStep = 3;
        if (!test::DialogSettled(help) || s.atticWaits < 20) return;
        s.closedCaption = test::TextOf(help->FindChild("rich_text_level"));
        s.closedText = test::TextOf(help->FindChild("rich_text"));
        test::gScreenRead = [&s] { s.closedTextInk = test::InkPixelsIn(kHelpX + 20, kHelpY + 64, kHelpW - 40, 40); };
        test::ClickControl(help->FindChild("button_ok"), "help's Close", 0);
        s.atticStep = 2;
      } else if (!test::IsShown(help)) {
        s.atticStep = 3;
      }
      return;
    }
    CGlobalMapHidingDialog* map = MapOnPlayPage();
    if (!map || !test::DialogSettled(map) || map->CBlackBlender::GetAlpha() > 0.0f ||
        test::gRun.clickFrame != -1)
      return;
    ++s.mapFrames;
    if (s.mapFrames == 1) {
      if (auto* caption = dynamic_cast<CText*>(map->FindChild("level_name")))
        s.captionText = caption->GetTextW();
      test::gScreenRead = [&s] {
        s.caption = test::InkPixelsIn(kCaptionX, kCaptionY, kCaptionW, kCaptionH);
        s.wax = MapPixelsIn(kCandleX, kCandleY, kCandleW, kCandleH, Wax);
        s.glowBefore = test::ScreenRect(kGlowX, kGlowY, kGlowW, kGlowH);
      };
    } else if (s.mapFrames == 4) {
      test::gScreenRead = [&s] { s.glowAfter = test::ScreenRect(kGlowX, kGlowY, kGlowW, kGlowH); };
    }
  };
  test::gRun.steps = [] { return true; };
  Play("novfs", 600, test::ReadingRender);
  ASSERT_GE(s.mapFrames, 4) << test::gRun.log;
  EXPECT_EQ(s.captionText, L"The first search");
  EXPECT_GT(s.caption, 60) << "the level's caption over the plan";
  EXPECT_GT(s.wax, 300) << "the movie's candle";
  ASSERT_FALSE(s.glowBefore.empty());
  EXPECT_NE(s.glowBefore, s.glowAfter) << "its glow swells and eases";
  EXPECT_EQ(s.closedCaption, L"The Attic is closed") << test::gRun.log;
  EXPECT_EQ(s.closedText, L"The way up opens once the Hall's list is done.");
  EXPECT_GT(s.closedTextInk, 40) << "the reason on the panel";
  EXPECT_TRUE(test::gRun.inRoom) << "the Hall still starts the room; " << test::gRun.log;
}

// Sub-location 0 finished: a click on the Hall opens the play page's help
// panel with the place's caption and text over the map; closed, the map
// takes the next click (the Cellar starts its game).

TEST_F(MapAndHubOnScreen, AFinishedHallOpensItsHelpAndTheMapGoesOn) {
  MapClicks clicks;
  clicks.points = {{test::kHallX, test::kHallY, "finished Hall"}};
  struct {
    int step = 0, waits = 0;
    std::wstring caption, text;
    int captionInk = -1, textInk = -1;
    bool mapUnder = false;
    int cellarGame = -1;
  } s;
  test::gRun.drawNow = test::ScreenReadPending;
  test::gRun.steps = [&]() -> bool {
    if (s.step > 0) return false;
    if (!MarkHallThenOpenMap(0)) return ++s.waits > 200;  // sub-location 0 finished
    s.step = 1;
    return false;
  };
  // While the map shows no game plays and the driver's steps wait: the
  // help, its Close and the Cellar are taken here.
  test::gRun.afterFrame = [&] {
    clicks.AfterFrame();
    if (test::gRun.clickFrame != -1 || test::gRun.frames < test::gRun.waitUntil || test::ScreenReadPending())
      return;
    CBaseGui* help = MapPageControl("help_dialog");
    switch (s.step) {
      case 1:
        if (!test::DialogSettled(help)) return;
        if (auto* caption = dynamic_cast<CText*>(help->FindChild("rich_text_level")))
          s.caption = caption->GetTextW();
        if (auto* text = dynamic_cast<CText*>(help->FindChild("rich_text"))) s.text = text->GetTextW();
        s.mapUnder = MapOnPlayPage() != nullptr;
        test::gScreenRead = [&s] {
          s.captionInk = test::InkPixelsIn(kHelpX + 20, kHelpY + 20, kHelpW - 40, 32);
          s.textInk = test::InkPixelsIn(kHelpX + 20, kHelpY + 64, kHelpW - 40, 40);
        };
        s.step = 2;
        return;
      case 2:
        test::ClickControl(help->FindChild("button_ok"), "help's Close", 30);
        s.step = 3;
        return;
      case 3:
        if (test::IsShown(help) || !MapOnPlayPage()) return;
        test::Click(700, 515, "Cellar", 20);
        s.step = 4;
        return;
      case 4:
        if (!CurrentGame || MapOnPlayPage()) return;
        s.cellarGame = CurrentGameNumber;
        test::gRun.done = true;
        return;
      default:
        return;
    }
  };
  Play("novfs", 1500, test::ReadingRender);
  EXPECT_EQ(s.caption, L"The Hall") << test::gRun.log;
  EXPECT_EQ(s.text, L"Every search of the Hall is done.");
  EXPECT_TRUE(s.mapUnder) << "the help stands over the map";
  EXPECT_GT(s.captionInk, 40) << "the caption on the panel";
  EXPECT_GT(s.textInk, 40) << "the text on the panel";
  EXPECT_EQ(s.cellarGame, 1) << "after the help, the map takes the Cellar; " << test::gRun.log;
}

// The hub's page of the painting's puzzle (game 2): locked (sparks over a
// grey disc) while the player has not opened the puzzle, and the mouse over
// it says why in a frame that leaves the puzzle's name clear; open (its blue
// look) once the painting opened it in the window.
constexpr int kHubX = 212, kHubY = 174;
constexpr int kHubArrowX = kHubX + 520 + 24, kHubArrowY = kHubY + 300 + 24;
constexpr int kPuzzleX = kHubX + 200, kPuzzleY = kHubY + 160, kPuzzleSide = 64;
// Where the frame over the puzzle writes its lines: the hub file's frame
// offset (84, 0), the frame's top (16) and the text's inset (12).
constexpr int kFrameTextX = kPuzzleX + 84 + 12, kFrameTextY = kPuzzleY + 16;
// The words of the puzzle's name: its caption at (152, 230) writes them in
// the 104 pixels from its 24th.
constexpr int kPuzzleNameX = kHubX + 152 + 24, kPuzzleNameY = kHubY + 230, kPuzzleNameW = 104, kPuzzleNameH = 24;

TEST_F(MapAndHubOnScreen, TheHubOpensThePaintingsPuzzleOncePlayed) {
  struct {
    int step = 0, since = 0;
    int lockedState = -1, openState = -1, currentState = -1;
    int lockedBlue = -1, openBlue = -1;
    bool paintingClicked = false, puzzleOpened = false;
    std::vector<std::wstring> lockedLines;
    int lockedWordsInk = -1;
    uint32_t lockedDisc = 0;
    int nameInk = -1, frameOverName = -1;
  } s;
  test::gRun.drawNow = test::ScreenReadPending;
  const auto next = [&](int step) {
    s.step = step;
    s.since = 0;
  };
  test::gRun.steps = [&]() -> bool {
    auto* levels = dynamic_cast<CMapLevels*>(MapPageControl("map_levels_dialog"));
    if (!levels || !CurrentGame || CurrentSubLocation != 0) return true;
    if (test::ScreenReadPending()) return false;
    ++s.since;
    int x = 0, y = 0;
    switch (s.step) {
      case 0:
      case 4:
        if (!test::ClickControl(MapHudButton("MapLevelsBtn"), "hub", 0)) return true;
        next(s.step + 1);
        return false;
      case 1:
      case 5:
        if (!test::DialogSettled(levels)) return s.since > 200;
        if (s.step == 5)
          for (const TMapLevelControl& control : *levels->Level(0))
            if (control.kind == TMapLevelControl::kGame && control.game == 0) s.currentState = control.state;
        test::Click(kHubArrowX, kHubArrowY, "hub's arrow", 5);
        next(s.step + 1);
        return false;
      case 2:
      case 6: {
        if (levels->GetCurrentLevel() != 1) return s.since > 100;
        const bool before = s.step == 2;
        (before ? s.lockedState : s.openState) = (*levels->Level(1))[0].state;
        test::gScreenRead = [&s, before] {
          (before ? s.lockedBlue : s.openBlue) =
              MapPixelsIn(kPuzzleX, kPuzzleY, kPuzzleSide, kPuzzleSide, HubBlue);
        };
        if (before) {
          // The mouse over the locked puzzle opens the frame that says why.
          test::PushMouseMotion(kPuzzleX + kPuzzleSide / 2, kPuzzleY + kPuzzleSide / 2);
          next(8);
          return false;
        }
        next(7);
        return false;
      }
      case 8:
        if (s.since < 10) return false;
        s.lockedLines = levels->FrameLines();
        test::gScreenRead = [&s] {
          s.lockedWordsInk = test::InkPixelsIn(kFrameTextX, kFrameTextY, 164, 72);
          s.lockedDisc = test::MostCommonColour(
              test::ScreenRect(kPuzzleX + kPuzzleSide / 2 - 8, kPuzzleY + kPuzzleSide / 2 - 8, 16, 16));
          s.nameInk = test::InkPixelsIn(kPuzzleNameX, kPuzzleNameY, kPuzzleNameW, kPuzzleNameH);
          // The frame's plate is bluer than green there (the hub's ground is
          // green, the words white, the sparks golden).
          s.frameOverName = 0;
          for (uint32_t p : test::ScreenRect(kPuzzleNameX, kPuzzleNameY, kPuzzleNameW, kPuzzleNameH))
            s.frameOverName += (p & 0xFF) > ((p >> 8) & 0xFF) + 8 && ((p >> 16) & 0xFF) < 0x60 ? 1 : 0;
        };
        test::ClickControl(levels->FindChild("button_ok"), "hub's Close", 10);
        next(3);
        return false;
      case 3:  // the painting opens its puzzle in the window, closed again
        if (test::IsShown(levels)) return s.since > 100;
        if (!s.paintingClicked) {
          if (!test::ObjectPoint(CurrentGame, "painting", &x, &y)) return true;
          test::Click(x, y, "painting", 30);
          s.paintingClicked = true;
          return false;
        }
        if (!s.puzzleOpened) {
          if (!MiniWindowActive) return s.since > 200;
          s.puzzleOpened = true;
          test::Click(40, 740, "outside the window", 30);
          return false;
        }
        if (MiniWindowActive) return s.since > 400;
        next(4);
        return false;
      default:
        return true;
    }
  };
  Play("novfs", 2500, test::ReadingRender);
  EXPECT_EQ(s.lockedState, TMapLevelControl::kLocked) << test::gRun.log;
  EXPECT_EQ(s.lockedBlue, 0) << "no open look over the sparks";
  EXPECT_EQ(s.lockedLines, (std::vector<std::wstring>{L"Not open yet: it opens once you have found it in the room."}));
  EXPECT_GT(s.lockedWordsInk, 200) << "the frame over the locked puzzle says why on the screen";
  const int discR = (s.lockedDisc >> 16) & 0xFF, discG = (s.lockedDisc >> 8) & 0xFF, discB = s.lockedDisc & 0xFF;
  EXPECT_TRUE(discR >= 0x50 && std::abs(discR - discG) < 24 && std::abs(discG - discB) < 24)
      << "the locked puzzle is drawn, a grey disc under its sparks: " << std::hex << s.lockedDisc;
  EXPECT_GT(s.nameInk, 200) << "the puzzle's name is drawn";
  EXPECT_EQ(s.frameOverName, 0) << "the frame leaves the puzzle's name clear";
  EXPECT_TRUE(s.puzzleOpened) << test::gRun.log;
  EXPECT_EQ(s.currentState, TMapLevelControl::kCurrent) << "the room's game stays the current one";
  EXPECT_EQ(s.openState, TMapLevelControl::kNormal) << test::gRun.log;
  EXPECT_GT(s.openBlue, 1000) << "the puzzle's open look on the screen";
}

// A map of the house and a hub file that cannot be read: each is named in
// the log, neither dialog opens, the room starts without the map, and the
// buttons of both leave the player in the room (the map's starts it anew).
void CountStart(void* /*source*/, void* owner) { ++*static_cast<int*>(owner); }

TEST_F(MapAndHubOnScreen, ABrokenMapOrHubFileKeepsItClosedAndPlayGoesOn) {
  for (const char* file : {"Data/Maps/Demo/Global_Map.xml", "Data/Gui/Dialogs/MapLevels/MapLevels.xml"})
    std::ofstream(file, std::ios::trunc) << "<map><Rooms><room>";
  int starts = 0;
  gEventDispatcher.Subscribe(EVENT_KIND_GAME, GAME_LEVEL_STARTED, kNoSenderObject, &starts, &CountStart,
                             false);
  struct {
    bool mapSeen = false, hubSeen = false;
    int step = 0, since = 0;
    int startsBeforeMap = -1;
  } s;
  test::gRun.afterFrame = [&] {
    if (MapOnPlayPage()) s.mapSeen = true;
    if (test::IsShown(MapPageControl("map_levels_dialog"))) s.hubSeen = true;
    // No map to click the Hall on: the room is taken as the driver's own
    // once it plays.
    if (!test::gRun.inRoom && CurrentGame && CurrentSubLocation == 0 && ControllerState == STATE_PLAYING) {
      test::gRun.inRoom = true;
      test::Wait(30);
    }
  };
  test::gRun.steps = [&]() -> bool {
    ++s.since;
    switch (s.step) {
      case 0:
        if (!test::ClickControl(MapHudButton("MapLevelsBtn"), "hub", 20)) return true;
        s.step = 1;
        return false;
      case 1:
        s.startsBeforeMap = starts;
        if (!test::ClickControl(MapButton(), "map button", 20)) return true;
        s.step = 2;
        return false;
      default:
        return starts > s.startsBeforeMap && CurrentSubLocation == 0;
    }
  };
  Play("novfs", 1500);
  gEventDispatcher.RemoveOwner(&starts);
  EXPECT_FALSE(s.mapSeen);
  EXPECT_FALSE(s.hubSeen);
  EXPECT_TRUE(test::gRun.inRoom) << "the room starts without the map; " << test::gRun.log;
  EXPECT_EQ(s.step, 2) << test::gRun.log;
  EXPECT_EQ(starts, s.startsBeforeMap + 1) << "the map button leads into the room again; " << test::gRun.log;
  const std::string log = EngineLog();
  EXPECT_NE(log.find("no map rooms"), std::string::npos);
  EXPECT_NE(log.find("MapLevels.xml"), std::string::npos);
}

}  // namespace
