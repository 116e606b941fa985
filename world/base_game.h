// The base of every game mode that plays on a scene. Only what the
// world-object registry needs of a game is here so far: its zoom factor and
// its answer to an object woken by an object event.
#pragma once

class CWorldObject;

class CBaseGame {
 public:
  virtual ~CBaseGame() = default;

  // An object woken by an object event: a game may show what was got.
  virtual void ShowGetObjectDialog(CWorldObject* /*object*/) {}

  // The scale the game's scene objects are drawn with.
  float zoom = 1.0f;
};
