// The providers movies reach, and the neutral ones.
#include "media/movie_services.h"

#include <atomic>

namespace {

// The neutral providers are never destroyed: movies still alive at the
// process end may call them from their destructors.
IMovieAnimations* NeutralAnimations() {
  static IMovieAnimations* neutral = new IMovieAnimations;
  return neutral;
}
IMovieParticles* NeutralParticles() {
  static IMovieParticles* neutral = new IMovieParticles;
  return neutral;
}
IMovieHooks* NeutralHooks() {
  static IMovieHooks* neutral = new IMovieHooks;
  return neutral;
}

std::atomic<IMovieAnimations*> gAnimations{nullptr};
std::atomic<IMovieParticles*> gParticles{nullptr};
std::atomic<IMovieHooks*> gHooks{nullptr};

}  // namespace

void SetMovieAnimations(IMovieAnimations* animations) { gAnimations = animations; }
IMovieAnimations& MovieAnimations() {
  IMovieAnimations* installed = gAnimations;
  return installed ? *installed : *NeutralAnimations();
}

void SetMovieParticles(IMovieParticles* particles) { gParticles = particles; }
IMovieParticles& MovieParticles() {
  IMovieParticles* installed = gParticles;
  return installed ? *installed : *NeutralParticles();
}

void SetMovieHooks(IMovieHooks* hooks) { gHooks = hooks; }
IMovieHooks& MovieHooks() {
  IMovieHooks* installed = gHooks;
  return installed ? *installed : *NeutralHooks();
}
