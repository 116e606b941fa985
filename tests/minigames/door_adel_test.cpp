// The rotating door parts: the angle helpers, the tolerance with its wrap,
// a full turn dragged around a part, the exchange's speed and the same part
// picked twice, the saved angles, and the demo's game 32 solved by one
// exchange and one half-turn drag.
#include "minigames/door_adel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "play/game_controller.h"
#include "schema/minigame_states.h"
#include "schema/object_records.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "tests/minigames/mini_game_fixture.h"

namespace {

constexpr float kPi = 3.1415927f;

TEST(DoorAngles, NormalizeCutsToHundredthsInOneTurn) {
  const struct {
    float in, out;
  } cases[] = {{7.0f, 0.71f},     {-0.5f, 5.7831855f}, {0.0f, 0.0f},
               {3.14159f, 3.14f}, {12.6f, 0.03f},      {-7.0f, 5.5731855f}};
  for (const auto& c : cases) EXPECT_NEAR(CDoorAdel::NormalizeAngle(c.in), c.out, 1e-4) << c.in;
}

TEST(DoorAngles, StepTowardStopsShortOfAStepThatWouldReachTheTarget) {
  const struct {
    float value, target, step;
    bool moving;
    float after;
  } cases[] = {{0.0f, 1.0f, 0.25f, true, 0.25f},
               {0.0f, -1.0f, 0.5f, true, -0.5f},
               {0.0f, 0.2f, 0.25f, false, 0.0f},
               {0.0f, 0.5f, 0.5f, false, 0.0f},
               {1.0f, 1.0f, 0.1f, false, 1.0f}};
  for (const auto& c : cases) {
    float value = c.value, by = 0.0f;
    EXPECT_EQ(CDoorAdel::StepToward(&value, c.target, c.step, &by), c.moving)
        << c.value << " -> " << c.target;
    EXPECT_FLOAT_EQ(value, c.after) << c.value << " -> " << c.target;
  }
}

// The demo: the frame (object 0), then parts a (1) at (200, 300), b (2) at
// (400, 300), c (3) at (600, 300), 120 x 120 turning about their middle; a
// at 90 asks 0, b at 0 asks 90, c at 180 asks 0; tolerance (-5, 5).
class Door : public minitest::MiniGameTest {
 protected:
  CDoorAdel* OpenDoor() {
    CDoorAdel* game = Open<CDoorAdel>(Description(32));
    played = game;
    return game;
  }
  engVector Centre(CDoorAdel* game, size_t i) {
    return game->desc.Puzzle.field_data.position + game->Objects()[i].position;
  }
  // Holds the button on the part, `radius` from its middle at `fromDeg`,
  // and sweeps by `sweepDeg` in 5-degree frames; released unless told not.
  void Sweep(CDoorAdel* game, size_t i, float fromDeg, float sweepDeg, bool release = true,
             float radius = 40.0f) {
    const engVector c = Centre(game, i);
    const auto at = [&](float deg) {
      const float a = deg * kPi / 180.0f;
      return c + engVector(std::round(radius * std::cos(a)), std::round(radius * std::sin(a)));
    };
    Step(at(fromDeg), true);
    const int steps = static_cast<int>(std::fabs(sweepDeg) / 5.0f);
    for (int k = 1; k <= steps; ++k) Step(at(fromDeg + sweepDeg * static_cast<float>(k) / steps), true);
    if (release) Step(at(fromDeg + sweepDeg), false);
  }
  static float Degrees(const TSpriteStates& o) { return o.angle * 180.0f / kPi; }
};

TEST_F(Door, PartsInPlaceWithinTheToleranceAndItsWrap) {
  if (!eng) GTEST_SKIP();
  CDoorAdel* game = OpenDoor();
  ASSERT_NE(game, nullptr) << Log();
  // Only part c is judged here; a and b are set in place.
  game->Objects()[1].angle = 0.0f;
  game->Objects()[2].angle = kPi / 2;
  const struct {
    float degrees;
    int target;
    bool inPlace;
  } cases[] = {{359.5f, 0, true},   {3.0f, 0, true},   {354.5f, 0, false}, {6.0f, 0, false},
               {272.0f, 270, true}, {90.0f, 90, true}, {96.0f, 90, false}, {0.0f, 360, false}};
  for (const auto& c : cases) {
    game->Objects()[3].angle = c.degrees * kPi / 180.0f;
    game->Objects()[3].angles = c.target;
    EXPECT_EQ(game->AllPartsInPlace(), c.inPlace) << c.degrees << " for " << c.target;
  }
  game->desc.points.clear();
  game->Objects()[3].angle = 0.0f;
  game->Objects()[3].angles = 0;
  EXPECT_FALSE(game->AllPartsInPlace()) << "no tolerance, never solved";
}

TEST_F(Door, DraggingOnceAroundAPartTurnsItAFullTurnWithoutAJump) {
  if (!eng) GTEST_SKIP();
  CDoorAdel* game = OpenDoor();
  ASSERT_NE(game, nullptr) << Log();
  TSpriteStates& c = game->Objects()[3];
  const float start = c.angle;
  // From 300 degrees: the sweep crosses the 0/2pi direction.
  Sweep(game, 3, 300.0f, 360.0f, false);
  EXPECT_NEAR(c.angle, start + 2 * kPi, 0.02f);
  Step(Centre(game, 3) + engVector(20.0f, -35.0f), false);
  EXPECT_NEAR(c.angle, CDoorAdel::NormalizeAngle(c.angle), 1e-6) << "normalised at the release";
  EXPECT_NEAR(c.angle, start, 0.03f);
  // And back the other way.
  Sweep(game, 3, 10.0f, -90.0f);
  EXPECT_NEAR(Degrees(c), 90.0f, 2.0f);
  EXPECT_EQ(game->mode, CDoorAdel::kIdle);
}

TEST_F(Door, TwoClickedPartsExchangeAtThreeRadiansASecondAndOnePartTwiceEndsAtOnce) {
  if (!eng) GTEST_SKIP();
  CDoorAdel* game = OpenDoor();
  ASSERT_NE(game, nullptr) << Log();
  TSpriteStates& a = game->Objects()[1];
  TSpriteStates& b = game->Objects()[2];
  Click(Centre(game, 1));
  EXPECT_EQ(game->first_pick, &a);
  Click(Centre(game, 1));
  EXPECT_EQ(game->mode, CDoorAdel::kExchanging);
  Idle(1);
  EXPECT_EQ(game->mode, CDoorAdel::kIdle);
  EXPECT_EQ(game->first_pick, nullptr);
  EXPECT_FLOAT_EQ(a.angle, 1.57f) << "a click without a turn normalises the angle";

  Click(Centre(game, 1));
  Click(Centre(game, 2));
  ASSERT_EQ(game->mode, CDoorAdel::kExchanging);
  Idle(1);  // 20 ms at 3 rad/s
  EXPECT_NEAR(a.angle, 1.57f - 0.06f, 1e-5);
  EXPECT_NEAR(b.angle, 0.06f, 1e-5);
  ASSERT_TRUE(StepUntil([&] { return game->mode == CDoorAdel::kIdle; }, 60));
  EXPECT_FLOAT_EQ(a.angle, 0.0f);
  EXPECT_FLOAT_EQ(b.angle, 1.57f);
}

TEST_F(Door, TurningAPartDropsAPendingPick) {
  if (!eng) GTEST_SKIP();
  CDoorAdel* game = OpenDoor();
  ASSERT_NE(game, nullptr) << Log();
  Click(Centre(game, 1));
  ASSERT_NE(game->first_pick, nullptr);
  Sweep(game, 3, 0.0f, 30.0f);
  EXPECT_EQ(game->first_pick, nullptr);
  Click(Centre(game, 2));
  EXPECT_EQ(game->mode, CDoorAdel::kIdle) << "a first pick again, no exchange";
}

TEST_F(Door, TheAnglesAreSavedAndRestored) {
  if (!eng) GTEST_SKIP();
  CDoorAdel* game = OpenDoor();
  ASSERT_NE(game, nullptr) << Log();
  game->Objects()[3].angle = 1.25f;
  const std::string text = game->SaveState();
  CDoorAdel* other = OpenDoor();
  for (const char* bad : {"", "<Serialize/>", "<Other/>"}) EXPECT_FALSE(other->LoadState(bad)) << bad;
  EXPECT_FLOAT_EQ(other->Objects()[3].angle, kPi);
  ASSERT_TRUE(other->LoadState(text.c_str()));
  EXPECT_FLOAT_EQ(other->Objects()[3].angle, 1.25f);
  EXPECT_NEAR(other->Objects()[1].angle, kPi / 2, 1e-5);
}

// The demo's game 32: parts a and b exchanged by two clicks, c dragged half
// a turn.
TEST_F(Door, TheDemoDoorIsSolvedByOneExchangeAndOneHalfTurn) {
  if (!eng) GTEST_SKIP();
  CDoorAdel* game = OpenDoor();
  ASSERT_NE(game, nullptr) << Log();
  MiniWindowGame = game;
  Click(Centre(game, 1));
  Click(Centre(game, 2));
  ASSERT_TRUE(StepUntil([&] { return game->mode == CDoorAdel::kIdle; }, 60));
  EXPECT_FALSE(game->IsSolved());
  Sweep(game, 3, 90.0f, 180.0f);
  EXPECT_NEAR(std::fmod(Degrees(game->Objects()[3]) + 2.0f, 360.0f), 2.0f, 2.5f);
  ASSERT_TRUE(game->IsSolved());
  EXPECT_TRUE(game->IsGoalReached());
  MiniWindowGame = nullptr;
}

}  // namespace
