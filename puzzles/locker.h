// The locker (game type 33): a release over an element ("mutex" 1) takes it
// away; the puzzle is solved when exactly the elements marked good
// ("accept_good_state") are left. The reset element ("mutex" 2) brings every
// element back, and only an element's removal tests the solve again. Main
// thread only.
#pragma once

#include <string>

#include "minigames/template_mini_game.h"

class CLocker : public CTemplatePuzzle {
 public:
  static constexpr int kElement = 1;
  static constexpr int kReset = 2;

  CLocker() = default;

  void Update(float dt) override;
  // The reset element as the template draws an object, the others by their
  // shown picture; removed ones not at all.
  void Render() override;
  // Each object's drawn flag ("int_array"); the solved flag is not kept.
  std::string SaveState() override;
  bool LoadState(const char* text) override;

  // Every element drawn exactly when it is a good one.
  bool RightElementsLeft();

  TSpriteStates* hovered = nullptr;
};
