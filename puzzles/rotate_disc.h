// The rotating discs (game type 60): a disc is grabbed and turned by moving
// the pointer around its centre; a disc may take another with it ("mutex":
// the index of the object that turns with it, the same way with
// "accept_good_state", else the other way; a negative "mutex" cannot be
// grabbed). On the release the disc glides to its nearest of "angles"
// positions, and then every disc settles on its own; solved when every disc
// stands at its zero position. Input waits 300 ms after the load. The discs'
// angles are saved. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "minigames/template_mini_game.h"

class CGameRotateDisc : public CTemplatePuzzle {
 public:
  static constexpr uint32_t kInputDelayMs = 300;
  enum DragState : int { kIdle = 0, kTurning = 2, kGliding = 7 };

  CGameRotateDisc() = default;
  ~CGameRotateDisc() override;

  void Render() override { RenderShownSprites(); }
  // Every object's angle ("float_array").
  std::string SaveState() override;
  bool LoadState(const char* text) override;
  // The template's load; each disc at its "first_angle" position, the glide
  // speed from "coeff_swap" (1 rad/s for 0), the clock for the input wait.
  bool LoadDescription(const char* path) override;
  void Update(float dt) override;

  // The position nearest the disc's angle (a half step rounds away from 0).
  static float NearestPosition(const TSpriteStates& disc);
  // The object that turns with the disc, or null.
  TSpriteStates* LinkedDisc(const TSpriteStates& disc);

  TSpriteStates* held = nullptr;
  int drag_state = kIdle;
  float glide_speed = 0.0f;  // rad/s
  engVector last_pointer;
  TSpriteStates* hovered = nullptr;

 private:
  void Turn(const engVector& pointer);
  void Glide(float dt);
  // The held disc's linked disc turns with it, or against it.
  void TurnLinked(float delta);
};
