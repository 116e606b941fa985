// The height sliders (game type 28): every object is dragged up and down
// within its open range ("min_height" < y < "max_height") until it stands
// within "min_length" of its target ("need_position"). A release is judged
// on the next update: at its target the object shows its done look (3) and
// plays its placing sound. Solved when every object is at its target.
// Input waits 300 ms after the load. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/helpers/vector.h"
#include "minigames/template_mini_game.h"

class CHeightControlGame : public CTemplatePuzzle {
 public:
  static constexpr uint32_t kInputDelayMs = 300;
  enum DragState : int { kIdle = 0, kDragging = 1, kReleased = 10 };
  enum Look : int { kNormal = 1, kHovered = 2, kAtTarget = 3 };

  CHeightControlGame() = default;

  bool LoadDescription(const char* path) override { return LoadDescriptionTimed(path); }
  void Update(float dt) override;
  void Render() override { RenderShownSprites(); }
  // Every object's position.
  std::string SaveState() override;
  // The positions back, and each object's look by whether it is at its
  // target (the solved flag stays); false, nothing changed, for a text that
  // does not read.
  bool LoadState(const char* text) override;

  static bool IsAtTarget(const TSpriteStates* object);
  bool AllAtTarget();

  int drag_state = kIdle;
  TSpriteStates* held = nullptr;
  TSpriteStates* hovered = nullptr;
  engVector last_pointer;
};
