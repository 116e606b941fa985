// The curve flight of a found object.
#include "media/curve_fly_effect.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/grid_vector.h"
#include "engine/helpers/motion.h"
#include "engine/helpers/screen_transform.h"
#include "engine/helpers/seam_list.h"
#include "media/particle_effects.h"
#include "schema/game_params.h"
#include "schema/object_records.h"
#include "services/play_hooks.h"
#include "services/service_seams.h"
#include "services/world_hooks.h"

namespace {

// Moves a sprite along an arc and then a straight line to a target, with an optional particle
// trail, and can end by cross-fading into an inventory cell. SetState prepares the values of each
// phase, Update advances the phase and decides when to leave it, and Render only draws from the
// stored values. The inventory strip comes from an installed finder and is asked for again at each
// use, so its pointer is never stored.
FlightTargetFinder gFinder = nullptr;

[[maybe_unused]] const bool kFlightFinderSeamListed =
    RegisterSeam("FlightTargetFinder", [] { return gFinder != nullptr; });

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
// On the straight the speed grows to this many times its start at the target.
constexpr float kArrivalSpeedFactor = 2.5f;
// The scale a flight shrinks to in a game that does not scroll with the scene.
constexpr float kUnscrolledScale = 0.3f;
constexpr float kListFadeSpeed = 450.0f;

// The direction of v measured from straight up, in [0, 2 pi).
float AngleFromUp(const engVector& v) {
  const engVector up(0.0f, -1.0f);
  return AngleBetweenVectors(&up, &v);
}

// Without a current game the answer is false and the hooks are not asked.
bool GameIgnoresScroll() { return CurrentGame && WorldHooks().IgnoresSceneScroll(CurrentGame); }

// Replaces the alpha byte and keeps the RGB. The clamp matters: a negative alpha cast straight to
// unsigned would shift into an opaque value.
uint32_t WithAlpha(float alpha, uint32_t color) {
  const int a = std::clamp(static_cast<int>(alpha), 0, 255);
  return (static_cast<uint32_t>(a) << 24) | (color & 0x00FFFFFFu);
}

}  // namespace

void SetFlightTargetFinder(FlightTargetFinder finder) {
  if (AcceptProvider("FlightTargetFinder", gFinder, finder)) gFinder = finder;
}
IFlightTarget* FindFlightTarget(TCallSite where) {
  FlightTargetFinder finder = SeamPointer(gFinder, "FlightTargetFinder", where);
  return finder ? finder() : nullptr;
}

CSpriteEffectCurveFly::CSpriteEffectCurveFly(CEngSprite* sprite, const engVector& startPoint,
                                             const engVector& targetPoint, float radius,
                                             const char* trailName)
    : CSpriteEffect(sprite), start(startPoint), position(startPoint), radius(radius) {
  GetScreenTransform().FromScreen(&target, targetPoint);
  if (trailName) {
    trail = gParticleEffectManager.Create(trailName);
    gParticleEffectManager.Start(trail);
  }
  // Remembers only that a strip existed at the start. A flight that began without one ignores a
  // strip that appears later.
  hasTargetControl = FindFlightTarget() != nullptr;
  if (GetGameParams().first_inventory_kill) {
    TProfileHudFlags flags;
    GetProfileService().GetHudFlags(&flags);
    noList = !flags.inventoryShown;
  }
  // Comes last because the arc is laid out from position, target and radius.
  SetState(kArc);
}

CSpriteEffectCurveFly::~CSpriteEffectCurveFly() {
  // No trail is not handed on: the group would only keep an empty entry.
  if (trail != -1) gParticleEffectManager.AddToGroup(trail, kTrailGroup);
  trail = -1;
}

std::unique_ptr<IHeldSpriteEffect> CSpriteEffectCurveFly::Clone() const {
  // Uses new because the copy constructor is private and std::make_unique could not reach it.
  std::unique_ptr<CSpriteEffectCurveFly> copy(new CSpriteEffectCurveFly(*this));
  copy->trail = -1;
  return copy;
}

IFlightTarget* CSpriteEffectCurveFly::Target() const {
  return hasTargetControl ? FindFlightTarget() : nullptr;
}

bool CSpriteEffectCurveFly::CellGone() const {
  // A flight without a strip at the start or without a cell index has nothing to lose, so it is
  // never cut short.
  if (!hasTargetControl || listIndex == -1) return false;
  IFlightTarget* strip = FindFlightTarget();
  return !strip || !strip->HasCell(listIndex);
}

void CSpriteEffectCurveFly::SetState(int next) {
  // Set before the switch, so that the nested SetState(kFinished) below has the last word.
  state = next;
  const float hw = sprite ? sprite->width / 2.0f : 0.0f;
  switch (next) {
    case kArc:
      // The target counts as left or under unless it is more than one sprite width to the right.
      // With a width of 40 and the sprite at x 300, a target at 340 still gives side = true, while
      // 341 does not.
      if (position.x + hw >= target.x - hw) {
        side = true;
        // The centre lies one radius to the side and angle matches it, so the circle passes
        // through the present position and the sprite does not jump.
        centre = engVector(position.x - radius, position.y);
        angle = 0.0f;
      } else {
        side = false;
        centre = engVector(position.x + radius, position.y);
        angle = kPi;
      }
      stopAngle = AngleFromUp(target - position);
      break;
    case kStraight: {
      // Turns radians a second into points a second, 5 becoming 500. It multiplies the field in
      // place, so a second entry into this state would multiply again.
      speed *= 100.0f;
      direction = target - position;
      VectorNormalizeChecked(direction);
      startDistance = VectorLength(target - position);
      if (IFlightTarget* strip = Target()) {
        scaleTowards = true;
        const int w = sprite ? static_cast<int>(sprite->width) : 0;
        const int h = sprite ? static_cast<int>(sprite->height) : 0;
        // Fits the longer side to the cell: a 120 x 60 sprite and a segment width of 60 give 60 /
        // 120 = 0.5. A sprite without a size keeps a target scale of 1, which avoids a division by
        // zero.
        if (w > h) {
          targetScale = strip->GetSegmentWidth() / static_cast<float>(w);
        } else if (h > 0) {
          targetScale = strip->GetSegmentHeight() / static_cast<float>(h);
        }
        if (GameIgnoresScroll()) targetScale = kUnscrolledScale;
      }
      break;
    }
    case kIntoList: {
      const THidingObjectDesc* desc = WorldHooks().FindDescByType(name);
      objectSprite = desc ? WorldHooks().GetObjectSprite(desc->sprite_icon) : nullptr;
      if (!objectSprite) SetState(kFinished);
      break;
    }
    default:
      break;
  }
}

void CSpriteEffectCurveFly::Update(float dt) {
  if (trail != -1) {
    trailTime -= dt;
    if (trailTime <= 0.0f) {
      gParticleEffectManager.AddToGroup(trail, kTrailGroup);
      // Forgetting the handle keeps the destructor from handing the same trail on again.
      trail = -1;
    } else {
      gParticleEffectManager.Update(trail, dt);
    }
  }

  // The cell the flight ends in went away: it stops where it is.
  if ((state == kStraight || state == kIntoList) && CellGone()) {
    SetState(kFinished);
    return;
  }

  switch (state) {
    case kArc: {
      previous = position;
      position = centre + engVector(std::cos(angle), std::sin(angle)) * radius;
      const engVector step = position - previous;
      // The first update lands back on the start point, so there is no heading yet to compare.
      if (step.x != 0.0f && step.y != 0.0f) {
        const float a = AngleFromUp(step);
        // The two sides turn in opposite directions, hence the mirrored comparison: the arc ends
        // once the heading has turned past the direction from the start point to the target.
        if ((side && a > stopAngle) || (!side && a < stopAngle)) {
          SetState(kStraight);
          return;
        }
      }
      // y grows downwards on the screen, so a falling angle from 0 and a rising one from pi both
      // carry the sprite upwards first.
      angle += side ? -speed * dt : speed * dt;
      while (angle < 0.0f) angle += kTwoPi;
      while (angle >= kTwoPi) angle -= kTwoPi;
      break;
    }
    case kStraight: {
      const float distance = VectorLength(target - position);
      // Percentage of the straight still to go, measured before this step. Speed, scale and alpha
      // all follow from it.
      const float left = startDistance > 0.0f ? distance / startDistance * 100.0f : 0.0f;
      // Grows evenly with the way covered: at speed 500 and half way, the extra is 50 * 750 / 100
      // = 375, so the sprite moves at 875.
      extraSpeed = (100.0f - left) * (speed * kArrivalSpeedFactor - speed) / 100.0f;
      position += direction * ((speed + extraSpeed) * dt);
      if (scaleTowards) {
        if (Target()) {
          scale = startScale - (100.0f - left) * (startScale - targetScale) / 100.0f;
        } else {
          scaleTowards = false;  // the strip went; the sprite keeps its size
        }
      }
      if (fade) alpha = left * 2.55f;
      // Each axis is tested against its own direction and snapped on its own, so a long step
      // cannot overshoot: moving right to 405 with the target at 400 gives 400.
      const bool arrivedX =
          (direction.x <= 0.0f && target.x >= position.x) || (direction.x > 0.0f && target.x <= position.x);
      const bool arrivedY =
          (direction.y <= 0.0f && target.y >= position.y) || (direction.y > 0.0f && target.y <= position.y);
      if (arrivedX) position.x = target.x;
      if (arrivedY) position.y = target.y;
      if (arrivedX && arrivedY) SetState(!fade && listIndex != -1 && !noList ? kIntoList : kFinished);
      break;
    }
    case kIntoList:
      // Such a game gets no cross-fade; the flight finishes in this same update.
      if (GameIgnoresScroll()) alpha = 0.0f;
      ApproachScalar(&alpha, 0.0f, kListFadeSpeed);
      if (alpha <= 0.0f) SetState(kFinished);
      break;
    default:
      break;
  }
}

void CSpriteEffectCurveFly::Render(float /*x*/, float /*y*/, float /*rotation*/,
                                   TSpriteEffectPlacement* /*placement*/, float /*scale*/, float /*alpha*/) {
  if (ToolbarDisabled || !sprite) return;
  const uint32_t color = WithAlpha(alpha, sprite->quad.v[0].col);
  const int cap = std::clamp(static_cast<int>(alpha), 0, 255);

  if (trail != -1) {
    engVector centrePoint = position + engVector(sprite->width / 2.0f, sprite->height / 2.0f);
    // The trail is moved in screen coordinates, whereas position is in game space.
    GetScreenTransform().ToScreen(&centrePoint, centrePoint);
    gParticleEffectManager.Move(trail, centrePoint, false);
    gParticleEffectManager.Render(trail, &cap, false);
  }

  engVector at = position;
  if (scale != 1.0f) {
    // Shrinks about the sprite's own centre.
    const engVector hot(sprite->hotX, sprite->hotY);
    const engVector half(static_cast<float>(static_cast<int>(sprite->width)) / 2.0f,
                         static_cast<float>(static_cast<int>(sprite->height)) / 2.0f);
    // Shifts the drawing point to make up for the shrinking: with a width of 100, a hot spot of 0
    // and scale 0.5, x moves by 50 - 25 = 25.
    at = position - hot + half - half * scale + hot * scale;
  }
  RenderSpriteScreen(sprite, at.x, at.y, 0.0f, scale, scale, &color);

  if (state == kIntoList && objectSprite && CurrentGame && !GameIgnoresScroll()) {
    IFlightTarget* strip = Target();
    // Checked again here because the cell may have gone since the last Update.
    if (!strip || !strip->HasCell(listIndex)) return;
    engVector cell;
    GetScreenTransform().FromScreen(&cell, strip->GetCellPosition(listIndex));
    // The icon gains what the sprite loses, dimmed by the strip's own fade: alpha 55 and a strip
    // at 51 give 200 * 51 / 255 = 40.
    const float fadeIn = (255.0f - alpha) * strip->GetFadeAlpha() / 255.0f;
    const uint32_t iconColor = WithAlpha(fadeIn, objectSprite->quad.v[0].col);
    RenderSpriteScreen(objectSprite, cell.x, cell.y, 0.0f, 1.0f, 1.0f, &iconColor);
  }
}
