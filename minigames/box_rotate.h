// The rotating boxes (game type 52): a square grid of boxes, laid out for
// four rows of four. A click turns the clicked box and up to two of its
// neighbours (toward the nearer sides) a quarter turn: the boxes grow, turn
// and shrink back. Solved when every box stands at its "need_state" quarter
// turns. Clicks count only 700 ms after the description was loaded. Main
// thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "minigames/template_mini_game.h"

class CGameBoxRotate : public CTemplatePuzzle {
 public:
  enum : int { PHASE_IDLE = 0, PHASE_TURNING = 2, PHASE_GROWING = 3, PHASE_SHRINKING = 4 };
  static constexpr uint32_t kInputDelayMs = 700;
  static constexpr float kQuarter = 1.57f;
  // Per second: 0.01 of scale and 0.0523 radians per update at 60 a second.
  static constexpr float kScaleSpeed = 0.6f;
  static constexpr float kTurnSpeed = 3.138f;
  static constexpr float kGrownScale = 1.1f;

  CGameBoxRotate() = default;
  ~CGameBoxRotate() override;

  void Update(float dt) override;
  void Render() override;
  // Every box's quarter turns ("int_array").
  std::string SaveState() override;
  // False (nothing changed) for a missing, damaged or foreign text.
  bool LoadState(const char* text) override;
  bool LoadDescription(const char* path) override;

  // The clicked box and its neighbours toward the nearer sides, each given
  // the target of a quarter turn on.
  void CollectTurningBoxes(const TSpriteStates* clicked);
  // Boxes at their target show picture 2, the others picture 1.
  void UpdateBoxLooks();
  bool AllBoxesAtTarget();

  std::vector<size_t> turning;  // object indices
  std::vector<float> turn_targets;  // per object, radians
  int phase = PHASE_IDLE;

 private:
  void PlayOnce(const std::string& sound);
};
