// The eye switches (game type 58): every element is closed or open; a click
// on a closed one opens it and then closes the elements its "drop_spt" names
// and opens those its "neighbors" names ("|" between indices). Solved once
// all are open. After each click input rests 300 ms, as after the load.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "minigames/template_mini_game.h"

class CGameEyes : public CTemplatePuzzle {
 public:
  static constexpr uint32_t kInputDelayMs = 300;
  static constexpr int kClosed = 1;
  static constexpr int kOpen = 2;
  enum Mode { kWaiting = 0, kApplying = 7, kSolved = 10 };

  CGameEyes() = default;
  ~CGameEyes() override;

  void Update(float dt) override;
  void Render() override;
  // Every element's shown state ("int_array").
  std::string SaveState() override;
  // False, nothing changed, for a missing, damaged or foreign text.
  bool LoadState(const char* text) override;
  bool LoadDescription(const char* path) override;
  bool CheckSolved() override { return solved; }

  // Indices separated by "|", each read with atoi (an empty piece reads 0);
  // an empty text gives none.
  static std::vector<int> ParseIndices(const std::string& text);
  bool AllOpen();
  static std::vector<int>& Closes(TSpriteStates& o) { return o.runtimeList1; }
  static std::vector<int>& Opens(TSpriteStates& o) { return o.runtimeList2; }
  static uint32_t NowMs();

  int mode = kWaiting;
  uint32_t input_start = 0;
  TSpriteStates* clicked = nullptr;
};
