// The height sliders and the shield bars played by dragging each piece
// straight home: a knob up or down to its notch until it shows its done
// look, a bar along its row inside the slide area by the distance to its
// home.
#pragma once

#include "engine/gfx/sprite.h"
#include "engine/helpers/vector.h"
#include "minigames/template_puzzle_input.h"
#include "puzzles/height_control.h"
#include "puzzles/shield.h"
#include "tests/puzzles/solvers/drag_hand.h"
#include "tests/puzzles/solvers/solver.h"

namespace solve {

class HeightsSolver : public Solver {
 public:
  bool Next(CBaseGame* game, Hand& hand) override {
    auto* heights = dynamic_cast<CHeightControlGame*>(game);
    if (!heights || heights->IsSolved()) return false;
    if (heights->drag_state != CHeightControlGame::kIdle ||
        puzzle_input::Waiting(heights->loaded_at, CHeightControlGame::kInputDelayMs)) {
      hand.Frames(1);
      return true;
    }
    if (++drags_ > 4 * static_cast<int>(heights->Objects().size())) return false;
    const engVector origin = heights->desc.Puzzle.field_data.position;
    // A knob (it has a done look) that does not show it yet is dragged to its
    // notch; the release shows whether it is home.
    for (TSpriteStates& o : heights->Objects()) {
      if (o.statesImages.size() <= CHeightControlGame::kAtTarget ||
          o.spriteIndex == CHeightControlGame::kAtTarget)
        continue;
      DragFromTo(hand, origin + o.position, origin + engVector(o.position.x, o.need_position.y));
      hand.Frames(1);  // the release is judged on the next update
      return true;
    }
    return false;
  }

 private:
  int drags_ = 0;
};

class ShieldSolver : public Solver {
 public:
  bool Next(CBaseGame* game, Hand& hand) override {
    auto* shield = dynamic_cast<CShield*>(game);
    if (!shield || shield->IsSolved() || shield->desc.points.size() < 2) return false;
    const engVector origin = shield->desc.Puzzle.field_data.position;
    const float middle = (shield->slide_area[0] + shield->slide_area[2]) / 2.0f;
    for (TSpriteStates& bar : shield->Objects()) {
      if (!CShield::IsBar(bar) || bar.position == bar.need_position || bar.statesImages.empty()) continue;
      const engVector from(middle, origin.y + bar.position.y + bar.statesImages[0]->height / 2.0f);
      DragFromTo(hand, from, from + engVector(bar.need_position.x - bar.position.x, 0.0f));
      return true;
    }
    return false;
  }
};

}  // namespace solve
