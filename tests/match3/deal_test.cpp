// New boards as they are dealt, over many seeds and every difficulty: the
// level's board, the features board and the small board hold a piece on
// every cell they fill, no run of their length at once, and a swap that
// makes one; so do boards of two kinds, where the fill used to leave cells
// empty for want of a kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/match3/mini_fixture.h"

namespace deal_test {

using m3test::BoardText;

// What a test reads of a dealt board: per cell its kind (-1: no piece),
// whether a piece belongs there, and whether its piece may take part in a
// swap.
struct Dealt {
  int width = 0, height = 0;
  std::vector<int> kinds;
  std::vector<char> fills, plain;
  int At(int x, int y) const {
    return x < 0 || y < 0 || x >= width || y >= height ? -1 : kinds[static_cast<size_t>(x + y * width)];
  }
};

Dealt Read(const CMatch3Board& board) {
  Dealt d;
  d.width = board.width;
  d.height = board.height;
  for (int cell = 0; cell < board.CellCount(); ++cell) {
    const CMatch3WorldObject* piece = board.GetPieceAt(cell);
    const int raw = board.cellTypes[static_cast<size_t>(cell)], type = board.GetCellType(cell);
    d.kinds.push_back(piece ? piece->pieceKind : -1);
    d.fills.push_back(raw > 0 && raw != M3_CELL_DIVIDER && (board.fill.empty() || board.fill[static_cast<size_t>(cell)]));
    d.plain.push_back(piece && (type == M3_CELL_PLAIN || type == M3_CELL_COUNTER) && piece->desc &&
                      !piece->desc->artefact && !piece->desc->fallen_down && piece->desc->mutex == 0);
  }
  return d;
}

// The longest line of one kind through (x, y) with the kind k there.
int RunAt(const Dealt& d, int x, int y, int k) {
  int best = 0;
  for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
    int run = 1;
    for (int s = 1; d.At(x + s * dx, y + s * dy) == k; ++s) ++run;
    for (int s = 1; d.At(x - s * dx, y - s * dy) == k; ++s) ++run;
    best = std::max(best, run);
  }
  return best;
}

std::string Problem(const Dealt& d, int m) {
  for (int cell = 0; cell < d.width * d.height; ++cell)
    if (d.fills[static_cast<size_t>(cell)] && d.kinds[static_cast<size_t>(cell)] < 0)
      return "cell " + std::to_string(cell) + " is empty";
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < d.width; ++x)
      if (d.At(x, y) >= 0 && RunAt(d, x, y, d.At(x, y)) >= m)
        return "a run of " + std::to_string(m) + " through (" + std::to_string(x) + ", " + std::to_string(y) + ")";
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < d.width; ++x)
      for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
        const int a = x + y * d.width, nx = x + dx, ny = y + dy;
        if (nx >= d.width || ny >= d.height) continue;
        const int b = nx + ny * d.width;
        if (!d.plain[static_cast<size_t>(a)] || !d.plain[static_cast<size_t>(b)] || d.At(x, y) == d.At(nx, ny))
          continue;
        Dealt swapped = d;
        std::swap(swapped.kinds[static_cast<size_t>(a)], swapped.kinds[static_cast<size_t>(b)]);
        if (RunAt(swapped, x, y, swapped.At(x, y)) >= m || RunAt(swapped, nx, ny, swapped.At(nx, ny)) >= m)
          return {};
      }
  return "no swap makes a run of " + std::to_string(m);
}

std::string Rows(const Dealt& d) {
  std::string rows;
  for (int y = 0; y < d.height; ++y) {
    for (int x = 0; x < d.width; ++x) rows += d.At(x, y) < 0 ? '.' : static_cast<char>('0' + d.At(x, y));
    rows += '\n';
  }
  return rows;
}

class Match3Deals : public m3test::Match3Mini {
 protected:
  // The level game's board of the description (a path or a text), dealt.
  Dealt DealLevelBoard(const std::string& description) {
    gWorldObjectRegistry.DeleteAllObjects();
    game = std::make_unique<CMatch3>();
    CurrentGame = game.get();
    EXPECT_TRUE(game->LoadDescription(description.c_str()));
    game->FillBoard();
    return Read(game->board);
  }
  Dealt DealSmallBoard(const std::string& description) {
    gWorldObjectRegistry.DeleteAllObjects();
    mini = std::make_unique<CMatch3Mini>();
    EXPECT_TRUE(mini->LoadDescription(description.c_str()));
    mini->BuildBoard();
    return Read(mini->board);
  }
};

TEST_F(Match3Deals, EveryNewBoardIsFullWithoutARunAndHoldsAMoveOnEveryDifficulty) {
  if (!eng) GTEST_SKIP();
  BoardText twoKinds{std::vector<std::string>(6, "......")};
  twoKinds.kinds = 2;
  const std::string twoKindsText = m3test::DescriptionText(twoKinds);
  struct Board {
    const char* name;
    std::string description;
    bool small;
  } boards[] = {
      {"the level's board", "Data/Maps/Demo/Match3/board.xml", false},
      {"the features board", "Data/Maps/Demo/Match3/features.xml", false},
      {"a level board of two kinds", twoKindsText, false},
      {"the small board", "Data/Maps/Demo/Match3/mini.xml", true},
      {"a small board of two kinds", twoKindsText, true},
  };
  for (const Board& board : boards)
    for (int difficulty : {0, 1, 2, 3}) {
      SetDifficulty(difficulty);
      // The level's board asks 3 to 6; the small one's stops at 5.
      const int m = 3 + (board.small ? std::min(difficulty, 2) : difficulty);
      for (unsigned seed = 1; seed <= 200; ++seed) {
        eng->Random_Seed(static_cast<int>(seed));
        const Dealt dealt = board.small ? DealSmallBoard(board.description) : DealLevelBoard(board.description);
        const std::string problem = Problem(dealt, m);
        ASSERT_EQ(problem, "") << board.name << ", difficulty " << difficulty << ", seed " << seed << "\n"
                               << Rows(dealt);
      }
    }
}

}  // namespace deal_test
