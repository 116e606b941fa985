// The sphere segments (game type 47): a press on a segment turns it by the
// step ("points"[0].x degrees, cut to thousandths of a radian); solved, on a
// release, when every segment reads its "need_state" in whole degrees. A
// segment with "mutex" 100 or more only lights under the pointer. The
// angles are saved. The puzzle has no hint. Main thread only.
#pragma once

#include <string>

#include "minigames/template_mini_game.h"

class CSphere : public CTemplatePuzzle {
 public:
  CSphere() = default;

  void Render() override { RenderShownSprites(); }
  // Every object's angle ("float_array").
  std::string SaveState() override;
  bool LoadState(const char* text) override;
  // The template's load, the step, each segment at "rotate" degrees.
  bool LoadDescription(const char* path) override;
  void Update(float dt) override;

  // The first segment whose picture (its mask, else its shown one), turned
  // with it, holds the game-space point, or null.
  TSpriteStates* SegmentAt(const engVector& point);
  // The whole degrees the segment reads (360 reads 0).
  int Degrees(const TSpriteStates& segment) const;
  // Every segment at its "need_state"; never without a step.
  bool AllAtNeededAngles() const;

  float step = 0.0f;  // radians
  TSpriteStates* hovered = nullptr;
};
