// The scale pulse and the grow-glow-and-fly effect.
#include "media/scale_effects.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/grid_vector.h"
#include "engine/helpers/motion.h"
#include "engine/helpers/screen_transform.h"
#include "media/particle_effects.h"

namespace {

// A linear approach for values below one unit (the glow, an angle), which the
// engine's helpers would snap within one unit: false once the target is met.
bool Approach(float* value, float target, float step) {
  // The clamp lands exactly on the target instead of stepping past it, so the exact comparison at
  // the end can turn false: 0.01 with a step of 0.016 towards 0 gives 0.
  if (*value < target) {
    *value = std::min(*value + step, target);
  } else if (*value > target) {
    *value = std::max(*value - step, target);
  }
  return *value != target;
}

// Takes its step from the engine's frame time, not from the dt given to Update. True while the
// value is still on its way.
bool Toward(float* value, float target, float speed) { return ApproachScalarDt(value, &target, speed); }

// Replaces the top byte and keeps the colour below it. The clamp comes before the shift, so 300
// gives 255 and -5 gives 0 instead of spilling into other bits.
uint32_t WithAlpha(float alpha, uint32_t color) {
  const int a = std::clamp(static_cast<int>(alpha), 0, 255);
  return (static_cast<uint32_t>(a) << 24) | (color & 0x00FFFFFFu);
}

// How long the emitter plays on after a flight has ended.
constexpr float kLingerSeconds = 3.0f;
// Within this distance of its target a flight fades linearly to nothing.
constexpr float kFadeDistance = 200.0f;

}  // namespace

// ---- CScaleEffect ----

CScaleEffect::CScaleEffect(CEngSprite* sprite, float targetPercent, float speed) : CSpriteEffect(sprite) {
  values[0].i = 0;
  values[1].f = targetPercent;
  values[2].f = 0.0f;
  values[3].f = speed;
  values[4].f = 0.0f;
}

void CScaleEffect::Update(float /*dt*/) { values[0].i = kFinished; }

std::unique_ptr<IHeldSpriteEffect> CScaleEffect::Clone() const { return std::make_unique<CScaleEffect>(*this); }

std::unique_ptr<IHeldSpriteEffect> CScaleFadeEffect::Clone() const {
  auto copy = std::make_unique<CScaleFadeEffect>(*this);
  // The member copy took the handle along; without this reset, releasing the copy would destroy
  // the emitter this effect still uses.
  copy->emitter = -1;
  return copy;
}

void CScaleEffect::Render(float px, float py, float rotation, TSpriteEffectPlacement* placement,
                          float /*scale*/, float /*alpha*/) {
  if (!sprite) return;
  const float s = values[2].f / 100.0f;
  // Shifts by half of what scaling takes away, so the centre stays put: a width of 100 at s = 0.5
  // moves the left edge by 25.
  const float at_x = px + (1.0f - s) * sprite->width / 2.0f;
  const float at_y = py + (1.0f - s) * sprite->height / 2.0f;
  RenderSpriteScreen(sprite, at_x, at_y, rotation, s, s);
  if (placement) {
    placement->x = at_x;
    placement->y = at_y;
    placement->rotation = rotation;
  }
}

// ---- CScaleFadeEffect ----

CScaleFadeEffect::CScaleFadeEffect(CEngSprite* sprite, float peakScale, float pulseSpeed, float kept,
                                   const char* particleName, const void* owner, const engVector* target,
                                   float pulseDepth, float startAlpha, float offsetX, float offsetY,
                                   bool screenSpace, float shrinkSize, float flightSpeed, bool centreTarget)
    : CSpriteEffect(sprite),
      screenSpace(screenSpace),
      peakPercent(peakScale * 100.0f),
      pulseSpeed(pulseSpeed),
      kept(kept),
      flightSpeed(flightSpeed),
      pulseDepth(pulseDepth),
      alpha(startAlpha),
      emitterOffset(offsetX, offsetY),
      shrinkSize(shrinkSize),
      centreTarget(centreTarget) {
  if (target) this->target = *target;
  // The owner is only tested for null, not stored; a name without an owner gives no emitter.
  if (particleName && owner) {
    emitter = gParticleEffectManager.Create(particleName);
    gParticleEffectManager.Start(emitter);
  }
  // Resets any tint and alpha left on the sprite. Render takes its colour from the sprite's first
  // corner and puts the effect's own alpha over it.
  if (sprite) sprite->SetColor(0xFFFFFFFFu);
}

void CScaleFadeEffect::Update(float dt) {
  if (!sprite) {
    state = kFinished;
    return;
  }
  // Pulsing runs at a tenth of the speed, growing at a third: with pulseSpeed 300, growth covers
  // 100 percent a second and a pulse 30.
  const float k = pulseSpeed / 10.0f;
  // Fades in from the start alpha, 0 to 255 in 0.85 s. The two states left out lower alpha
  // themselves, in Render or below.
  if (state != kFlyShrink && state != kFadeInPlace) Toward(&alpha, 255.0f, 300.0f);

  switch (state) {
    case kGrow:
      if (!Toward(&currentPercent, peakPercent, pulseSpeed / 3.0f)) {
        state = kPulseDown;
        // The glow counts down in seconds, so 1.7 is the time spent pulsing. A peak of 100 percent
        // gets none and leaves kPulseDown at its first update.
        glow = peakPercent == 100.0f ? 0.0f : 1.7f;
      }
      break;
    case kPulseDown:
      if (!Toward(&currentPercent, peakPercent - pulseDepth, k)) state = kPulseUp;
      // Tested after the pulse step, so the exit overrides a switch to kPulseUp made in the same
      // update. stopInPlace wins over centreTarget.
      if (!Approach(&glow, 0.0f, dt))
        state = stopInPlace ? kFadeInPlace : centreTarget ? kBeforeShrink : kFly;
      break;
    case kPulseUp:
      if (!Toward(&currentPercent, peakPercent, k)) state = kPulseDown;
      // The result is ignored on purpose of the state order: a glow that runs out here lets the
      // pulse rise to its peak, and kPulseDown then leaves at its next update.
      Approach(&glow, 0.0f, dt);
      break;
    case kFly:
      // The pulse may have ended below the peak, so the size recovers during the flight.
      if (!centreTarget) Toward(&currentPercent, peakPercent, k);
      break;
    case kBeforeShrink:
      state = kFlyShrink;
      break;
    case kFlyShrink: {
      const float b = std::max(sprite->width, sprite->height);
      // Percent at which the longer side measures shrinkSize: 50 for a 200 x 100 sprite gives 25.
      // A shrinkSize not below the longer side gives 100, and the b test keeps the division from
      // zero.
      const float goal = shrinkSize < b && b > 0.0f ? shrinkSize / b * 100.0f : 100.0f;
      Toward(&currentPercent, goal, b * 3.0f);
      Approach(&rotation, 1.83f, 1.5f * dt);
      break;
    }
    case kFadeInPlace:
      // Ends without Finish, so no linger is set: with emitterLinger at its initial 0, the emitter
      // is destroyed further down in this same update.
      if (!Toward(&alpha, 0.0f, 400.0f)) state = kFinished;
      Toward(&currentPercent, 75.0f, pulseSpeed / 4.5f);
      Approach(&rotation, 1.72f, 0.5f * dt);
      break;
    default:
      break;
  }

  gParticleEffectManager.Update(emitter, dt);
  if (state == kFinished) {
    emitterLinger -= dt;
    if (emitterLinger <= 0.0f && emitter != -1) gParticleEffectManager.Destroy(emitter);
  }
}

// Ends a flight. The linger is set together with the state because Update counts it down from then
// on and destroys the emitter when it runs out. The guard keeps a second call from restarting it.
void CScaleFadeEffect::Finish() {
  if (state == kFinished) return;
  emitterLinger = kLingerSeconds;
  state = kFinished;
  gParticleEffectManager.Stop(emitter, false);
}

void CScaleFadeEffect::Render(float px, float py, float rotationArg, TSpriteEffectPlacement* placement,
                              float /*scale*/, float /*alpha*/) {
  if (!sprite) return;
  const float s = currentPercent / 100.0f;
  const float drawRotation = rotationArg + rotation;
  engVector goal;
  // The target is a screen point while x and y are in game space, so it is converted at each
  // render before distances are taken.
  GetScreenTransform().FromScreen(&goal, target);

  if (state != kFly && state != kFlyShrink) {
    // Follows the owner until the flight, which therefore starts from the last position passed in.
    x = px;
    y = py;
  } else {
    // Aims the top-left corner half a sprite short, so that the centre meets the target.
    if (centreTarget) goal = goal - engVector(sprite->width / 2.0f, sprite->height / 2.0f);
    engVector position(x, y);
    const float d = VectorLength(goal - position);
    // Overrides the fade-in of Update near the goal: 100 points away gives 127.5.
    if (d < kFadeDistance) alpha = d / kFadeDistance * 255.0f;
    const bool moving = MoveTowards(&position, &goal, flightSpeed);
    x = position.x;
    y = position.y;
    if (!moving && !(state == kFly && stopInPlace && alpha < 255.0f)) Finish();
  }
  // Outpaces the rise of 300 a second that Update still applies in this state, so the lingering
  // trail keeps dimming.
  if (state == kFinished) Toward(&alpha, 0.0f, 500.0f);

  color = WithAlpha(alpha, sprite->quad.v[0].col);
  const engVector half(sprite->width / 2.0f, sprite->height / 2.0f);
  engVector at = engVector(x, y) + half * (1.0f - s);

  if (emitter != -1) {
    // The scale cancels out here: the emitter sits at (x, y) + half whatever the current size.
    engVector centre = at + half * s;
    if (screenSpace) GetScreenTransform().ToScreen(&centre, centre);
    const int cap = static_cast<int>(alpha);
    gParticleEffectManager.Move(emitter, centre + emitterOffset, false);
    gParticleEffectManager.Render(emitter, &cap, false);
  }

  if (state != kFinished) {
    const float hotX = sprite->hotX, hotY = sprite->hotY;
    // With a top-left hot spot the sprite would turn about its corner, so the hot spot moves to
    // the centre for this draw and the position moves with it. Both are put back below because the
    // sprite isn't owned.
    if (hotX == 0.0f && hotY == 0.0f) {
      sprite->hotX = half.x;
      sprite->hotY = half.y;
      at += half * s;
    }
    if (screenSpace) {
      RenderSpriteScreen(sprite, at.x, at.y, drawRotation, s, s, &color);
    } else {
      RenderSprite(sprite, at.x, at.y, drawRotation, s, s, &color);
    }
    sprite->hotX = hotX;
    sprite->hotY = hotY;
  }
  if (placement) {
    // Reports the hot spot's place: the sprite's centre if the hot spot was moved above, otherwise
    // the scaled corner position.
    placement->x = at.x;
    placement->y = at.y;
    placement->rotation = drawRotation;
  }
}

// No destructor does this, so the owner has to call it before dropping an effect that still holds
// its emitter.
void CScaleFadeEffect::Release() { gParticleEffectManager.Destroy(emitter); }
