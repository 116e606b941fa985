// The map of the house in the real game, reached from the menu with pushed
// input: it fades in over the room with the Hall open and the Attic closed,
// the Hall starts the room; reopened from the head-up display, the Cellar
// starts its match-three game, and once sub-location 0 is complete the way
// upstairs leads to the Attic, which starts sub-location 1.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/global_map_dialog.h"
#include "play/location_loader.h"
#include "play/location_lookups.h"
#include "profiles/profile.h"
#include "tests/scenes/room_driver.h"

namespace {

using namespace test;

class GlobalMapInPlay : public RoomDriverTest {};

// What the map showed the first time it was open.
struct FirstLook {
  bool seen = false;
  bool hallOpen = false, atticOpen = true, wayUpOpen = true;
  int places = 0;
  float fadeAtStart = 0.0f;
};

CGlobalMapHidingDialog* OpenMap() {
  auto* map = dynamic_cast<CGlobalMapHidingDialog*>(GetGuiManager().FindControl(2, "global_map_dialog"));
  return map && map->IsVisible() && map->IsEnabled() ? map : nullptr;
}

// The place of the shared room with that name, or null.
const TGlobalMapSub* PlaceNamed(const std::string& name) {
  for (const TGlobalMapSub& place : GlobalMapShared().room.location)
    if (place.name == name) return &place;
  return nullptr;
}

TEST_F(GlobalMapInPlay, TheHallStartsTheRoomAndTheCellarItsMatch) {
  FirstLook look;
  gRun.afterFrame = [&] {
    CGlobalMapHidingDialog* map = OpenMap();
    if (!map || look.seen) return;
    look.seen = true;
    look.fadeAtStart = map->CBlackBlender::GetAlpha();
    look.places = static_cast<int>(GlobalMapShared().room.location.size());
    const TGlobalMapSub* hall = PlaceNamed("Hall");
    const TGlobalMapSub* attic = PlaceNamed("Attic");
    look.hallOpen = hall && hall->available;
    look.atticOpen = !attic || attic->available;
    look.wayUpOpen = GlobalMapShared().room.transitions.empty() || GlobalMapShared().room.transitions[0].active;
  };
  struct {
    int step = 0, waits = 0;
    int roomSub = -1, cellarGame = -1;
    bool cellarIsMatch = false;
  } s;
  gRun.steps = [&]() -> bool {
    switch (s.step) {
      case 0:
        s.roomSub = CurrentSubLocation;
        if (!ClickControl(GetGuiManager().FindControl(2, "ButtonGlobalMap"), "map button", 20))
          return ++s.waits > 200;
        s.step = 1;
        return false;
      case 1:
        if (!OpenMap()) return ++s.waits > 400;
        Wait(30);
        s.step = 2;
        return false;
      case 2:
        Click(700, 515, "Cellar", 20);
        s.step = 3;
        return false;
      default:
        if (OpenMap() || !CurrentGame || CurrentGameNumber != 1) return ++s.waits > 800;
        s.cellarGame = CurrentGameNumber;
        s.cellarIsMatch = CurrentGame->IgnoresSceneScroll();
        return true;
    }
  };
  Play("novfs", 4000);
  ASSERT_TRUE(look.seen) << gRun.log;
  EXPECT_GT(look.fadeAtStart, 200.0f) << "the map fades in from black";
  EXPECT_EQ(look.places, 3);
  EXPECT_TRUE(look.hallOpen);
  EXPECT_FALSE(look.atticOpen) << "the Attic waits for sub-location 0";
  EXPECT_FALSE(look.wayUpOpen);
  EXPECT_EQ(s.roomSub, 0) << gRun.log;
  EXPECT_EQ(s.cellarGame, 1) << gRun.log;
  EXPECT_TRUE(s.cellarIsMatch);
}

TEST_F(GlobalMapInPlay, OnceTheHallIsCompleteTheWayUpLeadsToTheAttic) {
  struct {
    int step = 0, waits = 0;
    int roomAfterWay = -1;
    bool atticOpen = false;
    int startedSub = -1;
  } s;
  gRun.steps = [&]() -> bool {
    switch (s.step) {
      case 0: {
        CProfile* profile = GetProfileManager().GetCurrentProfile();
        if (!profile) return true;
        // Sub-location 0 complete, as its last level leaves it (the map
        // button stores the room's progress from the record's flags).
        if (TSubLocation* hall = FindSubLocation(CurrentLocation, 0)) hall->playFlags[1] = true;
        profile->progress.locations[0].subFlagB = 1;
        if (!ClickControl(GetGuiManager().FindControl(2, "ButtonGlobalMap"), "map button", 20))
          return ++s.waits > 200;
        s.step = 1;
        return false;
      }
      case 1:
        if (!OpenMap()) return ++s.waits > 400;
        Wait(30);
        s.step = 2;
        return false;
      case 2:
        Click(900, 150, "way up", 20);
        s.step = 3;
        return false;
      case 3: {
        s.roomAfterWay = GlobalMapShared().roomIndex;
        const TGlobalMapSub* attic = PlaceNamed("Attic");
        s.atticOpen = attic && attic->available;
        Click(512, 385, "Attic", 20);
        s.step = 4;
        return false;
      }
      default:
        if (OpenMap() || !CurrentGame || CurrentSubLocation != 1) return ++s.waits > 800;
        s.startedSub = CurrentSubLocation;
        return true;
    }
  };
  Play("novfs", 4000);
  EXPECT_EQ(s.roomAfterWay, 1) << gRun.log;
  EXPECT_TRUE(s.atticOpen);
  EXPECT_EQ(s.startedSub, 1) << gRun.log;
}

}  // namespace
