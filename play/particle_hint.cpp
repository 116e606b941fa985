/*
 * Flies one particle effect from a start point to a hinted object and plays a second one there, as
 * a small state machine over two emitters. StartFlight or StartAtObject sets the aim, and
 * SetState(HINT_FLYING) starts the moving effect. Update then changes the state by which emitters
 * are still alive and by whether particles have reached the target, until Finish goes idle and
 * fires GAME_PLAY_EVENT. Emitter calls go through HintEffects(), so an installed provider can
 * stand in for the particle-effect manager. Init has to run first: while a handle is -1, the steps
 * for that emitter are skipped.
 */
#include "play/particle_hint.h"
#include "engine/helpers/seam_list.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/sprite.h"
#include "engine/helpers/screen_transform.h"
#include "media/particle_effects.h"
#include "schema/game_params.h"
#include "schema/object_records.h"
#include "services/event_dispatcher.h"
#include "world/base_game.h"
#include "world/world_object.h"

// ---- The particle-effect manager behind the flights ----

int IHintEffects::Create(const char* name) { return gParticleEffectManager.Create(name); }
void IHintEffects::Destroy(int& handle) { gParticleEffectManager.Destroy(handle); }
void IHintEffects::Start(int handle) { gParticleEffectManager.Start(handle); }
void IHintEffects::StopSoftly(int handle) { gParticleEffectManager.Stop(handle, false); }
bool IHintEffects::IsAlive(int handle) { return gParticleEffectManager.IsAlive(handle); }
void IHintEffects::Update(int handle, float seconds) { gParticleEffectManager.Update(handle, seconds); }
void IHintEffects::Move(int handle, const engVector& point) { gParticleEffectManager.Move(handle, point, true); }
void IHintEffects::SetScale(int handle, float scale) { gParticleEffectManager.SetScale(handle, scale); }
void IHintEffects::SetDirection(int handle, float degrees) { gParticleEffectManager.SetDirection(handle, degrees); }
void IHintEffects::Render(int handle, int alpha) { gParticleEffectManager.Render(handle, &alpha, true); }
int IHintEffects::MoveLiveParticles(int handle,
                                    const std::function<bool(const engVector& at, engVector* by)>& visit) {
  return gParticleEffectManager.MoveLiveParticles(handle, visit);
}

namespace {

// The interface's own methods forward to gParticleEffectManager, so a plain IHintEffects is the
// working default and a provider overrides only what it wants to change.
IHintEffects defaultEffects;
IHintEffects* hintEffects = nullptr;

constexpr float kDegreesPerRadian = 57.2957763671875f;

// The sprite named unless the name is the empty placeholder.
CEngSprite* Named(const std::string& name, CEngSprite* sprite) {
  // Null for both cases lets StartAtObject fall through to its next candidate picture.
  return name.empty() || name == "spt_f-empty" ? nullptr : sprite;
}

}  // namespace

void SetHintEffects(IHintEffects* effects) {
  if (AcceptProvider("IHintEffects", hintEffects, effects)) hintEffects = effects;
}
IHintEffects& HintEffects(TCallSite where) {
  return SeamAnswer<IHintEffects>(hintEffects, defaultEffects, "IHintEffects", where);
}
IHintEffects& ParticleHintEffects() { return defaultEffects; }

CParticleHintFlight::CParticleHintFlight(CBaseGame* owner)
    : game_(owner), speed_(GetGameParams().particle_get_hint_speed) {}

CParticleHintFlight::~CParticleHintFlight() {
  // Release clears the flag, so a flight already released does not ask the dispatcher a second
  // time.
  if (subscribed_) gEventDispatcher.RemoveOwner(this);
}

float CParticleHintFlight::Zoom() const { return game_ ? game_->zoom : 1.0f; }

void CParticleHintFlight::OnFocusLost(void*, void* owner) {
  static_cast<CParticleHintFlight*>(owner)->FadeOut(1.0f);
}

void CParticleHintFlight::Init() {
  if (hintEmitter_ == -1) hintEmitter_ = HintEffects().Create(kHintEffect);
  if (moveEmitter_ == -1) moveEmitter_ = HintEffects().Create(kMoveEffect);
  gEventDispatcher.SubscribeAny(EVENT_KIND_GAME, GAME_FOCUS_LOST, this, &CParticleHintFlight::OnFocusLost, false);
  subscribed_ = true;
}

void CParticleHintFlight::Release() {
  if (hintEmitter_ != -1) HintEffects().Destroy(hintEmitter_);
  if (moveEmitter_ != -1) HintEffects().Destroy(moveEmitter_);
  // With -1 stored here, later calls skip the emitters and a new Init creates them again.
  hintEmitter_ = -1;
  moveEmitter_ = -1;
  // At once: a queued removal would be dropped by a scene change's sweep and
  // leave the dispatcher calling a deleted flight.
  if (subscribed_) gEventDispatcher.RemoveOwner(this);
  subscribed_ = false;
}

void CParticleHintFlight::StartFlight(const engVector& target, const engVector* start) {
  targetPoint_ = target;
  if (start) {
    // The start is a screen point; the flight runs in the scene.
    const CScreenTransform& view = GetScreenTransform();
    // Only the start is converted, and the two axes take opposite signs: screen point (100, 50)
    // with offsets (30, 20) becomes scene point (130, 30). The target is used as given.
    startPoint_ = engVector(start->x + view.offsetX, start->y - view.offsetY);
  }
  const float dx = target.x - startPoint_.x;
  const float dy = target.y - startPoint_.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  // A start lying on the target has length 0 and takes angle 0 instead of dividing by zero. The
  // clamp keeps a rounding error from leaving the range of acos, which would give NaN. From (0, 0)
  // to (3, 4) the cosine is 0.6 and the angle 53.13 degrees, turned to -53.13 below because dy is
  // positive.
  const float cosine = length > 0.0f ? std::clamp(dx / length, -1.0f, 1.0f) : 1.0f;
  angle_ = std::acos(cosine) * kDegreesPerRadian;
  // The effects turn counter-clockwise with y down the screen: a target
  // below the start lies at a negative angle, or the light would fly to its
  // mirror image above.
  if (dy > 0.0f) angle_ = -angle_;
  // Only the moving emitter is placed here; UpdateHint places the other one on each of its
  // updates.
  if (moveEmitter_ != -1) {
    HintEffects().Move(moveEmitter_, startPoint_);
    HintEffects().SetScale(moveEmitter_, Zoom());
    HintEffects().SetDirection(moveEmitter_, angle_);
  }
}

void CParticleHintFlight::StartAtObject(CWorldObject* object, const engVector* start) {
  targetObject_ = object;
  // A null object clears the stored target but leaves the points and angle of the previous aim.
  if (!object) return;
  engVector point = object->GetPosition();
  const TStateHidingObjDesc* state = object->GetCurrentStateDesc();
  CEngSprite* sprite = nullptr;
  // The pictures are tried in order: the state's mask, the state's sprite, then the description's
  // sprite. With none of them the aim stays at the object's position.
  if (state) sprite = Named(state->mask_sprite, state->maskSpriteImage);
  if (!sprite && state) sprite = Named(state->sprite, state->spriteImage);
  if (!sprite && object->desc) sprite = Named(object->desc->sprite, object->desc->descSpriteImage);
  if (sprite) {
    // Half the size is scaled by the zoom: a sprite 80 wide at zoom 1.5 adds 60 to x. The state's
    // hint_delta is added afterwards without scaling.
    point.x += sprite->width / 2.0f * Zoom();
    point.y += sprite->height / 2.0f * Zoom();
  }
  if (state) {
    point.x += state->hint_delta.x;
    point.y += state->hint_delta.y;
  }
  StartFlight(point, start);
}

// The value is stored before the switch, and HINT_ARRIVING has no case of its own: setting it
// starts and stops nothing.
void CParticleHintFlight::SetState(int state) {
  state_ = state;
  switch (state) {
    case HINT_IDLE:
      if (hintEmitter_ != -1) HintEffects().StopSoftly(hintEmitter_);
      if (moveEmitter_ != -1) HintEffects().StopSoftly(moveEmitter_);
      targetObject_ = nullptr;
      // Clearing the flag lets the next start put alpha_ back to 255, since the other states do
      // that only when no fade is running.
      fading_ = false;
      break;
    case HINT_FLYING:
      // Without a moving emitter there is nothing to fly, so the effect at the target starts at
      // once.
      if (moveEmitter_ == -1) {
        SetState(HINT_AT_TARGET);
        return;
      }
      // A fade in progress survives the change of state; resetting alpha_ here would make a
      // half-faded hint flash back to full.
      if (!fading_) alpha_ = 255.0f;
      if (hintEmitter_ != -1) HintEffects().StopSoftly(hintEmitter_);
      HintEffects().Start(moveEmitter_);
      spareFlags_[0] = spareFlags_[1] = false;
      break;
    case HINT_AT_TARGET:
      if (!fading_) alpha_ = 255.0f;
      if (hintEmitter_ != -1) HintEffects().Start(hintEmitter_);
      if (moveEmitter_ != -1) HintEffects().StopSoftly(moveEmitter_);
      break;
    default:
      break;
  }
}

void CParticleHintFlight::FadeOut(float seconds) {
  // A second call during a fade is ignored, so the first rate stands.
  if (state_ == HINT_IDLE || fading_) return;
  fading_ = true;
  // Two seconds give 127.5 alpha a second. Zero or less takes the fixed rate, which uses up 255 in
  // 0.085 seconds.
  fadeRate_ = seconds > 0.0f ? 255.0f / seconds : 3000.0f;
}

void CParticleHintFlight::Finish() {
  // Idle comes before the event, so a listener finds the flight finished, and a new state it sets
  // is not overwritten here.
  SetState(HINT_IDLE);
  gEventDispatcher.Fire({EVENT_KIND_GAME, GAME_PLAY_EVENT, this});
}

void CParticleHintFlight::Update(float dt) {
  if (state_ == HINT_IDLE) return;
  if (!game_) {
    SetState(HINT_IDLE);
    return;
  }
  if (fading_) {
    alpha_ -= fadeRate_ * dt;
    // Reaching zero does not end the flight: the emitters are told to stop, and the state moves on
    // once they are no longer alive.
    if (alpha_ <= 0.0f) {
      alpha_ = 0.0f;
      if (hintEmitter_ != -1) HintEffects().StopSoftly(hintEmitter_);
      if (moveEmitter_ != -1) HintEffects().StopSoftly(moveEmitter_);
    }
  }
  const bool moveAlive = moveEmitter_ != -1 && HintEffects().IsAlive(moveEmitter_);
  const bool hintAlive = hintEmitter_ != -1 && HintEffects().IsAlive(hintEmitter_);
  switch (state_) {
    case HINT_FLYING:
      // This is the way on when the moving effect dies before any particle was seen near the
      // target. The hint emitter started here is first checked for life on the next Update, so the
      // flight cannot finish in this same call.
      if (!moveAlive) SetState(HINT_AT_TARGET);
      break;
    case HINT_AT_TARGET:
      if (!hintAlive) {
        Finish();
        return;
      }
      break;
    case HINT_ARRIVING:
      if (!moveAlive && moveEmitter_ != -1) HintEffects().StopSoftly(moveEmitter_);
      if (!hintAlive) {
        Finish();
        return;
      }
      break;
    default:
      break;
  }
  // The state is read again because the switch may have changed it: a flight that has just become
  // HINT_AT_TARGET gets UpdateHint now, which puts its emitter on the target before it is drawn.
  if (state_ == HINT_FLYING) {
    UpdateMove(dt);
  } else if (state_ == HINT_AT_TARGET) {
    UpdateHint(dt);
  } else if (state_ == HINT_ARRIVING) {
    UpdateMove(dt);
    UpdateHint(dt);
  }
}

void CParticleHintFlight::UpdateMove(float dt) {
  if (moveEmitter_ == -1) return;
  const float radius = GetGameParams().hint_radius;
  const engVector target = targetPoint_;
  const int arrived = HintEffects().MoveLiveParticles(moveEmitter_, [&](const engVector& at, engVector* by) {
    // The test is a square, not a circle: with a radius of 20, a particle off by 15 on both axes
    // counts as arrived although it is about 21 away.
    if (std::fabs(at.x - target.x) > radius || std::fabs(at.y - target.y) > radius) return false;
    *by = engVector(kGone, kGone);
    return true;
  });
  if (arrived > 0) {
    // The state check starts the hint effect only on the first arrival. HINT_ARRIVING leaves the
    // moving emitter running, where HINT_AT_TARGET would stop it, so both effects play side by
    // side.
    if (state_ != HINT_ARRIVING && hintEmitter_ != -1) HintEffects().Start(hintEmitter_);
    state_ = HINT_ARRIVING;
  }
  HintEffects().Update(moveEmitter_, dt);
}

void CParticleHintFlight::UpdateHint(float dt) {
  if (hintEmitter_ == -1) return;
  HintEffects().Move(hintEmitter_, targetPoint_);
  HintEffects().SetScale(hintEmitter_, Zoom());
  HintEffects().Update(hintEmitter_, dt);
}

void CParticleHintFlight::Render() {
  const int alpha = static_cast<int>(alpha_);
  // The moving effect is drawn first, so the hint effect lies over it while both run.
  if ((state_ == HINT_FLYING || state_ == HINT_ARRIVING) && alpha_ > 0.0f && moveEmitter_ != -1)
    HintEffects().Render(moveEmitter_, alpha);
  if ((state_ == HINT_AT_TARGET || state_ == HINT_ARRIVING) && hintEmitter_ != -1)
    HintEffects().Render(hintEmitter_, fading_ ? alpha : 255);
}

namespace {

// Whether each of this file's seams has a provider installed.
[[maybe_unused]] const bool kSeamsListed =
    RegisterSeam("IHintEffects", [] { return hintEffects != nullptr; });

}  // namespace
