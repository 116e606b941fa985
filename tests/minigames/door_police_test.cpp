// The crossing bars: clicks that turn (or not), a move there and back as a
// click, targets covered past a bar's ends, crossings at an end and between
// parallel bars, a single bar, the restore, and the demo's game 33 solved by
// bars placed from a search over its targets.
#include "minigames/door_police.h"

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

// The demo: targets 0 and 1 (32 x 32) with middles at (400, 300) and
// (600, 300); bars 2 and 3 (200 x 16, turning about their middle) at
// (200, 150) and (500, 450), level; "type_no_demo" set, "steam_time" 0.5.
class Bars : public minitest::MiniGameTest {
 protected:
  CDoorPolice* OpenBars() {
    CDoorPolice* game = Open<CDoorPolice>(Description(33));
    played = game;
    return game;
  }
  engVector At(CDoorPolice* game, const engVector& p) { return game->desc.Puzzle.field_data.position + p; }
  void ClickBar(CDoorPolice* game, size_t i) {
    const engVector p = At(game, game->Objects()[i].position);
    Step(p, false);
    Click(p);
  }
  // Hovers, presses, moves through the points in 5-unit frames, releases.
  void DragBar(CDoorPolice* game, size_t i, const std::vector<engVector>& path) {
    engVector p = At(game, game->Objects()[i].position);
    Step(p, false);
    Step(p, true);
    for (const engVector& to : path) {
      const engVector from = p, end = At(game, to);
      const int steps = static_cast<int>((end - from).Length() / 5.0f) + 1;
      for (int k = 1; k <= steps; ++k) Step(from + (end - from) * (static_cast<float>(k) / steps), true);
      p = end;
    }
    Step(p, false);
  }
  static void Place(TSpriteStates& bar, float x, float y, float angle) {
    bar.position = engVector(x, y);
    bar.angle = angle;
  }
  static void CountEvent(void*, void* owner) { ++*static_cast<int*>(owner); }
};

TEST_F(Bars, AClickTurnsABarByAnEighthOnlyWhenTheDescriptionAllowsIt) {
  if (!eng) GTEST_SKIP();
  CDoorPolice* game = OpenBars();
  ASSERT_NE(game, nullptr) << Log();
  TSpriteStates& bar = game->Objects()[2];
  game->desc.type_no_demo = false;
  ClickBar(game, 2);
  EXPECT_FLOAT_EQ(bar.angle, 0.0f);
  game->desc.type_no_demo = true;
  std::vector<float> seen;
  for (int k = 1; k <= 9; ++k) {
    ClickBar(game, 2);
    seen.push_back(bar.angle);
    EXPECT_LT(bar.angle, 2 * kPi);
  }
  EXPECT_NEAR(seen[0], kPi / 4, 1e-5);
  EXPECT_NEAR(seen[3], kPi, 1e-5);
  EXPECT_NEAR(std::cos(seen[7]), 1.0f, 1e-5) << "eight turns make a whole one";
  EXPECT_NEAR(seen[8], kPi / 4, 1e-5) << "and wrap";
  EXPECT_EQ(bar.spriteIndex, 1);
}

TEST_F(Bars, AMoveThereAndBackBeforeTheReleaseCountsAsAClick) {
  if (!eng) GTEST_SKIP();
  CDoorPolice* game = OpenBars();
  ASSERT_NE(game, nullptr) << Log();
  TSpriteStates& bar = game->Objects()[2];
  DragBar(game, 2, {{230.0f, 170.0f}, {200.0f, 150.0f}});
  EXPECT_FLOAT_EQ(bar.position.x, 200.0f);
  EXPECT_NEAR(bar.angle, kPi / 4, 1e-5);
  DragBar(game, 2, {{230.0f, 170.0f}});
  EXPECT_FLOAT_EQ(bar.position.x, 230.0f);
  EXPECT_FLOAT_EQ(bar.position.y, 170.0f);
  EXPECT_NEAR(bar.angle, kPi / 4, 1e-5) << "a move does not turn";
}

TEST_F(Bars, ATargetIsCoveredWithinHalfItsSideOfTheLineEvenPastTheEnds) {
  if (!eng) GTEST_SKIP();
  CDoorPolice* game = OpenBars();
  ASSERT_NE(game, nullptr) << Log();
  Place(game->Objects()[3], 100.0f, 500.0f, 0.0f);  // out of the way
  // Bar 2 level at y 300 + dy from x 40 + dx to x 240 + dx: target 0's middle
  // (400, 300) lies far past its right end.
  const struct {
    float dx, dy;
    bool covered;
  } cases[] = {{0, 0, true},      {0, 15.5f, true}, {0, -16, true},
               {0, 16.5f, false}, {-300, 0, true},  {150, -30, false}};
  for (const auto& c : cases) {
    Place(game->Objects()[2], 140.0f + c.dx, 300.0f + c.dy, 0.0f);
    game->RebuildCovered();
    const bool zero =
        std::find(game->covered.begin(), game->covered.end(), &game->Objects()[0]) != game->covered.end();
    EXPECT_EQ(zero, c.covered) << c.dx << ", " << c.dy;
    EXPECT_EQ(game->covered.size(), c.covered ? 2u : 0u) << "target 1 lies on the same line";
  }
}

TEST_F(Bars, BarsCrossAtAnEndPointButNeverWhenParallel) {
  if (!eng) GTEST_SKIP();
  CDoorPolice* game = OpenBars();
  ASSERT_NE(game, nullptr) << Log();
  game->target_count = 0;  // the crossings alone
  TSpriteStates& a = game->Objects()[2];
  TSpriteStates& b = game->Objects()[3];
  const struct {
    float bx, by, bAngle;
    bool crossing;
    const char* what;
  } cases[] = {
      {300, 300, kPi / 2, true, "through the middles"}, {300, 400, kPi / 2, true, "b's end on a's middle"},
      {500, 400, kPi / 2, true, "end on end"},          {501, 400, kPi / 2, false, "one unit past a's end"},
      {300, 401, kPi / 2, false, "one unit short"},     {350, 300, 0.0f, false, "parallel, overlapping"},
      {300, 310, 0.0f, false, "parallel, apart"}};
  Place(a, 400.0f, 300.0f, 0.0f);  // x 300 to 500
  for (const auto& c : cases) {
    Place(b, c.bx, c.by, c.bAngle);
    game->covered.clear();
    EXPECT_EQ(game->AllBarsCrossing(), c.crossing) << c.what;
  }
}

TEST_F(Bars, ASingleBarNeverSolvesThePuzzle) {
  if (!eng) GTEST_SKIP();
  CDoorPolice* game = OpenBars();
  ASSERT_NE(game, nullptr) << Log();
  game->Objects()[3].mutex = 0;  // scenery now
  Place(game->Objects()[2], 500.0f, 300.0f, 0.0f);
  game->RebuildCovered();
  EXPECT_EQ(game->covered.size(), 2u);
  EXPECT_FALSE(game->AllBarsCrossing());
}

TEST_F(Bars, ARestoreRebuildsTheCoveredTargetsButNotTheSolve) {
  if (!eng) GTEST_SKIP();
  CDoorPolice* game = OpenBars();
  ASSERT_NE(game, nullptr) << Log();
  Place(game->Objects()[2], 500.0f, 300.0f, kPi / 2);
  Place(game->Objects()[3], 500.0f, 300.0f, 0.0f);
  const std::string text = game->SaveState();
  std::vector<TSpriteFlower> read;
  ASSERT_TRUE(ReadMiniGameState(text, &read));
  ASSERT_EQ(read.size(), 4u);
  EXPECT_EQ(read[2].spt_name, "spt_bars_bar");
  EXPECT_NEAR(read[2].angle, kPi / 2, 1e-5);

  CDoorPolice* other = OpenBars();
  for (const char* bad : {"", "<Serialize>", "<Other/>"}) EXPECT_FALSE(other->LoadState(bad)) << bad;
  EXPECT_FLOAT_EQ(other->Objects()[2].position.x, 200.0f);
  ASSERT_TRUE(other->LoadState(text.c_str()));
  EXPECT_FLOAT_EQ(other->Objects()[2].position.x, 500.0f);
  EXPECT_EQ(other->covered.size(), 2u);
  EXPECT_FALSE(other->IsSolved());
  played = other;
  Idle(40);
  EXPECT_FALSE(other->IsSolved()) << "only a release tests the bars";
  other->desc.type_no_demo = false;
  ClickBar(other, 3);  // a release in place
  EXPECT_EQ(other->mode, CDoorPolice::kSolvedWaiting);
}

// The demo's game 33: the line through the targets (from the description)
// takes the bar already along it, turned as needed; the other bar is turned
// across it; both go to the targets' midpoint. The solve follows the
// effect's wait.
TEST_F(Bars, TheDemoBarsAreSolvedByPlacingBothOnTheTargetsMidpoint) {
  if (!eng) GTEST_SKIP();
  CDoorPolice* game = OpenBars();
  ASSERT_NE(game, nullptr) << Log();
  MiniWindowGame = game;
  std::vector<engVector> middles;
  std::vector<size_t> bars;
  for (size_t i = 0; i < game->Objects().size(); ++i) {
    const TSpriteStates& o = game->Objects()[i];
    if (CDoorPolice::IsTarget(o)) middles.push_back(o.position + engVector(16.0f, 16.0f));
    if (CDoorPolice::IsBar(o)) bars.push_back(i);
  }
  ASSERT_EQ(middles.size(), 2u);
  ASSERT_EQ(bars.size(), 2u);
  const engVector mid = (middles[0] + middles[1]) * 0.5f;
  const engVector dir = middles[1] - middles[0];
  const float lineAngle = std::atan2(dir.y, dir.x);
  const auto along = [&](float a) { return std::fabs(std::sin(a - lineAngle)) < 1e-3f; };
  // The bar to lie along the line: turned by eighths until it does.
  for (int k = 0; k < 8 && !along(game->Objects()[bars[1]].angle); ++k) ClickBar(game, bars[1]);
  ASSERT_TRUE(along(game->Objects()[bars[1]].angle));
  DragBar(game, bars[1], {mid});
  EXPECT_EQ(game->covered.size(), 2u);
  EXPECT_EQ(game->mode, CDoorPolice::kPlaying) << "one bar is not crossed yet";
  // The other across it.
  for (int k = 0; k < 8 && std::fabs(std::cos(game->Objects()[bars[0]].angle - lineAngle)) > 1e-3f; ++k)
    ClickBar(game, bars[0]);
  DragBar(game, bars[0], {mid});
  ASSERT_EQ(game->mode, CDoorPolice::kSolvedWaiting);
  Idle(20);  // 0.4 s of the 0.5
  EXPECT_FALSE(game->IsSolved());
  ASSERT_TRUE(StepUntil([&] { return game->IsSolved(); }, 10));
  EXPECT_TRUE(game->IsGoalReached());

  int solvedEvents = 0;
  gEventDispatcher.Subscribe(EVENT_KIND_GAME, GAME_MINIGAME_SOLVED, kNoSenderObject, &solvedEvents,
                             &CountEvent, false);
  OnMiniGameSolved(game);
  EXPECT_EQ(solvedEvents, 1) << "game event {1, 15}";
  gEventDispatcher.RemoveOwner(&solvedEvents);
  MiniWindowGame = nullptr;
}

}  // namespace
