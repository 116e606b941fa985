// The hint: which object the player should act on next, here or scenes
// away, and how it is shown (particles from the hint button, an arrow, the
// inventory cell of an item, or the crucible's button).
#include <algorithm>

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/number_format.h"
#include "gui/check_box.h"
#include "gui/multi_element.h"
#include "gui/toolbar_panel.h"
#include "media/particle_effects.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "schema/location_records.h"
#include "schema/object_records.h"
#include "schema/scene_records.h"
#include "services/play_hooks.h"
#include "world/detail/game_helpers.h"
#include "world/find_object.h"
#include "world/particle_hint.h"
#include "world/play_services.h"
#include "world/scene_cache.h"
#include "world/tiegel_tool.h"
#include "world/world_context.h"
#include "world/world_object.h"
#include "world/world_registry.h"

using namespace gamedetail;

namespace {

// Finds the next thing the player can act on and shows the way to it. UseHint clears the old hint
// and asks GetActiveHintTarget about the current scene; if that fails it tries item combining,
// then FindHintRouteObject, which judges stored scenes through the recursive GameHasHintContent.
// Stored records and live objects share the same rank test, HintRank. Besides their return values,
// the searches report through hintItemName and crucibleHint, which UseHint must reset first, and
// HintRouteGame, which lasts from one hint to the next. The result is shown as an arrow or as
// particles flying from the hint button.
constexpr const char* kPlaceholderSprite = "spt_f-empty";
constexpr int kRevertGameType = 43;
constexpr int kClosedGameType = 29;
constexpr int kCrucibleRank = 5;

// The pointer leads into the shared list, so it holds only while that list is unchanged. Null
// means no list or no entry for the current number.
TSubLocation* CurrentSubLocationEntry() {
  std::vector<TSubLocation>* list = PlayServices().SubLocationList();
  if (!list) return nullptr;
  for (TSubLocation& each : *list)
    if (each.n == CurrentSubLocation) return &each;
  return nullptr;
}

TGame* GameInCurrentSubLocation(int number) {
  TSubLocation* subLocation = CurrentSubLocationEntry();
  return subLocation ? subLocation->FindGame(number) : nullptr;
}

const std::vector<TSubGameDesc>* SubGamesOfGame(int number) {
  const TGame* game = GameInCurrentSubLocation(number);
  return game ? &game->subgames : nullptr;
}

// The rank of a state a hint may point at (1 to 5), 0 when it may not.
int HintRank(const TStateHidingObjDesc* state) {
  // A lower rank is more pressing, as GetActiveHintTarget keeps the smallest. no_hint overrides
  // the mode, and the crucible rank is reached only when the mode is none of the four named here.
  if (!state || state->no_hint) return 0;
  if (state->mode == "PersDialog") return 1;
  if (state->mode == "ToInventory") return 2;
  if (state->mode == "Click") return 3;
  if (state->mode == "AddToNotepad") return 4;
  CProfile* profile = CurrentProfile();
  if (state->iterate_tiegel && profile && profile->progress.crucibleObtained) return kCrucibleRank;
  return 0;
}

// The player holds all parts of the item.
bool IsItemComplete(const TInventoryItem& item) {
  const THidingObjectDesc* desc = gWorldObjectRegistry.FindDescByType(item.name.c_str());
  // With inventory_max_parts 3, a count of 2 is incomplete and 3 is complete. An item without a
  // description needs 0, so any count from 0 up will do.
  return item.count >= (desc ? desc->inventory_max_parts : 0);
}

bool AcceptsCompleteItem(const TStateHidingObjDesc& state) {
  CProfile* profile = CurrentProfile();
  if (!profile || state.inventory_cast_obj.empty()) return false;
  // FillCastItems changes the object it is called on, so it runs on a local copy that carries just
  // the cast text; the shared description stays as it was.
  TStateHidingObjDesc copy;
  copy.inventory_cast_obj = state.inventory_cast_obj;
  copy.FillCastItems();
  for (const TInventoryItem& item : profile->progress.GetGameProgress(CurrentPlayer).items)
    if (copy.castItems.count(item.name) && IsItemComplete(item)) return true;
  return false;
}

// The state index a record of a game's stored scene stands in, with what
// the profile queued for that game's type.
long long RecordStateIndex(const THidingObjectDesc& desc, int storedState, int gameNumber) {
  long long index = storedState;
  CProfile* profile = CurrentProfile();
  if (!profile) return index;
  const auto game = profile->progress.iteratedObjects.find(gameNumber);
  if (game == profile->progress.iteratedObjects.end()) return index;
  const auto entry = game->second.find(desc.type);
  if (entry == game->second.end()) return index;
  const long long sum = static_cast<long long>(entry->second.first) + entry->second.second;
  // A positive second number makes the pair's sum replace the stored state; otherwise the sum is
  // added to it. Stored 1 with (2, 3) gives 5, and with (2, 0) gives 3. The result can lie outside
  // the states, so callers check the range before indexing.
  return entry->second.second > 0 ? sum : index + sum;
}

template <class Visit>
void ForEachRecordObject(const std::vector<THOScene>& records, Visit visit) {
  // There is no way to stop early, so a visitor that has its answer must return at once by its own
  // flag.
  for (const THOScene& scene : records)
    for (const TWorldField& field : scene.fields)
      for (const THOObject& object : field.objects) visit(object);
}

// What the records of a sub-game's scene say: something to do, and whether
// every examined record stands at its last state.
struct RecordsVerdict {
  bool work = false;
  // Starts true, so a scene where no record could be examined also counts as standing at its last
  // states.
  bool allAtLast = true;
};

RecordsVerdict ExamineRecords(const std::vector<THOScene>& records, int gameNumber) {
  RecordsVerdict verdict;
  ForEachRecordObject(records, [&](const THOObject& record) {
    // Once work is found the remaining records are skipped, which leaves allAtLast unfinished;
    // callers must therefore test work first.
    if (verdict.work) return;
    const THidingObjectDesc* desc = gWorldObjectRegistry.FindDescByName(record.name.c_str());
    if (!desc || desc->states.empty()) return;
    const long long index = RecordStateIndex(*desc, record.current_state, gameNumber);
    if (index < 0 || index >= static_cast<long long>(desc->states.size())) return;
    // Checked before no_hint, so an object that gives no hint still clears allAtLast while it has
    // states to go. With four states the last index is 3.
    if (index != static_cast<long long>(desc->states.size()) - 1) verdict.allAtLast = false;
    const TStateHidingObjDesc& state = desc->states[static_cast<size_t>(index)];
    if (state.no_hint) return;
    if (HintRank(&state) || AcceptsCompleteItem(state)) verdict.work = true;
  });
  return verdict;
}

bool IsHiddenObjectDoorTarget(const TGame* game) {
  // A null game or a Location is refused first; after that sub_game is enough, whatever the type
  // number.
  if (!game || game->Location) return false;
  const int t = game->game_type;
  return t == 0 || t == 3 || t == 4 || t == 6 || t == 8 || game->sub_game;
}

bool IsPlaceholder(const CWorldObject* object) {
  const TStateHidingObjDesc* state = object ? object->GetCurrentStateDesc() : nullptr;
  return state && state->sprite == kPlaceholderSprite;
}

// False both when nothing is stored for the game and when there is no progress record at all.
// Callers ask HasProgressRecord first to tell these apart.
bool KeepsStoredState(int gameNumber) {
  CProfile* profile = CurrentProfile();
  const TLocationProgress* record = profile ? profile->progress.FindLocationProgress(CurrentSubLocation) : nullptr;
  return record && record->gameStates.count(gameNumber);
}

bool HasProgressRecord() {
  CProfile* profile = CurrentProfile();
  return profile && profile->progress.FindLocationProgress(CurrentSubLocation);
}

std::vector<CWorldObject*> SceneObjectsOf(const CBaseGame* game) {
  std::vector<CWorldObject*> out;
  for (const auto& [number, field] : gWorldObjectRegistry.Fields())
    if (field.owner == game)
      for (CWorldObject* object : field.objects) out.push_back(object);
  return out;
}

std::vector<CWorldObject*> AllSceneObjects() {
  std::vector<CWorldObject*> out;
  // Unlike SceneObjectsOf there is no owner test, so links and route triggers are looked for in
  // all registered fields.
  for (const auto& [number, field] : gWorldObjectRegistry.Fields())
    for (CWorldObject* object : field.objects) out.push_back(object);
  return out;
}

}  // namespace

void CFindObject::UseHint() {
  for (auto& particle : hintParticles)
    if (particle) {
      particle->SetMode(0);
      particle->SetFlag(0);
    }
  HintWithoutArrow = true;
  for (int emitter : hintEmitters)
    if (emitter != -1) gParticleEffectManager.Stop(emitter, false);
  hintTarget = nullptr;
  hintSecondTarget = nullptr;
  // Comes after the clean-up: when it returns true the old hint is already gone, but no use is
  // noted and no new hint starts.
  if (CheckGoal()) return;
  NoteHintUsed();

  hintTimer = 3.0f;
  hintState = 1;
  // Set during the search and put back to 0 at both later exits; a new return in between must do
  // the same.
  hintRunning = 1;
  // Cleared before the search because ResolveLinkedObjects writes a name only when none is there,
  // so an old one would block the new.
  hintItemName.clear();
  hintFlightAllowed = 1;
  crucibleHint = 0;
  ENG* eng = GetEngine();
  hintGivenByPress = eng && eng->Input_KeyDown(ENG_MOUSE_LEFT) ? 1 : 0;

  hintTarget = GetActiveHintTarget(&hintSecondTarget, -1);
  // A target in this scene ends the remembered route. Otherwise HintRouteGame stays, and the next
  // hint leads to the same game.
  if (hintTarget) HintRouteGame = -1;
  IPlayServices& play = PlayServices();
  const TGameParams& params = GetGameParams();
  if (!hintTarget && !(desc && desc->sub_game)) {
    // Items that can be combined come before any route to another scene: the inventory part of the
    // toolbar is opened and no arrow is placed.
    if (!hintSecondTarget && FindCombinableItems()) {
      if (CToolbarPanel* toolbar = play.GetToolbarPanel()) {
        toolbar->OpenPart(0, false);
        toolbar->FadePart(0, true, true);
      }
    } else {
      const TGame* level = play.GetLevelGameDesc();
      // Looks up how the level enters this game. A game entered as a mini-window is not searched
      // for a route and falls through to the exit arrow further down.
      bool miniWindowEntry = false;
      if (level)
        for (const TSubGameDesc& entry : level->subgames)
          if (entry.game == GetGameNumber()) {
            miniWindowEntry = entry.mini_window;
            break;
          }
      if (!miniWindowEntry && desc && play.IsGameBound(desc)) hintTarget = FindHintRouteObject();
      if (hintTarget) {
        // The route object is a way out in this scene. Out of view it gets the general arrow and
        // no particle flight; in view it gets the arrow placed by its own state.
        if (!play.IsPointInView(hintTarget->GetPosition().x)) {
          AddSubGameHintArrow();
          hintFlightAllowed = 0;
          play.RestartHintCharge();
        } else {
          hintArrowShown = 1;
          HintWithoutArrow = false;
          hintArrowTime = params.life_time_hint_arrow;
          if (const TStateHidingObjDesc* state = hintTarget->GetCurrentStateDesc()) {
            AddHintArrow(state->arrow_hint_pos, state->arrow_hint_rot, true);
            play.RestartHintCharge();
          }
        }
      } else if (MiniWindowActive) {
        // No route was found while a mini-window is open, so the arrow goes to that window's exit.
        hintArrowShown = 1;
        HintWithoutArrow = false;
        if (level && MiniWindowGame && MiniWindowGame->desc) {
          AddHintArrow(MiniWindowGame->desc->exit_pos, MiniWindowGame->desc->exit_pos_angle, true);
          play.RestartHintCharge();
        }
      }
    }
  } else if (hintTarget) {
    // A target out of view gets an arrow on a way out that is in view.
    const engVector at = hintTarget->GetPosition();
    engVector from = at, to = at;
    if (const CEngSprite* sprite = hintTarget->GetRenderSprite()) {
      // The position is the hot spot, so the sprite's edges are worked out from it: x 500 with
      // hotX 50 and width 100 spans 450 to 550. Without a sprite both points are the position
      // itself.
      from = {at.x - sprite->hotX, at.y - sprite->hotY};
      to = {from.x + sprite->width, from.y + sprite->height};
    }
    if (!play.IsPointInView(from.x) && !play.IsPointInView(to.x)) {
      AddSubGameHintArrow();
      hintFlightAllowed = 0;
      // Together with hintFlightAllowed this keeps particles from flying to a target, or to its
      // item's cell, that the arrow already stands for.
      hintItemName.clear();
      play.RestartHintCharge();
    }
    // Zero lets the particle block below run, which the arrow branches above skip by setting it to
    // 1.
    hintArrowShown = 0;
  }

  if (!hintArrowShown) {
    engVector start(-1.0f, -1.0f);
    if (CBaseGui* button = rightMenu ? rightMenu->FindChild("ButtonHint") : nullptr) start = button->GetCenter();
    CMultiElement* inventory = CMultiElement::GetInventoryWidget();
    bool openInventory = false;
    // Uses the second particle, as the first may be on its way to the target. Its flag is set to 1
    // here and cleared at the start of the next UseHint.
    const auto flyTo = [&](const engVector& point) {
      if (CParticleHint* second = hintParticles[1].get()) {
        HintGivenFlag = true;
        second->FlyFromTo(point, &start);
        second->SetMode(1);
        second->SetFlag(1);
      }
    };
    if (hintTarget && hintFlightAllowed && hintParticles[0]) {
      HintGivenFlag = true;
      hintParticles[0]->FlyToObject(hintTarget, &start);
      hintParticles[0]->SetMode(1);
    }
    // Two targets take up both particles, so there is none left for an inventory cell and the
    // method ends here.
    if (hintSecondTarget && hintFlightAllowed) {
      if (hintParticles[1]) {
        HintGivenFlag = true;
        hintParticles[1]->FlyToObject(hintSecondTarget, &start);
        hintParticles[1]->SetMode(1);
      }
      hintRunning = 0;
      return;
    }
    const std::string castItem = hintTarget ? hintTarget->GetInventoryCastObj() : std::string();
    if (desc && desc->game_type == kRevertGameType && hintTarget) {
      if (inventory && !castItem.empty()) {
        flyTo(inventory->GetItemCenter(castItem));
        openInventory = true;
      }
    } else if (!hintItemName.empty() && inventory) {
      // A negative coordinate means there is no cell to show, and the inventory is then not
      // opened.
      const engVector cell = inventory->GetItemCenter(hintItemName);
      flyTo(cell);
      openInventory = cell.x >= 0.0f && cell.y >= 0.0f;
    } else if (crucibleHint) {
      if (TiegelTool* tool = GetTiegelTool()) flyTo(tool->GetButtonCenter());
    }
    if (openInventory && inventory) {
      CToolbarPanel* toolbar = play.GetToolbarPanel();
      if (toolbar) toolbar->SetHintHold(true);
      if (!inventory->IsVisible()) {
        if (listWidget && listWidget->IsVisible()) inventoryHintShown = 1;
        if (toolbar) {
          toolbar->FadePart(0, true, true);
          toolbar->FadePart(1, false, true);
        }
        if (auto* check = dynamic_cast<CCheckBox*>(PageControl("InventoryBtn"))) check->SetChecked(true);
      }
      if (toolbar) toolbar->OpenPart(0, false);
    }
    // Also reached after a hint that found only an item or combinable items, since the test is
    // just for a missing target.
    if (!hintTarget) {
      // Two players: the particle points at the other player's button.
      if (hintEmitter != -1) gParticleEffectManager.Destroy(hintEmitter);
      hintEmitter = gParticleEffectManager.Create("HintPlayer");
      CBaseGui* one = rightMenu ? rightMenu->FindChild("ButtonPlayer1") : nullptr;
      CBaseGui* two = rightMenu ? rightMenu->FindChild("ButtonPlayer2") : nullptr;
      if (one && two && hintEmitter != -1) {
        engVector at(0.0f, 0.0f);
        if (CurrentPlayer == 0) at = two->GetCenter();
        if (CurrentPlayer == 1) at = one->GetCenter();
        gParticleEffectManager.Move(hintEmitter, at, true);
        gParticleEffectManager.Start(hintEmitter);
      }
    }
  }
  hintRunning = 0;
}

// The numbered steps run in order and the first to find something returns; step 5 alone keeps a
// weaker choice for the end. Null means nothing here. gameNumber selects the sub-game entries
// only, with -1 for this game, while the objects are those this game owns. A second target comes
// from step 1 alone.
CWorldObject* CFindObject::GetActiveHintTarget(CWorldObject** second, int gameNumber) {
  const int number = gameNumber == -1 ? GetGameNumber() : gameNumber;
  const std::vector<CWorldObject*> objects = SceneObjectsOf(this);
  CWorldObject* dummy = nullptr;
  if (!second) second = &dummy;
  *second = nullptr;

  // 1. Objects of the find list on screen.
  for (CWorldObject* object : objects) {
    const TStateHidingObjDesc* state = object->GetCurrentStateDesc();
    if (!object->desc || !state || state->no_hint || !IsOnVisibleList(object->desc)) continue;
    bool listed = false;
    for (const TFindListEntry& line : listEntries) listed = listed || line.type == object->desc->type;
    if (!listed || IsPlaceholder(object)) continue;
    // A pair's receiver is not hinted itself while both halves exist: the halves are the two
    // targets. If either is still a placeholder the receiver is passed over.
    if (object->receiverMutex > 0) {
      std::vector<CWorldObject*> halves;
      CollectObjectsByCombiMutex(&halves, object->receiverMutex);
      if (halves.size() >= 2) {
        if (IsPlaceholder(halves[0]) || IsPlaceholder(halves[1])) continue;
        *second = halves[1];
        return halves[0];
      }
    }
    if (!state->linked_objects.empty()) {
      CWorldObject* first = nullptr;
      ResolveLinkedObjects(state->linked_objects, &first, second);
      if (first) return first;
      // No linked object is in a scene, but the first missing name may now be in hintItemName,
      // which lets UseHint point at an inventory cell.
      continue;
    }
    return object;
  }

  // 2. Objects whose state offers an action, the most pressing first.
  CWorldObject* best = nullptr;
  int bestRank = 0;
  for (CWorldObject* object : objects) {
    const int rank = HintRank(object->GetCurrentStateDesc());
    // The strict comparison keeps the first object among equals: ranks 3, 2, 2 choose the second
    // object.
    if (rank && (!best || rank < bestRank)) {
      best = object;
      bestRank = rank;
    }
  }
  if (best) {
    crucibleHint = bestRank == kCrucibleRank ? 1 : 0;
    return best;
  }

  const std::vector<TSubGameDesc>* entries = SubGamesOfGame(number);
  CProfile* profile = CurrentProfile();

  // 3. Doors to hidden-object sub-games.
  if (entries)
    for (const TSubGameDesc& entry : *entries) {
      // Mini-window entries are left to step 5, which has to read their stored records.
      if (entry.mini_window) continue;
      CWorldObject* trigger = nullptr;
      for (CWorldObject* object : objects)
        if (object->desc && object->desc->type == entry.clk_object && object->stateIndex == entry.state) {
          trigger = object;
          break;
        }
      if (!trigger) continue;
      const TGame* game = GameInCurrentSubLocation(entry.game);
      if (game && game->starting_default_game_n != -1) {
        // Until the default game has been opened it is judged in place of the entry's own game,
        // unless it is a Location or there is no progress record.
        const TGame* fallback = GameInCurrentSubLocation(game->starting_default_game_n);
        const TLocationProgress* record = profile ? profile->progress.FindLocationProgress(CurrentSubLocation) : nullptr;
        if (fallback && !fallback->Location && record && !record->openedGames.count(fallback->n)) game = fallback;
      }
      if (IsHiddenObjectDoorTarget(game)) return trigger;
    }

  // 4. Objects that take a complete item of the player.
  if (profile)
    for (const TInventoryItem& item : profile->progress.GetGameProgress(CurrentPlayer).items) {
      if (!IsItemComplete(item)) continue;
      for (CWorldObject* object : objects)
        if (object->AcceptsInventoryItem(item.name)) {
          // Naming the item as well lets UseHint fly a second particle to its inventory cell,
          // beside the one to the object.
          hintItemName = item.name;
          return object;
        }
    }

  // 5. Sub-games in the mini-window that still hold something to do.
  CWorldObject* fallback = nullptr;
  if (entries)
    for (const TSubGameDesc& entry : *entries) {
      if (!entry.mini_window) continue;
      CWorldObject* last = nullptr;
      for (CWorldObject* object : objects) {
        if (!object->desc || object->desc->type != entry.clk_object || object->stateIndex != entry.state) continue;
        // Noted before the records are loaded, so a game whose records cannot be read can still
        // become the fallback below.
        last = object;
        std::vector<THOScene> records;
        if (!LoadGameSceneRecords(entry.game, &records)) continue;
        const RecordsVerdict verdict = ExamineRecords(records, entry.game);
        if (verdict.work) return object;
        // Nothing left to do in the records, yet the game's state is not 1, so its window is still
        // worth a visit.
        if (verdict.allAtLast && PlayServices().GetGameState(entry.game) != 1) return object;
      }
      if (!last || !HasProgressRecord()) continue;
      const TGame* game = GameInCurrentSubLocation(entry.game);
      const bool finishedWithInside =
          PlayServices().GetGameState(entry.game) == 1 && game && !game->path_inside.empty();
      // A weaker reason: nothing stored for that game, or state 1 with an inside path. A later
      // entry may replace it, and a definite find in a later entry returns at once.
      if (!KeepsStoredState(entry.game) || finishedWithInside) fallback = last;
    }
  return fallback;
}

void CFindObject::ResolveLinkedObjects(const std::string& names, CWorldObject** first, CWorldObject** second) {
  *first = nullptr;
  *second = nullptr;
  std::vector<CWorldObject*> found;
  // Holds whole lists, not single names, and starts with the given one, so a chain that leads back
  // to it ends instead of looping.
  std::set<std::string> followed{names};
  std::vector<std::string> pending{names};
  bool anyFound = false;
  std::string missing;
  // Lists naming each other are followed once each.
  while (!pending.empty()) {
    // Taken from the front, so directly named objects come before those reached through their own
    // links. The order decides which two are returned.
    const std::string list = pending.front();
    pending.erase(pending.begin());
    std::vector<std::string> split;
    SplitString(&split, list, ";");
    for (const std::string& name : split) {
      if (name.empty()) continue;
      std::vector<CWorldObject*> objects;
      for (CWorldObject* object : AllSceneObjects())
        if (object->desc && object->desc->name == name) objects.push_back(object);
      if (objects.empty()) {
        if (missing.empty()) missing = name;
        continue;
      }
      anyFound = true;
      for (CWorldObject* object : objects) {
        // Repeats are dropped, so the two results are different objects even when several lists
        // name the same one.
        if (std::find(found.begin(), found.end(), object) == found.end()) found.push_back(object);
        const TStateHidingObjDesc* state = object->GetCurrentStateDesc();
        if (state && !state->linked_objects.empty() && followed.insert(state->linked_objects).second)
          pending.push_back(state->linked_objects);
      }
    }
  }
  // With "cup;key" and no key in any field, the cup becomes the first target and "key" the item
  // name. A name that is already set is kept.
  if (!missing.empty() && hintItemName.empty()) hintItemName = missing;
  if (!anyFound) return;
  *first = found[0];
  if (found.size() >= 2) *second = found[1];
}

CWorldObject* CFindObject::FindHintRouteObject() {
  TSubLocation* subLocation = CurrentSubLocationEntry();
  if (!subLocation) return nullptr;
  std::map<int, std::set<int>> graph;
  for (const TGame& game : subLocation->Games)
    if (game.Location) graph[game.n];
  // A second pass is needed because an entry may lead to a game listed later; an edge is added
  // only when its end is already a node, that is, a Location.
  for (const TGame& game : subLocation->Games) {
    if (!game.Location) continue;
    for (const TSubGameDesc& entry : game.subgames)
      if (graph.count(entry.game)) graph[game.n].insert(entry.game);
  }
  const int own = GetGameNumber();
  const std::vector<TSubGameDesc>* entries = SubGamesOfGame(own);
  if (!entries) return nullptr;
  for (const TSubGameDesc& entry : *entries) {
    if (entry.game == own || !graph.count(entry.game)) continue;
    for (CWorldObject* object : AllSceneObjects()) {
      // The way must be open: an object of the entry's type has to stand in the entry's state now.
      if (!object->desc || object->stateIndex != entry.state || object->desc->type != entry.clk_object) continue;
      // Passing this game as visited keeps the search from leading back through it. What is
      // returned is the door in this scene, not the object found beyond it.
      if (GameHasHintContent(entry.game, std::set<int>{own}, graph)) return object;
    }
  }
  return nullptr;
}

// visited is a copy, so marks made deeper are not seen by the caller. The recursion still ends,
// because a call adds its own number and enters only games not yet marked.
bool CFindObject::GameHasHintContent(int gameNumber, std::set<int> visited,
                                     const std::map<int, std::set<int>>& graph) {
  visited.insert(gameNumber);
  // Once a goal is remembered the records are not read again; the question becomes whether the
  // graph connects this game with it.
  if (HintRouteGame != -1) {
    std::set<int> seen;
    return IsGameReachable(HintRouteGame, gameNumber, graph, &seen);
  }
  std::vector<THOScene> records;
  if (!LoadGameSceneRecords(gameNumber, &records) || !CurrentProfile()) return false;
  bool work = false;
  ForEachRecordObject(records, [&](const THOObject& record) {
    const THidingObjectDesc* description = gWorldObjectRegistry.FindDescByName(record.name.c_str());
    if (work || !description) return;
    const long long index = RecordStateIndex(*description, record.current_state, gameNumber);
    if (index < 0 || index >= static_cast<long long>(description->states.size())) return;
    const TStateHidingObjDesc& state = description->states[static_cast<size_t>(index)];
    work = HintRank(&state) || AcceptsCompleteItem(state);
  });
  if (work) return true;
  const std::vector<TSubGameDesc>* entries = SubGamesOfGame(gameNumber);
  if (!entries || entries->empty()) return false;

  // The last record of the trigger's type: its index with the profile's
  // counts, and its stored state alone.
  const auto triggerOf = [&](const std::string& type, long long* counted, int* stored) {
    // Later matches overwrite earlier ones. When none matches, both outputs keep the values the
    // caller preset.
    bool any = false;
    ForEachRecordObject(records, [&](const THOObject& record) {
      const THidingObjectDesc* description = gWorldObjectRegistry.FindDescByName(record.name.c_str());
      if (!description || description->type != type) return;
      any = true;
      *counted = RecordStateIndex(*description, record.current_state, gameNumber);
      *stored = record.current_state;
    });
    return any;
  };

  for (const TSubGameDesc& entry : *entries) {
    if (entry.mini_window) continue;
    long long counted = 0;
    int stored = 0;
    // Uses the index with the profile's counts, so a door that was moved to its opening state from
    // elsewhere is recognised.
    if (triggerOf(entry.clk_object, &counted, &stored) && counted == entry.state &&
        IsHiddenObjectDoorTarget(GameInCurrentSubLocation(entry.game)))
      return true;
  }
  for (const TSubGameDesc& entry : *entries) {
    if (!entry.mini_window) continue;
    long long trigger = 0;
    int stored = 0;
    triggerOf(entry.clk_object, &trigger, &stored);
    const TGame* game = GameInCurrentSubLocation(entry.game);
    std::vector<THOScene> inner;
    if (trigger == entry.state && LoadGameSceneRecords(entry.game, &inner)) {
      const RecordsVerdict verdict = ExamineRecords(inner, entry.game);
      if (verdict.work) return true;
      if (verdict.allAtLast && game && game->game_type != kClosedGameType) return true;
    }
    if (visited.count(entry.game) || trigger != entry.state || !HasProgressRecord()) continue;
    // There is a progress record but nothing in it for this game, and its trigger is in place, so
    // the window counts as something to do.
    if (!KeepsStoredState(entry.game)) return true;
    if (PlayServices().GetGameState(entry.game) == 1 && game && game->game_type != kClosedGameType &&
        (!game->path_inside.empty() || game->game_type != kDialGameType)) {
      CProfile* profile = CurrentProfile();
      // Used without tests because the profile was checked at the top and HasProgressRecord has
      // just confirmed the record.
      const TLocationProgress* record = profile->progress.FindLocationProgress(CurrentSubLocation);
      if (auto it = record->gameStates.find(entry.game); it != record->gameStates.end() && !it->second.empty())
        return true;
    }
  }
  for (const TSubGameDesc& entry : *entries) {
    if (!graph.count(entry.game)) continue;
    long long counted = 0;
    // Preset to the entry's own state, so a way whose trigger has no record is still followed.
    // Here the stored state alone is compared, without the profile's counts.
    int stored = entry.state;
    triggerOf(entry.clk_object, &counted, &stored);
    if (stored != entry.state || visited.count(entry.game)) continue;
    // Marked here as well as in the call, whose copy is lost on return, so another entry to the
    // same game is not searched again.
    visited.insert(entry.game);
    if (GameHasHintContent(entry.game, visited, graph)) {
      // The innermost caller sets it and outer ones keep it: for a way 5, 7, 9 with the work in 9,
      // the call for 7 stores 9 and the call for 5 leaves it. Work found in the first neighbour
      // itself stores nothing.
      if (HintRouteGame == -1) HintRouteGame = entry.game;
      return true;
    }
  }
  return false;
}
