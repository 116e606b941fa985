// What layered movies need of the subsystems above media: the play
// controller, the current profile and the world-object registry, answered by
// one provider the shell installs at start-up. Until then a neutral answer
// holds: no toolbar to lock, no profile, nobody listening to the movie
// events.
#pragma once

#include <string>

#include "engine/helpers/call_site.h"

// The subsystems above media as movies use them.
class IMovieHooks {
 public:
  // Kinds of the scene-object events a movie fires.
  static constexpr int kBeginMovie = 0;  // "BEGIN_MOVIE"
  static constexpr int kEndMovie = 1;    // "END_MOVIE"

  virtual ~IMovieHooks() = default;
  // The play controller locks (true) or unlocks the play toolbar; nothing
  // without a controller.
  virtual void EnableToolbar(bool /*lock*/) {}
  // The current profile's music volume (0..100); false without a profile.
  virtual bool GetMusicVolume(int* /*volume*/) { return false; }
  // Stores the current profile's music volume and applies it at once.
  virtual void SetMusicVolume(int /*volume*/) {}
  // The world-object registry hands the event to the scene objects waiting
  // for it.
  virtual void FireObjectEvent(int /*kind*/, const std::string& /*name*/, const std::string& /*parameter*/) {}
};

// Installs the hooks (null puts the neutral ones back; a second, different
// provider is refused: the floor above composes the profile's answers and
// the world's events into one); the caller keeps ownership. The getter
// never fails.
void SetMovieHooks(IMovieHooks* hooks);
IMovieHooks& MovieHooks(TCallSite where = TCallSite::Here());
