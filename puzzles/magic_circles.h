// The magic circles (game type 23) and the super magic circles (type 30):
// circles turned by dragging the pointer around them; on the release a
// circle glides to its nearest of "angles" steps and every circle settles
// on a step. Solved when each circle from the second on stands
// "need_delta_first_angle" of its own steps beyond the first circle; a
// particle effect ("user_particle2") then plays for two seconds and input
// stops for good. In the super variant each held circle turns its partner
// (the circle at index "mutex") the other way. The angles are saved. Main
// thread only.
#pragma once

#include <string>

#include "minigames/template_mini_game.h"
#include "schema/sound_desc.h"

class CMagicCircles : public CTemplatePuzzle {
 public:
  enum State : int { kIdle = 0, kGliding = 1, kTurning = 2 };
  static constexpr float kSolvedEffectSeconds = 2.0f;
  // How far a circle may stand from its expected angle and still count
  // (radians, modulo a full turn): the settled angles are cut to hundredths.
  static constexpr float kMatchTolerance = 0.02f;

  CMagicCircles() = default;
  ~CMagicCircles() override;

  // The template's load (whatever it gave); each circle at its "first_angle"
  // step; true.
  bool LoadDescription(const char* path) override;
  void Update(float dt) override;
  void Render() override;
  // The solve test; a pass sets done and starts the effect.
  bool CheckSolved() override;
  // Puts every circle from the second on where the solution wants it.
  void VerifySolution() override;
  // Every circle's angle ("float_array").
  std::string SaveState() override;
  // The angles back, each circle's target with it.
  bool LoadState(const char* text) override;

  virtual bool IsSuperVariant() { return false; }

  // The angle circle i must show for the puzzle to be solved (i >= 1).
  float SolvedAngle(size_t i);
  // The partner of the held circle, or null (always null in the plain game).
  TSpriteStates* Partner();
  // The step of H nearest its angle, or its target unchanged when no two
  // steps bracket the angle.
  float NearestStep(const TSpriteStates& circle);
  // The angle settled on a step, cut to hundredths.
  static float Snapped(const TSpriteStates& circle);

  CEngSprite* overlay = nullptr;
  engVector last_pointer;
  bool done = false;
  float effect_timer = 0.0f;
  int state = kIdle;
  TSpriteStates* held = nullptr;
  TSoundDesc press_loop;  // the held circle's "press_sound", looping

 private:
  void Turn(const engVector& pointer);
  void Glide();
  TTemplateObjectExtra& ExtraOf(const TSpriteStates& circle) {
    return Extra(static_cast<size_t>(circle.objectIndex));
  }
};

class CSuperMagicCircles : public CMagicCircles {
 public:
  bool IsSuperVariant() override { return true; }
  void Update(float dt) override;
};
