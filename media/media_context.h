// The media's part of the game context: the movie on top and its close
// button flag, the overlay cap, the lights, the wind and the particle
// folder. The globals keep their names (gTopMovie, MaxOverlayAlpha,
// gLightsManager, gWindManager, ...): each is a reference to its field
// here. The game context's reset puts it back to a fresh one. The animation,
// movie and particle managers stay process-wide: the loading thread and the
// music thread reach them under their own locks. Main thread only.
#pragma once

#include <string>

#include "media/lights.h"
#include "media/wind.h"

class CMovieInstance;

struct TMediaContext {
  CMovieInstance* topMovie = nullptr;
  bool movieHidesCloseButton = false;
  int maxOverlayAlpha = 0;
  CLightsManager lightsManager;
  CWindManager windManager;
  std::string currentEffectFolder;
};

// The media's part of the one context, and its reset (a step of the game
// context's reset).
TMediaContext& MediaContext();
void ResetMediaContextPart();
