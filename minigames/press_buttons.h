// The sequence game (game type 21): the buttons light up one after another
// in the order "words" names, and the player presses them in the same order.
// A wrong full-length attempt flashes the cover picture and the order is
// shown again; with "type_no_demo" nothing is shown and the last presses
// slide on until they match. Nothing is saved. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "minigames/template_mini_game.h"

class CPressButtonsGame : public CTemplateMiniGame {
 public:
  static constexpr float kCoverSpeed = 500.0f;  // alpha units per second
  static constexpr float kEffectSeconds = 2.0f;

  CPressButtonsGame() = default;
  ~CPressButtonsGame() override;

  bool Init() override { return InitField(); }
  bool LoadDescription(const char* path) override;
  void Update(float dt) override;
  void Render() override;
  bool CheckSolved() override;
  void OnObjectPressed(int index) override;
  bool IsInputEnabled() override { return play_state == 1; }
  std::string SaveState() override { return {}; }
  bool LoadState(const char* /*text*/) override { return false; }

  // "words" cut at each blank, each piece a decimal number (an empty piece
  // reads 0).
  static std::vector<int> ParseOrder(const std::string& words);
  // Shows button i pressed, as the demonstration does.
  void PressForShow(int index);

  std::vector<int> expected;
  std::vector<int> pressed;
  float demo_timer = 0.0f;
  int demo_index = 0;
  float start_delay = 0.0f;
  float effect_timer = 0.0f;
  int play_state = 1;  // 0 waiting, 2 demonstrating, 1 the player's turn, 3 flashing
  int flash_phase = 0;

 private:
  void StopEffects(bool atOnce);
};
