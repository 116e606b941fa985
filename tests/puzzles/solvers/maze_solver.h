// The tilting maze played by its step buttons: one button is held while the
// board turns or the ball falls; when neither has moved for a while the
// board is stuck against the ball, and the other button is held instead.
#pragma once

#include "puzzles/maze.h"
#include "tests/puzzles/solvers/solver.h"

namespace solve {

class MazeSolver : public Solver {
 public:
  // Frames without a turn or a fall that count as stuck.
  static constexpr int kStuckFrames = 8;

  bool Next(CBaseGame* game, Hand& hand) override {
    auto* maze = dynamic_cast<CMaze*>(game);
    if (!maze || !maze->active || !maze->plus_button || !maze->minus_button) return false;
    if (maze->IsSolved()) {
      if (!holding_) return false;
      hand.Release(ButtonAt(*maze));
      holding_ = false;
      return true;
    }
    if (!holding_) {
      const engVector at = ButtonAt(*maze);
      hand.Move(at);
      hand.Press(at);
      holding_ = true;
      still_ = 0;
      Remember(*maze);
      return true;
    }
    hand.Frames(1);
    if (maze->board->angle == angle_ && maze->ball->position == ball_) {
      if (++still_ >= kStuckFrames) {
        hand.Release(ButtonAt(*maze));
        holding_ = false;
        plus_ = !plus_;
      }
    } else {
      still_ = 0;
    }
    Remember(*maze);
    return true;
  }

 private:
  engVector ButtonAt(CMaze& maze) const {
    return maze.desc.Puzzle.field_data.position + (plus_ ? maze.plus_button : maze.minus_button)->position;
  }
  void Remember(CMaze& maze) {
    angle_ = maze.board->angle;
    ball_ = maze.ball->position;
  }

  bool plus_ = true;
  bool holding_ = false;
  int still_ = 0;
  float angle_ = 0.0f;
  engVector ball_;
};

}  // namespace solve
