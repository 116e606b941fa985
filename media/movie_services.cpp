// The hooks movies reach, and the neutral ones.
#include "media/movie_services.h"
#include "media/media_context.h"
#include "engine/helpers/seam_list.h"

#include <atomic>

#include "media/black_blender.h"
#include "media/movie_instance.h"
#include "services/game_context.h"

namespace {

// The neutral hooks are never destroyed: movies still alive at the process
// end may call them from their destructors.
IMovieHooks* NeutralHooks() {
  static IMovieHooks* neutral = new IMovieHooks;
  return neutral;
}

std::atomic<IMovieHooks*> gHooks{nullptr};

}  // namespace

void SetMovieHooks(IMovieHooks* hooks) {
  if (AcceptProvider("IMovieHooks", gHooks.load(), hooks)) gHooks = hooks;
}
IMovieHooks& MovieHooks(TCallSite where) {
  return SeamAnswer(gHooks.load(), *NeutralHooks(), "IMovieHooks", where);
}

namespace {

// The media part of the game context: the movie hooks, the movie on top and
// the overlay cap.
void ResetMediaContext() {
  SetMovieHooks(nullptr);
  ResetMediaContextPart();
}

[[maybe_unused]] const bool kMediaContextRegistered = (AddGameContextReset(&ResetMediaContext), true);

}  // namespace

namespace {

// Whether each of this file's seams has a provider installed.
[[maybe_unused]] const bool kSeamsListed =
    RegisterSeam("IMovieHooks", [] { return gHooks.load() != nullptr; });

}  // namespace
