// The hexagon game played greedily: on each turn of the player the move
// that takes most pieces (one more for a copy, as the computer counts),
// the first of equals. A lost game is played again from the lose dialog's
// OK; the win dialog's OK ends it.
#pragma once

#include <algorithm>

#include "puzzles/hexagon_puzzle.h"
#include "tests/puzzles/solvers/solver.h"
#include "tests/puzzles/solvers/template_reading.h"

namespace solve {

class HexagonSolver : public Solver {
 public:
  // The player's greedy move; side 0 when the player has none.
  static HexMove GreedyMove(const CHexagonPuzzle& hexagon) {
    HexMove best;
    for (const HexMove& move : hexagon.CollectMoves(CHexagonPuzzle::kPlayer))
      if (best.side == 0 || move.score > best.score) best = move;
    return best;
  }

  bool Next(CBaseGame* game, Hand& hand) override {
    auto* hexagon = dynamic_cast<CHexagonPuzzle*>(game);
    if (!hexagon || hexagon->IsSolved()) return false;
    for (const char* dialog : {"MinigameHexagonWinDialog", "MinigameHexagonLoseDialog"})
      if (CBaseGui* ok = ShownDialogChild(dialog, "button_ok")) {
        hand.Click(ControlMiddle(*ok));
        hand.Frames(2);
        return true;
      }
    const HexMove move = hexagon->phase == HEX_PHASE_PLAYER ? GreedyMove(*hexagon) : HexMove();
    if (move.side == 0) {
      hand.Frames(1);
      return true;
    }
    if (hexagon->selected != move.source) hand.Click(hexagon->CellPoint(move.source));
    hand.Click(hexagon->CellPoint(move.target));
    return true;
  }
};

}  // namespace solve
