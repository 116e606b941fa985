// The fifteen: the demo's field (game 40) laid out by legal moves, the
// clicks around the gap with their sounds, and the field brought home by the
// solver.
#include "puzzles/tag.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "puzzles/tile_grid.h"
#include "tests/puzzles/puzzle_fixture.h"
#include "tests/puzzles/solvers/sliding_solver.h"

namespace {

// Checks the fifteen by reading its cells as one list of 16 piece numbers, row by row, where a
// field is home when each number equals its index. Piece 15 is the gap. Layouts come either from
// the game's own shuffle under a chosen seed or from a list laid into the cells, and clicks go to
// the middle of a cell.
constexpr int kSide = 4;

// The piece of each cell, row by row.
std::vector<int> Pieces(const CTag* game) {
  std::vector<int> pieces(kSide * kSide, -1);
  // The key is column, then row: the cell (2, 3) goes to index 2 + 4 * 3 = 14.
  for (const auto& [key, cell] : game->cells)
    pieces[static_cast<size_t>(key.first + kSide * key.second)] = cell.piece;
  return pieces;
}

class Fifteen : public puzzletest::PuzzleTest {
 protected:
  CTag* OpenFifteen() { return OpenDemo<CTag>(40); }
  // Lays the pieces (row by row) into the cells, each with its pictures.
  static void Arrange(CTag* game, const std::vector<int>& pieces) {
    // All cells are moved out before any is filled, so no piece is overwritten while it is still
    // needed. The list must name every piece once.
    std::map<int, TFieldCell> byPiece;
    for (auto& [key, cell] : game->cells) byPiece[cell.piece] = std::move(cell);
    for (int s = 0; s < kSide * kSide; ++s)
      game->cells[{s % kSide, s / kSide}] = std::move(byPiece[pieces[static_cast<size_t>(s)]]);
  }
  engVector Middle(const CTag* game, int column, int row) {
    const TMiniGameField& field = game->puzzle.field_data;
    return field.position +
           engVector((column + 0.5f) * field.width / kSide, (row + 0.5f) * field.height / kSide);
  }
};

TEST_F(Fifteen, TheFieldIsLaidOutByLegalMovesNeverSolved) {
  if (!eng) GTEST_SKIP();
  CTag* game = OpenFifteen();
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_EQ(game->cells.size(), 16u) << Log();
  for (int seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(seed);
    if (seed > 1) {
      // Seed 1 checks the field as it was opened; the later passes reseed and build it anew in the
      // same game.
      eng->Random_Seed(seed);
      game->BuildField();
    }
    const std::vector<int> pieces = Pieces(game);
    std::vector<int> seen(16, 0);
    for (const int piece : pieces) ++seen[static_cast<size_t>(piece)];
    ASSERT_EQ(seen, std::vector<int>(16, 1));
    EXPECT_FALSE(game->AllPiecesHome());
    // Half of all arrangements cannot be reached by sliding, so a complete set of pieces alone
    // does not prove that the field can be solved.
    EXPECT_TRUE(solve::IsSolvable(pieces, kSide, kHolePiece));
  }
}

TEST_F(Fifteen, OnlyAPieceBesideTheGapMovesAndEveryClickIsHeard) {
  if (!eng) GTEST_SKIP();
  CTag* game = OpenFifteen();
  ASSERT_NE(game, nullptr) << Log();
  // Home but for the gap and piece 14, which have changed places.
  std::vector<int> pieces = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 14};
  Arrange(game, pieces);
  struct Case {
    const char* what;
    int column, row;
    int sounds;
    bool moves;
  };
  // The gap is at column 2, row 3. The three refused clicks come first, because the last one moves
  // a piece and brings the field home.
  const Case cases[] = {
      {"two away in the row", 0, 3, 1, false},
      {"diagonal", 1, 2, 1, false},
      {"the gap itself", 2, 3, 1, false},
      {"beside the gap", 3, 3, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = Played("mini_games_operations");
    HoverAndClick(Middle(game, c.column, c.row));
    // Only the difference counts, as the sounds add up over the cases: one for a refused click,
    // two when a piece moves.
    EXPECT_EQ(Played("mini_games_operations") - before, c.sounds);
    if (c.moves) std::swap(pieces[14], pieces[15]);
    EXPECT_EQ(Pieces(game), pieces);
  }
  Idle(2);
  EXPECT_TRUE(game->IsSolved());
}

TEST_F(Fifteen, TheSolverMovesTheDemoFieldHomeAndTheWindowHearsOfIt) {
  if (!eng) GTEST_SKIP();
  // The seed is set before opening because the field is shuffled then, which gives the solver the
  // same layout on every run.
  eng->Random_Seed(40);
  CTag* game = OpenFifteen();
  ASSERT_NE(game, nullptr) << Log();
  solve::FifteenSolver solver;
  EXPECT_TRUE(PlaysToTheEnd(solver, game));
  EXPECT_TRUE(game->AllPiecesHome());
}

}  // namespace
