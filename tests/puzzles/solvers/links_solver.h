// The link-points puzzle played by predecessors: the point whose first
// neighbour is the current point, in the chain being played, is clicked
// next.
#pragma once

#include <vector>

#include "minigames/template_puzzle_input.h"
#include "puzzles/link_point.h"
#include "tests/puzzles/solvers/solver.h"
#include "tests/puzzles/solvers/template_reading.h"

namespace solve {

class LinksSolver : public Solver {
 public:
  bool Next(CBaseGame* game, Hand& hand) override {
    auto* links = dynamic_cast<CLinkPointGame*>(game);
    if (!links || links->IsSolved()) return false;
    if (links->state == CLinkPointGame::kFinished ||
        puzzle_input::Waiting(links->loaded_at, CLinkPointGame::kInputDelayMs)) {
      hand.Frames(1);
      return true;
    }
    if (!links->chain_head || !links->current_point) return false;
    const int current = SlotOf(*links, links->current_point);
    for (TSpriteStates& p : links->Objects()) {
      const std::vector<int>& from = CLinkPointGame::NeighborList(p);
      if (&p != links->current_point && p.mutex == links->chain_head->mutex && !from.empty() && from[0] == current) {
        hand.Click(ObjectPoint(*links, p));
        return true;
      }
    }
    return false;
  }
};

}  // namespace solve
