// The lock gate: the demo's discs (game 62) read whole degrees at each of
// nine steps with the exact floats of the wrap, presses away from the discs,
// the release read wherever it lands, a description without targets, and
// the solver's counted clicks.
#include "puzzles/lock_gate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/puzzles/puzzle_fixture.h"
#include "tests/puzzles/solvers/lock_gate_solver.h"

namespace {

class LockGate : public puzzletest::PuzzleTest {
 protected:
  CLockGate* OpenGate() { return OpenDemo<CLockGate>(62); }
  // Finds a disc by its mutex, 1 for the left and 2 for the right. With no match it falls back to
  // the first object, so the list must not be empty.
  static TSpriteStates& Disc(CLockGate* game, int kind) {
    for (TSpriteStates& object : game->Objects())
      if (object.mutex == kind) return object;
    return game->Objects().front();
  }
  engVector On(CLockGate* game, int kind) { return solve::Centre(*game, Disc(game, kind)); }
};

TEST_F(LockGate, NineStepsReadFortyFiveDegreesEachAndTheEighthStaysBelowTheWrap) {
  if (!eng) GTEST_SKIP();
  CLockGate* game = OpenGate();
  ASSERT_NE(game, nullptr) << Log();
  TSpriteStates& left = Disc(game, 1);
  ASSERT_EQ(left.angle, 0.0f);
  // A step is about 0.785 radians, or 44.98 degrees, so these values depend on rounding to the
  // nearest degree. Eight steps give about 359.8, which rounds to 360 and reads as 0.
  const std::vector<int> reads = {45, 90, 135, 180, 225, 270, 315, 0, 45};
  for (size_t i = 0; i < reads.size(); ++i) {
    SCOPED_TRACE(i + 1);
    HoverAndClick(On(game, 1));
    EXPECT_EQ(CLockGate::Degrees(left.angle), reads[i]);
    if (i == 7) {
      EXPECT_EQ(left.angle, 6.2799997f) << "below the limit of 6.2800002, not wrapped";
    }
    EXPECT_FALSE(game->IsSolved()) << "the right disc still reads 45";
  }
  // Compared exactly: 6.2799997 plus a step passes the limit, and taking off a turn of 6.28 leaves
  // slightly less than the first step's 0.785.
  EXPECT_EQ(left.angle, 0.7849994f) << "the ninth step wrapped";
  // The right disc goes from 135 to 180 degrees. Modulo 90 that is from 45 to 0, the remainder its
  // target asks for, while the left one already reads 45.
  HoverAndClick(On(game, 2));
  EXPECT_TRUE(game->IsSolved()) << "45 on the left, 180 (0 mod 90) on the right";
}

TEST_F(LockGate, APressOffTheDiscsDoesNothingAndAReleaseAnywhereReadsTheTargets) {
  if (!eng) GTEST_SKIP();
  CLockGate* game = OpenGate();
  ASSERT_NE(game, nullptr) << Log();
  const float left = Disc(game, 1).angle, right = Disc(game, 2).angle;
  // Halfway between the two centres, a point that lies on neither disc.
  const engVector between = (On(game, 1) + On(game, 2)) * 0.5f;
  Step(between, true);
  EXPECT_EQ(game->click_state, CLockGate::kWaitingForPress);
  Step(between, false);
  EXPECT_EQ(Disc(game, 1).angle, left);
  EXPECT_EQ(Disc(game, 2).angle, right);

  // The left disc now reads its target of 45, so the right disc's click is the one that completes
  // the lock. It is split into press and release to show which of them reads the targets.
  HoverAndClick(On(game, 1));
  Step(On(game, 2), true);
  EXPECT_EQ(game->click_state, CLockGate::kWaitingForRelease);
  EXPECT_FALSE(game->IsSolved()) << "read on the release only";
  Step(between, false);
  EXPECT_EQ(game->click_state, CLockGate::kWaitingForPress);
  EXPECT_TRUE(game->IsSolved());
  // A further click takes the left disc from 45 to 90, off its target, and the solved state is
  // withdrawn.
  HoverAndClick(On(game, 1));
  EXPECT_FALSE(game->IsSolved()) << "read again at every release";
}

TEST_F(LockGate, WithoutTargetsTheLockIsLoggedAndNeverOpens) {
  if (!eng) GTEST_SKIP();
  AddPicture("gate_test_disc", 40, 40, [](int, int) { return 0xFFA08040u; });
  const auto disc = [](int kind) {
    return "<Sprite><States><action>gate_test_disc</action></States><mutex>" + std::to_string(kind) +
           "</mutex><position><x>50</x><y>50</y></position></Sprite>";
  };
  CLockGate* game =
      FromText<CLockGate>(39, "<TWordsDesc><Puzzle><field_data/></Puzzle><Sprites_Desc_States>" + disc(1) +
                                  disc(2) + "</Sprites_Desc_States></TWordsDesc>");
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_EQ(game->Objects().size(), 2u);
  EXPECT_NE(Log().find("no \"points\" entry"), std::string::npos) << Log();
  // Both discs cover (60, 60). Eight clicks of 45 degrees make a full turn, so no angle along the
  // way may count as a solution when there are no targets.
  for (int i = 0; i < 8; ++i) {
    HoverAndClick(engVector(60.0f, 60.0f));
    EXPECT_FALSE(game->IsSolved());
  }
  // Nonzero even after a full turn, because the eighth step stays just below the wrap instead of
  // returning to 0.
  EXPECT_NE(game->Objects()[0].angle, 0.0f) << "the clicks turned it";
}

TEST_F(LockGate, TheSolverOpensTheDemoLock) {
  if (!eng) GTEST_SKIP();
  solve::LockGateSolver solver;
  EXPECT_TRUE(PlaysToTheEnd(solver, OpenGate())) << Log();
}

}  // namespace
