// The palette flowers: the next flower of the current stage (the expected
// entry after the presses so far) is clicked once the palette carries its
// colour: its brush taken up from the palette and dipped in its paint, by
// clicks on the palette. Frames pass through the demonstration and while a
// press runs.
#pragma once

#include <utility>

#include "gui/palette.h"
#include "puzzles/palette_flower.h"
#include "tests/puzzles/solvers/flower_solver.h"
#include "tests/puzzles/solvers/solver.h"
#include "tests/puzzles/solvers/template_reading.h"

namespace solve {

class PaletteFlowersSolver : public Solver {
 public:
  bool Next(CBaseGame* game, Hand& hand) override {
    auto* flowers = dynamic_cast<CPaletteFlower*>(game);
    CXPalette* palette = PlayPagePalette();
    if (!flowers || flowers->IsSolved() || !palette || ++moves_ > 600) return false;
    if (flowers->play_state != 1 || flowers->pressed.size() >= flowers->expected.size()) {
      hand.Frames(1);
      return true;
    }
    const int index = flowers->expected[flowers->pressed.size()];
    TSpriteStates& flower = flowers->Objects()[static_cast<size_t>(index)];
    if (flower.interactionState > 1 || flower.alpha < 255.0f) {
      hand.Frames(1);
      return true;
    }
    if (DipBrush(*palette, flower.brush, flower.paint, hand)) return true;
    std::pair<int, int> carried(-1, -1);
    palette->GetSelection(&carried);
    if (carried != std::pair<int, int>(flower.brush, flower.paint)) return false;  // no click changes the paint
    hand.Click(ObjectMiddle(*flowers, flower));
    return true;
  }

 private:
  int moves_ = 0;
};

}  // namespace solve
