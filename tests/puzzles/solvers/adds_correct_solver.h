// The right ingredient played by the request: the asked item is picked up
// and dropped into the cauldron (a point of it found through the game's
// own test); an item picked up by mistake is put down off the cauldron.
#pragma once

#include "puzzles/adds_correct.h"
#include "tests/puzzles/solvers/solver.h"
#include "tests/puzzles/solvers/turning_reading.h"

namespace solve {

class AddsCorrectSolver : public Solver {
 public:
  bool Next(CBaseGame* game, Hand& hand) override {
    auto* cauldron = dynamic_cast<CAddsCorrect*>(game);
    if (!cauldron || cauldron->IsSolved() || cauldron->requested < 0) return false;
    const engVector origin = cauldron->desc.Puzzle.field_data.position;
    const engVector middle = origin + engVector(192.0f, 192.0f);
    switch (cauldron->carry) {
      case CAddsCorrect::kEmptyHanded: {
        TSpriteStates& wanted = cauldron->Objects()[static_cast<size_t>(cauldron->requested)];
        SettledClick(hand, PointWhere(Centre(*cauldron, wanted), [&](const engVector& p) {
                       return cauldron->HitTestObject(p, nullptr) == &wanted;
                     }));
        return true;
      }
      case CAddsCorrect::kCarrying:
        if (cauldron->carried == &cauldron->Objects()[static_cast<size_t>(cauldron->requested)])
          SettledClick(hand,
                       PointWhere(
                           middle, [&](const engVector& p) { return cauldron->OnCauldron(p); }, 400.0f));
        else
          SettledClick(hand, origin);
        return true;
      default:
        hand.Frames(1);
        return true;
    }
  }
};

}  // namespace solve
