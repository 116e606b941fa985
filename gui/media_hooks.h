// What controls need of the media managers: named animations (the animation
// manager), movie instances (the movie manager), particle layers (placed
// effects of the particle-effect manager) and single emitters (dialogs and
// texts). By default the hooks reach those managers; the base class gives
// the neutral answers (no animation, no movie, no emitter, nothing drawn).
// Tests install their own hooks.
#pragma once

#include <string>
#include <vector>

#include "engine/helpers/call_site.h"

class CMovieInstance;
struct TMagicParticleDescStruct;
struct engVector;

class IGuiMediaHooks {
 public:
  virtual ~IGuiMediaHooks() = default;

  // ---- Named animations (CAnimationManager) ----
  // A new instance of the named animation, not playing; -1 for an empty or
  // unknown name.
  virtual int CreateInstance(const std::string& /*name*/) { return -1; }
  virtual bool Play(int /*id*/, bool /*play*/, bool /*restart*/, bool /*delayed*/) { return false; }
  // CAnimationManager::Update and ::Render of one instance; nothing for -1.
  virtual void UpdateAnimation(int /*id*/, float /*dt*/) {}
  virtual void RenderAnimation(int /*id*/, float /*x*/, float /*y*/, float /*rotation*/,
                               const float* /*scale*/, const int* /*alpha*/) {}
  // Puts the instance at the end of its animation.
  virtual void SkipToEnd(int /*id*/) {}
  // Back to the first frame (CAnimationManager::Rewind); nothing for -1.
  virtual void RewindAnimation(int /*id*/) {}
  // Whether the instance has played to its end; true for -1.
  virtual bool IsAnimationFinished(int /*id*/) { return true; }
  // Ends the instance and sets *id to -1; false for -1.
  virtual bool ReleaseInstance(int* id, bool unload);

  // ---- Movies (CMovieManager, CMovieInstance) ----
  // The live instance of the movie with one more reference, or a new one;
  // null for an empty or unknown name.
  virtual CMovieInstance* GetInstance(const std::string& /*name*/) { return nullptr; }
  // Gives one reference of the named movie's live instance back.
  virtual void ReleaseByName(const std::string& /*name*/) {}
  // CMovieInstance::Update and ::Render (offset and scale may be null).
  virtual void UpdateMovie(CMovieInstance* /*movie*/, float /*dt*/) {}
  virtual void RenderMovie(CMovieInstance* /*movie*/, const engVector* /*offset*/, const float* /*scale*/) {}
  // CMovieInstance::Start from the beginning; whether it has reached its end
  // (true for null).
  virtual void StartMovie(CMovieInstance* /*movie*/) {}
  virtual bool IsMovieFinished(CMovieInstance* /*movie*/) { return true; }

  // ---- Particle layers (CParticleEffectManager) ----
  // Creates and starts every entry's effect (and its sound).
  virtual void StartParticleLayer(std::vector<TMagicParticleDescStruct>& /*layer*/) {}
  // Advances every entry's effect and sound; restarts finished ones after
  // their wait.
  virtual void UpdateParticleLayer(std::vector<TMagicParticleDescStruct>& /*layer*/, float /*dt*/) {}
  // Moves every effect to its entry's position and draws it.
  virtual void RenderParticleLayer(std::vector<TMagicParticleDescStruct>& /*layer*/) {}
  // Destroys every entry's effect and empties the layer.
  virtual void ReleaseParticleLayer(std::vector<TMagicParticleDescStruct>& layer);

  // ---- Single emitters (CParticleEffectManager), for dialogs and texts ----
  // A new stopped copy of the named effect; -1 for an empty or unknown name.
  virtual int CreateEmitter(const std::string& /*name*/) { return -1; }
  virtual void StartEmitter(int /*handle*/) {}
  // Stops at once (the particles go) or lets the live particles finish.
  virtual void StopEmitter(int /*handle*/, bool /*atOnce*/) {}
  virtual void UpdateEmitter(int /*handle*/, float /*dt*/) {}
  // Whether the copy still plays or has live particles; false for -1.
  virtual bool IsEmitterAlive(int /*handle*/) { return false; }
  // withoutTail: the live particles jump along with the emitter.
  virtual void MoveEmitter(int /*handle*/, const engVector& /*point*/, bool /*withoutTail*/) {}
  // Draws the copy; every particle's alpha is capped at alphaCap (0..255).
  virtual void RenderEmitter(int /*handle*/, int /*alphaCap*/) {}
  // Ends the copy; *handle becomes -1.
  virtual void DestroyEmitter(int* handle);
};

// Installs other hooks (null puts the default provider back; a second,
// different one is refused); the caller keeps ownership. The getter never fails.
void SetGuiMediaHooks(IGuiMediaHooks* hooks);
IGuiMediaHooks& GuiMediaHooks(TCallSite where = TCallSite::Here());
// The default provider (the media managers), which start-up installs.
IGuiMediaHooks& ManagerGuiMediaHooks();
