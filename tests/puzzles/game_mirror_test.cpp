// The mirrors: the reflection table, the beam's rate, the beam over two
// mirrors into the target with the last-mirror rule, the click that turns a
// mirror and starts the beam again, the input lock, the beam that never gets
// far without a rectangle, and the demo's mirrors (game 59) solved by search.
#include "puzzles/game_mirror.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "media/particle_effects.h"
#include "tests/puzzles/puzzle_fixture.h"
#include "tests/puzzles/solvers/mirror_solver.h"

namespace {

const engVector kMirrorOrigin(100.0f, 50.0f);
const engVector kSource(40.0f, 40.0f);
// Down-right from the source onto the first mirror, up-right onto the
// second, up-left onto the target.
const engVector kFirst(100.0f, 100.0f), kSecond(150.0f, 50.0f), kTarget(100.0f, 0.0f);

std::string MirrorText(float step, bool twoPoints) {
  std::string text = "<TWordsDesc><Puzzle><field_data>" + puzzletest::VectorXml("position", kMirrorOrigin) +
                     "</field_data></Puzzle><Sprites_Desc_States>";
  const auto mirror = [](const engVector& at, int eighths) {
    return "<Sprite><States><action>t_mirror</action><action>t_mirror</action><action>t_mirror</action>"
           "</States><mutex>1</mutex>" +
           puzzletest::VectorXml("position", at) + "<first_state>" + std::to_string(eighths) +
           "</first_state><user_sound1>turn</user_sound1></Sprite>";
  };
  text += mirror(kFirst, 0) + mirror(kSecond, 2);
  text += "<Sprite><States><action>t_mirror</action></States><mutex>2</mutex>" +
          puzzletest::VectorXml("position", kTarget) + "</Sprite>";
  text += "<Sprite><mutex>3</mutex>" + puzzletest::VectorXml("position", kSource) +
          "<first_state>0</first_state><particle_fx>dialog_sparkle</particle_fx></Sprite>";
  text += "</Sprites_Desc_States>";
  if (twoPoints)
    text +=
        "<points><eng_vector><x>0</x><y>-50</y></eng_vector><eng_vector><x>300</x><y>300</y></eng_vector>"
        "</points>";
  return text + "<step>" + std::to_string(step) + "</step></TWordsDesc>";
}

class Mirrors : public puzzletest::PuzzleTest {
 protected:
  // The beam's effect, as the game loads it at start-up.
  void SetUp() override {
    PuzzleTest::SetUp();
    if (eng) {
      ASSERT_TRUE(gParticleEffectManager.LoadDescriptions("Data/Scripts/Particles/magic.xml"));
    }
  }
  CGameMirror* OpenMirrors(float step = 0.0f, bool twoPoints = true) {
    AddPicture(
        "t_mirror", 20, 20, [](int, int) { return 0xFFC0C0FFu; }, engVector(10, 10));
    return FromText<CGameMirror>(75, MirrorText(step, twoPoints));
  }
  TSpriteStates& Object(CGameMirror* game, size_t i) { return game->Objects()[i]; }
};

TEST(MirrorReflection, FollowsTheTableRoundingTheAngleToQuarterTurns) {
  const int kTable[4][4] = {{3, 0, 1, 2}, {0, 3, 0, 1}, {1, 2, 3, 0}, {0, 1, 2, 3}};
  for (int direction = 0; direction < 4; ++direction)
    for (int h = 0; h < 8; ++h) {
      SCOPED_TRACE(testing::Message() << direction << ", " << h << " eighths");
      // h eighths turn as h mod 4 quarter counts, whatever the turns before.
      const float angle = static_cast<float>(h * CGameMirror::kEighth);
      EXPECT_EQ(CGameMirror::Reflect(direction, angle), kTable[direction][h % 4]);
    }
  EXPECT_EQ(CGameMirror::Reflect(0, 0.39f), 3) << "below half an eighth counts as none";
  EXPECT_EQ(CGameMirror::Reflect(0, 0.40f), 0) << "from half an eighth on, as one";
  EXPECT_EQ(CGameMirror::Reflect(BEAM_NONE, 0.0f), BEAM_NONE);
}

TEST_F(Mirrors, WithStepZeroTheBeamMovesOnePointAFrameAtSixtyAndTwoAtThirty) {
  if (!eng) GTEST_SKIP();
  CGameMirror* game = OpenMirrors();
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_NE(game->Emitter(), -1) << Log();
  Idle(36);  // past the lock; the beam starts and runs down-right
  ASSERT_EQ(game->direction, BEAM_DOWN_RIGHT);
  for (const float dt : {1.0f / 60, 1.0f / 30}) {
    SCOPED_TRACE(dt);
    const engVector before = game->beam->position;
    for (int i = 0; i < 10; ++i) Tick(dt);
    const float perAxis = 10.0f * 60.0f * dt * std::sqrt(0.5f);
    EXPECT_NEAR(game->beam->position.x - before.x, perAxis, 1e-3f);
    EXPECT_NEAR(game->beam->position.y - before.y, perAxis, 1e-3f);
  }
}

TEST_F(Mirrors, TheBeamPassesTheMirrorItLeavesAndRunsOverTwoMirrorsIntoTheTarget) {
  if (!eng) GTEST_SKIP();
  CGameMirror* game = OpenMirrors(2.0f);
  ASSERT_NE(game, nullptr) << Log();
  TSpriteStates &first = Object(game, 0), &second = Object(game, 1);
  EXPECT_FLOAT_EQ(second.angle, 3.1415927f * 0.5f) << "two eighths";
  Click(kMirrorOrigin + kFirst);
  EXPECT_EQ(first.angle, 0.0f) << "no click counts in the first 700 ms";

  bool leftFirst = false;
  ASSERT_TRUE(StepUntil(
      [&] {
        if (game->last_mirror == &first && game->beam->position.y < kFirst.y - 12.0f) leftFirst = true;
        return game->IsSolved();
      },
      200));
  EXPECT_TRUE(leftFirst) << "over the first mirror again without a second turn";
  EXPECT_EQ(game->last_mirror, &second);
  EXPECT_EQ(game->direction, BEAM_UP_LEFT);
  EXPECT_EQ(game->beam->position, kTarget);

  // A click turns the mirror an eighth, unwrapped, and sends the beam from
  // its source again in the same frame.
  second.angle = 7.0f * static_cast<float>(CGameMirror::kEighth);
  Click(kMirrorOrigin + kSecond);
  EXPECT_EQ(second.angle,
            static_cast<float>(7.0f * static_cast<float>(CGameMirror::kEighth) + CGameMirror::kEighth));
  EXPECT_EQ(Played("turn"), 1);
  EXPECT_EQ(game->last_mirror, nullptr);
  EXPECT_EQ(game->direction, BEAM_DOWN_RIGHT) << "started again at once";
  EXPECT_LT(game->beam->position.x, kFirst.x) << "back near the source";
  EXPECT_TRUE(game->IsSolved()) << "for good";
}

TEST_F(Mirrors, WithoutTwoPointsEveryStepStartsTheBeamAgainFromItsSource) {
  if (!eng) GTEST_SKIP();
  CGameMirror* game = OpenMirrors(0.0f, false);
  ASSERT_NE(game, nullptr);
  EXPECT_NE(Log().find("points"), std::string::npos) << Log();
  Idle(36);
  for (int i = 0; i < 10; ++i) {
    Tick(1.0f / 60);
    EXPECT_EQ(game->beam->position, kSource);
  }
  EXPECT_FALSE(game->IsSolved());
}

TEST_F(Mirrors, TheSolverFindsTheDemoMirrorsTurnsAndTheBeamReachesTheTarget) {
  if (!eng) GTEST_SKIP();
  CGameMirror* game = OpenDemo<CGameMirror>(59);
  ASSERT_NE(game, nullptr) << Log();
  solve::MirrorSolver solver;
  EXPECT_TRUE(PlaysToTheEnd(solver, game));
}

}  // namespace
