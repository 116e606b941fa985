// The classic match-three board with a goal of problems (layers to peel,
// bonus cells to clear, pieces that must leave, counters to fill) played
// with a solve::Hand: once the board rests, a shown bonus is collected by a
// click on its cell; else, of the neighbour swaps that make a run, the one
// whose runs serve the goal most, by a click on each piece. Pieces that
// must leave are never swapped: they go down their own column.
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

// What a run over these cells would do for the goal of the game; higher
// is better, 0 for nothing but the run itself.
inline int GoalServedByRun(const CMatch3& game, const std::vector<int>& run) {
  const CMatch3Board& board = game.board;
  int score = 0;
  for (int cell : run) {
    const size_t at = static_cast<size_t>(cell);
    const int x = cell % board.width, y = cell / board.width;
    if (GoalLayer(board, cell)) score += 80;
    // A frozen piece peels once every cell round it has been hit more
    // often than it: a hit on a neighbour that lags counts.
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int frozen = board.IndexOf(x + dx, y + dy);
        if ((dx == 0 && dy == 0) || frozen < 0 || !GoalLayer(board, frozen)) continue;
        const int type = board.GetCellType(frozen);
        if ((type == M3_CELL_FROZEN || type == M3_CELL_FROZEN_HARD) &&
            board.peelCounts[at] <= board.peelCounts[static_cast<size_t>(frozen)])
          score += 80;
      }
    if (board.bonusIndices[at] > 0 && board.bonusStates[at] == 0)
      score += board.GetLayers(cell) > 0 ? 40 : 100;
    // A piece that must leave stands above: it comes down.
    for (int above = y - 1; above >= 0; --above) {
      const CMatch3WorldObject* piece = board.GetPieceAt(board.IndexOf(x, above));
      if (piece && piece->desc && (piece->desc->fallen_down || piece->desc->artefact)) score += 150;
    }
    // A piece the counters still ask for.
    if (const CMatch3WorldObject* piece = board.GetPieceAt(cell); piece && piece->desc) {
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

// The swap of two movable neighbours whose run serves the goal most (ties:
// the longest run, then the lowest); a swap that brings two pieces that go
// when they touch together comes first. False when no swap is worth a move.
inline bool FindGoalSwap(const CMatch3& game, int* a, int* b) {
  const CMatch3Board& board = game.board;
  const auto movable = [&](int cell) {
    const int type = board.GetCellType(cell);
    const CMatch3WorldObject* piece = board.GetPieceAt(cell);
    // A piece that must leave goes down its own column: it is never swapped.
    if (piece && piece->desc && (piece->desc->fallen_down || piece->desc->artefact)) return false;
    return piece && !board.IsFallSource(cell) && !board.IsPieceFalling(piece) && type != M3_CELL_FROZEN &&
           type != M3_CELL_FROZEN_HARD && type != M3_CELL_WALL && type != M3_CELL_DIVIDER && type > 0;
  };
  int best = -1;
  for (int from = 0; from < board.CellCount(); ++from)
    for (const int to : {from + 1, from + board.width}) {
      if (to >= board.CellCount() || (to == from + 1 && to % board.width == 0)) continue;
      if (!movable(from) || !movable(to)) continue;
      const std::vector<int> run = RunCellsAfterSwap(board, from, to);
      // With a move limit a swap without a run stays: it still brings a
      // pair together.
      const bool joins = game.clickLimit > 0 && SwapJoinsPair(board, from, to);
      if (run.empty() && !joins) continue;
      int score = GoalServedByRun(game, run) * 100 + static_cast<int>(run.size()) * 10 + from / board.width;
      if (joins) score += 1000000;
      if (score > best) {
        best = score;
        *a = from;
        *b = to;
      }
    }
  return best >= 0;
}

class FeaturesBoardSolver : public Solver {
 public:
  bool Next(CBaseGame* base, Hand& hand) override {
    auto* game = dynamic_cast<CMatch3*>(base);
    if (!game || game->IsSolved() || ++steps_ > 6000) return false;
    if (!Resting(*game)) {
      hand.Frames(1);
      return true;
    }
    // Out of moves: the game's own end takes over.
    if (game->clickLimit > 0 && game->currentClicks >= game->clickLimit) return false;
    engVector at;
    for (int cell = 0; cell < game->board.CellCount(); ++cell)
      if (game->board.IsBonusCellActive(cell) && game->board.GetCellCentre(cell, &at)) {
        hand.Click(at);
        hand.Frames(20);
        return true;
      }
    int a = -1, b = -1;
    if (!FindGoalSwap(*game, &a, &b)) {
      hand.Frames(1);
      return true;
    }
    ClickSwap(game->board, a, b, hand);
    return true;
  }

 private:
  static bool Resting(const CMatch3& game) {
    if (game.phase != M3_PHASE_PLAY || game.inputState != 0 || game.cascadeState != 0 || game.piecesMoving ||
        !game.acceptedAnims.empty() || game.shuffleRunning)
      return false;
    for (int cell = 0; cell < game.board.CellCount(); ++cell)
      if (const CMatch3WorldObject* piece = game.board.GetPieceAt(cell); piece && piece->accepted)
        return false;
    return !const_cast<CMatch3&>(game).FindMatches();
  }

  int steps_ = 0;
};

}  // namespace solve
