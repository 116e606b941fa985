// A puzzle solver's hand in the running game (tests/puzzles/solvers/): each
// pointer move, press and release becomes window events pushed in a frame of
// its own, and frames let pass are counted. The room driver's steps run one
// queued action a frame (pushed after the frame's update) and ask the solver
// for more once none is left.
#pragma once

#include <SDL2/SDL.h>

#include <deque>
#include <vector>

#include "engine/helpers/vector.h"
#include "tests/puzzles/solvers/solver.h"
#include "tests/scenes/demo_copy_fixture.h"

namespace test {

class RoomHand : public solve::Hand {
 public:
  void Move(const engVector& at) override { queue_.push_back({Kind::kMove, at, 1, 0}); }
  void Press(const engVector& at) override { queue_.push_back({Kind::kPress, at, 1, 0}); }
  void Release(const engVector& at) override { queue_.push_back({Kind::kRelease, at, 1, 0}); }
  void Wheel(int notches) override { queue_.push_back({Kind::kWheel, engVector(), 1, notches}); }
  void Frames(int count) override {
    if (count > 0) queue_.push_back({Kind::kWait, engVector(), count, 0});
  }

  // Takes this frame's part of the next action; false when none is left.
  bool Step() {
    if (queue_.empty()) return false;
    due_.push_back(queue_.front());
    if (--queue_.front().frames <= 0) queue_.pop_front();
    return true;
  }

  // Pushes the parts taken, once the frame's update has run: a game that
  // pins the pointer warps it in its update, and the warp's motion must come
  // before the hand's next one, as a real hand moves after the pin.
  void Push() {
    for (const Action& action : due_) PushAction(action);
    due_.clear();
  }

 private:
  enum class Kind { kMove, kPress, kRelease, kWheel, kWait };
  struct Action {
    Kind kind;
    engVector at;
    int frames;
    int notches;
  };

  static void PushAction(const Action& action) {
    const int x = static_cast<int>(action.at.x), y = static_cast<int>(action.at.y);
    switch (action.kind) {
      case Kind::kMove:
        PushMouseMotion(x, y);
        break;
      case Kind::kPress:
        PushMouseMotion(x, y);
        PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x, y);
        break;
      case Kind::kRelease:
        // As the unit tests' hand does: a release may come with a move.
        PushMouseMotion(x, y);
        PushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x, y);
        break;
      case Kind::kWheel:
        PushMouseWheel(action.notches);
        break;
      case Kind::kWait:
        break;
    }
  }

  std::deque<Action> queue_;
  std::vector<Action> due_;
};

}  // namespace test
