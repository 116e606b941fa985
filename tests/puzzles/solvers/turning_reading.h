// What the solvers of the turning and timed puzzles share: a point on an
// object found through the game's own hit test, an object's centre, and a
// drag that turns a piece around its centre until the game shows it at the
// wanted angle (the pointer goes round in short moves, each read back).
#pragma once

#include <cmath>
#include <functional>

#include "engine/helpers/vector.h"
#include "minigames/template_mini_game.h"
#include "schema/object_records.h"
#include "tests/puzzles/solvers/solver.h"

namespace solve {

// The object's place in game space.
inline engVector Centre(CTemplateMiniGame& game, const TSpriteStates& object) {
  return game.desc.Puzzle.field_data.position + object.position;
}

// A point around `from` for which `hits` answers true: rays in eight
// directions walked outward in 4-unit steps from `nearest`; `from` itself
// when none does.
inline engVector PointWhere(const engVector& from, const std::function<bool(const engVector&)>& hits,
                            float reach = 220.0f, float nearest = 0.0f) {
  for (float r = nearest; r <= reach; r += 4.0f)
    for (int k = 0; k < 8; ++k) {
      const float a = static_cast<float>(k) * 0.7853982f;
      const engVector at(std::round(from.x + r * std::cos(a)), std::round(from.y + r * std::sin(a)));
      if (hits(at)) return at;
    }
  return from;
}

// In the running game a pushed event reaches the game a frame or two after
// it was pushed: after each input the solvers let that many frames pass
// before they read the game again.
inline constexpr int kSettleFrames = 2;

// A click, then the frames for it to reach the game.
inline void SettledClick(Hand& hand, const engVector& at) {
  hand.Click(at);
  hand.Frames(kSettleFrames);
}

// The signed turn from one angle to another, the short way round.
inline float TurnBetween(float from, float to) { return std::remainder(to - from, 6.2831855f); }

// How far from its centre a piece is gripped to be turned.
inline constexpr float kGripRadius = 24.0f;

// Turns a piece with the pointer: pressed on it, moved round its centre in
// short moves until the piece's angle is within `closeEnough` of the
// target, then let go. Each Next pushes one input.
class TurnDrag {
 public:
  bool active() const { return active_; }

  // Starts the drag: the press at `grip`, a point on the piece.
  void Begin(Hand& hand, const engVector& centre, const engVector& grip, float target, float closeEnough) {
    centre_ = centre;
    radius_ = std::hypot(grip.x - centre.x, grip.y - centre.y);
    pointer_ = std::atan2(grip.y - centre.y, grip.x - centre.x);
    target_ = target;
    close_ = closeEnough;
    active_ = true;
    hand.Move(grip);
    hand.Press(grip);
    hand.Frames(kSettleFrames);
  }

  // One move round, or the release once the piece stands close enough.
  void Continue(Hand& hand, float angle) {
    const float left = TurnBetween(angle, target_);
    if (std::fabs(left) <= close_) {
      hand.Release(At());
      hand.Frames(kSettleFrames);
      active_ = false;
      return;
    }
    pointer_ += std::fmax(-kMove, std::fmin(kMove, left));
    hand.Move(At());
    hand.Frames(kSettleFrames);
  }

 private:
  static constexpr float kMove = 0.12f;  // radians of the pointer per frame

  engVector At() const {
    return engVector(std::round(centre_.x + radius_ * std::cos(pointer_)),
                     std::round(centre_.y + radius_ * std::sin(pointer_)));
  }

  engVector centre_;
  float radius_ = 0.0f;
  float pointer_ = 0.0f;
  float target_ = 0.0f;
  float close_ = 0.0f;
  bool active_ = false;
};

}  // namespace solve
