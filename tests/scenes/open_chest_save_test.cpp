// A save that holds the Hall's chest opened but not found, as the side games'
// rewards once left it: continued from the menu, the room can still be
// finished. The real game from its menu (tests/scenes/room_driver.h), every
// input a pushed window event.
#include <gtest/gtest.h>

#include <string>

#include "profiles/profile.h"
#include "tests/scenes/hall_list.h"
#include "tests/scenes/room_driver.h"
#include "world/find_object.h"

namespace {

using namespace test;

CFindObject* HallRoom() {
  return CurrentSubLocation == 0 && CurrentGameNumber == 0 ? dynamic_cast<CFindObject*>(CurrentGame)
                                                           : nullptr;
}

class OpenChestSave : public RoomDriverTest {};

TEST_F(OpenChestSave, AChestOpenedButNotFoundIsFoundByAClickAfterTheSaveIsContinued) {
  GetProfileManager().Clear();
  struct {
    int step = 0, waits = 0, leavePhase = 0;
    int chestStateBack = -1;
    bool continued = false, chestFound = false, roomFinished = false;
  } s;
  const auto clickObject = [](CFindObject* room, const char* type) {
    int x = 0, y = 0;
    if (!room || !ObjectPoint(room, type, &x, &y)) return false;
    Click(x, y, type, 60);
    return true;
  };
  test::gRun.steps = [&]() -> bool {
    CFindObject* room = HallRoom();
    switch (s.step) {
      case 0: {  // after the tutorial's apple, the chest goes past its key twice
        if (!room || room->foundCounts["apple"] == 0) return ++s.waits > 600;
        CWorldObject* chest = room->FindObjectByName("chest");
        if (!chest) return true;
        chest->AdvanceState();
        chest->AdvanceState();
        s.step = 1;
        return false;
      }
      case 1:  // left for the menu (the save is written), Play and Continue
        if (!LeaveForMenuStep(&s.leavePhase)) return s.leavePhase == 2 && ++s.waits > 600;
        s.waits = 0;
        s.step = 2;
        return false;
      case 2: {  // back in the room: the chest as the save holds it
        if (!room) return ++s.waits > 600;
        s.continued = test::gRun.continueClicked;
        CWorldObject* chest = room->FindObjectByName("chest");
        s.chestStateBack = chest ? chest->stateIndex : -1;
        s.step = 3;
        return false;
      }
      case 3:  // the rest of the list, the chest last
        if (!room) return true;
        for (const char* type : {"cup", "bell"})
          if (!room->foundCounts.count(type)) return !DrawCurtainFor(room, type) && !clickObject(room, type);
        if (!clickObject(room, "chest")) return true;
        s.waits = 0;
        s.step = 4;
        return false;
      case 4:  // the list is done and play goes on
        if (room) return ++s.waits > 600;
        s.roomFinished = CurrentSubLocation == 0 && CurrentGameNumber != 0;
        return true;
      default:
        return true;
    }
  };
  test::gRun.afterFrame = [&] {
    if (CFindObject* room = HallRoom(); room && room->foundCounts.count("chest")) s.chestFound = true;
  };
  Play("novfs", 3000);
  EXPECT_TRUE(s.continued) << test::gRun.log;
  EXPECT_EQ(s.chestStateBack, 2) << "the save keeps the chest as it was left; " << test::gRun.log;
  EXPECT_TRUE(s.chestFound) << "a click finds the open chest; " << test::gRun.log;
  EXPECT_TRUE(s.roomFinished) << test::gRun.log;
}

}  // namespace
