// The table (game type 37): the player drags an item ("mutex" 1) across a
// table whose surface ("mutex" 0) is never drawn but decides where the item
// may stand. The item follows only pointer moves shorter than "step" (10
// when 0) in one frame, stands on whole points, and the pointer is pinned
// to it. The first obstacle ("mutex" 2) it touches is switched off when
// "type_no_demo" is set, and otherwise sends it back to its start; a reset
// button ("mutex" 3) does the same. Solved while the item stands in the
// rectangle of "points" 0 and 1 (and, with "type_no_demo", every obstacle
// is off), judged after each step. Main thread only.
#pragma once

#include <string>

#include "engine/helpers/vector.h"
#include "minigames/puzzle_saves.h"
#include "minigames/template_mini_game.h"

class CTable : public CTemplatePuzzle {
 public:
  static constexpr int kIdle = 0;
  static constexpr int kDragging = 1;
  static constexpr float kDefaultStep = 10.0f;

  CTable() = default;

  bool LoadDescription(const char* path) override;
  void Update(float dt) override;
  // The visible objects' shown pictures.
  void Render() override { RenderShownSprites(true, nullptr); }
  std::string SaveState() override { return SaveObjectPositions(*this); }
  bool LoadState(const char* text) override { return LoadObjectPositions(*this, text); }

  // The item in the target rectangle, with every obstacle off when they
  // switch off.
  bool SolveTest();
  // The longest pointer move in a frame that the item still follows.
  float StepLimit() const { return desc.step == 0.0f ? kDefaultStep : desc.step; }
  engVector StartOf(const TSpriteStates& object);

  engVector pointer;  // this frame's, after pinning; game space
  engVector last_pointer;
  engVector grab_offset;  // the pointer less the item's position at the press
  TSpriteStates* item = nullptr;
  TSpriteStates* surface = nullptr;
  int state = kIdle;

 private:
  void StepItem(const engVector& delta);
};
