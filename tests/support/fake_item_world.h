// A fake of the world, the profile and the play controller as the item strips and the palette use them:
// object descriptions by type, sprites by name from a resource manager the test gives, one inventory list
// and one palette progress standing for the current profile, and a current game whose answers the test
// sets. Installs itself as the three providers while it lives.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/resources/resource_manager.h"
#include "schema/object_records.h"
#include "schema/progress_records.h"
#include "services/play_hooks.h"
#include "services/service_seams.h"
#include "services/world_hooks.h"

namespace test {

class FakeItemWorld : public IWorldHooks, public IProfileService, public IPlayHooks {
 public:
  FakeItemWorld() {
    SetWorldHooks(this);
    SetProfileService(this);
    SetPlayHooks(this);
  }
  ~FakeItemWorld() override {
    SetWorldHooks(nullptr);
    SetProfileService(nullptr);
    SetPlayHooks(nullptr);
  }

  const THidingObjectDesc* FindDescByType(const std::string& type) override {
    auto it = descs.find(type);
    return it == descs.end() ? nullptr : &it->second;
  }
  CEngSprite* GetObjectSprite(const std::string& name) override {
    return sprites && !name.empty() ? sprites->GetSprite(name.c_str()) : nullptr;
  }
  std::vector<const THidingObjectDesc*> GetWorldObjectDescs() override {
    std::vector<const THidingObjectDesc*> out;
    for (const std::string& name : worldObjects) out.push_back(FindDescByType(name));
    return out;
  }
  bool IgnoresSceneScroll(CBaseGame* game) override {
    return game && gamesIgnoringScroll.count(game) ? true : ignoresSceneScroll;
  }
  int GetSpecialTypeKind(CBaseGame* game) override {
    const auto kind = gameKinds.find(game);
    return kind != gameKinds.end() ? kind->second : specialKind;
  }
  int GetGameNumber(CBaseGame*) override { return gameNumber; }
  bool HasObjectsInFlight(CBaseGame*) override { return objectsInFlight; }
  void SetGameCursorIndex(CBaseGame*, int index) override { gameCursor = index; }
  std::vector<TInventoryItem>* GetCurrentInventory() override { return hasProfile ? &inventory : nullptr; }
  TPaletteProgress* GetPaletteProgress() override { return hasProfile ? &palette : nullptr; }
  bool IsPaletteMiniGameOpen() override { return paletteMiniGame; }

  // A description of that type with its icon sprite.
  THidingObjectDesc& Desc(const std::string& type, const std::string& icon) {
    THidingObjectDesc& d = descs[type];
    d.type = type;
    d.name_desc = type + "_name";
    d.sprite_icon = icon;
    return d;
  }
  TInventoryItem& Hold(const std::string& name, int count = 1) {
    TInventoryItem item;
    item.name = name;
    item.count = count;
    inventory.push_back(item);
    return inventory.back();
  }

  std::map<std::string, THidingObjectDesc> descs;
  std::vector<std::string> worldObjects;
  CEngResourceManager* sprites = nullptr;
  bool hasProfile = true;
  std::vector<TInventoryItem> inventory;
  TPaletteProgress palette;
  bool ignoresSceneScroll = false;
  int specialKind = 0;
  // Answers of single games, over the two above.
  std::map<CBaseGame*, int> gameKinds;
  std::set<CBaseGame*> gamesIgnoringScroll;
  int gameNumber = -1;
  bool objectsInFlight = false;
  bool paletteMiniGame = false;
  int gameCursor = -100;
};

}  // namespace test
