// The lock gate played by counted clicks: each disc (the last of its kind,
// the one the lock reads) is clicked until it reads its target modulo 90,
// one click at a time so that every release is read back.
#pragma once

#include "puzzles/lock_gate.h"
#include "tests/puzzles/solvers/solver.h"
#include "tests/puzzles/solvers/turning_reading.h"

namespace solve {

class LockGateSolver : public Solver {
 public:
  bool Next(CBaseGame* game, Hand& hand) override {
    auto* gate = dynamic_cast<CLockGate*>(game);
    if (!gate || gate->IsSolved() || gate->desc.points.empty()) return false;
    TSpriteStates* discs[2] = {nullptr, nullptr};
    for (TSpriteStates& object : gate->Objects())
      if (object.mutex == 1 || object.mutex == 2) discs[object.mutex - 1] = &object;
    if (!discs[0] || !discs[1]) return false;
    const int targets[2] = {static_cast<int>(gate->desc.points[0].x),
                            static_cast<int>(gate->desc.points[0].y)};
    if (gate->click_state != CLockGate::kWaitingForPress) {
      hand.Frames(1);
      return true;
    }
    // Both right but not yet read: two clicks on one disc keep it right.
    int disc = 0;
    bool both = true;
    for (int d = 1; d >= 0; --d)
      if (CLockGate::Degrees(discs[d]->angle) % 90 != targets[d]) {
        disc = d;
        both = false;
      }
    const engVector at = PointWhere(Centre(*gate, *discs[disc]),
                                    [&](const engVector& p) { return gate->DiscAt(p) == discs[disc]; });
    SettledClick(hand, at);
    if (both) SettledClick(hand, at);
    return true;
  }
};

}  // namespace solve
