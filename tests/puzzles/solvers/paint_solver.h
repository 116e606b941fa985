// The painting: the brush is taken up by its middle; while an area shows
// another colour than it wants, the brush is dipped into that colour's pot
// when it holds another and then touched on the area, its picture over the
// middle of each; with every area right it is put back on its home, where
// it touches nothing, which judges the picture.
#pragma once

#include "engine/gfx/sprite.h"
#include "minigames/template_puzzle_input.h"
#include "puzzles/game_paint.h"
#include "tests/puzzles/solvers/solver.h"

namespace solve {

class PaintSolver : public Solver {
 public:
  bool Next(CBaseGame* game, Hand& hand) override {
    auto* paint = dynamic_cast<CGamePaint*>(game);
    if (!paint || paint->IsSolved() || ++moves_ > 200) return false;
    if (puzzle_input::Waiting(paint->loaded_at, CGamePaint::kInputDelayMs)) {
      hand.Frames(1);
      return true;
    }
    const engVector origin = paint->desc.Puzzle.field_data.position;
    if (paint->play_state != CGamePaint::kCarrying) {
      TSpriteStates* brush = paint->LastWithMutex(CGamePaint::kBrush);
      if (!brush) return false;
      hand.Click(origin + brush->position + Middle(*brush, 0));
      return true;
    }
    TSpriteStates& brush = *paint->held;
    // The pointer that puts the brush's middle on the middle of an object.
    const auto over = [&](const TSpriteStates& object) {
      return origin + object.position + Middle(object, object.spriteIndex) - Middle(brush, 0) + paint->grab_offset;
    };
    for (TSpriteStates& area : paint->Objects()) {
      if (!CGamePaint::IsArea(area) || area.spriteIndex == area.need_state) continue;
      if (brush.spriteIndex != area.need_state) {
        TSpriteStates* pot = paint->LastWithMutex(area.need_state);
        if (!pot) return false;
        hand.Click(over(*pot));
      } else {
        hand.Click(over(area));
      }
      return true;
    }
    hand.Click(origin + brush.need_position + paint->grab_offset);
    return true;
  }

  static engVector Middle(const TSpriteStates& object, int index) {
    if (!CGamePaint::HasPicture(object, index)) return engVector();
    const CEngSprite* picture = object.statesImages[static_cast<size_t>(index)];
    return engVector(picture->width / 2.0f, picture->height / 2.0f);
  }

 private:
  int moves_ = 0;
};

}  // namespace solve
