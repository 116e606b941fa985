// Sprite effects: an effect draws and animates one engine sprite in place of
// its owner's plain drawing. The owner calls Update once per frame and Render
// with its own position, and drops the effect once IsFinished answers true.
// This file holds the base of the family and the blinking effect; the other
// kinds derive from the same base.
//
// Emitter ownership across the family: an effect that creates a particle
// emitter owns its handle. The handle is destroyed exactly once, by the
// effect's Release or at the end of its lingering state; copying an effect
// into another (operator= of a kind that holds one) hands the handle over to
// the copy, and the source must then be dropped without Release. A curve
// flight hands its trail to group 1 of the particle-effect manager, which ends
// it. The base and the blinking effect hold no emitter.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "schema/media_objects.h"

class CEngSprite;

// What a render reports back: where the sprite was drawn, its rotation and,
// from the base render, the sprite's colour.
struct TSpriteEffectPlacement {
  float x = 0.0f;
  float y = 0.0f;
  float rotation = 0.0f;
  uint32_t color = 0;
};

// One 32-bit value of the five that the kinds interpret each in their own way.
union TSpriteEffectValue {
  float f;
  int32_t i;
};

// Records hold effects through IHeldSpriteEffect: each kind copies itself.
class CSpriteEffect : public IHeldSpriteEffect {
 public:
  explicit CSpriteEffect(CEngSprite* sprite = nullptr);
  virtual ~CSpriteEffect() = default;
  CSpriteEffect(const CSpriteEffect&) = default;
  CSpriteEffect& operator=(const CSpriteEffect&) = default;

  // A copy of this kind with its settings and state. A kind that holds an
  // emitter keeps it: the copy gets none, so the emitter has one owner.
  std::unique_ptr<IHeldSpriteEffect> Clone() const override;

  // No update in the base.
  virtual void Update(float dt);
  // The base render: nothing without a sprite. An alpha (truncated) below the
  // alpha of the sprite's colour lowers the sprite's colour to it on all
  // corners (the change stays on the sprite). Draws in game space at (x, y)
  // with the rotation and the scale on both axes, in the sprite's own colour.
  virtual void Render(float x, float y, float rotation, TSpriteEffectPlacement* placement, float scale,
                      float alpha);
  // The base is always finished.
  virtual bool IsFinished() { return true; }
  // Frees what the effect holds besides the sprite; nothing in the base.
  virtual void Release() {}

  // Copies the name, the two flags, the position, the sprite and the five
  // values from another effect, whatever its kind; this one keeps its own.
  void Assign(const CSpriteEffect& other);

  std::string name;              // a flight's object type; not read by the others
  bool firstFlag = true;         // kept for the owner
  bool secondFlag = false;       // kept for the owner
  float x = 0.0f, y = 0.0f;      // position in game space
  CEngSprite* sprite = nullptr;  // not owned
  TSpriteEffectValue values[5] = {{0.0f}, {0.0f}, {0.0f}, {0.0f}, {0.0f}};
};

// A blinking alpha: moves the sprite's alpha from one target to the other and
// back at a fixed speed, forever. Values: first target, second target,
// current alpha, speed (alpha units a second), phase (0 or 1).
class CWinkingEffect : public CSpriteEffect {
 public:
  explicit CWinkingEffect(CEngSprite* sprite = nullptr, float firstTarget = 0.0f, float secondTarget = 0.0f,
                          float speed = 0.0f);

  // Nothing without a sprite. Phase 0 moves the alpha towards the first
  // target, phase 1 towards the second; reaching it switches the phase. The
  // step takes engine timer 0's frame time. The sprite's colour then gets
  // the alpha on all corners.
  void Update(float dt) override;
  std::unique_ptr<IHeldSpriteEffect> Clone() const override;

  float FirstTarget() const { return values[0].f; }
  float SecondTarget() const { return values[1].f; }
  float Alpha() const { return values[2].f; }
  float Speed() const { return values[3].f; }
  int Phase() const { return values[4].i; }
};
