// The sphere played by counted clicks: each segment that turns is clicked
// until it reads its wanted degrees, one click at a time, read back after
// each release.
#pragma once

#include "puzzles/sphere.h"
#include "tests/puzzles/solvers/solver.h"
#include "tests/puzzles/solvers/turning_reading.h"

namespace solve {

class SphereSolver : public Solver {
 public:
  bool Next(CBaseGame* game, Hand& hand) override {
    auto* sphere = dynamic_cast<CSphere*>(game);
    if (!sphere || sphere->IsSolved() || sphere->step == 0.0f) return false;
    for (TSpriteStates& segment : sphere->Objects()) {
      if (segment.mutex >= 100 || sphere->Degrees(segment) == segment.need_state) continue;
      SettledClick(hand, PointWhere(Centre(*sphere, segment),
                                    [&](const engVector& p) { return sphere->SegmentAt(p) == &segment; }));
      return true;
    }
    return false;
  }
};

}  // namespace solve
