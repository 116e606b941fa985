// The crossing bars (game type 50): bars ("mutex" 1) are dragged about the
// field and, with "type_no_demo", turned by 45 degrees with a click; targets
// ("mutex" 2) are covered when their middle lies on a bar's line. Solved
// "steam_time" seconds after a release leaves every target covered and every
// bar crossing another; the "accept_particle" effect plays meanwhile. Main
// thread only.
#pragma once

#include <string>
#include <vector>

#include "minigames/template_mini_game.h"

class CDoorPolice : public CTemplatePuzzle {
 public:
  static constexpr int kPlaying = 0;
  static constexpr int kSolvedWaiting = 10;

  CDoorPolice() = default;
  ~CDoorPolice() override;

  void Update(float dt) override;
  void Render() override;
  // One "level_sprite" per object: its first picture name, position, angle.
  std::string SaveState() override;
  // Positions and angles back, then the covered targets; false (nothing
  // changed) for a missing, damaged or foreign text.
  bool LoadState(const char* text) override;
  bool LoadDescription(const char* path) override;

  static bool IsBar(const TSpriteStates& o) { return o.mutex == 1; }
  static bool IsTarget(const TSpriteStates& o) { return o.mutex == 2; }
  // The last bar whose picture, turned with the bar, holds the point.
  TSpriteStates* PickBar(const engVector& point);
  // The bar's two ends along its angle, its picture's width apart.
  void BarEnds(const TSpriteStates& bar, engVector* p1, engVector* p2);
  void RebuildCovered();
  // Every target covered and every bar crossed by another.
  bool AllBarsCrossing();

  TSpriteStates* grabbed = nullptr;
  TSpriteStates* hovered = nullptr;
  engVector prev_mouse_pos;
  engVector grab_start;
  int mode = kPlaying;
  int target_count = 0;
  std::vector<TSpriteStates*> covered;
  float end_time = 0.0f;
  int accept_fx = -1;
};
