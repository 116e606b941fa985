// What the world objects and the registry ask of the play controller, which
// lives higher up and installs its answers at start-up. Until then the
// neutral answers hold. Main thread only.
#pragma once

class CWorldObject;

class IPlayServices {
 public:
  virtual ~IPlayServices() = default;
  // The object is the click object of one of the current game's sub-games in
  // its current state.
  virtual bool IsSubGameTrigger(const CWorldObject* /*object*/) { return false; }
};

// The installed services, or the neutral ones.
IPlayServices& PlayServices();
// Installs the services (null puts the neutral ones back); the caller keeps
// them.
void SetPlayServices(IPlayServices* services);
