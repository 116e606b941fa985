// The hooks movies reach, and the neutral ones.
#include "media/movie_services.h"

#include <atomic>

namespace {

// The neutral hooks are never destroyed: movies still alive at the process
// end may call them from their destructors.
IMovieHooks* NeutralHooks() {
  static IMovieHooks* neutral = new IMovieHooks;
  return neutral;
}

std::atomic<IMovieHooks*> gHooks{nullptr};

}  // namespace

void SetMovieHooks(IMovieHooks* hooks) { gHooks = hooks; }
IMovieHooks& MovieHooks() {
  IMovieHooks* installed = gHooks;
  return installed ? *installed : *NeutralHooks();
}
