// Puts the world-object registry behind the seams of the folders below it:
// scene documents create and collect objects through it, movies fire object
// events into it, and the registry's part of the world answers comes from
// it. Called once at start-up.
#pragma once

#include "media/movie_services.h"
#include "services/world_hooks.h"

// The registry's answers to the world questions, and the game modes' own
// (game_answers.cpp).
class CWorldRegistryHooks : public IWorldHooks {
 public:
  void ClearWorldObjects() override;
  const THidingObjectDesc* FindDescByType(const std::string& type) override;
  CEngSprite* GetObjectSprite(const std::string& name) override;
  std::vector<const THidingObjectDesc*> GetObjectDescriptions() override;
  bool FindObjectAt(float x, float y, std::string* descName, float* ox, float* oy) override;
  void PlaceObject(const THidingObjectDesc* desc, float x, float y) override;
  std::string GetInventoryCastOf(const std::string& type, CBaseGame* game) override;
  std::vector<TWorldSceneObject> GetSceneObjects(CBaseGame* game) override;
  void AcceptIterateDrop(CBaseGame* game, void* object) override;
  std::vector<const THidingObjectDesc*> GetWorldObjectDescs() override;

  bool IgnoresSceneScroll(CBaseGame* game) override;
  const TGame* GetGameDescription(CBaseGame* game) override;
  bool IsHiddenObjectSearch(CBaseGame* game) override;
  bool HasSubGameFlag(CBaseGame* game) override;
  int GetSpecialTypeKind(CBaseGame* game) override;
  int GetGameNumber(CBaseGame* game) override;
  int GetListMode(CBaseGame* game) override;
  void GetTargetCount(CBaseGame* game, const THidingObjectDesc* desc, int* need) override;
  void SetGameCursorIndex(CBaseGame* game, int index) override;
  bool HasObjectsInFlight(CBaseGame* game) override;
  CBaseGame* GetCurrentHiddenObjectGame() override;
  void SetRequestedNextGame(CBaseGame* game, int gameNumber) override;
};

// Movies hand their events to the registry. The shell extends these with the
// profile's and the controller's answers and installs the one provider.
class CWorldMovieHooks : public IMovieHooks {
 public:
  void FireObjectEvent(int kind, const std::string& name, const std::string& parameter) override;
};

// Installs the registry as the scene registry, the world hooks and the movie
// hooks (the given providers, or the registry's own when null).
void InstallWorldRegistry(CWorldRegistryHooks* worldHooks = nullptr, CWorldMovieHooks* movieHooks = nullptr);
