// The doll (game type 69): every part with a non-zero "mutex" shows one of
// its pictures; a click shows the next, wrapping. Solved once every such part
// shows its "need_state" picture. Clicks are taken only 700 ms after the
// description was loaded. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "minigames/template_mini_game.h"

class CDoll : public CTemplatePuzzle {
 public:
  static constexpr uint32_t kInputDelayMs = 700;

  CDoll() = default;
  ~CDoll() override;

  void Update(float dt) override;
  void Render() override;
  // The current picture index of every object ("int_array").
  std::string SaveState() override;
  // False (nothing changed) for a missing, damaged or foreign text.
  bool LoadState(const char* text) override;
  bool LoadDescription(const char* path) override;

  // Every part with a non-zero "mutex" shows its "need_state" picture.
  bool AllPartsInPlace();
  // The engine clock in milliseconds.
  static uint32_t NowMs();

  uint32_t input_start = 0;
};
