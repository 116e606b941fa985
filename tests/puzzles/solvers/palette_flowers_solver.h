// The palette flowers: the next flower of the current stage (the expected
// entry after the presses so far) is clicked once the palette holds its
// colour; the solver sets the palette's selection to the flower's brush
// and paint (none for -1), as a brush dipped on the palette leaves it.
// Frames pass through the demonstration and while a press runs.
#pragma once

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
    Select(*palette, flower.brush, flower.paint);
    hand.Click(ObjectMiddle(*flowers, flower));
    return true;
  }

  static void Select(CXPalette& palette, int brush, int paint) {
    palette.selectedBrush = brush == -1 ? nullptr : palette.FindBrush(brush);
    palette.selectedPaint = paint == -1 ? nullptr : palette.FindPaint(paint);
    if (palette.selectedBrush && palette.selectedPaint) palette.state = CXPalette::kPaintedBrush;
  }

 private:
  int moves_ = 0;
};

}  // namespace solve
