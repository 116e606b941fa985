// The swap-neighbours puzzle played by adjacent swaps: the first slot not
// holding its pair's kind draws the nearest object of that kind one slot
// nearer.
#pragma once

#include <vector>

#include "minigames/template_puzzle_input.h"
#include "puzzles/game_swap_object.h"
#include "tests/puzzles/solvers/solver.h"
#include "tests/puzzles/solvers/template_reading.h"

namespace solve {

class NeighboursSolver : public Solver {
 public:
  using Game = CGameSwapObject;

  bool Next(CBaseGame* game, Hand& hand) override {
    auto* row = dynamic_cast<Game*>(game);
    if (!row || row->IsSolved()) return false;
    if (row->state != Game::kPicking || puzzle_input::Waiting(row->loaded_at, Game::kInputDelayMs)) {
      hand.Frames(1);
      return true;
    }
    // A pick left over is let go first: picked twice, it clears.
    if (row->picks.first) {
      hand.Click(ObjectPoint(*row, *row->picks.first));
      return true;
    }
    std::vector<TSpriteStates>& slots = row->Objects();
    for (size_t i = 0; i < slots.size(); ++i) {
      const int kind = static_cast<int>(i / 2) + 1;
      if (slots[i].mutex == kind) continue;
      for (size_t j = i + 1; j < slots.size(); ++j)
        if (slots[j].mutex == kind) {
          hand.Click(ObjectPoint(*row, slots[j - 1]));
          hand.Click(ObjectPoint(*row, slots[j]));
          return true;
        }
      return false;
    }
    return false;
  }
};

}  // namespace solve
