// Scrolling of a scene larger than the screen: the mouse pushed against the
// screen edges, held on the arrow sprites, a right-button drag, or a
// movement the current game asks for. The offset itself is the screen
// transform's; x never goes below 0 and y never above 0. Main thread only.
#pragma once

#include "engine/helpers/vector.h"

// The speed of the scroll in hundredths: the distance per frame is
// ScrollSpeed / 100 times the engine's movement factor.
extern float& ScrollSpeed;
// Cleared while nothing may scroll (the zoom into a sub-game).
extern bool& SceneScrollAllowed;
// Set while the screen shakes; the scroller then stands still.
extern bool& ScreenShaking;

class CSceneScroller {
 public:
  // Once per frame.
  void Update();
  // The input of this frame into *delta; moved and corrected tell whether
  // input or the current game asked for it.
  void ReadInput(const engVector& mouse, engVector* delta);

  float edgeWidth = 25.0f;
  float step = 10.0f;
  engVector direction;
  engVector lastMouse;
  float peakSpeed = 1000.0f;
  bool moved = false;
  bool previousMoved = false;
  bool correction = false;
  // The delta of the last frame in which input moved the scene (games read
  // the scroll's direction from it).
  engVector lastInputDelta;
};

CSceneScroller& GetSceneScroller();

bool CanScrollLeft();
bool CanScrollRight();
bool CanScrollUp();
bool CanScrollDown();
// Whether the scene x lies within the visible span from the scroll offset.
bool IsPointInView(float x);
// True unless the current game draws without the scene's scroll.
bool UsesSceneScroll();
