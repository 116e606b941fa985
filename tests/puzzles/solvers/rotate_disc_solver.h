// The rotating discs played by drags: a disc that takes another with it is
// brought to its zero position first, then the others; each drag turns the
// disc round its centre until it stands within a third of a position of
// zero, and the glide does the rest.
#pragma once

#include "minigames/template_puzzle_input.h"
#include "puzzles/rotate_disc.h"
#include "puzzles/turn_steps.h"
#include "tests/puzzles/solvers/solver.h"
#include "tests/puzzles/solvers/turning_reading.h"

namespace solve {

class RotateDiscSolver : public Solver {
 public:
  bool Next(CBaseGame* game, Hand& hand) override {
    auto* discs = dynamic_cast<CGameRotateDisc*>(game);
    if (!discs || discs->IsSolved()) return false;
    if (drag_.active() && discs->held) {
      drag_.Continue(hand, discs->held->angle);
      return true;
    }
    if (discs->drag_state != CGameRotateDisc::kIdle ||
        puzzle_input::Waiting(discs->loaded_at, CGameRotateDisc::kInputDelayMs)) {
      hand.Frames(1);
      return true;
    }
    TSpriteStates* next = nullptr;
    for (const bool linking : {true, false})
      for (TSpriteStates& disc : discs->Objects()) {
        const TSpriteStates* linked = discs->LinkedDisc(disc);
        if (next || disc.mutex < 0 || (linked && linked != &disc) != linking) continue;
        if (std::fabs(TurnBetween(disc.angle, 0.0f)) > 0.05f) next = &disc;
      }
    if (!next) return false;
    const engVector grip = PointWhere(
        Centre(*discs, *next), [&](const engVector& p) { return discs->HitTestObject(p, nullptr) == next; },
        220.0f, kGripRadius);
    drag_.Begin(hand, Centre(*discs, *next), grip, 0.0f, PositionStep(next->angles) / 3.0f);
    return true;
  }

 private:
  TurnDrag drag_;
};

}  // namespace solve
