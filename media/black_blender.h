// The screen fader: darkens the whole screen to black and clears it again,
// and tells the game through two game events when the screen is fully black
// and when it is clear again. Scenes, dialogs and the play controller carry
// one as a plain second base and call it from their own update and render.
#pragma once

#include "engine/helpers/call_site.h"

// The highest overlay alpha drawn in the current frame: the render callback
// zeroes it before the overlays draw, the overlays raise it, the
// hidden-object game reads it.
extern int& MaxOverlayAlpha;

// Whether the game's global resources ("Data/main.res") are loaded; the
// start-up code installs the question (a second, different one is
// refused). Until then (null) they are not.
using GlobalResourcesQuery = bool (*)();
void SetGlobalResourcesQuery(GlobalResourcesQuery query);
// The installed query, null while none is.
GlobalResourcesQuery GetGlobalResourcesQuery(TCallSite where = TCallSite::Here());

class CBlackBlender {
 public:
  enum State : int {
    kIdle = 0,
    kDarkening = 1,
    kClearing = 2,  // black reached; the black event may still be due
    kClear = 3,     // clear again; the clear event follows
  };
  static constexpr float kDefaultSpeed = 300.0f;

  CBlackBlender();

  // Begins a fade at *speed (300 without one) alpha units a second. With
  // blackAtOnce the screen is black now (at the current alpha with
  // keepAlpha) and, unless silent, the black event is posted at once;
  // otherwise alpha rises from where it is.
  void Start(bool blackAtOnce, bool silent, bool keepAlpha, const float* speed);
  // One step; the fade takes engine timer 0's frame time, not dt.
  void Update(float dt);
  // The black overlay over the whole game space (nothing at alpha 0).
  void Render();
  // Idle and clear, no event due.
  void Reset();
  // Clears the overlay at once (the state stays) once the global resources
  // exist; false, changing nothing, before.
  bool Cancel();

  int GetState() const { return state_; }
  float GetAlpha() const { return alpha_; }

 private:
  void Post(int code);

  int state_ = kIdle;
  bool eventPending_ = false;
  float alpha_ = 0.0f;
  float speed_ = kDefaultSpeed;
};
