// The scene objects that draw themselves without sprites: an animated object
// plays the named animations its description binds, after a start delay, and
// a movie object shows one layered movie made from its name. Neither answers
// the pointer nor draws state effects. Main thread only.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/helpers/vector.h"
#include "world/world_object.h"

// The part of a frame kept when a sliding piece is cut: the offset of the
// kept part inside the frame and its size.
struct TFrameCut {
  float x = 0.0f, y = 0.0f;
  float width = 0.0f, height = 0.0f;
  bool operator==(const TFrameCut&) const = default;
};

// Cuts percent of the frame on each axis whose direction component is larger
// than 0.01 in size, on the side the piece comes from: moving right (or down)
// the left (or top) part is still outside the board and goes.
TFrameCut CutFrame(float width, float height, float percentX, float percentY, const engVector& direction);

// Kind 1: the animations of its description; the base of the match-three
// cell.
class CAnimWorldObject : public CWorldObject {
 public:
  CAnimWorldObject() = default;
  ~CAnimWorldObject() override;

  bool InitFromDesc(THidingObjectDesc* description) override;     // 3
  float GetStartDelay() const override { return startDelay; }      // 9
  float GetDelayLeft() const override { return delayLeft; }        // 10
  void ReleaseResources() override {}                              // 14
  void Render() override;                                          // 15
  void Update(float dt) override;                                  // 16
  void SetDelayLeft(float delay) override { delayLeft = delay; }   // 20
  void SetStartDelay(float delay) override { startDelay = delay; }  // 21
  void ScheduleEffect() override {}                                // 24
  virtual bool IsAnimating() const { return true; }                // 29
  virtual float GetDrawScale() const { return drawScale; }         // 30
  virtual void BuildStateAnimations();                             // 31
  virtual void ReleaseStateAnimations();                           // 32

  // Draws the object once with both animations' current frames cut (see
  // CutFrame); the whole object when no axis is cut.
  void ClipSprites(float percentX, float percentY, const engVector& direction);

  uint8_t delayTicked = 0;
  int startPhase = 0;  // 0 while the start delay runs
  float startDelay = 0.0f;
  float delayLeft = 0.0f;  // seconds
  // Per record name: the first-layer and the second-layer instances.
  std::map<std::string, std::pair<std::vector<int>, std::vector<int>>> stateAnimations;
  int mainAnim = -1;
  int overlayAnim = -1;

 private:
  // The screen position, scale and alpha the animations are drawn with.
  void DrawPlacement(engVector* at, float* scale, int* alphaValue) const;
  void RenderEmitter(const engVector& at);
};
