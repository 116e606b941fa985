// What the world objects and the registry ask of the play controller, which
// lives higher up and installs its answers at start-up. Until then the
// neutral answers hold. Main thread only.
#pragma once

#include <string>
#include <vector>

class CWorldObject;

class IPlayServices {
 public:
  virtual ~IPlayServices() = default;
  // The object is the click object of one of the current game's sub-games in
  // its current state.
  virtual bool IsSubGameTrigger(const CWorldObject* /*object*/) { return false; }
  // Re-evaluates whether the scene's move-to-location arrow shows.
  virtual void RefreshMoveLocationIndicator() {}
  // Starts a screen shake of that strength unless one runs.
  virtual void ShakeScreen(float /*strength*/) {}
  // Set while a transition movie plays.
  virtual void SetMoviePlaying(bool /*playing*/) {}
  // Whether the mini-window game counts as complete.
  virtual bool IsGameComplete() { return false; }
  // The notepad button's particle and the add-to-notepad effect.
  virtual void RestartNotepadParticle() {}
  virtual void PlayAddToNotepadEffect() {}
  // The description names of the mini-window game's world objects; false
  // when no mini-window game is open.
  virtual bool GetMiniWindowObjectNames(std::vector<std::string>* /*names*/) { return false; }
};

// The installed services, or the neutral ones.
IPlayServices& PlayServices();
// Installs the services (null puts the neutral ones back); the caller keeps
// them.
void SetPlayServices(IPlayServices* services);
