// What a finished sub-game changes in the scene waiting for it, and the
// reward of the side games that finds one type of the list at once.
#include "engine/helpers/number_format.h"
#include "gui/multi_element.h"
#include "profiles/profile.h"
#include "schema/location_records.h"
#include "schema/object_records.h"
#include "services/play_hooks.h"
#include "world/detail/game_helpers.h"
#include "world/find_object.h"
#include "world/item_flights.h"
#include "world/play_services.h"
#include "world/world_object.h"
#include "world/world_registry.h"

using namespace gamedetail;

namespace {

TSubLocation* SubLocationNumbered(int number) {
  std::vector<TSubLocation>* list = PlayServices().SubLocationList();
  if (!list) return nullptr;
  for (TSubLocation& each : *list)
    if (each.n == number) return &each;
  return nullptr;
}

// The trigger of the first entry (game order, then entry order) that opens
// the game, and what its finish changes elsewhere.
void RecordFinishedSubGame(CProfile* profile, int gameNumber) {
  TSubLocation* subLocation = SubLocationNumbered(CurrentSubLocation == -1 ? 0 : CurrentSubLocation);
  if (!subLocation) return;
  const TGame* holder = nullptr;
  const TSubGameDesc* entry = nullptr;
  for (const TGame& game : subLocation->Games) {
    for (const TSubGameDesc& each : game.subgames)
      if (each.game == gameNumber) {
        holder = &game;
        entry = &each;
        break;
      }
    if (entry) break;
  }
  if (!entry || entry->clk_object.empty()) return;
  // A game without a description is taken as one played outside free play.
  const TGame* finished = subLocation->FindGame(gameNumber);
  if (finished && finished->free_play_game) return;
  ProfileAddIteratedObject(holder->n, entry->clk_object, 0);
  CGameProgress& progress = profile->progress;
  for (const TActivateObj& a : entry->activated_objects) progress.activatedObjects[a.game_n].insert(a.type);
  for (const TActivateObj& a : entry->iterate_objects) {
    auto [it, added] = progress.iteratedObjects[a.game_n].emplace(a.type, std::make_pair(1, 0));
    if (!added) it->second.first = SaturatingAdd(it->second.first, 1);
  }
}

// Items that open sub-games move on a state while their state asks for it,
// else they are used up.
void AdvanceSubGameItems(CProfile* profile) {
  std::vector<TSubLocation>* list = PlayServices().SubLocationList();
  if (!list) return;
  TInventoryList& items = profile->progress.GetGameProgress(CurrentPlayer).items;
  for (const TSubLocation& subLocation : *list)
    for (const TGame& game : subLocation.Games)
      for (const TSubGameDesc& entry : game.subgames) {
        if (!entry.inventory_link) continue;
        TInventoryItem* item = FindInventoryItem(items, entry.clk_object);
        if (!item) continue;
        const THidingObjectDesc* desc = gWorldObjectRegistry.FindDescByName(entry.clk_object.c_str());
        if (desc && item->stateIndex >= 0 && static_cast<size_t>(item->stateIndex) < desc->states.size() &&
            ParamInt(desc->states[static_cast<size_t>(item->stateIndex)].mode_param) != 0) {
          ++item->stateIndex;
          continue;
        }
        RemoveInventoryItem(items, entry.clk_object, true);
        if (CMultiElement* widget = CMultiElement::GetInventoryWidget()) widget->RemoveItem(entry.clk_object);
      }
}

}  // namespace

void CFindObject::ApplySubGameResult(int gameNumber) {
  CProfile* profile = CurrentProfile();
  if (!profile) return;
  RecordFinishedSubGame(profile, gameNumber);
  AdvanceSubGameItems(profile);
}

bool CFindObject::FindAllRemaining() {
  // The finds may change the registry's fields: the field numbers are taken first.
  std::vector<int> fieldNumbers;
  for (const auto& [number, field] : gWorldObjectRegistry.Fields())
    if (field.owner == this) fieldNumbers.push_back(number);
  // A type whose objects cannot be found now (one that opens only with its
  // item) is passed over: the reward goes to the next line.
  const auto findableNow = [&](const std::string& type) {
    for (const int fieldNumber : fieldNumbers)
      for (const CWorldObject* object : gWorldObjectRegistry.Fields().at(fieldNumber).objects)
        if (object->GetDesc() && object->GetDesc()->type == type && CountsAsFind(object)) return true;
    return false;
  };
  std::string chosen;
  for (const TFindListEntry& entry : findEntries) {
    chosen = entry.type;
    if (foundCounts.count(entry.type)) {
      chosen.clear();
      continue;
    }
    const TFindListEntry* line = nullptr;
    for (const TFindListEntry& shown : listEntries)
      if (shown.type == entry.type) {
        line = &shown;
        break;
      }
    if (line && line->count != 0 && findableNow(entry.type)) break;
    if (line) chosen.clear();
  }
  if (chosen.empty()) return false;

  bool any = false;
  // Objects the find would refuse stay as they are, in their field.
  std::set<CWorldObject*> tried;
  for (const int fieldNumber : fieldNumbers) {
    bool restart = true;
    while (restart) {
      restart = false;
      auto found = gWorldObjectRegistry.Fields().find(fieldNumber);
      if (found == gWorldObjectRegistry.Fields().end()) break;
      const std::vector<CWorldObject*> objects(found->second.objects.begin(), found->second.objects.end());
      for (CWorldObject* object : objects) {
        if (tried.count(object)) continue;
        const THidingObjectDesc* desc = object->GetDesc();
        if (!desc || desc->type != chosen) continue;
        tried.insert(object);
        if (!CountsAsFind(object)) continue;
        if (desc->states.size() >= 2) {
          const std::string& linked = desc->states[desc->states.size() - 2].linked_objects;
          if (!linked.empty()) {
            std::vector<std::string> names;
            SplitString(&names, linked, ";");
            for (const std::string& name : names)
              if (CWorldObject* partner = FindObjectByName(name)) partner->AdvanceState();
          }
          object->AdvanceState();
        }
        // Taken as decided before it moved on.
        any = OnObjectFound(object, true, false, true) || any;
        restart = true;
        break;
      }
    }
  }
  return any;
}
