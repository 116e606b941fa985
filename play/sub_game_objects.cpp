// What the controller keeps ready for the games the player can open from
// the scene: the particle effects of the location's objects, loaded ahead,
// and the pictures of the objects of openable sub-games.
#include <algorithm>

#include "media/particle_effects.h"
#include "play/game_controller.h"
#include "play/location_loader.h"
#include "play/location_lookups.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "schema/location_records.h"
#include "schema/object_records.h"
#include "schema/scene_records.h"
#include "services/play_hooks.h"
#include "world/base_game.h"
#include "world/scene_cache.h"
#include "world/sprite_cache.h"
#include "world/world_object.h"
#include "world/world_registry.h"

namespace {

CProfile* Profile() { return GetProfileManager().GetCurrentProfile(); }

}  // namespace

// Records are kept by game number, so a second request does not load again. A failed load is not
// kept and the next call tries once more. The pointer refers to the controller's own copy, which
// the caller must not free.
const std::vector<THOScene>* CGameController::SceneRecordsOf(const TGame* game) {
  if (!game) return nullptr;
  if (auto known = sceneRecords_.find(game->n); known != sceneRecords_.end()) return &known->second;
  std::vector<THOScene> records;
  if (!LoadGameSceneCached(game, &records)) return nullptr;
  return &(sceneRecords_[game->n] = std::move(records));
}

void CGameController::PreloadLocationObjects() {
  const TSubLocation* sub = FindSubLocation(CurrentLocation, 0);
  if (!sub) return;
  for (const TGame& game : sub->Games) {
    // The shipped scene: its objects' effects are the ones a later state
    // can ask for.
    std::vector<THOScene> records;
    // A game whose scene cannot be loaded is passed over; the rest are still preloaded.
    if (!LoadGameSceneCached(&game, &records)) continue;
    for (const THOScene& scene : records)
      for (const TWorldField& field : scene.fields)
        for (const THOObject& entry : field.objects) {
          const THidingObjectDesc* desc = gWorldObjectRegistry.FindDescByType(entry.name.c_str());
          if (!desc) continue;
          // Starts at the state the object is placed in, with a negative state taken as 0. An
          // object in state 2 of 5 has the effects of states 2, 3 and 4 loaded; those of 0 and 1
          // are left out.
          for (size_t i = static_cast<size_t>(std::max(entry.current_state, 0)); i < desc->states.size();
               ++i) {
            const TStateHidingObjDesc& state = desc->states[i];
            for (const std::string* name : {&state.particle, &state.trans_particle})
              if (!name->empty()) gParticleEffectManager.Preload(name->c_str());
          }
        }
  }
}

// Rebuilds the wanted list and releases what fell out of it. It loads nothing itself:
// PrepareSubGameObjects works through the list, so it has to run after this. A game passed in
// becomes the whole list; null gathers the games from the objects in the scene. If the conditions
// for gathering fail, the list stays empty and everything prepared is released except the level's
// own game.
void CGameController::CollectOpenableSubGames(TGame* game) {
  // 1.-3. What is wanted now.
  wantedGames_.clear();
  if (game) {
    wantedGames_.push_back(game);
  } else if (CurrentGame && !CurrentGame->isSubGame && CurrentSubLocationRecord && CurrentGameDesc &&
             Profile() && Profile()->progress.FindLocationProgress(CurrentSubLocation)) {
    const bool threaded = GetGameParams().minigames_threaded_load;
    for (const auto& [number, field] : gWorldObjectRegistry.Fields()) {
      if (field.owner != CurrentGame) continue;
      for (CWorldObject* object : field.objects)
        for (const TSubGameDesc& entry : CurrentGameDesc->subgames) {
          // An object opens a sub-game when its description's name equals the entry's clk_object.
          // An entry that leads back to the current game is ignored.
          if (!object->desc || entry.clk_object != object->desc->name || entry.game == CurrentGameDesc->n)
            continue;
          // Games for the mini window are prepared ahead only when threaded loading is on.
          if (entry.mini_window && !threaded) continue;
          TGame* wanted = CurrentSubLocationRecord->FindGame(entry.game);
          // Several objects may open the same game, which is listed once.
          if (wanted && std::find(wantedGames_.begin(), wantedGames_.end(), wanted) == wantedGames_.end())
            wantedGames_.push_back(wanted);
        }
    }
  }
  // 4. What is no longer wanted lets its pictures go; the level's own game
  // keeps them.
  const int own = CurrentGameDesc ? CurrentGameDesc->n : -1;
  // With 3, 5 and 7 prepared, 5 wanted and 3 the level's own, only 7 is released. The set holds
  // numbers and not pointers, so an entry can still be dropped when its game is no longer found.
  for (auto it = preparedGames_.begin(); it != preparedGames_.end();) {
    const int number = *it;
    const bool wanted = std::any_of(wantedGames_.begin(), wantedGames_.end(),
                                    [number](const TGame* g) { return g->n == number; });
    if (number == own || wanted) {
      ++it;
      continue;
    }
    // Without a sub-location record null is passed, the release returns at once, and the number is
    // still erased.
    ReleaseSubGameObjects(CurrentSubLocationRecord ? CurrentSubLocationRecord->FindGame(number) : nullptr);
    it = preparedGames_.erase(it);
  }
}

// Games already prepared are skipped, so repeated calls load nothing twice. A game without records
// is not marked as prepared and is tried again on the next call. Objects without a description are
// passed over.
void CGameController::PrepareSubGameObjects() {
  for (TGame* game : wantedGames_) {
    const std::vector<THOScene>* records = SceneRecordsOf(game);
    if (!records || preparedGames_.count(game->n)) continue;
    for (const THOScene& scene : *records)
      for (const TWorldField& field : scene.fields)
        for (const THOObject& entry : field.objects)
          if (THidingObjectDesc* desc = gWorldObjectRegistry.FindDescByName(entry.name.c_str()))
            LoadDescriptionSprites(desc);
    // Marked after all its scenes are done; this mark is what later makes the game a candidate for
    // release.
    preparedGames_.insert(game->n);
  }
}

// Goes from each record's name to its description, and from the description's type to an object in
// the current game. The object it stops therefore belongs to the level and not to the released
// game.
void CGameController::ReleaseSubGameObjects(TGame* game) {
  const std::vector<THOScene>* records = SceneRecordsOf(game);
  if (!records) return;
  for (const THOScene& scene : *records)
    for (const TWorldField& field : scene.fields)
      for (const THOObject& entry : field.objects) {
        const THidingObjectDesc* desc = gWorldObjectRegistry.FindDescByName(entry.name.c_str());
        if (!desc) continue;
        // A swap of the level's object of that kind ends; the pictures stay
        // in the shared cache, which the scene's release empties.
        if (CWorldObject* object =
                CurrentGame ? gWorldObjectRegistry.FindObjectByType(desc->type, CurrentGame) : nullptr)
          object->StopSwapping();
      }
}
