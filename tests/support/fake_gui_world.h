// A stand-in for what the GUI controls ask of the scene objects and the
// profile: sprites by name, a list of scene objects for any game, the drops
// they accepted, a list mode and resource counts. It installs itself as both
// providers while it lives.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "services/service_seams.h"
#include "services/world_hooks.h"

namespace test {

class FakeGuiWorld : public IWorldHooks, public IProfileService {
 public:
  FakeGuiWorld() {
    SetWorldHooks(this);
    SetProfileService(this);
  }
  ~FakeGuiWorld() override {
    SetWorldHooks(nullptr);
    SetProfileService(nullptr);
  }
  FakeGuiWorld(const FakeGuiWorld&) = delete;
  FakeGuiWorld& operator=(const FakeGuiWorld&) = delete;

  CEngSprite* GetObjectSprite(const std::string& name) override {
    auto it = sprites.find(name);
    return it == sprites.end() ? nullptr : it->second;
  }
  std::vector<TWorldSceneObject> GetSceneObjects(CBaseGame* game) override {
    return game == dropGame ? objects : std::vector<TWorldSceneObject>{};
  }
  void AcceptIterateDrop(CBaseGame* game, void* object) override {
    if (game == dropGame) accepted.push_back(object);
  }
  CBaseGame* GetDropGame() override { return dropGame; }
  int GetListMode(CBaseGame*) override { return listMode; }
  int GetResourceCount(const std::string& name) override {
    auto it = resources.find(name);
    return it == resources.end() ? 0 : it->second;
  }

  std::map<std::string, CEngSprite*> sprites;
  std::vector<TWorldSceneObject> objects;
  std::vector<void*> accepted;
  CBaseGame* dropGame = nullptr;
  int listMode = 0;
  std::map<std::string, int> resources;
};

}  // namespace test
