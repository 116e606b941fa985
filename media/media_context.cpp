// The media's part of the game context and the names of its fields.
#include "media/media_context.h"

#include <memory>

#include "media/black_blender.h"
#include "media/movie_instance.h"
#include "media/particle_effects.h"

namespace {

TMediaContext gMedia;

}  // namespace

TMediaContext& MediaContext() { return gMedia; }

// A fresh part in the same place, so that the names keep referring to it.
void ResetMediaContextPart() {
  std::destroy_at(&gMedia);
  std::construct_at(&gMedia);
}

CMovieInstance*& gTopMovie = gMedia.topMovie;
bool& gMovieHidesCloseButton = gMedia.movieHidesCloseButton;
int& MaxOverlayAlpha = gMedia.maxOverlayAlpha;
CLightsManager& gLightsManager = gMedia.lightsManager;
CWindManager& gWindManager = gMedia.windManager;
std::string& CurrentEffectFolder = gMedia.currentEffectFolder;
