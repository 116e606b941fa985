// The moves the drag-and-carry solvers make with a hand: a drag from one
// point to another (the pointer there first, so the press does not move it,
// then down, across and up) and a wait while the game is busy.
#pragma once

#include "engine/helpers/vector.h"
#include "tests/puzzles/solvers/solver.h"

namespace solve {

inline void DragFromTo(Hand& hand, const engVector& from, const engVector& to) {
  hand.Move(from);
  hand.Press(from);
  hand.Move(to);
  hand.Release(to);
}

}  // namespace solve
