// The rotating door parts (game type 42): the parts ("mutex" 0) turn around
// their own centre ("position") while the pointer is dragged around them;
// a click without turning picks a part, and a second pick makes the two
// exchange their angles in a short animation (the same part twice ends it
// at once). Solved when every part stands within the tolerance of
// "points"[0] (x below, y above, degrees) of its "angles". Main thread only.
#pragma once

#include <string>

#include "minigames/template_mini_game.h"

class CDoorAdel : public CTemplatePuzzle {
 public:
  static constexpr int kIdle = 0;
  static constexpr int kTurning = 1;
  static constexpr int kExchanging = 7;

  CDoorAdel() = default;
  ~CDoorAdel() override;

  void Update(float dt) override;
  void Render() override { RenderTemplateOnly(); }
  // Every object's angle ("float_array").
  std::string SaveState() override;
  // The angles back; false (nothing changed) for a missing, damaged or
  // foreign text.
  bool LoadState(const char* text) override;
  bool LoadDescription(const char* path) override;

  // The last part whose picture, turned with the part, holds the point.
  TSpriteStates* PickPart(const engVector& point);
  bool AllPartsInPlace();

  engVector mouse_pos;
  engVector prev_mouse_pos;
  engVector grab_offset;
  int mode = kIdle;
  TSpriteStates* grabbed = nullptr;
  float turn_step = 0.0f;
  float start_angle = 0.0f;
  TSpriteStates* first_pick = nullptr;
  TSpriteStates* second_pick = nullptr;
};
