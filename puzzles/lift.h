// The lift (game type 48): the player drags a lift ("mutex" 3) through its
// shaft ("mutex" 2), at most 13 points a frame and along one axis at a
// time, only onto the opaque pixels of the shaft's area picture (its
// "States" entry 1), with a load ("mutex" 1) riding at the lift's height.
// Out of the hold zone (entry 2) the lift drops back to where it started
// and is let go, and the load falls back down. While dragged the pointer is
// pinned to the lift. Solved for good once the dragged lift is above its
// "min_height". Without a shaft or a lift, or with fewer than three
// pictures on either, the puzzle stays still. Main thread only.
#pragma once

#include <string>

#include "engine/helpers/vector.h"
#include "minigames/puzzle_saves.h"
#include "minigames/template_mini_game.h"

class CLift : public CTemplatePuzzle {
 public:
  static constexpr int kIdle = 0;
  static constexpr int kDragging = 1;
  // The most the lift follows the pointer on an axis in one frame.
  static constexpr int kMaxStep = 13;
  // Points a second the load falls, and how far below its start it rests.
  static constexpr float kFallSpeed = 120.0f;
  static constexpr float kRestBelow = 2.0f;

  CLift() = default;

  bool LoadDescription(const char* path) override;
  void Update(float dt) override;
  std::string SaveState() override { return SaveObjectPositions(*this); }
  // Positions back, each also the point its object returns to.
  bool LoadState(const char* text) override { return LoadObjectPositions(*this, text); }

  // Where a pull of `delta` would take the lift: the delta clamped to the
  // frame's step, then only the axis of its nearest direction.
  static engVector Candidate(const engVector& lift, engVector delta);
  // Whether the point (relative to the game origin) lies on an opaque pixel
  // of the shaft's picture `entry`.
  bool InShaft(const engVector& point, size_t entry) const;

  TSpriteStates* load = nullptr;
  TSpriteStates* dragged = nullptr;
  TSpriteStates* shaft = nullptr;
  TSpriteStates* lift = nullptr;  // the last of its kind, whose pictures are checked
  engVector last_pointer;         // the pinned point while dragging
  bool falling = false;
  bool active = true;
  int drag_state = kIdle;

 private:
  void Drag(const engVector& delta);
  void Release();
};
