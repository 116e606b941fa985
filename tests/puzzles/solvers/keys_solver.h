// The keys pressed in the order "points" names. Presses that went wrong
// before (a game opened midway) are let run into the reset first.
#pragma once

#include <cmath>

#include "puzzles/keys.h"
#include "tests/puzzles/solvers/solver.h"
#include "tests/puzzles/solvers/template_reading.h"

namespace solve {

class KeysSolver : public Solver {
 public:
  bool Next(CBaseGame* game, Hand& hand) override {
    auto* keys = dynamic_cast<CKeys*>(game);
    if (!keys || keys->IsSolved()) return false;
    if (keys->reset_start != 0) {
      hand.Frames(1);
      return true;
    }
    const std::vector<engVector>& points = keys->desc.points;
    const size_t next = keys->pressed_keys.size();
    bool onTrack = next < points.size();
    for (size_t i = 0; onTrack && i < next; ++i)
      onTrack = keys->pressed_keys[i] == static_cast<int>(std::trunc(points[i].x));
    // Off the asked order, any key leads to the reset.
    const int wanted = onTrack ? static_cast<int>(std::trunc(points[next].x)) : -1;
    for (TSpriteStates& object : keys->Objects())
      if (object.mutex < CKeys::kKeyBelow && (wanted == -1 || object.mutex == wanted)) {
        hand.Click(ObjectMiddle(*keys, object));
        return true;
      }
    return false;
  }
};

}  // namespace solve
