// The swap counters (game type 24): counters with homes (in place within
// "min_length" of "need_position"). Two counters pressed one after the other
// glide into each other's places at "coeff_swap", each trailed by the
// "user_particle2" effect; holding the button over the chosen counter drops
// the choice. Solved when every counter is in place; then all show done.
// Every position is the saved state. Main thread only.
#pragma once

#include <string>

#include "engine/helpers/vector.h"
#include "minigames/strange_puzzle.h"

class CSwapCounters : public CStrangePuzzleGame {
 public:
  CSwapCounters() = default;
  ~CSwapCounters() override;

  // The field's start, then the two trails.
  bool Init() override;
  void Update(float dt) override;
  // The counters, then the trails over them.
  void Render() override;
  void OnObjectPressed(int index) override;
  bool IsSingleActiveObject() override { return false; }
  // Every position, a running swap first finished.
  std::string SaveState() override;
  // Positions back.
  bool LoadState(const char* text) override;

  TSpriteStates* Counter(int index);

  int swapping = 0;
  engVector first_start;
  engVector second_start;
  int first_index = -1;
  int second_index = -1;
  int trails[2] = {-1, -1};

 private:
  // Where a counter's trail sits, game space.
  engVector TrailPoint(const TSpriteStates& counter) const;
};
