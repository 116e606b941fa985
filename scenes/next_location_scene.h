// CNextLocationScene: one second of black between two locations. It empties
// the world-object registry, resets the profile's progress for the next
// location, turns the screen black at once and then asks for the play scene.
#pragma once

#include "media/black_blender.h"
#include "scenes/base_scene.h"

class CNextLocationScene : public CBaseScene, public CBlackBlender {
 public:
  static constexpr float kPause = 1.0f;  // seconds of black

  // The resource script is not used.
  bool Load(const char* path) override;
  // The fader, then the timer; at one second the play scene is asked for
  // after the scene manager's wait.
  void Update(float dt) override;
  void RenderMiddleLayer() override;

  float GetTimer() const { return timer_; }

 private:
  float timer_ = 0.0f;
};
