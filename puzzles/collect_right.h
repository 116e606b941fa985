// The collect-right puzzle (game type 20): elements with homes (in place
// within "min_length" of "need_position"). A click chooses an element, a
// click on another exchanges their places at once, and both are then seen
// gliding there; a click on empty space drops the choice. Solved when every
// element is in place, which the exchange may make so before the glide
// ends. Main thread only.
#pragma once

#include <string>

#include "minigames/strange_puzzle.h"

class CCollectRightGame : public CStrangePuzzleGame {
 public:
  enum State : int { kIdle = 0, kChosen = 1, kGliding = 2 };

  CCollectRightGame() = default;

  void Update(float dt) override;
  bool DrawsAtReferencePosition() override { return true; }
  // The pick-and-place restore; the elements are then drawn where they
  // stand.
  bool LoadState(const char* text) override;

  // The two exchange places at once; their drawn points stay.
  void Exchange(TSpriteStates& a, TSpriteStates& b);
  // The point an element is drawn at.
  engVector& DrawnPoint(const TSpriteStates& element);

  int state = kIdle;
  TSpriteStates* first = nullptr;
  TSpriteStates* second = nullptr;
  bool was_held = false;
};
