// The picture swap played one piece home per exchange: the first slot not
// holding its own piece takes it from wherever it lies.
#pragma once

#include "puzzles/game_puzzle.h"
#include "tests/puzzles/solvers/solver.h"
#include "tests/puzzles/solvers/tile_board_reading.h"

namespace solve {

class SwapSolver : public Solver {
 public:
  bool Next(CBaseGame* game, Hand& hand) override {
    auto* swap = dynamic_cast<CGamePuzzle*>(game);
    if (!swap || swap->IsSolved()) return false;
    if (IsBoardBusy(*swap)) {
      hand.Frames(1);
      return true;
    }
    // A piece left chosen is let go first.
    if (swap->first != -1) {
      hand.Click(SlotMiddle(*swap, swap->first));
      return true;
    }
    const int count = static_cast<int>(swap->cells.size());
    for (int home = 0; home < count; ++home) {
      if (swap->cells[static_cast<size_t>(home)].number == home) continue;
      for (int from = 0; from < count; ++from)
        if (swap->cells[static_cast<size_t>(from)].number == home) {
          hand.Click(SlotMiddle(*swap, from));
          hand.Click(SlotMiddle(*swap, home));
          return true;
        }
    }
    return false;
  }
};

}  // namespace solve
