// The links from scene objects and inventory items to the sub-games a game
// opens, and whether every sub-location stands on its last game. In free
// play no link exists.
#include "profiles/profile.h"
#include "schema/object_records.h"
#include "services/play_hooks.h"
#include "world/base_game.h"
#include "world/detail/game_helpers.h"
#include "world/dialog_services.h"
#include "world/play_services.h"
#include "world/world_object.h"

using namespace gamedetail;

namespace {

// Type and state must both agree, so one object can lead to different games as its state changes.
bool Matches(const TSubGameDesc& entry, const std::string& type, int state) {
  return entry.clk_object == type && entry.state == state;
}

bool MatchesItem(const TSubGameDesc& entry, const std::string& type, int state) {
  return entry.inventory_link && Matches(entry, type, state);
}

// The results point into the caller's own entries, so they hold only as long as that list is not
// changed. Either out pointer may be null. When a search fails this is not reached, and the out
// values keep what they had.
int Take(TSubGameDesc& entry, TSubGameBlock** outBlock, TSubGameDesc** outEntry) {
  if (outBlock) *outBlock = &entry.sub_game_block;
  if (outEntry) *outEntry = &entry;
  return entry.game;
}

TSubLocation* CurrentSubLocationRecord() {
  std::vector<TSubLocation>* list = PlayServices().SubLocationList();
  if (!list || CurrentSubLocation < 0 || static_cast<size_t>(CurrentSubLocation) >= list->size()) return nullptr;
  return &(*list)[static_cast<size_t>(CurrentSubLocation)];
}

}  // namespace

// Besides searching, this sets the object's enabled flag: 1 when one of this game's entries
// matches, 0 when only the parent game's does. With neither match the flag stays as it was. The
// result is the game number or -1.
int CBaseGame::FindSubGameForObject(CWorldObject* object, TSubGameBlock** outBlock, TSubGameDesc** outEntry) {
  // An object without a description has no type to link by.
  if (NoSaveFlag || !object || !object->desc) return -1;
  const std::string& type = object->desc->type;
  bool parentLinks = false;
  // A return_to_game_n of -1 means there is no parent to look at; otherwise the parent is sought
  // in the current sub-location only.
  if (desc && desc->return_to_game_n != -1)
    if (TSubLocation* current = CurrentSubLocationRecord())
      if (const TGame* parent = current->FindGame(desc->return_to_game_n))
        for (const TSubGameDesc& entry : parent->subgames)
          if (Matches(entry, type, object->stateIndex)) {
            parentLinks = true;
            break;
          }
  for (TSubGameDesc& entry : subGames)
    if (Matches(entry, type, object->stateIndex)) {
      object->enabled = 1;
      return Take(entry, outBlock, outEntry);
    }
  // What led into this game is not active inside it.
  if (parentLinks) object->enabled = 0;
  return -1;
}

// This game's entries are tried first, then those of every game in every sub-location, in list
// order, so the first match wins. Only entries marked inventory_link count.
int CBaseGame::FindSubGameForItem(const std::string& type, TSubGameBlock** outBlock, TSubGameDesc** outEntry,
                                  int state) {
  if (NoSaveFlag || type.empty()) return -1;
  for (TSubGameDesc& entry : subGames)
    if (MatchesItem(entry, type, state)) return Take(entry, outBlock, outEntry);
  if (std::vector<TSubLocation>* list = PlayServices().SubLocationList())
    for (TSubLocation& subLocation : *list)
      for (TGame& game : subLocation.Games)
        for (TSubGameDesc& entry : game.subgames)
          if (MatchesItem(entry, type, state)) return Take(entry, outBlock, outEntry);
  return -1;
}

// Matches by the object's subObject number alone; type and state play no part, unlike in
// FindSubGameForObject.
int CBaseGame::FindSubGameBySubObject(CWorldObject* object, TSubGameBlock** outBlock) {
  if (NoSaveFlag || !object || subGames.empty()) return -1;
  for (TSubGameDesc& entry : subGames)
    if (entry.sub_game_block.category_mutex == object->subObject) return Take(entry, outBlock, nullptr);
  return -1;
}

// Returns the entry's sub-location, not its game. The state is ignored, so the first entry with
// this type decides.
int CBaseGame::FindSubLocationForObject(CWorldObject* object) {
  if (NoSaveFlag || !object || !object->desc || subGames.empty()) return -1;
  for (const TSubGameDesc& entry : subGames)
    if (entry.clk_object == object->desc->type) return entry.sublocation;
  return -1;
}

// Counting comes first, because a sub-location without a progress record would otherwise go
// unnoticed by the second loop. With three sub-locations and records 0, 1 and 1000, only two count
// and the answer is false.
bool CBaseGame::AllSubLocationsOnLastGame() {
  CProfile* profile = CurrentProfile();
  if (!profile) return false;
  // Entries from 1000 on are not sub-locations of the location.
  constexpr int kFirstOtherKey = 1000;
  size_t counted = 0;
  for (const auto& [key, entry] : profile->progress.locations)
    if (key < kFirstOtherKey) ++counted;
  const std::vector<TSubLocation>* list = PlayServices().SubLocationList();
  if (counted < (list ? list->size() : 0)) return false;
  for (const auto& [key, entry] : profile->progress.locations)
    if (key < kFirstOtherKey && !DialogServices().IsOnLastGame(key, entry)) return false;
  return true;
}
