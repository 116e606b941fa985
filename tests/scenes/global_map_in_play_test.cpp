// The map of the house in the real game, reached from the menu with pushed
// input: it fades in over the room with the Hall open and the Attic closed,
// the Hall starts the room; reopened from the head-up display, the Cellar
// starts its match-three game, and once sub-location 0 is complete the way
// upstairs leads to the Attic, which starts sub-location 1.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialogs/global_map_dialog.h"
#include "play/location_loader.h"
#include "play/location_lookups.h"
#include "profiles/profile.h"
#include "tests/scenes/room_driver.h"

namespace {

class GlobalMapInPlay : public test::RoomDriverTest {};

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

// The head-up display's button that opens the map.
CBaseGui* MapButton() {
  CBaseGui* hud = GetGuiManager().FindControl(2, "right_menu");
  return hud ? hud->FindChild("ButtonGlobalMap") : nullptr;
}

// The place of the shared room with that name, or null.
const TGlobalMapSub* MapPlaceNamed(const std::string& name) {
  for (const TGlobalMapSub& place : GlobalMapShared().room.location)
    if (place.name == name) return &place;
  return nullptr;
}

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

TEST_F(GlobalMapInPlay, TheHallStartsTheRoomAndTheCellarItsMatch) {
  MapFirstLook look;
  MapClicks clicks;
  clicks.points = {{700, 515, "Cellar"}};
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
    if (!clicks.Done() || !CurrentGame || CurrentGameNumber != 1) return ++s.waits > 1000;
    s.cellarGame = CurrentGameNumber;
    s.cellarIsMatch = CurrentGame->IgnoresSceneScroll();
    return true;
  };
  Play("novfs", 1500);
  ASSERT_TRUE(look.seen) << test::gRun.log;
  EXPECT_GT(look.fadeAtStart, 200.0f) << "the map fades in from black";
  EXPECT_EQ(look.places, 3);
  EXPECT_TRUE(look.hallOpen);
  EXPECT_FALSE(look.atticOpen) << "the Attic waits for sub-location 0";
  EXPECT_FALSE(look.wayUpOpen);
  EXPECT_EQ(s.roomSub, 0) << test::gRun.log;
  EXPECT_EQ(s.cellarGame, 1) << test::gRun.log;
  EXPECT_TRUE(s.cellarIsMatch);
}

TEST_F(GlobalMapInPlay, OnceTheHallIsCompleteTheWayUpLeadsToTheAttic) {
  MapClicks clicks;
  clicks.points = {{900, 150, "way up"}, {512, 385, "Attic"}};
  struct {
    int step = 0, waits = 0;
    int roomAfterWay = -1;
    bool atticOpen = false;
    int startedSub = -1;
  } s;
  clicks.beforeClick = [&](size_t index) {
    if (index != 1) return;
    s.roomAfterWay = GlobalMapShared().roomIndex;
    const TGlobalMapSub* attic = MapPlaceNamed("Attic");
    s.atticOpen = attic && attic->available;
  };
  test::gRun.afterFrame = [&] { clicks.AfterFrame(); };
  test::gRun.steps = [&]() -> bool {
    if (s.step == 0) {
      CProfile* profile = GetProfileManager().GetCurrentProfile();
      if (!profile) return true;
      // Sub-location 0 complete, as its last level leaves it (the map
      // button stores the room's progress from the record's flags).
      if (TSubLocation* hall = FindSubLocation(CurrentLocation, 0)) hall->playFlags[1] = true;
      profile->progress.locations[0].subFlagB = 1;
      if (!test::ClickControl(MapButton(), "map button", 20)) return ++s.waits > 200;
      s.step = 1;
      return false;
    }
    if (!clicks.Done() || !CurrentGame || CurrentSubLocation != 1) return ++s.waits > 1000;
    s.startedSub = CurrentSubLocation;
    return true;
  };
  Play("novfs", 1500);
  EXPECT_EQ(s.roomAfterWay, 1) << test::gRun.log;
  EXPECT_TRUE(s.atticOpen);
  EXPECT_EQ(s.startedSub, 1) << test::gRun.log;
}

}  // namespace
