// The mirrors set by a search: every way of giving each mirror 0 to 3 more
// eighth turns is tried with the game's own reflection and hit tests on a
// beam run from the source, and the one that reaches the target with the
// fewest clicks is kept; then each mirror is clicked until it stands as
// planned, and the beam is waited for.
#pragma once

#include <cmath>
#include <map>
#include <vector>

#include "puzzles/game_mirror.h"
#include "tests/puzzles/solvers/solver.h"

namespace solve {

class MirrorSolver : public Solver {
 public:
  bool Next(CBaseGame* game, Hand& hand) override {
    auto* mirror = dynamic_cast<CGameMirror*>(game);
    if (!mirror || !mirror->beam || mirror->IsSolved()) return false;
    if (wanted_.empty() && !Plan(*mirror)) return false;
    for (const auto& [index, quarter] : wanted_) {
      TSpriteStates& m = mirror->Objects()[index];
      if (Quarter(m.angle) == quarter) continue;
      hand.Click(mirror->desc.Puzzle.field_data.position + m.position);
      return true;
    }
    hand.Frames(5);
    return true;
  }

  // The mirror's H: its eighth turns, modulo 4.
  static int Quarter(float angle) { return static_cast<int>(angle / CGameMirror::kEighth + 0.5) % 4; }

  // Whether a beam from the source reaches the target with the mirrors at
  // these angles (by object index).
  static bool Reaches(CGameMirror& game, const std::map<size_t, float>& angles) {
    TSpriteStates* beam = game.beam;
    const engVector origin = game.desc.Puzzle.field_data.position;
    const float speed = game.desc.step == 0.0f ? 1.0f : game.desc.step;
    engVector at = game.Extra(static_cast<size_t>(beam->objectIndex)).restoredPosition;
    int direction = beam->first_state;
    const TSpriteStates* last = nullptr;
    for (int step = 0; step < 20000; ++step) {
      at += CGameMirror::Heading(direction) * speed;
      const engVector m = origin + at;
      if (!game.play_rect.Contains(m.x, m.y)) return false;
      TSpriteStates* on = game.FindObjectAt(m);
      if (on && on->mutex == 1 && on != last) {
        at = on->position;
        last = on;
        direction = CGameMirror::Reflect(direction, angles.at(static_cast<size_t>(on->objectIndex)));
      } else if (on && on->mutex == 2) {
        return true;
      }
    }
    return false;
  }

 private:
  bool Plan(CGameMirror& game) {
    std::vector<size_t> mirrors;
    for (const TSpriteStates& object : game.Objects())
      if (object.mutex == 1) mirrors.push_back(static_cast<size_t>(object.objectIndex));
    int best = -1;
    const int ways = 1 << (2 * mirrors.size());
    for (int way = 0; way < ways; ++way) {
      std::map<size_t, float> angles;
      int clicks = 0;
      for (size_t i = 0; i < mirrors.size(); ++i) {
        const int more = (way >> (2 * i)) & 3;
        clicks += more;
        float angle = game.Objects()[mirrors[i]].angle;
        for (int k = 0; k < more; ++k) angle = static_cast<float>(angle + CGameMirror::kEighth);
        angles[mirrors[i]] = angle;
      }
      if ((best != -1 && clicks >= best) || !Reaches(game, angles)) continue;
      best = clicks;
      wanted_.clear();
      for (const auto& [index, angle] : angles) wanted_[index] = Quarter(angle);
    }
    return best != -1;
  }

  std::map<size_t, int> wanted_;  // each mirror's H, by object index
};

}  // namespace solve
