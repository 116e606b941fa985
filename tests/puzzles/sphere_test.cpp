// The sphere: a 90-degree step read round a full turn, a segment right from
// the start, the demo's segment from 315 degrees (game 64) that stays below
// 2pi and reads 0, the frame that only lights, a click on a transparent
// part, a description without a step, and the solver's counted clicks.
#include "puzzles/sphere.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/puzzles/puzzle_fixture.h"
#include "tests/puzzles/solvers/sphere_solver.h"

namespace {

class Sphere : public puzzletest::PuzzleTest {
 protected:
  // One segment (an opaque square of 60 about its middle at (100, 100))
  // starting at `rotate` degrees and needing `need`, with that step.
  CSphere* OneSegment(const std::string& step, int rotate, int need) {
    AddPicture("sphere_test", 60, 60, [](int, int) { return 0xFF4060A0u; });
    const std::string points =
        step.empty() ? "" : "<points><eng_vector><x>" + step + "</x><y>0</y></eng_vector></points>";
    return FromText<CSphere>(47,
                             "<TWordsDesc><Puzzle><field_data/></"
                             "Puzzle><Sprites_Desc_States><Sprite><States><action>sphere_test</action>"
                             "</States><position><x>100</x><y>100</y></position><need_state>" +
                                 std::to_string(need) + "</need_state><rotate>" + std::to_string(rotate) +
                                 "</rotate></Sprite></Sprites_Desc_States>" + points + "</TWordsDesc>");
  }
  // A point of the picture whatever the segment's angle: its corner, the
  // centre of the turn.
  static engVector OnIt() { return engVector(100.0f, 100.0f); }
};

TEST_F(Sphere, FourNinetyDegreeStepsComeBackToZero) {
  if (!eng) GTEST_SKIP();
  CSphere* game = OneSegment("90", 0, 0);
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_EQ(game->Objects().size(), 1u);
  EXPECT_EQ(game->step, 1.57f) << "cut to thousandths";
  TSpriteStates& segment = game->Objects()[0];
  for (const int reads : {90, 180, 270, 0}) {
    HoverAndClick(OnIt());
    EXPECT_EQ(game->Degrees(segment), reads);
    EXPECT_EQ(game->IsSolved(), reads == 0);
  }
}

TEST_F(Sphere, ASegmentAtItsNeededAngleIsRightBeforeAnyClick) {
  if (!eng) GTEST_SKIP();
  CSphere* game = OneSegment("90", 270, 270);
  ASSERT_NE(game, nullptr) << Log();
  EXPECT_FALSE(game->IsSolved()) << "read on a release";
  HoverAndClick(engVector(10.0f, 10.0f));
  EXPECT_TRUE(game->IsSolved());
  EXPECT_EQ(game->Objects()[0].angle, 270 * 3.1415927f / 180.0f) << "a click off it turned nothing";
}

TEST_F(Sphere, TheDemoSegmentFromThreeHundredFifteenStaysBelowTwoPiAndReadsZero) {
  if (!eng) GTEST_SKIP();
  CSphere* game = OpenDemo<CSphere>(64);
  ASSERT_NE(game, nullptr) << Log();
  EXPECT_EQ(game->step, 0.785f);
  TSpriteStates& outer = game->Objects()[0];
  const engVector on = solve::PointWhere(solve::Centre(*game, outer),
                                         [&](const engVector& p) { return game->SegmentAt(p) == &outer; });
  HoverAndClick(on);
  EXPECT_NEAR(outer.angle, 6.2828f, 1e-4f);
  EXPECT_LT(outer.angle, 6.2831855f) << "not wrapped";
  EXPECT_EQ(game->Degrees(outer), 0) << "360 reads 0";
  EXPECT_EQ(Played("rotate_field"), 1);
}

TEST_F(Sphere, TheFrameOnlyLightsAndATransparentClickTurnsNothing) {
  if (!eng) GTEST_SKIP();
  CSphere* game = OpenDemo<CSphere>(64);
  ASSERT_NE(game, nullptr) << Log();
  TSpriteStates& frame = game->Objects()[3];
  ASSERT_EQ(frame.mutex, 100);
  std::vector<float> before;
  for (const TSpriteStates& segment : game->Objects()) before.push_back(segment.angle);
  const engVector centre = solve::Centre(*game, frame);
  const engVector onFrame = centre + engVector(184.0f, 0.0f);
  ASSERT_EQ(game->SegmentAt(onFrame), &frame);
  Step(onFrame, false);
  EXPECT_EQ(frame.spriteIndex, 2) << "lit under the pointer";
  Click(onFrame);
  const engVector between = centre + engVector(120.0f, 0.0f);  // between the outer and the middle band
  ASSERT_EQ(game->SegmentAt(between), nullptr);
  HoverAndClick(between);
  EXPECT_EQ(frame.spriteIndex, 1) << "back to normal";
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(game->Objects()[i].angle, before[i]) << i;
}

TEST_F(Sphere, WithoutAStepTheSphereIsLoggedAndNeverSolved) {
  if (!eng) GTEST_SKIP();
  for (const char* step : {"", "0"}) {
    SCOPED_TRACE(step);
    CSphere* game = OneSegment(step, 0, 0);
    ASSERT_NE(game, nullptr) << Log();
    EXPECT_NE(Log().find("no turning step"), std::string::npos) << Log();
    HoverAndClick(OnIt());
    EXPECT_FALSE(game->IsSolved()) << "0 degrees needed and shown, yet no step to read it by";
  }
}

TEST_F(Sphere, TheSolverTurnsTheDemoGlobeRight) {
  if (!eng) GTEST_SKIP();
  solve::SphereSolver solver;
  EXPECT_TRUE(PlaysToTheEnd(solver, OpenDemo<CSphere>(64))) << Log();
}

}  // namespace
