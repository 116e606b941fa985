// CSpriteEffectCurveFly: the flight of a found object into the search list or
// the inventory. The sprite swings up along an arc, then flies straight at the
// target, speeding up from speed x 100 to speed x 250 points a second and,
// when the inventory strip is there, shrinking to its cell size; with a list
// index it then fades out while the object's icon fades into that cell. A
// particle trail follows it for three seconds and is then handed to group 1
// of the particle-effect manager to die out on its own.
//
// The inventory strip lives in the GUI above this folder: the flight reaches
// it through IFlightTarget, which the GUI installs. The strip is looked up
// anew each time it is needed, so a strip that goes away mid-flight is never
// touched; a flight whose cell is gone ends where it is.
#pragma once

#include "engine/helpers/call_site.h"
#include "engine/helpers/vector.h"
#include "media/sprite_effect.h"

// What a flight needs of the inventory strip it ends in.
class IFlightTarget {
 public:
  virtual ~IFlightTarget() = default;
  virtual float GetSegmentWidth() = 0;
  virtual float GetSegmentHeight() = 0;
  // Whether the strip has a cell (or a reservation) of that index.
  virtual bool HasCell(int index) = 0;
  // The cell's position on the screen.
  virtual engVector GetCellPosition(int index) = 0;
  // The strip's fade alpha, 0-255.
  virtual float GetFadeAlpha() = 0;
};

// Finds the inventory strip of the play page now; null when there is none.
// Nothing is installed by default; a second, different finder is refused.
using FlightTargetFinder = IFlightTarget* (*)();
void SetFlightTargetFinder(FlightTargetFinder finder);
IFlightTarget* FindFlightTarget(TCallSite where = TCallSite::Here());

class CSpriteEffectCurveFly : public CSpriteEffect {
 public:
  enum State : int { kFinished = 0, kArc = 1, kStraight = 2, kIntoList = 3 };
  static constexpr float kDefaultSpeed = 5.0f;
  static constexpr float kTrailSeconds = 3.0f;
  // The group of the particle-effect manager that finishes handed-on trails.
  static constexpr int kTrailGroup = 1;

  // target: a screen point, taken into game space. trailName: a particle
  // effect started as the trail, or null. Starts on the arc.
  CSpriteEffectCurveFly(CEngSprite* sprite, const engVector& start, const engVector& target, float radius,
                        const char* trailName);
  // Hands a trail still held to group 1.
  ~CSpriteEffectCurveFly() override;
  // The trail is handed on exactly once: a flight is not copied but by
  // Clone, whose copy has no trail.
  CSpriteEffectCurveFly& operator=(const CSpriteEffectCurveFly&) = delete;
  std::unique_ptr<IHeldSpriteEffect> Clone() const override;

  void Update(float dt) override;
  // Draws at the flight's own position; the arguments are not used.
  void Render(float x, float y, float rotation, TSpriteEffectPlacement* placement, float scale,
              float alpha) override;
  bool IsFinished() override { return state == kFinished; }
  void Release() override {}

  virtual void SetScale(float scale) { startScale = this->scale = scale; }
  // In game space, as given.
  virtual void SetTarget(const engVector& point) { target = point; }
  virtual void SetSpeed(float value) { speed = value; }
  // The inventory cell the object ends in (-1: none), and whether the sprite
  // fades out on the straight instead.
  virtual void SetFlightOptions(int index, bool fadeOut) {
    listIndex = index;
    fade = fadeOut;
  }
  virtual void SetState(int next);

  engVector start;
  engVector position;
  engVector target;  // game space
  float radius = 0.0f;
  float speed = kDefaultSpeed;  // radians a second on the arc; x 100, points a second, on the straight
  float extraSpeed = 0.0f;
  int state = kFinished;
  bool fade = false;
  int listIndex = -1;
  float alpha = 255.0f;
  int trail = -1;
  float trailTime = kTrailSeconds;
  CEngSprite* objectSprite = nullptr;  // the object's icon, faded into the cell
  bool hasTargetControl = false;       // the inventory strip was there at the start
  bool side = false;                   // the target lies left of or under the sprite
  engVector centre;
  float angle = 0.0f;
  engVector previous;
  float stopAngle = 0.0f;
  engVector direction;
  bool noList = false;  // the object does not go into the list
  bool scaleTowards = false;
  float startScale = 1.0f, scale = 1.0f, targetScale = 1.0f;
  float startDistance = 0.0f;

 private:
  // The strip, when it was there at the start and still is.
  IFlightTarget* Target() const;
  // A flight into a cell whose strip or cell has gone.
  bool CellGone() const;

  CSpriteEffectCurveFly(const CSpriteEffectCurveFly&) = default;
};
