// The collect-right puzzle: a click on empty space drops the choice, an
// exchange that brings the last gems home solves before their glide ends, a
// restored game draws each gem where it stands, and the demo's game (55)
// played to its end.
#include "puzzles/collect_right.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schema/minigame_states.h"
#include "tests/puzzles/puzzle_fixture.h"
#include "tests/puzzles/solvers/home_swap_solvers.h"

namespace {

// The demo's gems 1 to 4 (objects 0 to 3) lie on rings 2, 3, 4 and 1.
class Collect : public puzzletest::PuzzleTest {
 protected:
  TSpriteStates& Gem(CCollectRightGame* game, size_t i) { return game->Objects()[i]; }
  engVector At(CCollectRightGame* game, size_t i) { return solve::ObjectPoint(*game, Gem(game, i)); }
  // A saved game with the gems at these places, in object order.
  static std::string Saved(const std::vector<engVector>& at) {
    std::vector<TIntAndEngVector> records;
    for (size_t i = 0; i < at.size(); ++i) records.push_back({static_cast<int>(i), at[i]});
    return WriteMiniGameState(records);
  }
};

TEST_F(Collect, AClickOnEmptySpaceDropsTheChoiceWithoutAnExchange) {
  if (!eng) GTEST_SKIP();
  auto* game = OpenDemo<CCollectRightGame>(55);
  ASSERT_NE(game, nullptr) << Log();
  const std::string before = game->SaveState();
  HoverAndClick(At(game, 0));
  EXPECT_EQ(game->state, CCollectRightGame::kChosen);
  EXPECT_EQ(game->held, &Gem(game, 0));
  EXPECT_EQ(game->pick_point, At(game, 0)) << "the press position";
  HoverAndClick(game->desc.Puzzle.field_data.position + engVector(192, 192));  // between the rings
  EXPECT_EQ(game->state, CCollectRightGame::kIdle);
  EXPECT_EQ(game->held, nullptr);
  EXPECT_EQ(game->SaveState(), before);
  HoverAndClick(At(game, 1));
  HoverAndClick(At(game, 1));  // the chosen gem again
  EXPECT_EQ(game->state, CCollectRightGame::kIdle);
  EXPECT_EQ(game->SaveState(), before);
}

TEST_F(Collect, AnExchangeThatBringsTheLastGemsHomeSolvesWhileTheyStillGlide) {
  if (!eng) GTEST_SKIP();
  auto* game = OpenDemo<CCollectRightGame>(55);
  ASSERT_NE(game, nullptr) << Log();
  // Gems 3 and 4 home, 1 and 2 on each other's rings.
  ASSERT_TRUE(game->LoadState(
      Saved({Gem(game, 1).need_position, Gem(game, 0).need_position, Gem(game, 2).need_position,
             Gem(game, 3).need_position})
          .c_str()));
  Idle(1);
  EXPECT_FALSE(game->IsSolved());
  const engVector first = At(game, 0), second = At(game, 1);
  HoverAndClick(first);
  Step(second, false);
  Step(second, true);
  EXPECT_EQ(game->state, CCollectRightGame::kGliding);
  EXPECT_EQ(Gem(game, 0).position, Gem(game, 0).need_position) << "exchanged at once";
  Step(second, false);
  EXPECT_TRUE(game->IsSolved());
  EXPECT_EQ(game->state, CCollectRightGame::kGliding);
  EXPECT_NE(game->DrawnPoint(Gem(game, 0)), Gem(game, 0).position) << "still drawn on its way";
  ASSERT_TRUE(StepUntil([&] { return game->state == CCollectRightGame::kIdle; }, 100));
  EXPECT_EQ(game->DrawnPoint(Gem(game, 0)), Gem(game, 0).position);
  EXPECT_EQ(game->DrawnPoint(Gem(game, 1)), Gem(game, 1).position);
}

TEST_F(Collect, ARestoredGameDrawsEachGemWhereItStands) {
  if (!eng) GTEST_SKIP();
  auto* game = OpenDemo<CCollectRightGame>(55);
  ASSERT_NE(game, nullptr) << Log();
  HoverAndClick(At(game, 0));
  HoverAndClick(At(game, 2));
  ASSERT_TRUE(StepUntil([&] { return game->state == CCollectRightGame::kIdle; }, 100));
  const std::string saved = game->SaveState();

  auto* again = OpenDemo<CCollectRightGame>(55);
  ASSERT_NE(again, nullptr);
  ASSERT_TRUE(again->LoadState(saved.c_str()));
  EXPECT_EQ(again->SaveState(), saved);
  GameFadeAlpha = 255.0f;
  const std::vector<puzzletest::DrawnQuad> quads = Quads([&] { again->Render(); });
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(again->DrawnPoint(Gem(again, i)), Gem(again, i).position);
    const engVector corner = At(again, i) - engVector(32, 32);
    bool drawn = false;
    for (const puzzletest::DrawnQuad& q : quads) drawn = drawn || (q.left == corner.x && q.top == corner.y);
    EXPECT_TRUE(drawn) << "drawn where it stands";
  }
  EXPECT_FALSE(again->LoadState(Saved({engVector(1, 1)}).c_str())) << "another count";
  EXPECT_EQ(again->SaveState(), saved);
}

TEST_F(Collect, TheDemoGemsAreExchangedHome) {
  if (!eng) GTEST_SKIP();
  solve::CollectSolver solver;
  EXPECT_TRUE(PlaysToTheEnd(solver, OpenDemo<CCollectRightGame>(55))) << Log();
}

}  // namespace
