// The rotation-around puzzle played by a breadth-first search over the
// pieces' places, each move a turn about one turning point (four pieces
// within reach, one in each quadrant, each to the next quadrant's place), to
// the fewest turns that bring every homed piece home.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "minigames/template_puzzle_input.h"
#include "puzzles/game_rotation_around.h"
#include "tests/puzzles/solvers/solver.h"
#include "tests/puzzles/solvers/template_reading.h"

namespace solve {

// Keeps nothing between calls: each Next reads the board afresh, searches again and plays only the
// first turn of the route found.
class AroundSolver : public Solver {
 public:
  using Game = CGameRotationAround;

  // True means a click or a waiting frame was played; false means another kind of game, a solved
  // one, or no route home.
  bool Next(CBaseGame* game, Hand& hand) override {
    auto* around = dynamic_cast<Game*>(game);
    if (!around || around->IsSolved()) return false;
    if (around->state != Game::kIdle || puzzle_input::Waiting(around->loaded_at, Game::kInputDelayMs)) {
      hand.Frames(1);
      return true;
    }
    // pieces[i] stands at start[i]. The search changes only the places, so index i means the same
    // piece throughout.
    std::vector<const TSpriteStates*> pieces, points;
    Places start;
    for (const TSpriteStates& o : around->Objects()) {
      if (o.mutex == Game::kTurningPoint) points.push_back(&o);
      if (o.mutex >= Game::kFirstPiece) {
        pieces.push_back(&o);
        start.emplace_back(o.position.x, o.position.y);
      }
    }
    // The step from a piece's quadrant to the one it moves to, modulo 4. With 1 the piece in
    // quadrant 0 goes to 1; with 3 it goes to 3, the same turn the other way round.
    const int by = around->desc.type_no_demo ? 1 : 3;
    const auto next = [&](const Places& at) {
      std::vector<std::pair<size_t, Places>> moves;
      for (size_t t = 0; t < points.size(); ++t) {
        const engVector c = points[t]->position;
        std::array<int, 4> inQuadrant = {-1, -1, -1, -1};
        int near = 0;
        bool fits = true;
        for (size_t i = 0; i < at.size(); ++i) {
          const engVector p(at[i].first, at[i].second);
          if (pieces[i] == points[t] || (p - c).Length() >= Game::kReach) continue;
          ++near;
          // A piece level with the point on either axis gets -1, which rules the turn out.
          const int q = p.x < c.x && p.y < c.y   ? 0
                        : p.x > c.x && p.y < c.y ? 1
                        : p.x > c.x && p.y > c.y ? 2
                        : p.x < c.x && p.y > c.y ? 3
                                                 : -1;
          // Two pieces in one quadrant also rule it out, so exactly four that fit fill all the
          // quadrants.
          if (q < 0 || inQuadrant[static_cast<size_t>(q)] != -1) fits = false;
          if (q >= 0) inQuadrant[static_cast<size_t>(q)] = static_cast<int>(i);
        }
        if (!fits || near != 4) continue;
        Places turned = at;
        // Reads from the old places and writes to the copy, so no place is overwritten before it
        // is used.
        for (size_t q = 0; q < 4; ++q)
          turned[static_cast<size_t>(inQuadrant[q])] = at[static_cast<size_t>(inQuadrant[(q + by) % 4])];
        moves.push_back({t, turned});
      }
      return moves;
    };
    // Exact comparison works because turns only pass the starting coordinates around and never
    // compute new ones. Pieces without the homed number may end anywhere.
    const auto home = [&](const Places& at) {
      for (size_t i = 0; i < at.size(); ++i)
        if (pieces[i]->mutex == Game::kHomedPiece &&
            (at[i].first != pieces[i]->need_position.x || at[i].second != pieces[i]->need_position.y))
          return false;
      return true;
    };
    const std::optional<size_t> turn = FirstMoveTowards<Places, size_t>(start, home, next);
    if (!turn) return false;
    hand.Click(ObjectPoint(*around, *points[*turn]));
    return true;
  }

 private:
  using Places = std::vector<std::pair<float, float>>;
};

}  // namespace solve
