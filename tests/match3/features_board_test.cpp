// The demo's features board (Match3/features.xml, game 35) started with its
// game's parameters: every flagged cell holds its piece, the counters and
// the bonus are set up, and clearing every problem solves it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/match3/match3_pointer_fixture.h"

namespace {

class FeaturesBoard : public m3test::Match3Pointer {
 protected:
  const std::string& NameAt(int x, int y) {
    static const std::string none = "(none)";
    const CMatch3WorldObject* piece = game->board.GetPieceAt(game->board.IndexOf(x, y));
    if (!piece || piece->pieceKind < 0) return none;
    return game->description.random_objects[static_cast<size_t>(piece->pieceKind)];
  }
};

TEST_F(FeaturesBoard, ItsFlaggedCellsHoldTheirPiecesAndClearingEveryProblemSolvesIt) {
  if (!eng) GTEST_SKIP();
  game = std::make_unique<CMatch3>();
  CurrentGame = game.get();
  TGame record;
  record.path = "Data/Maps/Demo/Match3/features.xml";
  ASSERT_TRUE(game->LoadScene(&record));
  game->params = {"game_accept:solve_all_problems", "finds:m3_red#6|m3_green#6", "click_limit:40",
                  "skip_types:stretch"};
  ASSERT_TRUE(game->Init());
  ASSERT_EQ(game->board.CellCount(), 49);
  EXPECT_EQ(game->goal, 8);
  EXPECT_EQ(game->clickLimit, 40);

  struct {
    int x, y;
    const char* piece;
    int type, layers;
  } cells[] = {
      {1, 1, "m3_ice", M3_CELL_FROZEN, 1},   {5, 1, "m3_stone", M3_CELL_FROZEN_HARD, 1},
      {6, 3, "m3_brick", M3_CELL_WALL, 1},   {0, 5, "m3_acorn", 7, 0},
      {3, 4, "m3_relic", 9, 0},              {2, 5, "m3_sun", M3_CELL_PLAIN, 0},
      {4, 5, "m3_moon", M3_CELL_PLAIN, 0},   {0, 3, "(none)", M3_CELL_DIVIDER, 0},
      {2, 2, nullptr, M3_CELL_COUNTER, 2},   {4, 2, nullptr, M3_CELL_COUNTER, 1},
      {3, 6, nullptr, 8, 1},
  };
  for (const auto& c : cells) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    const int cell = game->board.IndexOf(c.x, c.y);
    if (c.piece) {
      EXPECT_EQ(NameAt(c.x, c.y), c.piece);
    }
    EXPECT_EQ(game->board.cellTypes[static_cast<size_t>(cell)], c.type);
    EXPECT_EQ(game->board.GetLayers(cell), c.layers);
  }
  EXPECT_EQ(game->board.bonusIndices[static_cast<size_t>(game->board.IndexOf(4, 2))], 1);
  // The bonus items wait on the two lower rows.
  EXPECT_EQ(game->board.bonusIndices[static_cast<size_t>(game->board.IndexOf(5, 5))], 2);
  EXPECT_EQ(game->board.bonusIndices[static_cast<size_t>(game->board.IndexOf(5, 6))], 6);
  EXPECT_EQ(game->foundCounters["m3_red"], (std::pair<int, int>{0, 6}));
  EXPECT_EQ(game->foundCounters["m3_green"], (std::pair<int, int>{0, 6}));
  EXPECT_NE(game->playMode, M3_MODE_STRETCH);

  game->TestGoal();
  EXPECT_FALSE(game->IsSolved());
  // Every problem solved: layers gone, the bonus collected, the pieces that
  // must leave gone, both counters full.
  for (int cell = 0; cell < 49; ++cell) game->board.peelCounts[static_cast<size_t>(cell)] = 9;
  for (int cell = 0; cell < 49; ++cell)
    if (game->board.bonusIndices[static_cast<size_t>(cell)] > 0) game->UncoverBonusCell(cell);
  for (auto [x, y] : {std::pair{0, 5}, {3, 4}, {2, 5}, {4, 5}}) game->DestroyPieceAt(game->board.IndexOf(x, y), true);
  for (auto& [name, counter] : game->foundCounters) counter.first = counter.second;
  game->TestGoal();
  EXPECT_TRUE(game->IsSolved());
}

}  // namespace
