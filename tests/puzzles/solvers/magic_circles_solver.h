// The magic circles and their super variant played by drags: the steps each
// circle stands at are read off the game, a shortest list of turns (a
// circle by some steps, its partner the other way in the variant) is
// searched breadth first, and its first turn is dragged until the circle is
// within a third of a step of it; the glide and the snap do the rest.
#pragma once

#include <cmath>
#include <map>
#include <queue>
#include <utility>
#include <vector>

#include "puzzles/magic_circles.h"
#include "puzzles/turn_steps.h"
#include "tests/puzzles/solvers/solver.h"
#include "tests/puzzles/solvers/turning_reading.h"

namespace solve {

class MagicCirclesSolver : public Solver {
 public:
  bool Next(CBaseGame* game, Hand& hand) override {
    auto* circles = dynamic_cast<CMagicCircles*>(game);
    if (!circles || circles->IsSolved() || circles->done) return false;
    if (drag_.active() && circles->held) {
      drag_.Continue(hand, circles->held->angle);
      return true;
    }
    if (circles->state != CMagicCircles::kIdle) {
      hand.Frames(1);
      return true;
    }
    std::pair<size_t, int> turn;
    if (!FirstTurn(*circles, &turn)) return false;
    TSpriteStates& circle = circles->Objects()[turn.first];
    const float step = PositionStep(circle.angles);
    const engVector grip = PointWhere(
        Centre(*circles, circle),
        [&](const engVector& p) { return circles->HitTestObject(p, nullptr) == &circle; }, 220.0f,
        kGripRadius);
    drag_.Begin(hand, Centre(*circles, circle), grip, circle.angle + step * static_cast<float>(turn.second),
                step / 3.0f);
    return true;
  }

 private:
  using Steps = std::vector<int>;

  // The first turn (circle, steps) of a shortest list that solves the
  // circles; false when none does.
  static bool FirstTurn(CMagicCircles& game, std::pair<size_t, int>* turn) {
    std::vector<TSpriteStates>& circles = game.Objects();
    const size_t n = circles.size();
    Steps start;
    for (const TSpriteStates& c : circles) {
      const int positions = c.angles < 1 ? 1 : c.angles;
      const int at = static_cast<int>(std::lround(c.angle / PositionStep(c.angles)));
      start.push_back(((at % positions) + positions) % positions);
    }
    const auto wrap = [&](size_t i, int p) {
      const int positions = circles[i].angles < 1 ? 1 : circles[i].angles;
      return ((p % positions) + positions) % positions;
    };
    const auto solved = [&](const Steps& s) {
      for (size_t i = 1; i < n; ++i)
        if (wrap(i, s[0] + circles[i].need_delta_first_angle) != s[i]) return false;
      return true;
    };
    if (solved(start)) return false;
    std::map<Steps, std::pair<size_t, int>> firstOf;
    std::queue<Steps> open;
    firstOf[start] = {n, 0};
    open.push(start);
    while (!open.empty()) {
      const Steps s = open.front();
      open.pop();
      for (size_t i = 0; i < n; ++i) {
        const int positions = circles[i].angles < 1 ? 1 : circles[i].angles;
        for (int by = -positions / 2; by <= positions / 2; ++by) {
          if (by == 0) continue;
          Steps next = s;
          next[i] = wrap(i, s[i] + by);
          const int partner = game.IsSuperVariant() ? circles[i].mutex : -1;
          if (partner >= 0 && static_cast<size_t>(partner) < n && static_cast<size_t>(partner) != i)
            next[static_cast<size_t>(partner)] =
                wrap(static_cast<size_t>(partner), s[static_cast<size_t>(partner)] - by);
          if (firstOf.count(next)) continue;
          firstOf[next] = s == start ? std::make_pair(i, by) : firstOf[s];
          if (solved(next)) {
            *turn = firstOf[next];
            return true;
          }
          open.push(next);
        }
      }
    }
    return false;
  }

  TurnDrag drag_;
};

}  // namespace solve
