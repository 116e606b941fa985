// The keys (game type 45): each press of a key ("mutex" below 100) steps the
// elements of the next group ("mutex" 100 + n for the n-th press) to their
// next picture, whichever key it was. The presses must follow the keys the
// "points" x values name; once as many presses as the groups have been made
// without that, the indicator ("mutex" 1000) shows for a second and every
// group starts over. Presses are taken at all times, also while the reset
// waits and once solved; they are not saved. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "minigames/template_mini_game.h"

class CKeys : public CTemplatePuzzle {
 public:
  static constexpr int kKeyBelow = 100;
  static constexpr int kGroupBase = 100;
  static constexpr int kIndicator = 1000;
  static constexpr uint32_t kResetDelayMs = 1000;

  CKeys() = default;

  // The template's load; then the groups and the indicator are counted, the
  // indicator hidden.
  bool LoadDescription(const char* path) override;
  void Update(float dt) override;
  // Positions ("eng_vec_array"); presses are not kept.
  std::string SaveState() override;
  bool LoadState(const char* text) override;

  // Whether the presses so far begin with the keys "points" asks for.
  bool SequenceMatches() const;
  // Every group back at its first picture, no press made.
  void ResetPresses();
  // How many presses the puzzle takes before it starts over.
  int PressesBeforeReset() const;

  int key_count = 0;  // objects above 100, the indicator among them
  int PressNumber = 1;
  std::vector<int> pressed_keys;
  TSpriteStates* ErrorIndicator = nullptr;
  uint32_t reset_start = 0;  // 0: no reset waits
};
