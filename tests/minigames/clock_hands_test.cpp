// The clock: hours around the centre, hands dragged from hour to hour, the
// solve on release, the restore, and the demo's game 26 set to its time.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "minigames/clock_hands.h"
#include "play/game_controller.h"
#include "schema/object_records.h"
#include "schema/progress_records.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "tests/minigames/mini_game_fixture.h"

namespace {

// The demo clock is centred on (400, 300); the short hand reaches 58, the
// long one 88. It starts at 10 and 2 and must show 4 and 6.
const engVector kCentre(400.0f, 300.0f);
engVector HourPoint(int hour, float radius) {
  const float a = static_cast<float>(hour - 3) * 3.1415927f / 6.0f;
  return kCentre + engVector(radius * std::cos(a), radius * std::sin(a));
}
engVector AtDegrees(float degrees) {
  const float a = degrees * 3.1415927f / 180.0f;
  return kCentre + engVector(80.0f * std::cos(a), 80.0f * std::sin(a));
}

class Clock : public minitest::MiniGameTest {
 protected:
  CClock* OpenClock() {
    CClock* game = Open<CClock>(Description(26));
    played = game;
    return game;
  }
  // The hours of the shown objects of each hand, 0 for none.
  static std::vector<int> Shown(CClock* game) {
    std::vector<int> shown = {0, 0};
    int counts[2] = {0, 0};
    for (const TSpriteStates& object : game->Objects()) {
      if (object.mutex < 0 || object.mutex > 1) continue;
      ++counts[object.mutex];
      if (object.visible) shown[static_cast<size_t>(object.mutex)] = counts[object.mutex];
    }
    return shown;
  }
};

TEST_F(Clock, EachHourCoversFifteenDegreesEitherSide) {
  if (!eng) GTEST_SKIP();
  CClock* game = OpenClock();
  ASSERT_NE(game, nullptr) << Log();
  struct Case {
    float degrees;  // clockwise on screen from the right
    int hour;
  } cases[] = {{0.0f, 3},  {90.0f, 6}, {180.0f, 9}, {270.0f, 12}, {16.0f, 4},
               {14.0f, 3}, {-14.0f, 3}, {-16.0f, 2}, {300.0f, 1},  {359.9f, 3}};
  for (const Case& c : cases) EXPECT_EQ(game->SectorAt(AtDegrees(c.degrees)), c.hour) << c.degrees;
}

TEST_F(Clock, TheDescriptionShowsTheStartingTime) {
  if (!eng) GTEST_SKIP();
  CClock* game = OpenClock();
  ASSERT_NE(game, nullptr) << Log();
  EXPECT_EQ(Shown(game), (std::vector<int>{10, 2}));
  EXPECT_EQ(game->short_sector, 10);
  EXPECT_EQ(game->long_sector, 2);
  EXPECT_EQ(game->centre, kCentre);
  EXPECT_EQ(game->HandAt(HourPoint(10, 40.0f)), game->ShowHand(0, 10));
  EXPECT_EQ(game->ShowHand(0, 13), nullptr);
}

TEST_F(Clock, DraggingOneHandLeavesTheOtherAndOnlyAReleaseSolves) {
  if (!eng) GTEST_SKIP();
  CClock* game = OpenClock();
  ASSERT_NE(game, nullptr) << Log();
  // The long hand first to its target 6, then the short one through 4 and
  // on: held over 4 the time is right, but only a release counts.
  Drag(HourPoint(2, 75.0f), HourPoint(6, 75.0f), 8);
  EXPECT_EQ(game->long_sector, 6);
  EXPECT_EQ(game->short_sector, 10);
  EXPECT_EQ(Shown(game), (std::vector<int>{10, 6}));
  EXPECT_FALSE(game->IsSolved());
  Step(HourPoint(10, 40.0f), true);
  Step(HourPoint(4, 40.0f), true);
  EXPECT_EQ(game->short_sector, 4);
  EXPECT_EQ(game->long_sector, 6);
  EXPECT_FALSE(game->IsSolved()) << "still held";
  Step(HourPoint(4, 40.0f), false);
  EXPECT_TRUE(game->IsSolved());
  EXPECT_EQ(Shown(game), (std::vector<int>{4, 6}));
  EXPECT_EQ(game->drag_kind, -1);

  // Moved away and released, the time is wrong again.
  Drag(HourPoint(4, 40.0f), HourPoint(5, 40.0f), 4);
  EXPECT_FALSE(game->IsSolved());
}

TEST_F(Clock, WithoutATargetTheClockCannotBeSolved) {
  if (!eng) GTEST_SKIP();
  CClock* game = OpenClock();
  ASSERT_NE(game, nullptr) << Log();
  game->desc.points.resize(1);
  game->short_sector = 10;
  game->long_sector = 2;
  EXPECT_FALSE(game->CheckTime());
  game->desc.points.push_back(engVector(10.0f, 2.0f));
  EXPECT_TRUE(game->CheckTime());
}

TEST_F(Clock, ARestoreShowsTheStartingTime) {
  if (!eng) GTEST_SKIP();
  CClock* game = OpenClock();
  ASSERT_NE(game, nullptr) << Log();
  Drag(HourPoint(10, 40.0f), HourPoint(4, 40.0f), 6);
  ASSERT_EQ(game->short_sector, 4);
  TLocationProgress record;
  record.gameDescription = "data/Maps/Demo/Puzzles/clock.xml";
  record.sceneState = game->SaveState();

  CClock* restored = OpenClock();
  ASSERT_TRUE(restored->LoadFromRecord(&record, false)) << Log();
  EXPECT_EQ(Shown(restored), (std::vector<int>{10, 2}));
  EXPECT_EQ(restored->short_sector, 10);
  EXPECT_FALSE(restored->IsSolved());
  for (const char* bad : {"", "<Serialize/>", "<Other/>"}) EXPECT_FALSE(restored->LoadState(bad)) << bad;
}

// The demo's game 26: each hand dragged to its target hour.
TEST_F(Clock, TheDemoClockIsSetByDraggingItsHands) {
  if (!eng) GTEST_SKIP();
  CClock* game = OpenClock();
  ASSERT_NE(game, nullptr) << Log();
  MiniWindowGame = game;
  const engVector start = game->desc.points[0], target = game->desc.points[1];
  Drag(HourPoint(static_cast<int>(start.x), 40.0f), HourPoint(static_cast<int>(target.x), 40.0f), 8);
  Drag(HourPoint(static_cast<int>(start.y), 75.0f), HourPoint(static_cast<int>(target.y), 75.0f), 8);
  EXPECT_TRUE(game->IsSolved());
  EXPECT_TRUE(game->IsGoalReached());
  MiniWindowGame = nullptr;
}

}  // namespace
