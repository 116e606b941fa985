// The magic circles (games 66 and 67 of the demo): the glide from a release
// to the nearest step and the snap to hundredths, the last step kept, a
// release near a full turn, the partner of the super variant, the solve
// test's tolerance, the effect and the input that stops once solved, the
// skip's solution, the restore, and the solver's drags for both games.
#include "puzzles/magic_circles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gui/hint_button.h"
#include "media/particle_effects.h"
#include "puzzles/turn_steps.h"
#include "schema/minigame_states.h"
#include "tests/puzzles/puzzle_fixture.h"
#include "tests/puzzles/solvers/magic_circles_solver.h"

namespace {

class Circles : public puzzletest::PuzzleTest {
 protected:
  // Game n of the demo, its effect known.
  CMagicCircles* OpenCircles(int n = 66) {
    if (!gParticleEffectManager.LoadDescriptions(CParticleEffectManager::kRegistryFile)) return nullptr;
    return OpenDemo<CMagicCircles>(n);
  }
  // The circle let go at that angle with the pointer still; the frames until
  // the glide has ended.
  void ReleaseAt(CMagicCircles* game, size_t i, float angle) {
    TSpriteStates& circle = game->Objects()[i];
    circle.angle = angle;
    game->Extra(i).targetAngle = angle;
    game->held = &circle;
    game->state = CMagicCircles::kTurning;
    StepUntil([&] { return game->state == CMagicCircles::kIdle; }, 200);
  }
  // A press on the circle and a drag of the pointer round its centre.
  void DragRound(CMagicCircles* game, size_t i, float by) {
    TSpriteStates& circle = game->Objects()[i];
    const engVector c = solve::Centre(*game, circle);
    const engVector grip =
        solve::PointWhere(c, [&](const engVector& p) { return game->HitTestObject(p, nullptr) == &circle; });
    const float r = std::hypot(grip.x - c.x, grip.y - c.y), a = std::atan2(grip.y - c.y, grip.x - c.x);
    Step(grip, true);
    for (int k = 1; k <= 5; ++k) {
      const float to = a + by * static_cast<float>(k) / 5.0f;
      Step(c + engVector(r * std::cos(to), r * std::sin(to)), true);
    }
  }
};

TEST_F(Circles, ALetGoCircleGlidesToItsNearestStepAndEveryCircleSnapsToHundredths) {
  if (!eng) GTEST_SKIP();
  struct Case {
    float released, ends;
  };
  // The last case is the seventh of eight steps: it stays there.
  for (const Case c : {Case{0.3f, 0.0f}, Case{0.5f, 0.78f}, Case{6.2f, 0.0f}, Case{5.4f, 5.49f}}) {
    SCOPED_TRACE(c.released);
    CMagicCircles* game = OpenCircles();
    ASSERT_NE(game, nullptr) << Log();
    ReleaseAt(game, 1, c.released);
    EXPECT_EQ(game->Objects()[1].angle, c.ends);
    EXPECT_EQ(game->Objects()[0].angle, 0.78f) << "the others snapped too";
    EXPECT_EQ(game->Objects()[2].angle, 4.71f);
    EXPECT_EQ(game->held, nullptr);
  }
}

TEST_F(Circles, ThePartnerTurnsTheOtherWayAndBothEndOnSteps) {
  if (!eng) GTEST_SKIP();
  CMagicCircles* game = OpenCircles(67);
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_TRUE(game->IsSuperVariant());
  TSpriteStates& outer = game->Objects()[0];
  TSpriteStates& middle = game->Objects()[1];
  const float outerStart = outer.angle, middleStart = middle.angle;
  DragRound(game, 0, 0.5f);
  ASSERT_EQ(game->held, &outer);
  EXPECT_EQ(game->Partner(), &middle);
  EXPECT_NEAR(outer.angle - outerStart, 0.5f, 0.15f) << "about the pointer's turn";
  EXPECT_NEAR(middle.angle - middleStart, -(outer.angle - outerStart), 1e-5f);
  EXPECT_EQ(Played("rotate_field"), 1) << "the press sound started once, looping";
  // Let go on the centre: no direction to turn by there.
  Step(solve::Centre(*game, outer), false);
  EXPECT_FALSE(std::isnan(outer.angle));
  StepUntil([&] { return game->state == CMagicCircles::kIdle; }, 200);
  const float step = PositionStep(8);
  for (const TSpriteStates* circle : {&outer, &middle}) {
    const float k = std::round(circle->angle / step);
    EXPECT_EQ(circle->angle, std::trunc(k * step * 100.0f) / 100.0f) << "on a step";
  }
  EXPECT_NEAR(std::remainder(outer.angle - outerStart + middle.angle - middleStart, kFullTurn), 0.0f, 0.02f)
      << "as many steps on as the other back";
}

TEST_F(Circles, TheSolveTestTakesCirclesCutToHundredthsForTheirSteps) {
  if (!eng) GTEST_SKIP();
  CMagicCircles* game = OpenCircles();
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_EQ(game->Objects()[1].need_delta_first_angle, 2);
  ASSERT_EQ(game->Objects()[2].need_delta_first_angle, 0);
  struct Case {
    float first, second, third;
    bool solved;
  };
  const Case cases[] = {
      {0.78f, 2.35f, 0.78f, true},   // 0.78 + 2 x 0.7853982 = 2.3507964
      {0.78f, 3.14f, 0.78f, false},  // a step too far
      {0.78f, 2.35f, 1.57f, false},  // the third a step off the first
      {5.49f, 0.78f, 5.49f, true},   // across the full turn
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << " " << c.second << " " << c.third);
    game->Objects()[0].angle = c.first;
    game->Objects()[1].angle = c.second;
    game->Objects()[2].angle = c.third;
    EXPECT_EQ(game->CheckSolved(), c.solved);
    EXPECT_EQ(game->done, c.solved);
  }
}

TEST_F(Circles, SolvedTheEffectPlaysTwoSecondsAndInputStopsForGood) {
  if (!eng) GTEST_SKIP();
  FindHintButton();
  ASSERT_NE(HintButton, nullptr);
  CMagicCircles* game = OpenCircles();
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_NE(game->user_emitter2, -1) << "the demo's effect";
  game->VerifySolution();
  Idle(1);
  ASSERT_TRUE(game->IsSolved());
  EXPECT_TRUE(game->done);
  EXPECT_TRUE(gParticleEffectManager.IsAlive(game->user_emitter2));
  EXPECT_NEAR(game->effect_timer, 2.0f, 0.03f);
  SetHintButtonState(4);
  const float before = game->Objects()[0].angle;
  DragRound(game, 0, 0.6f);
  Step(engVector(0, 0), false);
  EXPECT_EQ(game->Objects()[0].angle, before);
  EXPECT_EQ(game->held, nullptr);
  EXPECT_EQ(GetHintButtonState(), 4) << "no longer updated";
  Idle(110);
  EXPECT_LE(game->effect_timer, 0.0f);
  EXPECT_TRUE(game->IsSolved());
  HintButton = nullptr;
}

TEST_F(Circles, TheRestoreSetsEachCircleAndItsTarget) {
  if (!eng) GTEST_SKIP();
  CMagicCircles* game = OpenCircles();
  ASSERT_NE(game, nullptr) << Log();
  const float third = game->Objects()[2].angle;
  TSerializeFloatArray saved;
  saved.float_array = {1.57f, 3.14f};
  ASSERT_TRUE(game->LoadState(WriteMiniGameState(saved).c_str()));
  EXPECT_EQ(game->Objects()[1].angle, 3.14f);
  EXPECT_EQ(game->Extra(1).targetAngle, 3.14f);
  EXPECT_EQ(game->Objects()[2].angle, third);
  EXPECT_FALSE(game->LoadState("<Serialize><float_array"));
  EXPECT_EQ(game->Objects()[0].angle, 1.57f);
  TSerializeFloatArray back;
  ASSERT_TRUE(ReadMiniGameState(game->SaveState().c_str(), &back));
  EXPECT_EQ(back.float_array.size(), 3u);
}

TEST_F(Circles, TheSolverTurnsBothDemoGamesRight) {
  if (!eng) GTEST_SKIP();
  for (const int n : {66, 67}) {
    SCOPED_TRACE(n);
    solve::MagicCirclesSolver solver;
    EXPECT_TRUE(PlaysToTheEnd(solver, OpenCircles(n))) << Log();
  }
}

}  // namespace
