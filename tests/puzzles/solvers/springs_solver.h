// The springs played by settings computed from the description: every
// combination of switch settings is tried on paper (each spring's time is
// its travel over the sum of the speeds its switches give it) and the first
// that brings every spring home at the same time is set: a tool carried to
// each switch that needs it (the reset button first when a switch must go
// back to off), then the start button.
#pragma once

#include <cmath>
#include <vector>

#include "minigames/template_puzzle_input.h"
#include "puzzles/springs.h"
#include "tests/puzzles/solvers/solver.h"
#include "tests/puzzles/solvers/turning_reading.h"

namespace solve {

class SpringsSolver : public Solver {
 public:
  bool Next(CBaseGame* game, Hand& hand) override {
    auto* springs = dynamic_cast<CGameSprings*>(game);
    if (!springs || springs->IsSolved()) return false;
    if (springs->state != CGameSprings::kIdle ||
        puzzle_input::Waiting(springs->loaded_at, CGameSprings::kInputDelayMs)) {
      hand.Frames(1);
      return true;
    }
    std::vector<TSpriteStates*> switches;
    for (TSpriteStates& object : springs->Objects())
      if (CGameSprings::IsSwitch(object)) switches.push_back(&object);
    std::vector<int> settings;
    if (!Settings(*springs, switches, &settings)) return false;
    for (size_t i = 0; i < switches.size(); ++i) {
      if (switches[i]->spriteIndex == settings[i] || (settings[i] == 1 && switches[i]->spriteIndex == 0))
        continue;
      if (settings[i] == CGameSprings::kSwitchOff) {
        SettledClick(hand, PointOn(*springs, springs->ByRole(CGameSprings::kResetButton)));
        return true;
      }
      const engVector from =
          PointOn(*springs, springs->ByRole(settings[i] == 2 ? CGameSprings::kToolA : CGameSprings::kToolB));
      const engVector to = PointOn(*springs, switches[i]);
      hand.Move(from);
      hand.Press(from);
      hand.Move((from + to) * 0.5f);
      hand.Move(to);
      hand.Release(to);
      hand.Frames(kSettleFrames);
      return true;
    }
    SettledClick(hand, PointOn(*springs, springs->ByRole(CGameSprings::kStartButton)));
    return true;
  }

 private:
  static engVector PointOn(CGameSprings& game, TSpriteStates* object) {
    if (!object) return engVector();
    return PointWhere(Centre(game, *object),
                      [&](const engVector& p) { return game.FindObjectAt(p) == object; });
  }

  // The first settings (1 off, 2 tool A, 3 tool B per switch) under which
  // every spring arrives at the same time.
  static bool Settings(CGameSprings& game, const std::vector<TSpriteStates*>& switches,
                       std::vector<int>* out) {
    std::vector<int> settings(switches.size(), 1);
    for (;;) {
      if (AllTogether(game, switches, settings)) {
        *out = settings;
        return true;
      }
      size_t i = 0;
      while (i < settings.size() && settings[i] == 3) settings[i++] = 1;
      if (i == settings.size()) return false;
      ++settings[i];
    }
  }

  static bool AllTogether(CGameSprings& game, const std::vector<TSpriteStates*>& switches,
                          const std::vector<int>& settings) {
    float first = -1.0f;
    for (TSpriteStates& spring : game.Objects()) {
      if (!CGameSprings::IsSpring(spring)) continue;
      float speed = 0.0f;
      for (size_t i = 0; i < switches.size(); ++i)
        if (game.ByRole(switches[i]->first_state) == &spring)
          speed += CGameSprings::SpringSpeed(spring, *switches[i], settings[i]);
      if (speed <= 0.0f) return false;
      const float time = std::fabs(spring.max_height - spring.min_height) * 100.0f / speed;
      if (first < 0.0f) first = time;
      if (std::fabs(time - first) > 1e-4f * first) return false;
    }
    return first >= 0.0f;
  }
};

}  // namespace solve
