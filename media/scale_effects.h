// The scaling sprite effects: the plain scale pulse of a world object, and
// the grow-glow-and-fly effect of a found object (it grows, pulses while its
// glow runs down, then flies to a target while shrinking and turning, or
// fades where it stands), with a particle trail that lingers after it.
#pragma once

#include "engine/helpers/vector.h"
#include "media/sprite_effect.h"

// A scale about the sprite's centre. Values: state (0, 3 finished), target
// percent, current percent, speed, one unused. It ends at its first update
// and draws at its current percent, which nothing raises from 0.
class CScaleEffect : public CSpriteEffect {
 public:
  static constexpr int kFinished = 3;

  explicit CScaleEffect(CEngSprite* sprite = nullptr, float targetPercent = 0.0f, float speed = 0.0f);

  void Update(float dt) override;
  std::unique_ptr<IHeldSpriteEffect> Clone() const override;
  // Draws in game space scaled by current percent / 100 about the centre.
  void Render(float x, float y, float rotation, TSpriteEffectPlacement* placement, float scale,
              float alpha) override;
  bool IsFinished() override { return values[0].i == kFinished; }

  int State() const { return values[0].i; }
  float TargetPercent() const { return values[1].f; }
  float CurrentPercent() const { return values[2].f; }
  void SetCurrentPercent(float percent) { values[2].f = percent; }
  float Speed() const { return values[3].f; }
};

// The found-object effect. States: 0 grow, 3 and 4 pulse down and up while
// the glow runs down, then 1 fly at peak size, 6 and 2 fly while shrinking
// and turning, or 7 fade in place; 8 finished (the emitter lingers).
class CScaleFadeEffect : public CSpriteEffect {
 public:
  enum State : int {
    kGrow = 0,
    kFly = 1,
    kFlyShrink = 2,
    kPulseDown = 3,
    kPulseUp = 4,
    kBeforeShrink = 6,
    kFadeInPlace = 7,
    kFinished = 8,
  };
  // The screen point flown to when none is given.
  static constexpr float kDefaultTargetX = -60.0f;
  static constexpr float kDefaultTargetY = 680.0f;

  // owner: with a particle effect name, the emitter of that name is created
  // and started. target: a screen point, or null for the default.
  CScaleFadeEffect(CEngSprite* sprite, float peakScale, float pulseSpeed, float kept,
                   const char* particleName, const void* owner, const engVector* target, float pulseDepth,
                   float startAlpha, float offsetX, float offsetY, bool screenSpace, float shrinkSize,
                   float flightSpeed, bool centreTarget);
  // Copies every member, the emitter handle included: the copy takes the
  // emitter over, and the source must be dropped without Release.
  CScaleFadeEffect(const CScaleFadeEffect&) = default;
  CScaleFadeEffect& operator=(const CScaleFadeEffect&) = default;
  // A copy without the emitter, which stays with this effect.
  std::unique_ptr<IHeldSpriteEffect> Clone() const override;

  void Update(float dt) override;
  // The position and alpha are the effect's own; (x, y) is taken as the
  // position outside the flying states.
  void Render(float x, float y, float rotation, TSpriteEffectPlacement* placement, float scale,
              float alpha) override;
  bool IsFinished() override { return state == kFinished; }
  // Destroys the emitter.
  void Release() override;

  bool screenSpace = false;
  float emitterLinger = 0.0f;  // seconds the emitter outlives a flight
  float peakPercent = 100.0f;
  float pulseSpeed = 0.0f;  // percent a second
  float currentPercent = 100.0f;
  float kept = 0.0f;  // the owner's value; not used here
  uint32_t color = 0xFFFFFFFFu;
  float glow = 0.0f;
  int emitter = -1;
  engVector target{kDefaultTargetX, kDefaultTargetY};  // on the screen
  float flightSpeed = 0.0f;                            // in units of 333 points a second
  float pulseDepth = 0.0f;                             // percent
  float alpha = 255.0f;
  engVector emitterOffset;
  float shrinkSize = 0.0f;  // points
  bool centreTarget = false;
  bool stopInPlace = false;  // the owner may set it
  float rotation = 0.0f;     // radians
  int state = kGrow;

 private:
  void Finish();
};
