// The gather-column puzzle: choosing (a far piece, the first twice, the wait
// after the load), the swap's glide and exact places, the column test, the
// solved flag only after a swap, and the demo's game (50) played to its end.
#include "puzzles/game_gather_column.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "minigames/puzzle_saves.h"
#include "schema/minigame_states.h"
#include "tests/puzzles/puzzle_fixture.h"
#include "tests/puzzles/solvers/columns_solver.h"

namespace {

class Columns : public puzzletest::PuzzleTest {
 protected:
  // The demo's 3 x 3 gems (row by row: green red blue, red blue green, blue
  // green red), 80 apart, past the wait after the load.
  CGameGatherColumn* OpenColumns() {
    CGameGatherColumn* game = OpenDemo<CGameGatherColumn>(50);
    if (game) Idle(16);
    return game;
  }
  TSpriteStates& Piece(CGameGatherColumn* game, size_t i) { return game->Objects()[i]; }
  void Pick(CGameGatherColumn* game, size_t i) { HoverAndClick(solve::ObjectPoint(*game, Piece(game, i))); }
  // Frames until the swap has ended.
  void Settle(CGameGatherColumn* game) {
    StepUntil([&] { return game->swap_state == CGameGatherColumn::kSelecting; }, 200);
  }
  // Places the pieces as given, in object order.
  void PlaceAll(CGameGatherColumn* game, const std::vector<engVector>& at) {
    TSerializeEngVectorArray record;
    record.eng_vec_array = at;
    ASSERT_TRUE(game->LoadState(WriteMiniGameState(record).c_str()));
  }
};

TEST_F(Columns, AFarPieceBecomesTheOnlyChoiceAndTheFirstPickedTwiceStaysChosenUnlit) {
  if (!eng) GTEST_SKIP();
  CGameGatherColumn* game = OpenDemo<CGameGatherColumn>(50);
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_EQ(game->Objects().size(), 9u);
  EXPECT_EQ(game->desc.coeff_swap, 1000.0f);
  Pick(game, 0);
  EXPECT_EQ(game->picks.first, nullptr) << "input waits 300 ms after the load";
  Idle(16);

  Pick(game, 0);
  ASSERT_EQ(game->picks.first, &Piece(game, 0));
  EXPECT_EQ(Piece(game, 0).spriteIndex, 3);
  Pick(game, 2);  // 160 away, "step" 80
  EXPECT_EQ(game->picks.first, &Piece(game, 2)) << "the far piece is the only choice";
  EXPECT_EQ(game->picks.second, nullptr);
  EXPECT_EQ(Piece(game, 0).spriteIndex, 1);
  EXPECT_EQ(Piece(game, 2).spriteIndex, 3);

  const engVector second = solve::ObjectPoint(*game, Piece(game, 2));
  Step(second, true);
  EXPECT_EQ(game->picks.first, &Piece(game, 2)) << "still the first";
  EXPECT_EQ(game->picks.second, nullptr);
  EXPECT_EQ(Piece(game, 2).spriteIndex, 1) << "shown unchosen";
  EXPECT_EQ(game->swap_state, CGameGatherColumn::kSelecting);
  Step(second, false);
  EXPECT_EQ(Piece(game, 2).spriteIndex, 2) << "under the pointer again";

  const engVector place = Piece(game, 1).position;
  Pick(game, 1);  // 80 away: they swap
  EXPECT_EQ(game->swap_state, CGameGatherColumn::kGliding);
  EXPECT_EQ(Piece(game, 2).need_position, place);
}

TEST_F(Columns, TwoPiecesGlideAtTheSwapSpeedIntoEachOthersExactPlaces) {
  if (!eng) GTEST_SKIP();
  CGameGatherColumn* game = OpenColumns();
  ASSERT_NE(game, nullptr) << Log();
  const engVector a = Piece(game, 0).position, b = Piece(game, 3).position;  // one above the other
  Pick(game, 0);
  Pick(game, 3);
  ASSERT_EQ(game->swap_state, CGameGatherColumn::kGliding);
  const engVector before = Piece(game, 0).position;
  Tick(1.0f / 60);  // a frame of 17 ms
  // "coeff_swap" / 1000 + a sixtieth, in units of 333 a second.
  EXPECT_NEAR((Piece(game, 0).position - before).Length(), (1.0f + 1.0f / 60) * 333.0f * 0.017f, 0.01f);
  Settle(game);
  EXPECT_EQ(Piece(game, 0).position, b);
  EXPECT_EQ(Piece(game, 3).position, a);
  EXPECT_EQ(game->picks.first, nullptr);
  EXPECT_EQ(game->picks.second, nullptr);
  EXPECT_FALSE(game->IsSolved());

  // Without a speed in the description: 100.
  auto* plain = FromText<CGameGatherColumn>(
      61, "<TWordsDesc><Puzzle><field_data/></Puzzle><Sprites_Desc_States><Sprite><States><action>spt_gem_1</action></States>"
          "<mutex>1</mutex></Sprite></Sprites_Desc_States></TWordsDesc>");
  ASSERT_NE(plain, nullptr) << Log();
  EXPECT_EQ(plain->desc.coeff_swap, 100.0f);
  EXPECT_FLOAT_EQ(plain->GlideSpeed(), 0.1f + 1.0f / 60);
}

TEST_F(Columns, EachGroupMustStandInOneExactColumnOrderedLeftToRight) {
  if (!eng) GTEST_SKIP();
  CGameGatherColumn* game = OpenColumns();
  ASSERT_NE(game, nullptr) << Log();
  // The demo's groups in object order: 2 1 3 / 1 3 2 / 3 2 1.
  const auto columnsAt = [](float red, float green, float blue) {
    const int groups[9] = {2, 1, 3, 1, 3, 2, 3, 2, 1};
    std::vector<engVector> at;
    for (int i = 0; i < 9; ++i) {
      const float x = groups[i] == 1 ? red : (groups[i] == 2 ? green : blue);
      at.emplace_back(x, 100.0f + 80.0f * static_cast<float>(i / 3));
    }
    return at;
  };
  struct Case {
    const char* what;
    std::vector<engVector> at;
    bool gathered;
  };
  std::vector<Case> cases = {
      {"in order", columnsAt(112, 192, 272), true},
      {"green left of red", columnsAt(192, 112, 272), false},
      {"equal columns", columnsAt(112, 112, 272), true},
      {"red below 0", columnsAt(-8, 192, 272), false},
      {"red at 0 counts as no column", columnsAt(0, 192, 272), true},
  };
  Case off{"one piece half a unit off", columnsAt(112, 192, 272), false};
  off.at[1].x += 0.5f;
  cases.push_back(off);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlaceAll(game, c.at);
    EXPECT_EQ(game->ColumnsGathered(), c.gathered);
  }
}

TEST_F(Columns, TheSolvedFlagIsSetOnlyAfterASwap) {
  if (!eng) GTEST_SKIP();
  CGameGatherColumn* game = OpenColumns();
  ASSERT_NE(game, nullptr) << Log();
  // Gathered but for two neighbours of one row.
  std::vector<engVector> at;
  const int groups[9] = {2, 1, 3, 1, 3, 2, 3, 2, 1};
  for (int i = 0; i < 9; ++i) at.emplace_back(32.0f + 80.0f * static_cast<float>(groups[i]), 112.0f + 80.0f * (i / 3));
  std::swap(at[0], at[1]);  // green and red of the top row
  PlaceAll(game, at);
  EXPECT_FALSE(game->ColumnsGathered());
  std::swap(at[0], at[1]);
  PlaceAll(game, at);
  Idle(3);
  EXPECT_TRUE(game->ColumnsGathered());
  EXPECT_FALSE(game->IsSolved()) << "a restore does not test the columns";
  Pick(game, 3);  // two reds, one above the other
  Pick(game, 8);
  Settle(game);
  EXPECT_TRUE(game->IsSolved());
  EXPECT_EQ(game->SaveState(), SaveObjectPositions(*game));
}

TEST_F(Columns, TheDemoGameIsGatheredBySwaps) {
  if (!eng) GTEST_SKIP();
  solve::ColumnsSolver solver;
  EXPECT_TRUE(PlaysToTheEnd(solver, OpenDemo<CGameGatherColumn>(50))) << Log();
}

}  // namespace
