// What the hints and the frame update ask of a hidden-object scene: which
// objects still offer the player something to do (a click, a pick-up, an
// item the player holds, a way into an open sub-game or sub-location), the
// hint candidates, the inventory's combinable pair and the find-and-open
// texts.
#include <algorithm>

#include "engine/helpers/number_format.h"
#include "gui/multi_element.h"
#include "profiles/profile.h"
#include "schema/object_records.h"
#include "services/play_hooks.h"
#include "world/detail/game_helpers.h"
#include "world/find_object.h"
#include "world/play_services.h"
#include "world/world_object.h"
#include "world/world_registry.h"

using namespace gamedetail;

namespace {

// The action kinds of the object action table that the queries name.
constexpr int kToInventory = 0;
// Compared with what CWorldObject::FindActionKind and GetActionKind return, so the numbers have to
// stay in step with that table.
constexpr int kClick = 1;
constexpr int kActiveDrag = 3;
constexpr int kPersDialog = 5;
// A game type that never leads a hint on.
constexpr int kClosedGameType = 29;

// Null when there is no list or CurrentSubLocation lies outside it; the sign is tested before the
// cast to size_t. The pointer goes into the vector itself, so it must not be kept past a change of
// the list.
TSubLocation* CurrentSubLocationRecord() {
  std::vector<TSubLocation>* list = PlayServices().SubLocationList();
  if (!list || CurrentSubLocation < 0 || static_cast<size_t>(CurrentSubLocation) >= list->size()) return nullptr;
  return &(*list)[static_cast<size_t>(CurrentSubLocation)];
}

// The item names a state accepts.
std::set<std::string> CastNames(const TStateHidingObjDesc& state) {
  // The parsed set wins when it is filled. Otherwise the raw text is parsed in a scratch copy,
  // because the state is const here; the state itself stays unparsed, so the next call parses
  // again.
  if (!state.castItems.empty() || state.inventory_cast_obj.empty()) return state.castItems;
  TStateHidingObjDesc copy;
  copy.inventory_cast_obj = state.inventory_cast_obj;
  copy.FillCastItems();
  return copy.castItems;
}

// The player holds enough of the item to use it.
bool IsHeldReady(const std::string& item) {
  // Without a profile or an inventory entry of that name the item counts as not held.
  CProfile* profile = CurrentProfile();
  if (!profile) return false;
  TInventoryItem* held = FindInventoryItem(profile->progress.GetGameProgress(CurrentPlayer).items, item);
  if (!held) return false;
  const THidingObjectDesc* desc = gWorldObjectRegistry.FindDescByType(item.c_str());
  // With inventory_max_parts 3, two collected parts are not enough and three are. An item without
  // a description needs 0, so its mere presence in the inventory is enough.
  return held->count >= (desc ? desc->inventory_max_parts : 0);
}

// One ready item is enough; a state that names no items gives false.
bool AnyHeldReady(const TStateHidingObjDesc& state) {
  for (const std::string& item : CastNames(state))
    if (IsHeldReady(item)) return true;
  return false;
}

// Compares the mode text itself rather than the action number. EvaluateObject asks this of states
// that need no item.
bool IsPlainActionState(const TStateHidingObjDesc& state) {
  return state.mode == "PersDialog" || state.mode == "Click" || state.mode == "ToInventory";
}

// Whether the current sub-location's record holds a scene text of the game.
bool IsGameOpened(CProfile* profile, int game) {
  if (!profile) return false;
  // A sub-location without a progress record has no opened games, so the answer is false rather
  // than an error.
  const TLocationProgress* record = profile->progress.FindLocationProgress(CurrentSubLocation);
  return record && record->gameStates.count(game);
}

// With a null game the objects of all fields are gathered, else those of the fields the game owns.
// The result is a copied list of raw pointers: it does not keep the objects alive.
std::vector<CWorldObject*> ObjectsOf(const CBaseGame* game) {
  std::vector<CWorldObject*> out;
  for (const auto& [number, field] : gWorldObjectRegistry.Fields())
    if (!game || field.owner == game)
      for (CWorldObject* object : field.objects) out.push_back(object);
  return out;
}

// An object in removal mode 1 is already on its way out and no longer counts as placed.
bool IsStillPlaced(int subObject) {
  for (CWorldObject* other : ObjectsOf(nullptr))
    if (other->subObject == subObject && other->removalMode != 1) return true;
  return false;
}

}  // namespace

// Answers in three steps: what the state itself offers, then the sub-games whose entry names this
// object in this state, then a fallback on the action kind. The description may belong to an
// object that is not in the scene, which is why state and name come as arguments. leadsOn is
// written only when a matching sub-game entry with a known target is met, so the caller must set
// it beforehand.
bool CFindObject::EvaluateObject(const THidingObjectDesc* description, const std::string& name, int stateIndex,
                                 const std::vector<TSubGameDesc>& subGameList, int gameNumber, uint8_t* leadsOn) {
  if (!description) return false;
  TSubLocation* subLocation = CurrentSubLocationRecord();
  if (!subLocation) return false;
  CProfile* profile = CurrentProfile();
  // Wider than int, so adding the two stored numbers to the state index cannot overflow.
  long long index = stateIndex;
  if (profile) {
    const auto game = profile->progress.iteratedObjects.find(gameNumber);
    if (game != profile->progress.iteratedObjects.end())
      if (const auto entry = game->second.find(description->type); entry != game->second.end()) {
        const long long sum = static_cast<long long>(entry->second.first) + entry->second.second;
        // The stored pair either replaces the given state or shifts it. With stateIndex 1, a pair
        // (2, 0) gives 1 + 2 = 3, while a pair (1, 2) gives 3 whatever stateIndex was.
        index = entry->second.second > 0 ? sum : index + sum;
      }
  }
  // An index outside the states leaves state null, but the sub-game entries below are still
  // compared with it.
  const bool inRange = index >= 0 && index < static_cast<long long>(description->states.size());
  const TStateHidingObjDesc* state = inRange ? &description->states[static_cast<size_t>(index)] : nullptr;
  if (state && !state->no_hint) {
    // A state that wants an item is decided here by the inventory alone: its mode does not count
    // until the fallback at the end.
    if (state->inventory_cast_obj.empty()) {
      if (!state->activated_objects.empty() || state->auto_play || IsPlainActionState(*state)) return true;
    } else if (AnyHeldReady(*state)) {
      return true;
    }
  }
  if (!profile || !desc) return false;
  for (const TSubGameDesc& entry : subGameList) {
    // The entry is matched against the shifted index, not against the stateIndex that was passed
    // in.
    if (entry.state != index || entry.clk_object != name) continue;
    const TGame* target = subLocation->FindGame(entry.game);
    if (!target) continue;
    const bool opened = IsGameOpened(profile, entry.game);
    const bool hasDefault = target->starting_default_game_n != -1;
    // Written before the closed test, so an entry that is skipped below still leaves its value
    // behind. LeadsToOpenSubGame relies on this: it looks for a false result with the flag set.
    if (leadsOn) *leadsOn = entry.mini_window || !target->Location || (!opened && hasDefault) ? 0 : 1;
    // A target with a starting_default_game_n of 4 is not closed while unopened. Once opened it
    // is, unless it is a mini window, a sub-game or has a game to return to.
    const bool closed = (opened || !hasDefault) && !entry.mini_window && !target->sub_game &&
                        target->return_to_game_n == -1;
    // Closed targets let the search go on; the first remaining one decides the result and later
    // entries are not looked at.
    if (closed || target->game_type == kClosedGameType) continue;
    return entry.mini_window ? HasHintWork(target) : true;
  }
  if (!state || state->no_hint) return false;
  const int kind = CWorldObject::FindActionKind(state->mode);
  // A state whose wanted item is not held can still count here: going to the inventory does so in
  // each state, a PersDialog only after state 0.
  if (kind == kToInventory || (kind == kPersDialog && index != 0)) return true;
  return !state->inventory_cast_obj.empty() && index != 0 && AnyHeldReady(*state);
}

// True when the object has nothing to do itself but a matching sub-game entry set the flag, which
// happens when EvaluateObject passed over that entry's target.
bool CFindObject::LeadsToOpenSubGame(CWorldObject* object) {
  if (!object || !object->desc) return false;
  uint8_t leadsOn = 0;
  // Gives the reference parameter something to bind to when the game has no description.
  static const std::vector<TSubGameDesc> kNone;
  const bool acts = EvaluateObject(object->desc, object->desc->name, object->stateIndex, desc ? desc->subgames : kNone,
                                   GetGameNumber(), &leadsOn);
  return !acts && leadsOn;
}

// Looks at the objects of all fields, not just this game's. An object is taken either as the way
// into a sub-location or, failing that, into a sub-game not yet entered. out may be null when only
// the answer matters.
bool CFindObject::CollectOpenSubGameObjects(std::set<CWorldObject*>* out) {
  CProfile* profile = CurrentProfile();
  if (NoSaveFlag || !profile) return false;
  bool any = false;
  for (CWorldObject* object : ObjectsOf(nullptr)) {
    bool door = false;
    int subLocation = -1;
    // A solved game offers no more sub-locations, but its sub-games are still checked below.
    if (!solved) {
      subLocation = FindSubLocationForObject(object);
      if (subLocation != -1) {
        const bool conditions = PlayServices().CheckSubLocationConditions(subLocation);
        const TLocationProgress* record = profile->progress.FindLocationProgress(subLocation);
        // A complete sub-location is never an open door.
        door = record ? !record->subFlagB : conditions;
      }
    }
    if (!door) {
      TSubGameBlock* block = nullptr;
      const int game = FindSubGameForObject(object, &block, nullptr);
      const std::set<int>* entered = PlayServices().GetEnteredGames();
      // Without the list of entered games nothing can be called new, so the object is passed over.
      if (game == -1 || !entered || entered->count(game)) continue;
      // The block's category_mutex is matched with subObject numbers: once no such object is left
      // in the scene, the block no longer opens anything.
      if (block && !IsStillPlaced(block->category_mutex)) continue;
    }
    if (out) out->insert(object);
    any = true;
  }
  return any;
}

bool CFindObject::HasHintWork(const TGame* description) const { return hintRunning && description; }

// Merges two sources, the doors with a fitting sub-game entry and this game's own objects, and
// returns one at random. Null, with out untouched, when there is no candidate.
CWorldObject* CFindObject::CollectHintCandidates(std::vector<CWorldObject*>* out) {
  TSubLocation* subLocation = CurrentSubLocationRecord();
  if (!CurrentGameDesc || !subLocation) return nullptr;
  CProfile* profile = CurrentProfile();
  // A set, because one object can qualify by several of the tests below and must still count once
  // in the draw.
  std::set<CWorldObject*> candidates;
  std::set<CWorldObject*> doors;
  CollectOpenSubGameObjects(&doors);
  for (CWorldObject* object : doors)
    for (const TSubGameDesc& entry : CurrentGameDesc->subgames) {
      if (entry.state != object->stateIndex || entry.clk_object != object->GetType()) continue;
      const TGame* target = subLocation->FindGame(entry.game);
      if (!target) continue;
      const bool opened = IsGameOpened(profile, entry.game);
      // A target of game type 29 can pass here only while it is unopened; once opened it fails
      // both halves.
      bool candidate = (!opened && target->starting_default_game_n != -1) ||
                       ((target->sub_game || entry.mini_window || target->return_to_game_n != -1) &&
                        (!opened || target->game_type != kClosedGameType));
      if (entry.mini_window) candidate = candidate && HasHintWork(target);
      if (candidate) candidates.insert(object);
    }
  for (CWorldObject* object : ObjectsOf(this)) {
    const TStateHidingObjDesc* state = object->GetCurrentStateDesc();
    if (!state || state->no_hint) continue;
    const int kind = object->GetActionKind();
    const bool plain = object->enabled && state->inventory_cast_obj.empty();
    // show_hint admits an enabled object whatever its action kind, even if it wants an item the
    // player lacks.
    if (object->enabled && ((kind == kToInventory && state->inventory_cast_obj.empty()) || state->show_hint))
      candidates.insert(object);
    if (plain && !state->iterated_objects.empty()) candidates.insert(object);
    if (plain && (kind == kToInventory || kind == kClick || kind == kPersDialog)) candidates.insert(object);
    if (!state->inventory_cast_obj.empty() && AnyHeldReady(*state)) candidates.insert(object);
  }
  if (candidates.empty()) return nullptr;
  // Appended behind what the caller's list already holds; the list is not cleared.
  if (out) out->insert(out->end(), candidates.begin(), candidates.end());
  const int last = static_cast<int>(candidates.size()) - 1;
  // Four candidates give a last index of 3. The clamp keeps std::next inside the set whatever
  // number comes back.
  const int pick = std::clamp(RandomIntSafe(0, last), 0, last);
  return *std::next(candidates.begin(), pick);
}

// Blinks the first fitting pair of inventory cells, found in cell order, and stops there. False,
// with the strip untouched, when nothing combines.
bool CFindObject::FindCombinableItems() {
  CMultiElement* strip = CMultiElement::GetInventoryWidget();
  if (!CurrentProfile() || !strip) return false;
  const auto& cells = strip->Cells();
  for (size_t a = 0; a < cells.size(); ++a) {
    const THidingObjectDesc* first = gWorldObjectRegistry.FindDescByType(cells[a].name.c_str());
    if (!first) continue;
    for (size_t b = 0; b < cells.size(); ++b) {
      // Only the same cell is excluded; two cells holding the same item are still compared.
      if (b == a) continue;
      const THidingObjectDesc* second = gWorldObjectRegistry.FindDescByType(cells[b].name.c_str());
      if (!second) continue;
      // It is enough that one of the two descriptions names the other.
      if (first->inventory_combi == second->type || second->inventory_combi == first->type) {
        strip->SetHint(3.0f, static_cast<int>(a), static_cast<int>(b));
        strip->StartHintBlink();
        return true;
      }
    }
  }
  return false;
}

// The first object with the drag action decides. Both outputs stay as the caller set them when
// there is none, and *dragged is set even if no target is found, so preset both to null.
void CFindObject::FindDragHintPair(CWorldObject** dragged, CWorldObject** target) {
  if (!dragged || !target) return;
  const std::vector<CWorldObject*> objects = ObjectsOf(this);
  for (CWorldObject* object : objects) {
    if (object->GetActionKind() != kActiveDrag) continue;
    *dragged = object;
    // For this action the mode parameter holds the type of the object to drag onto.
    const std::string wanted = object->GetModeParam();
    for (CWorldObject* other : objects)
      if (other->desc && other->desc->type == wanted) {
        *target = other;
        break;
      }
    return;
  }
}

bool CFindObject::IsGameReachable(int target, int from, const std::map<int, std::set<int>>& links,
                                  std::set<int>* visited) {
  if (from == target) return true;
  std::set<int> local;
  // The local set is handed down by pointer, so one set serves the whole search.
  if (!visited) visited = &local;
  // Marked before its links are followed: with links 1 to 2 and 2 to 1 the search ends at 2
  // instead of going round.
  visited->insert(from);
  const auto linked = links.find(from);
  if (linked == links.end()) return false;
  for (int next : linked->second)
    if (!visited->count(next) && IsGameReachable(HintRouteGame, next, links, visited)) return true;
  return false;
}

// Asks for the flight back only when neither the object's next state nor a later state of another
// object accepts the item.
void CFindObject::ReturnItemIfUnneeded(CWorldObject* object, const std::string& item) {
  if (!object) return;
  const auto acceptsLater = [&item](const CWorldObject* candidate, bool firstOnly) {
    if (!candidate->desc) return false;
    const auto& states = candidate->desc->states;
    // Starts after the current state; max keeps a negative sum from becoming a huge size_t.
    for (size_t i = static_cast<size_t>(std::max(0, candidate->stateIndex + 1)); i < states.size(); ++i) {
      // Auto-play states are stepped over and do not count as the next one. From state 0, with
      // state 1 on auto-play, firstOnly judges state 2 and ignores state 3.
      if (states[i].auto_play) continue;
      if (!states[i].inventory_cast_obj.empty() && CastNames(states[i]).count(item)) return true;
      if (firstOnly) return false;
    }
    return false;
  };
  if (acceptsLater(object, true)) return;
  for (CWorldObject* other : ObjectsOf(this))
    if (other != object && acceptsLater(other, false)) return;
  if (CMultiElement* strip = CMultiElement::GetInventoryWidget()) strip->SetReturnByFlight(true);
}

// The first entry that names the object's type, as find or as open, gives the text and ends the
// search. Both flags are cleared up front, even for a null object, while position is written only
// on a match.
std::string CFindObject::GetFindOpenText(CWorldObject* object, uint8_t* find, uint8_t* empty, engVector* position) {
  if (find) *find = 0;
  if (empty) *empty = 0;
  if (!object || !desc || !object->desc) return {};
  const std::string& type = object->desc->type;
  for (const TBlockFindOpen& entry : desc->find_open_objects) {
    std::string text;
    if (entry.find == type) {
      text = entry.find_click_text;
      if (find) *find = 1;
    } else if (entry.open == type) {
      // Presence of the key is what counts, not the number stored under it.
      if (!foundCounts.count(entry.find)) {
        text = entry.empty_click_text;
        if (empty) *empty = 1;
      } else {
        text = entry.open_click_text;
        // An opener whose object has been found reports find as well, so the flag does not tell
        // the two cases apart.
        if (find) *find = 1;
      }
    } else {
      continue;
    }
    if (position) *position = entry.dlg_pos;
    return text;
  }
  return {};
}
