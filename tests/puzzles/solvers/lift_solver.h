// The lift taken up its shaft: a way found on a grid of 10-point steps
// through the shaft's area that never leaves the hold zone, each step pushed
// from the point the pointer is pinned to; once solved the lift is let go
// with a small pull (a release counts only in a moving frame).
#pragma once

#include <map>
#include <queue>
#include <utility>
#include <vector>

#include "puzzles/lift.h"
#include "tests/puzzles/solvers/solver.h"

namespace solve {

class LiftSolver : public Solver {
 public:
  static constexpr float kStep = 10.0f;

  bool Next(CBaseGame* game, Hand& hand) override {
    auto* lift = dynamic_cast<CLift*>(game);
    if (!lift || !lift->active || !lift->lift) return false;
    if (lift->IsSolved()) {
      if (!lift->dragged) return false;
      hand.Release(lift->last_pointer + engVector(0.0f, -1.0f));
      return true;
    }
    if (lift->falling) {
      hand.Frames(1);
      return true;
    }
    if (!lift->dragged) {
      const engVector at = lift->desc.Puzzle.field_data.position + lift->lift->position;
      hand.Move(at);
      hand.Press(at);
      return true;
    }
    const std::vector<engVector> way = WayUp(*lift);
    if (way.size() < 2) return false;
    hand.Move(lift->last_pointer + (way[1] - way[0]));
    return true;
  }

  // From the lift to above its line, every point in the area and the hold
  // zone; empty when there is none.
  static std::vector<engVector> WayUp(CLift& lift) {
    using Key = std::pair<int, int>;
    const engVector from = lift.dragged->position;
    std::map<Key, Key> came;
    std::queue<Key> open;
    const Key start{0, 0};
    came[start] = start;
    open.push(start);
    const auto at = [&](const Key& k) {
      return from + engVector(static_cast<float>(k.first) * kStep, static_cast<float>(k.second) * kStep);
    };
    while (!open.empty()) {
      const Key k = open.front();
      open.pop();
      if (at(k).y < lift.dragged->min_height) {
        std::vector<engVector> way;
        for (Key c = k; c != start; c = came[c]) way.insert(way.begin(), at(c));
        way.insert(way.begin(), from);
        return way;
      }
      for (const Key& d : {Key{0, -1}, Key{1, 0}, Key{-1, 0}, Key{0, 1}}) {
        const Key n{k.first + d.first, k.second + d.second};
        if (came.count(n) || !lift.InShaft(at(n), 1) || !lift.InShaft(at(n), 2)) continue;
        came[n] = k;
        open.push(n);
      }
    }
    return {};
  }
};

}  // namespace solve
