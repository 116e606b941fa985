// What layered movies need of the managers beside them and of the subsystems
// above media: the animation manager and the particle-effect manager (each
// installs itself when it exists), and the play controller, the current
// profile and the world-object registry (installed by the upper folders at
// start-up). Until one is installed a neutral one answers: no animation, no
// particle effect, no toolbar to lock, no profile, nobody listening to the
// movie events.
#pragma once

#include <string>

// The animation manager as movies use it; ids are its instance ids, -1 none.
class IMovieAnimations {
 public:
  virtual ~IMovieAnimations() = default;
  // A new instance of the named animation, not playing; -1 for an unknown
  // name.
  virtual int CreateInstance(const std::string& /*name*/) { return -1; }
  virtual bool Play(int /*id*/, bool /*play*/, bool /*restart*/, bool /*delayed*/) { return false; }
  virtual int SetLooping(int /*id*/, bool /*loop*/) { return 0; }
  // Back to the start without changing playing.
  virtual void Rewind(int /*id*/) {}
  virtual void Update(int /*id*/, float /*dt*/) {}
  // Scale null means 1, alpha null opaque.
  virtual void Render(int /*id*/, float /*x*/, float /*y*/, float /*rotation*/, const float* /*scale*/,
                      const int* /*alpha*/) {}
  // Removes the instance and sets *id to -1; false for -1.
  virtual bool ReleaseInstance(int& id, bool /*unload*/) {
    if (id == -1) return false;
    id = -1;
    return true;
  }
};

// The particle-effect manager as movies use it; handles are its emitter
// copies, -1 none.
class IMovieParticles {
 public:
  virtual ~IMovieParticles() = default;
  // A new stopped copy of the named effect, or -1.
  virtual int Create(const std::string& /*name*/) { return -1; }
  virtual void Start(int /*handle*/) {}
  virtual void Update(int /*handle*/, float /*seconds*/) {}
  // withoutTail: the live particles move along with the emitter.
  virtual void Move(int /*handle*/, float /*x*/, float /*y*/, bool /*withoutTail*/) {}
  virtual void SetScale(int /*handle*/, float /*scale*/) {}
  virtual void Render(int /*handle*/, const int* /*alphaCap*/, bool /*toScreen*/) {}
  // Deletes the copy and sets *handle to -1.
  virtual void Destroy(int& handle) { handle = -1; }
};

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

// Install a provider (null puts the neutral one back); the caller keeps
// ownership. The getters never return null.
void SetMovieAnimations(IMovieAnimations* animations);
IMovieAnimations& MovieAnimations();
void SetMovieParticles(IMovieParticles* particles);
IMovieParticles& MovieParticles();
void SetMovieHooks(IMovieHooks* hooks);
IMovieHooks& MovieHooks();
