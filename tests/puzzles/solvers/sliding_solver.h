// The sliding puzzles played by IDA* with the Manhattan distance: the tiles
// (a press on the piece beside the hole slides it) and the fifteen (a
// release on the piece beside the gap moves it). The plan is made from the
// board the game shows and made again whenever the board is not the one the
// last move should have left.
#pragma once

#include <climits>
#include <cstdlib>
#include <vector>

#include "puzzles/game_new_tag.h"
#include "puzzles/tag.h"
#include "tests/puzzles/solvers/solver.h"
#include "tests/puzzles/solvers/tile_board_reading.h"

namespace solve {

// The slots whose pieces slide into the hole, in order, to bring the board
// (the piece of each slot, row by row; the hole is the piece `hole`) home.
// Empty when it is home, or when no plan of at most `limit` slides exists.
inline std::vector<int> PlanSlides(std::vector<int> board, int columns, int rows, int hole, int limit = 80) {
  const int count = columns * rows;
  if (columns <= 0 || rows <= 0 || static_cast<int>(board.size()) != count) return {};
  const auto distance = [columns](int slot, int piece) {
    return std::abs(slot % columns - piece % columns) + std::abs(slot / columns - piece / columns);
  };
  int at = -1, h = 0;
  for (int s = 0; s < count; ++s) {
    if (board[s] == hole)
      at = s;
    else
      h += distance(s, board[s]);
  }
  if (at == -1 || h == 0) return {};
  std::vector<int> path;
  constexpr int kFound = -1;
  // The smallest bound past `bound` met below this node, or kFound.
  const auto search = [&](auto&& self, int g, int bound, int from) -> int {
    if (g + h > bound) return g + h;
    if (h == 0) return kFound;
    int least = INT_MAX;
    const int column = at % columns, row = at / columns;
    const int next[4] = {column > 0 ? at - 1 : -1, column + 1 < columns ? at + 1 : -1,
                         row > 0 ? at - columns : -1, row + 1 < rows ? at + columns : -1};
    for (const int n : next) {
      if (n < 0 || n == from) continue;
      const int piece = board[n];
      const int change = distance(at, piece) - distance(n, piece);
      const int hole_at = at;
      board[hole_at] = piece;
      board[n] = hole;
      at = n;
      h += change;
      path.push_back(n);
      const int t = self(self, g + 1, bound, hole_at);
      if (t == kFound) return kFound;
      path.pop_back();
      h -= change;
      at = hole_at;
      board[n] = piece;
      board[hole_at] = hole;
      if (t < least) least = t;
    }
    return least;
  };
  for (int bound = h; bound <= limit;) {
    const int t = search(search, 0, bound, -1);
    if (t == kFound) return path;
    if (t == INT_MAX) break;
    bound = t;
  }
  return {};
}

// Whether slides can bring the board home: every slide is one exchange of
// two entries and moves the hole by one slot, so the board's parity as a
// permutation must be that of the hole's distance from its home slot.
inline bool IsSolvable(const std::vector<int>& board, int columns, int hole) {
  const int count = static_cast<int>(board.size());
  std::vector<bool> seen(board.size(), false);
  int exchanges = 0, at = -1;
  for (int s = 0; s < count; ++s) {
    if (board[static_cast<size_t>(s)] == hole) at = s;
    int length = 0;
    for (int k = s; !seen[static_cast<size_t>(k)]; k = board[static_cast<size_t>(k)], ++length)
      seen[static_cast<size_t>(k)] = true;
    if (length > 0) exchanges += length - 1;
  }
  if (at < 0 || hole >= count) return false;
  const int distance = std::abs(at % columns - hole % columns) + std::abs(at / columns - hole / columns);
  return exchanges % 2 == distance % 2;
}

// A plan kept between moves: the next slot to move, while the board is the
// one the plan expects.
class SlidePlan {
 public:
  // The slot to move next; -1 when there is none.
  int NextSlot(const std::vector<int>& board, int columns, int rows) {
    if (board != expected_ || next_ >= plan_.size()) {
      plan_ = PlanSlides(board, columns, rows, kHolePiece);
      next_ = 0;
    }
    if (next_ >= plan_.size()) return -1;
    const int slot = plan_[next_++];
    expected_ = board;
    for (int& piece : expected_)
      if (piece == kHolePiece) piece = board[static_cast<size_t>(slot)];
    expected_[static_cast<size_t>(slot)] = kHolePiece;
    return slot;
  }

 private:
  std::vector<int> plan_;
  size_t next_ = 0;
  std::vector<int> expected_;
};

class TilesSolver : public Solver {
 public:
  bool Next(CBaseGame* game, Hand& hand) override {
    auto* tiles = dynamic_cast<CGameNewTag*>(game);
    if (!tiles || tiles->IsSolved()) return false;
    if (IsBoardBusy(*tiles)) {
      hand.Frames(1);
      return true;
    }
    const int slot = plan_.NextSlot(PieceNumbers(*tiles), tiles->columns, tiles->rows);
    if (slot < 0) return false;
    hand.Click(SlotMiddle(*tiles, slot));
    return true;
  }

 private:
  SlidePlan plan_;
};

class FifteenSolver : public Solver {
 public:
  bool Next(CBaseGame* game, Hand& hand) override {
    auto* tag = dynamic_cast<CTag*>(game);
    if (!tag || tag->IsSolved()) return false;
    const TMiniGameField& field = tag->puzzle.field_data;
    const int side = PuzzleGridSide(field);
    std::vector<int> board(static_cast<size_t>(side * side), -1);
    for (const auto& [key, cell] : tag->cells)
      board[static_cast<size_t>(key.first + side * key.second)] = cell.piece;
    // The last move's flights, or the solve the next frame sees: every
    // piece in the slot of its number.
    bool home = true;
    for (size_t slot = 0; slot < board.size(); ++slot) home = home && board[slot] == static_cast<int>(slot);
    if (!tag->flights.empty() || home) {
      hand.Frames(1);
      return true;
    }
    const int slot = plan_.NextSlot(board, side, side);
    if (slot < 0) return false;
    const float w = static_cast<float>(field.width) / side, h = static_cast<float>(field.height) / side;
    hand.Click(field.position + engVector((slot % side + 0.5f) * w, (slot / side + 0.5f) * h));
    return true;
  }

 private:
  SlidePlan plan_;
};

}  // namespace solve
