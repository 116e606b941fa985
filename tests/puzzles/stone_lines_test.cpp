// The stone lines: the segments a stone lights where several meet, the
// tolerance of "on a segment", the slide along a segment that stops on its
// end or before another stone, the jump that moves nothing, the pinned
// pointer, the solve that waits for the release, and the demo's star
// (game 60) played by its solver.
#include "puzzles/stone_lines.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "tests/puzzles/puzzle_fixture.h"
#include "tests/puzzles/solvers/stones_solver.h"

namespace {

const engVector kStonesOrigin(100.0f, 50.0f);

// P10 ends segments 4, 5 and 8; P13 ends 1, 2 and 7; segments 0, 3 and 6
// cross at (300, 200).
const std::array<engVector, 14> kFigure = {{{0, 100},
                                            {300, 150},
                                            {200, 100},
                                            {100, 400},
                                            {250, 150},
                                            {200, 300},
                                            {100, 0},
                                            {0, 300},
                                            {250, 200},
                                            {350, 200},
                                            {100, 300},
                                            {350, 250},
                                            {300, 250},
                                            {100, 100}}};
const engVector kCrossing(300.0f, 200.0f);

std::string StonesText(const std::vector<engVector>& stones) {
  std::string text = "<TWordsDesc><Puzzle><field_data>" + puzzletest::VectorXml("position", kStonesOrigin) +
                     "</field_data></Puzzle><Sprites_Desc_States>";
  for (int k = 0; k < CStoneLines::kSegments; ++k)
    text += "<Sprite><States><action>t_lamp</action></States><mutex>0</mutex>" +
            puzzletest::VectorXml("position", engVector(500.0f, 20.0f * k)) + "</Sprite>";
  for (const engVector& at : stones)
    text += "<Sprite><States><action>t_stone</action></States><mutex>1</mutex><mask_spt>t_stone</mask_spt>" +
            puzzletest::VectorXml("position", at) + "<user_sound1>slide</user_sound1></Sprite>";
  text += "</Sprites_Desc_States><points>";
  for (const engVector& p : kFigure) text += puzzletest::VectorXml("eng_vector", p);
  // An entry past the fourteenth changes nothing.
  text += puzzletest::VectorXml("eng_vector", engVector(-500, -500));
  return text + "</points></TWordsDesc>";
}

class StoneLines : public puzzletest::PuzzleTest {
 protected:
  CStoneLines* OpenStones(const std::vector<engVector>& stones) {
    AddPicture("t_lamp", 10, 10, [](int, int) { return 0xFFFFE080u; });
    AddPicture(
        "t_stone", 20, 20, [](int, int) { return 0xFF707070u; }, engVector(10, 10));
    CStoneLines* game = FromText<CStoneLines>(32, StonesText(stones));
    if (game) Idle(1);
    return game;
  }
  // Takes stone i where it stands, the pointer resting there first.
  void Take(CStoneLines* game, size_t i) {
    const engVector at = kStonesOrigin + game->stones[i].position;
    Move(at);
    Press(at);
  }
  // One frame's pull from the pinned point, the button still held.
  void Pull(CStoneLines* game, const engVector& by) { Move(game->pinned + by); }
  std::set<int> Lit(CStoneLines* game) {
    std::set<int> lit;
    for (int k = 0; k < CStoneLines::kSegments; ++k)
      if (game->segments[static_cast<size_t>(k)].lit) lit.insert(k);
    return lit;
  }
};

// Past an end, |AP| - |BP| grows by twice the overshoot, so 0.05 past it is
// already at the limit; beside the end 0.05 counts.
TEST(StoneLinesSegment, APointWithinATenthOfTheSumOfDistancesIsOnTheSegment) {
  const TStoneSegment segment{engVector(0, 0), engVector(100, 0), false};
  const struct {
    engVector p;
    bool on;
  } kCases[] = {{{50, 0}, true},      {{100.04f, 0}, true}, {{100.05f, 0}, false}, {{100, 0.05f}, true},
                {{100.2f, 0}, false}, {{100, 0.2f}, false}, {{-0.04f, 0}, true},   {{50, 3}, false}};
  for (const auto& c : kCases)
    EXPECT_EQ(CStoneLines::OnSegment(c.p, segment), c.on) << c.p.x << ", " << c.p.y;
}

TEST_F(StoneLines, AStoneWhereThreeSegmentsMeetLightsThemAllAndTheirIndicators) {
  if (!eng) GTEST_SKIP();
  CStoneLines* game = OpenStones({kFigure[13], kFigure[10], engVector(50, 100)});
  ASSERT_NE(game, nullptr) << Log();
  EXPECT_EQ(Lit(game), (std::set<int>{1, 2, 4, 5, 7, 8})) << "P13: 1, 2, 7; P10: 4, 5, 8; the third on 2";
  size_t k = 0;
  for (const TSpriteStates& object : game->Objects())
    if (object.mutex == 0) {
      EXPECT_EQ(object.visible, game->segments[k].lit) << "indicator " << k;
      ++k;
    }
  EXPECT_EQ(k, 9u);
}

TEST_F(StoneLines, ADraggedStoneSlidesAlongItsSegmentStopsOnTheEndAndIsPinned) {
  if (!eng) GTEST_SKIP();
  CStoneLines* game = OpenStones({kFigure[13], engVector(100, 350), kCrossing});
  ASSERT_NE(game, nullptr) << Log();
  Take(game, 1);
  ASSERT_EQ(game->held_stone, 1);
  const struct {
    engVector pull, to;
  } kSteps[] = {
      {{3, 20}, {100, 370}},  // along the segment by the pull's length
      {{0, 30}, {100, 370}},  // a jump of 30 on an axis moves nothing
      {{0, 29}, {100, 399}},  // 29 does
      {{0, 20}, {100, 400}},  // past the end: on the end
  };
  for (const auto& step : kSteps) {
    SCOPED_TRACE(testing::Message() << step.pull.x << ", " << step.pull.y);
    const size_t warps = fake.os.warps.size();
    Pull(game, step.pull);
    EXPECT_NEAR(game->stones[1].position.x, step.to.x, 0.01f);
    EXPECT_NEAR(game->stones[1].position.y, step.to.y, 0.5f);
    ASSERT_EQ(fake.os.warps.size(), warps + 1) << "pinned in every held frame";
    const engVector stone = kStonesOrigin + game->stones[1].position;
    const engVector pin(std::trunc(stone.x + 2.0f), std::trunc(stone.y));
    EXPECT_EQ(game->pinned, pin) << "two points right of the grab";
    EXPECT_EQ(fake.os.warps.back(), std::make_pair(static_cast<int>(pin.x), static_cast<int>(pin.y)));
  }
  EXPECT_GE(Played("slide"), 1);
}

TEST_F(StoneLines, AStoneStopsWhereAnotherIsWithinItsMaskHeight) {
  if (!eng) GTEST_SKIP();
  CStoneLines* game = OpenStones({kFigure[13], engVector(40, 100), kCrossing});
  ASSERT_NE(game, nullptr) << Log();
  Take(game, 1);
  for (int i = 0; i < 6; ++i) Pull(game, engVector(10, 0));
  // The pointer's steps come through the window's transform, a hair under 10.
  EXPECT_GT(game->stones[1].position.x, 75.0f) << "slid";
  EXPECT_LT(game->stones[1].position.x, 80.0f) << "80 is 20 from the stone on P13";
  EXPECT_EQ(game->stones[1].position.y, 100.0f);
}

TEST_F(StoneLines, AllNineLitSolvesOnlyOnceTheStoneIsLetGo) {
  if (!eng) GTEST_SKIP();
  CStoneLines* game = OpenStones({kFigure[13], engVector(100, 350), kCrossing});
  ASSERT_NE(game, nullptr) << Log();
  Take(game, 1);
  for (int i = 0; i < 6; ++i) Pull(game, engVector(0, -10));
  ASSERT_EQ(game->stones[1].position, kFigure[10]);
  EXPECT_EQ(Lit(game).size(), 9u);
  EXPECT_FALSE(game->IsSolved()) << "held";
  Release(game->pinned);
  EXPECT_TRUE(game->IsSolved());
}

TEST_F(StoneLines, TheSolverTakesTheDemoStonesToTheCornersAndTheMiddle) {
  if (!eng) GTEST_SKIP();
  CStoneLines* game = OpenDemo<CStoneLines>(60);
  ASSERT_NE(game, nullptr) << Log();
  solve::StonesSolver solver;
  EXPECT_TRUE(PlaysToTheEnd(solver, game));
}

}  // namespace
