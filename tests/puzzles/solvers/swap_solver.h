// The picture swap played one piece home per exchange: the first slot not
// holding its own piece takes it from wherever it lies.
#pragma once

#include "minigames/template_puzzle_input.h"
#include "puzzles/game_puzzle.h"
#include "tests/puzzles/solvers/solver.h"

namespace solve {

class SwapSolver : public Solver {
 public:
  bool Next(CBaseGame* game, Hand& hand) override {
    auto* swap = dynamic_cast<CGamePuzzle*>(game);
    if (!swap || swap->IsSolved()) return false;
    if (swap->move_state != CTileBoardGame::kIdle ||
        puzzle_input::Waiting(swap->loaded_at, CTileBoardGame::kInputDelayMs)) {
      hand.Frames(1);
      return true;
    }
    const auto centre = [swap](int slot) {
      return swap->cells[static_cast<size_t>(slot)].position +
             engVector(swap->cell_width / 2.0f, swap->cell_height / 2.0f);
    };
    // A piece left chosen is let go first.
    if (swap->first != -1) {
      hand.Click(centre(swap->first));
      return true;
    }
    const int count = static_cast<int>(swap->cells.size());
    for (int home = 0; home < count; ++home) {
      if (swap->cells[static_cast<size_t>(home)].number == home) continue;
      for (int from = 0; from < count; ++from)
        if (swap->cells[static_cast<size_t>(from)].number == home) {
          hand.Click(centre(from));
          hand.Click(centre(home));
          return true;
        }
    }
    return false;
  }
};

}  // namespace solve
