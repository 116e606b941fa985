// The gather-column puzzle (game type 61): pieces of several groups ("mutex"
// 1 to "max_count"; 0 cannot be chosen) lie mixed on the board. Two chosen
// pieces no farther apart than "step" glide into each other's places; a
// farther second choice becomes the only one. Solved once, after a swap,
// every group stands in one column, the columns ordered from left to right
// by group. Input waits 300 ms after the load. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "minigames/template_mini_game.h"
#include "puzzles/piece_picks.h"

class CGameGatherColumn : public CTemplatePuzzle {
 public:
  static constexpr uint32_t kInputDelayMs = 300;
  // A description without a glide speed glides at this one.
  static constexpr float kDefaultSwapSpeed = 100.0f;
  enum SwapState : int { kSelecting = 0, kGliding = 7 };

  CGameGatherColumn() = default;
  ~CGameGatherColumn() override;

  bool LoadDescription(const char* path) override;
  void Update(float dt) override;
  void Render() override { RenderShownSprites(); }
  // Every piece's position.
  std::string SaveState() override;
  // Positions back, the glide targets with them.
  bool LoadState(const char* text) override;

  // Every group in one column (one x, compared exactly), the columns of
  // groups 1, 2, ... not decreasing in x; an x of 0 is no column yet.
  bool ColumnsGathered();
  // The glide's speed for MoveTowards: "coeff_swap" / 1000 plus a frame's
  // share at 60 frames a second.
  float GlideSpeed() const;

  TPiecePicks picks;
  int swap_state = kSelecting;
};
