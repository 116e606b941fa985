// The classic match-three board with a goal of problems (layers to peel,
// bonus cells to clear, pieces that must leave, counters to fill) played
// with a solve::Hand: once the board rests, of the neighbour swaps that make
// a run, the one whose runs serve the goal most, by a click on each piece,
// or a swap without a run that sets up a far better one for the next move.
// Pieces that must leave are never swapped: they go down their own column.
// What the board does not show is not read: how often each cell has been
// hit is counted from the pieces seen going there and the layers seen
// peeled off it, and the bonus cells, which the level's board does not
// draw, are looked for by runs over cells where no piece has been seen
// going yet.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "match3/match3.h"
#include "tests/match3/solvers/small_board_solver.h"
#include "tests/puzzles/solvers/solver.h"

namespace solve {

// A layer the goal asks to peel: a counter cell's, or a frozen piece's
// (walls and the collecting cells never count).
inline bool GoalLayer(const CMatch3Board& board, int cell) {
  const int raw = board.cellTypes[static_cast<size_t>(cell)];
  if (board.GetLayers(cell) <= 0 || raw == M3_CELL_WALL || raw >= 7) return false;
  const int type = board.GetCellType(cell);
  return raw == M3_CELL_COUNTER || type == M3_CELL_FROZEN || type == M3_CELL_FROZEN_HARD;
}

// The board as it stands after neighbour swaps that made no run (with a
// move limit such a swap stays): the piece each cell then holds; and the
// hits the player has seen on each cell so far (the board does not show
// how often a cell was hit).
struct PlannedBoard {
  const CMatch3Board& board;
  std::vector<std::pair<int, int>> swaps;  // in the order made
  const std::vector<int>* hits = nullptr;
  int Hits(int cell) const {
    return hits && static_cast<size_t>(cell) < hits->size() ? (*hits)[static_cast<size_t>(cell)] : 0;
  }
  const CMatch3WorldObject* PieceAt(int cell) const {
    for (auto swap = swaps.rbegin(); swap != swaps.rend(); ++swap)
      cell = cell == swap->first ? swap->second : cell == swap->second ? swap->first : cell;
    return board.GetPieceAt(cell);
  }
};

// Whether a problem the board shows is left: a layer to peel, a piece that
// must leave, a counter not full.
inline bool ShownProblemsLeft(const CMatch3& game) {
  const CMatch3Board& board = game.board;
  for (int cell = 0; cell < board.CellCount(); ++cell) {
    if (GoalLayer(board, cell)) return true;
    const CMatch3WorldObject* piece = board.GetPieceAt(cell);
    if (piece && piece->desc && (piece->desc->fallen_down || piece->desc->artefact)) return true;
  }
  for (const auto& [name, counter] : game.foundCounters)
    if (counter.first < counter.second) return true;
  return false;
}

// What a run over these cells would do for the goal of the game; higher
// is better, 0 for nothing but the run itself.
inline int GoalServedByRun(const CMatch3& game, const std::vector<int>& run, const PlannedBoard& planned) {
  const CMatch3Board& board = game.board;
  // Bonus cells are looked for where nothing has gone yet; once nothing
  // shown is left to do, they are all that can be left.
  const int unseen = ShownProblemsLeft(game) ? 20 : 100;
  int score = 0;
  for (int cell : run) {
    const int x = cell % board.width, y = cell / board.width;
    if (GoalLayer(board, cell)) score += 80;
    // A frozen piece peels once every cell round it has been hit more
    // often than it: a hit on a neighbour that lags (by the hits seen)
    // counts.
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int frozen = board.IndexOf(x + dx, y + dy);
        if ((dx == 0 && dy == 0) || frozen < 0 || !GoalLayer(board, frozen)) continue;
        const int type = board.GetCellType(frozen);
        if ((type == M3_CELL_FROZEN || type == M3_CELL_FROZEN_HARD) &&
            planned.Hits(cell) <= planned.Hits(frozen))
          score += 80;
      }
    if (planned.Hits(cell) == 0 && board.GetLayers(cell) <= 0) score += unseen;
    // A piece that must leave stands above: it comes down.
    for (int above = y - 1; above >= 0; --above) {
      const CMatch3WorldObject* piece = planned.PieceAt(board.IndexOf(x, above));
      if (piece && piece->desc && (piece->desc->fallen_down || piece->desc->artefact)) score += 150;
    }
    // A piece the counters still ask for.
    if (const CMatch3WorldObject* piece = planned.PieceAt(cell); piece && piece->desc) {
      auto counter = game.foundCounters.find(piece->desc->type);
      if (counter != game.foundCounters.end() && counter->second.first < counter->second.second) score += 5;
    }
  }
  return score;
}

// Two pieces that go when they touch are brought together by the swap.
inline bool SwapJoinsPair(const CMatch3Board& board, int from, int to) {
  for (auto [mover, place] : {std::pair{from, to}, {to, from}}) {
    const CMatch3WorldObject* piece = board.GetPieceAt(mover);
    if (!piece || !piece->desc || piece->desc->mutex == 0) continue;
    const int x = place % board.width, y = place / board.width;
    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      const int other = board.IndexOf(x + dx, y + dy);
      const CMatch3WorldObject* next = other == mover ? nullptr : board.GetPieceAt(other);
      if (next && next != piece && next->desc && next->desc->mutex == piece->desc->mutex) return true;
    }
  }
  return false;
}

// A swap of two movable neighbours and what its runs do for the goal.
struct GoalSwap {
  int a = -1, b = -1;
  int goal = 0;    // GoalServedByRun of its runs
  int score = -1;  // the goal first, then the longest run, then the lowest; -1 for no swap
};

// Calls `each(from, to)` for every pair of neighbours whose pieces may be
// swapped on the planned board.
template <class Each>
void ForEachMovableSwap(const PlannedBoard& planned, Each each) {
  const CMatch3Board& board = planned.board;
  const auto movable = [&](int cell) {
    const int type = board.GetCellType(cell);
    const CMatch3WorldObject* piece = planned.PieceAt(cell);
    // A piece that must leave goes down its own column: it is never swapped.
    if (piece && piece->desc && (piece->desc->fallen_down || piece->desc->artefact)) return false;
    return piece && !board.IsFallSource(cell) && !board.IsPieceFalling(piece) && type != M3_CELL_FROZEN &&
           type != M3_CELL_FROZEN_HARD && type != M3_CELL_WALL && type != M3_CELL_DIVIDER && type > 0;
  };
  for (int from = 0; from < board.CellCount(); ++from)
    for (const int to : {from + 1, from + board.width}) {
      if (to >= board.CellCount() || (to == from + 1 && to % board.width == 0)) continue;
      if (movable(from) && movable(to)) each(from, to);
    }
}

// The swap that makes a run on the planned board and serves the goal most.
inline GoalSwap BestRunSwap(const CMatch3& game, const PlannedBoard& planned) {
  GoalSwap best;
  ForEachMovableSwap(planned, [&](int from, int to) {
    const std::vector<int> run =
        RunCellsAfterSwapOn(game.board, from, to, [&planned](int cell) { return planned.PieceAt(cell); });
    if (run.empty()) return;
    const int goal = GoalServedByRun(game, run, planned);
    const int score = goal * 100 + static_cast<int>(run.size()) * 10 + from / game.board.width;
    if (score > best.score) best = {from, to, goal, score};
  });
  return best;
}

// The next swap: one that brings two pieces that go when they touch
// together comes first; else the run that serves the goal most, unless,
// with two moves left at least, a swap without a run (it stays) sets up a
// run that serves it far more, or there is no run to make: that set-up is
// made first. False when no swap is worth a move.
inline bool FindGoalSwap(const CMatch3& game, const std::vector<int>& hits, int* a, int* b) {
  const CMatch3Board& board = game.board;
  const PlannedBoard now{board, {}, &hits};
  const bool limited = game.clickLimit > 0;
  bool joined = false;
  if (limited)
    ForEachMovableSwap(now, [&](int from, int to) {
      if (joined || !SwapJoinsPair(board, from, to)) return;
      joined = true;
      *a = from;
      *b = to;
    });
  if (joined) return true;
  const GoalSwap direct = BestRunSwap(game, now);
  GoalSwap setUp;
  int setUpFollow = -1;
  if (limited && game.currentClicks + 2 <= game.clickLimit)
    ForEachMovableSwap(now, [&](int from, int to) {
      if (!RunCellsAfterSwap(board, from, to).empty()) return;
      const GoalSwap follow = BestRunSwap(game, PlannedBoard{board, {{from, to}}, &hits});
      // Without a run on the board any set-up will do.
      const bool worth = direct.score < 0 || follow.goal > 2 * direct.goal + 40;
      if (worth && follow.score > setUpFollow) {
        setUpFollow = follow.score;
        setUp = {from, to, follow.goal, follow.score};
      }
    });
  const GoalSwap& chosen = setUp.score >= 0 ? setUp : direct;
  if (chosen.score < 0) return false;
  *a = chosen.a;
  *b = chosen.b;
  return true;
}

class FeaturesBoardSolver : public Solver {
 public:
  bool Next(CBaseGame* base, Hand& hand) override {
    auto* game = dynamic_cast<CMatch3*>(base);
    if (!game || game->IsSolved() || ++steps_ > 6000) return false;
    SeeHits(game->board);
    if (!rest_.Rests(Idle(*game), hand)) return true;
    // Out of moves: the game's own end takes over.
    if (game->clickLimit > 0 && game->currentClicks >= game->clickLimit) return false;
    int a = -1, b = -1;
    if (!FindGoalSwap(*game, hits_, &a, &b)) {
      hand.Frames(1);
      return true;
    }
    ClickSwap(game->board, a, b, hand, 2);  // then watched frame by frame
    rest_.Moved();
    return true;
  }

 private:
  // The board takes a swap. A cleared piece may stay in its cell meanwhile
  // (one under a frozen piece has nothing to fall in its place): the board
  // takes swaps all the same, so it is not waited for.
  static bool Idle(const CMatch3& game) {
    return game.phase == M3_PHASE_PLAY && game.inputState == 0 && game.cascadeState == 0 && !game.piecesMoving &&
           game.acceptedAnims.empty() && !game.shuffleRunning;
  }

  // A piece seen going (its accepted look), or a layer seen peeled off its
  // cell, is a hit on the cell.
  void SeeHits(const CMatch3Board& board) {
    const size_t cells = static_cast<size_t>(board.CellCount());
    hits_.resize(cells);
    if (layers_.size() != cells) {
      layers_.resize(cells);
      for (size_t cell = 0; cell < cells; ++cell) layers_[cell] = board.GetLayers(static_cast<int>(cell));
    }
    std::set<std::pair<int, const CMatch3WorldObject*>> going;
    for (int cell = 0; cell < board.CellCount(); ++cell) {
      const size_t at = static_cast<size_t>(cell);
      const int layers = board.GetLayers(cell);
      if (layers < layers_[at]) hits_[at] += layers_[at] - layers;
      layers_[at] = layers;
      const CMatch3WorldObject* piece = board.GetPieceAt(cell);
      if (!piece || piece->cellState != CELL_ACCEPTED) continue;
      going.insert({cell, piece});
      if (!going_.count({cell, piece})) ++hits_[at];
    }
    going_ = std::move(going);
  }

  RestWatch rest_;
  std::set<std::pair<int, const CMatch3WorldObject*>> going_;
  std::vector<int> layers_;  // the layers each cell showed
  std::vector<int> hits_;    // the hits seen on each cell
  int steps_ = 0;
};

}  // namespace solve
