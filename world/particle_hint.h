// The hint particles of a game mode: an effect that flies to the hinted
// object. The play controller makes them (IPlayServices) and gives each to
// its game, which owns it, starts it and releases it. Until the controller
// supplies its own, none is made; the bodies here are the inert ones.
// Main thread only.
#pragma once

#include "engine/helpers/vector.h"

class CWorldObject;

class CParticleHint {
 public:
  virtual ~CParticleHint() = default;
  // Makes its own emitters and subscribes to the game events.
  virtual void Start() {}
  // Destroys its emitters and drops its subscriptions.
  virtual void Release() {}
  virtual void Update(float /*dt*/) {}
  virtual void Render() {}
  // Aims the flight from the start (null: its own place) to the point.
  virtual void FlyFromTo(const engVector& /*target*/, const engVector* /*start*/) {}
  // The same towards the object's centre plus its state's hint offset.
  virtual void FlyToObject(CWorldObject* /*object*/, const engVector* /*start*/) {}
  // 0 stops both emitters and forgets the target, 1 starts the flight.
  virtual void SetMode(int /*mode*/) {}
  virtual int GetMode() { return 0; }
  virtual void SetFlag(int /*value*/) {}
  // Fades out over the seconds (0: at once).
  virtual void FadeOut(float /*seconds*/) {}
};
