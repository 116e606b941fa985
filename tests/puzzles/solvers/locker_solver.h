// The locker: the latches that must go are taken away; a good one taken
// away before is put back with the reset first.
#pragma once

#include "puzzles/locker.h"
#include "tests/puzzles/solvers/solver.h"
#include "tests/puzzles/solvers/template_reading.h"

namespace solve {

class LockerSolver : public Solver {
 public:
  bool Next(CBaseGame* game, Hand& hand) override {
    auto* locker = dynamic_cast<CLocker*>(game);
    if (!locker || locker->IsSolved()) return false;
    TSpriteStates* reset = nullptr;
    bool goodGone = false;
    for (TSpriteStates& object : locker->Objects()) {
      if (object.mutex == CLocker::kReset) reset = &object;
      if (object.mutex == CLocker::kElement && object.accept_good_state && !object.visible) goodGone = true;
    }
    if (goodGone) {
      if (!reset) return false;
      hand.Click(ObjectMiddle(*locker, *reset));
      return true;
    }
    for (TSpriteStates& object : locker->Objects())
      if (object.mutex == CLocker::kElement && !object.accept_good_state && object.visible) {
        hand.Click(ObjectMiddle(*locker, object));
        return true;
      }
    return false;
  }
};

}  // namespace solve
