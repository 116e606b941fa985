// The levers: for each lever, the number of pulls that brings every lamp it
// moves to its last picture is searched for; the first lever that still
// needs a pull is pulled.
#pragma once

#include "minigames/template_puzzle_input.h"
#include "puzzles/game_levers.h"
#include "tests/puzzles/solvers/solver.h"
#include "tests/puzzles/solvers/template_reading.h"

namespace solve {

class LeversSolver : public Solver {
 public:
  // The pulls of the lever that put its elements at their last pictures:
  // 0 when they are there, -1 when no number of pulls does.
  static int PullsNeeded(CGameLevers& levers, const TSpriteStates& lever) {
    constexpr int kMostPulls = 64;
    for (int pulls = 0; pulls < kMostPulls; ++pulls) {
      bool all = true;
      for (const TSpriteStates& object : levers.Objects()) {
        if (!CGameLevers::IsElement(object) || object.sequence != lever.mutex || &object == &lever) continue;
        const int count = static_cast<int>(object.statesImages.size());
        if (count == 0 || (object.spriteIndex + pulls) % count != count - 1) all = false;
      }
      if (all) return pulls;
    }
    return -1;
  }

  bool Next(CBaseGame* game, Hand& hand) override {
    auto* levers = dynamic_cast<CGameLevers*>(game);
    if (!levers || levers->IsSolved()) return false;
    if (levers->phase != LEVER_WAITING || puzzle_input::Waiting(levers->input_start, CGameLevers::kInputDelayMs)) {
      hand.Frames(1);
      return true;
    }
    for (TSpriteStates& object : levers->Objects())
      if (CGameLevers::IsLever(object) && PullsNeeded(*levers, object) > 0) {
        hand.Click(ObjectMiddle(*levers, object));
        return true;
      }
    return false;
  }
};

}  // namespace solve
