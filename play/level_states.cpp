// Where play stands: the games' saved states, what counts as complete, a
// solved mini-game, the level's step queue with the callbacks that end a
// step, the level's end items, and moving on to the next game.
#include <cstdio>

#include "engine/core/eng.h"
#include "engine/gfx/sprite.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "gui/base_gui.h"
#include "gui/gui_manager.h"
#include "gui/text.h"
#include "gui/toolbar_panel.h"
#include "gui/xdialog.h"
#include "play/game_controller.h"
#include "play/location_loader.h"
#include "play/location_lookups.h"
#include "play/play_dialogs.h"
#include "play/saved_game.h"
#include "profiles/profile.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "services/sound_manager.h"
#include "world/base_game.h"
#include "world/world_registry.h"

// A level runs as a queue of small integers, each an index into this table. BuildLevelSteps turns
// a game's behaviour names into those indexes, BeginLevelSteps and NextLevelStep take them off the
// front, and the dialog callbacks further down call back into NextLevelStep when a step's window
// closes. Once the queue is empty, CheckGameSolved decides whether the level is done. Saved state
// lives in the current profile's progress, while the place in play is kept in CurrentLocation,
// CurrentSubLocation and CurrentGameNumber, which AdvanceToNextGame moves on.
const char* const LevelStepTable[7] = {"dialog_before", "comics",        "comics_global",      "global_map",
                                       "game",          "dialog_after",  "dialog_after_global"};

namespace {

// These are positions in LevelStepTable, so reordering the table means changing them too:
// "dialog_after" sits at index 5, hence kStepDialogAfter.
constexpr int kStepDialogBefore = 0;
constexpr int kStepComics = 1;
constexpr int kStepDialogAfter = 5;
constexpr int kStepDialogAfterGlobal = 6;

CProfile* Profile() { return GetProfileManager().GetCurrentProfile(); }

// Null covers both a control that isn't found and one of another type, since dynamic_cast passes
// null through; callers test the result before use.
CXDialog* PlayDialog(const char* name) {
  return dynamic_cast<CXDialog*>(GetGuiManager().FindControl(CGameController::kPlayPage, name));
}

// The format must hold exactly one int conversion, as value is its sole argument.
void Log(const char* format, int value) {
  if (ENG* eng = GetEngine()) eng->System_Log(format, value);
}

// Null means either no current profile or no entry yet for this sub-location.
TLocationProgress* CurrentEntry() {
  CProfile* profile = Profile();
  return profile ? profile->progress.FindLocationProgress(CurrentSubLocation) : nullptr;
}

}  // namespace

// The progress keeps a game's state in its sub-location entry's fourth
// number table, the one storing a game's progress only carries over.
int GetGameState(int gameNumber) {
  // State 1 passes both of IsGameComplete's state tests, so with saving off, or for a free-play
  // game below, neither the top nor the inside part holds completion back.
  if (NoSaveFlag) return 1;
  if (TSubLocation* sub = FindSubLocation(CurrentLocation, CurrentSubLocation == -1 ? 0 : CurrentSubLocation))
    if (const TGame* game = sub->FindGame(gameNumber); game && game->free_play_game) return 1;
  TLocationProgress* entry = CurrentEntry();
  if (!entry) return -1;
  // Looked up with find, not operator[], so that asking for a state never creates one; -1 stands
  // for nothing recorded.
  const auto found = entry->gameValuesD.find(gameNumber);
  return found == entry->gameValuesD.end() ? -1 : found->second;
}

// An even state marks a part still to be done: 0 the top, 2 the inside. With both paths set,
// states 0 to 3 give no, yes, no, yes, and AdvanceGameState makes the steps between them. A state
// whose part has no path doesn't block. A game with neither path is complete just when it is a
// mini-game, whatever its state.
bool IsGameComplete(CBaseGame* game) {
  if (!game) return false;
  const int state = GetGameState(game->GetGameNumber());
  const TGame* desc = game->desc;
  const bool hasTop = desc && !desc->path_top.empty();
  const bool hasInside = desc && !desc->path_inside.empty();
  if (state == 0 && hasTop) return false;
  if (state == 2 && hasInside) return false;
  if (hasInside || hasTop) return true;
  return game->IsMiniGame();
}

// Raises a state that is already recorded, for example 0 to 1, and never adds a missing one. The
// toolbar panel is refreshed in either case.
void AdvanceGameState(int gameNumber) {
  if (TLocationProgress* entry = CurrentEntry()) {
    const auto found = entry->gameValuesD.find(gameNumber);
    if (found != entry->gameValuesD.end()) ++found->second;
  }
  auto* panel = dynamic_cast<CToolbarPanel*>(GetGuiManager().FindControl(CGameController::kPlayPage, "toolbar_panel"));
  if (panel) panel->ShowFindObjectInfo(CurrentGame);
}

void OnMiniGameSolved(CBaseGame* game) {
  if (!game) return;
  // The event goes out before the mini flag is cleared and the objects are deleted below, so
  // listeners are told while the game is still set up as a mini-game.
  if (game->IsMiniGame()) gEventDispatcher.Fire({EVENT_KIND_GAME, GAME_MINIGAME_SOLVED, kNoSenderObject});
  game->SetSolved(true);
  AdvanceGameState(game->GetGameNumber());
  game->SetMiniFlag(false);
  // The old objects leave the registry before the solved scene is loaded; the other way round,
  // this call could take the new scene's objects with it.
  gWorldObjectRegistry.DeleteGameObjects(game);
  game->LoadSolvedScene(game->GetGameNumber());
  // Without an engine the step is zero, and the two updates still run on the new scene.
  const float dt = GetEngine() ? GetEngine()->Timer_GetDelta(0) : 0.0f;
  game->UpdateAsBackground(dt);
  game->Update(dt);
  // Set again after the load and both updates, so the game leaves here marked solved whatever they
  // did to the flag.
  game->SetSolved(true);
}

// The picture in the dialog's "MainBackGround", centred in the dialog; from
// the location's resources, else the game's.
static void ShowFinalImage(CXDialog* dialog, const std::string& name) {
  CBaseGui* picture = dialog->FindChild("MainBackGround");
  if (!picture) return;
  CEngSprite* sprite = nullptr;
  if (CEngResourceManager* resources = LocationResources()) sprite = resources->GetSprite(name.c_str());
  if (!sprite && gResources) sprite = gResources->GetSprite(name.c_str());
  // With no sprite in either place the picture keeps what it showed before, and the dialog is
  // still shown by the caller.
  if (!sprite) {
    if (ENG* eng = GetEngine()) eng->System_Log("Play: final image \"%s\" not found", name.c_str());
    return;
  }
  picture->SetSprite(sprite);
  // Half the spare room on each side: a dialog 1000 wide and a sprite 800 wide give x = 100. A
  // sprite larger than the dialog gets a negative position and overhangs evenly.
  picture->SetPosition((static_cast<float>(dialog->size.width) - sprite->width) / 2.0f,
                       (static_cast<float>(dialog->size.height) - sprite->height) / 2.0f);
}

// Items in kill_inventory are taken away whatever give says; give governs just the adding of
// finish items. A non-empty finish list takes precedence over the final image, so the two dialogs
// are not both opened by one call. With saving off nothing is touched.
bool GiveGameEndItems(TGame* game, bool give) {
  if (NoSaveFlag || !game) return true;
  CProfile* profile = Profile();
  // Points into the profile's own progress, so the edits below change the saved inventory
  // directly.
  TInventoryList* items = profile ? &profile->progress.GetGameProgress(CurrentPlayer).items : nullptr;
  if (items)
    for (const std::string& name : game->kill_inventory.list) RemoveInventoryItem(*items, name, false);
  const TInventoryFinish& finish = game->inventory_finish;
  if (!finish.list.empty()) {
    CXDialog* dialog = PlayDialog("Get_Object_After_Level");
    if (!dialog) return true;
    GetSoundManager().PlaySound("get_inventory_obj_after_hiden", false);
    if (give && items)
      for (const std::string& name : finish.list) AddInventoryItem(*items, name, -1, 1, 0, 0);
    if (!dialog->IsEnabled()) dialog->Show();
  } else if (!game->final_image.empty()) {
    if (CXDialog* dialog = PlayDialog("FinalDialog"); dialog && !dialog->IsEnabled()) {
      ShowFinalImage(dialog, game->final_image);
      dialog->Show();
    }
  }
  return true;
}

// Joins block name, sub-location and game number: "room", 2 and 0 give "room20". The key is empty
// when the player has no block in this location.
std::string MakeGameKey() {
  const TPlayerBlockDesc* block = FindPlayerBlock(CurrentLocation, CurrentPlayer);
  if (!block) return {};
  char key[512];
  std::snprintf(key, sizeof key, "%s%d%d", block->Name.c_str(), CurrentSubLocation, CurrentGameNumber);
  return key;
}

// ---- The step queue ----

void CGameController::BuildLevelSteps(const TGame* game) {
  // Steps left over from the previous game are dropped first, even if game turns out to be null.
  stepQueue_.clear();
  if (NoSaveFlag) {
    stepQueue_.push_back(kStepGame);
    return;
  }
  if (!game) return;
  bool gameSeen = false;
  // The queue follows the order of the game's own list, not the table's, and names absent from the
  // table are ignored. Arriving from the map, "dialog_before", "global_map", "game",
  // "dialog_after" becomes 0, 4, 5; a "global_map" listed after "game" is kept.
  for (const std::string& name : game->game_behavior) {
    for (int kind = 0; kind < 7; ++kind) {
      if (name != LevelStepTable[kind]) continue;
      // The map the player just came from is not shown again before play.
      if (kind == kStepGlobalMap && !gameSeen && cameFromMap_) break;
      if (kind == kStepGame) gameSeen = true;
      stepQueue_.push_back(kind);
      break;
    }
  }
}

void CGameController::DropIntroSteps() {
  // Erasing invalidates the iterator, so each removal starts a new scan, and the loop ends with a
  // scan that removes nothing. The scan stops at the game step: 0, 1, 2, 4, 5 becomes 2, 4, 5,
  // with the closing dialog kept.
  for (bool removed = true; removed;) {
    removed = false;
    for (auto it = stepQueue_.begin(); it != stepQueue_.end() && *it != kStepGame; ++it) {
      if (*it == kStepDialogBefore || *it == kStepComics || *it == kStepDialogAfter) {
        stepQueue_.erase(it);
        removed = true;
        break;
      }
    }
  }
}

void CGameController::NextLevelStep() {
  if (stepQueue_.empty()) {
    CheckGameSolved();
    return;
  }
  // Recorded and popped before the step runs, because the closing callbacks read currentStep_ to
  // tell which step ended, and may themselves ask for the next one.
  currentStep_ = stepQueue_.front();
  stepQueue_.pop_front();
  RunLevelStep();
}

void CGameController::BeginLevelSteps() {
  if (stepQueue_.empty()) {
    // Resets the step so that the callbacks don't take the previous level's last step for the
    // current one.
    currentStep_ = -1;
    CheckGameSolved();
    return;
  }
  NextLevelStep();
}

void CGameController::CheckGameSolved() {
  if (!CurrentGame) return;
  // A dial game's own solved flag is not consulted here; such a game ends through levelForced_.
  const bool solved = CurrentGame->desc && CurrentGame->desc->game_type != kDialGameType && CurrentGame->IsSolved();
  // While playing from the map the level isn't ended, and levelForced_ stays set for a later
  // check.
  if ((solved || levelForced_) && ControllerState != STATE_PLAYING_FROM_MAP) {
    ControllerState = STATE_LEVEL_DONE;
    levelForced_ = false;
  }
}

// ---- The callbacks that end a step ----

void CGameController::EndStepDialog() {
  // Must be tested before NextLevelStep, which overwrites currentStep_. When the dialog asks for
  // no black blend, noFade_ is set as well, and while it stays set later step ends don't start the
  // fader either.
  if ((currentStep_ == kStepDialogBefore || currentStep_ == kStepDialogAfter) &&
      PlayDialogs().LastDialogNoBlackBlender(PlayDialog("dialog_dialogs"))) {
    fader_.Reset();
    noFade_ = true;
  } else if (!noFade_) {
    fader_.Start(false, false, false, nullptr);
  }
  NextLevelStep();
}

// The owner must have been registered as a CGameController pointer, since the cast from void*
// checks nothing. Windows closed while the scene is being released must not advance the queue.
void CGameController::OnStepDialogClosed(void*, void* owner) {
  if (auto* self = static_cast<CGameController*>(owner); self && !ReleasingScene) self->EndStepDialog();
}

void CGameController::OnEndingComicClosed(void*, void* owner) {
  auto* self = static_cast<CGameController*>(owner);
  if (!self || ReleasingScene) return;
  if (ControllerState == STATE_ENDING_COMIC) {
    if (CProfile* profile = Profile()) {
      // Set before the save is written, so that the saved profile records the finished game.
      profile->progress.gameCompleted = 1;
      PlaySavedGame().SerializeSave(*profile);
    }
    FadeAction = 3;
    RequestPlaySceneChange(1);
    self->SaveObjectCounters();
    // The ending leaves the play scene, so the step queue is not advanced; in other states the
    // comic is an ordinary step and falls through to EndStepDialog.
    return;
  }
  self->EndStepDialog();
}

void CGameController::OnGlobalStepClosed(void*, void* owner) {
  auto* self = static_cast<CGameController*>(owner);
  if (!self || ReleasingScene) return;
  // The global dialog after the game hands over to the next step. Other global steps leave the
  // queue alone and resume play, keeping the from-map state if it is set.
  if (self->currentStep_ == kStepDialogAfterGlobal) {
    self->NextLevelStep();
    return;
  }
  self->pauseRequested_ = false;
  if (ControllerState != STATE_PLAYING_FROM_MAP) ControllerState = STATE_PLAYING;
}

// ---- Bookkeeping ----

void CGameController::AdvanceToNextGame() {
  std::vector<TSubLocation>& subs = CurrentLocation.Location;
  if (subs.empty()) return;
  if (CurrentSubLocation == -1) {
    CurrentSubLocation = subs.front().n;
    return;
  }
  // A game played to its end (a board chosen on the map before its room, a
  // room chosen before the board that follows another) is not played again
  // on the way.
  CProfile* profile = Profile();
  const auto done = [profile](int subLocation, int number) {
    return profile && IsGamePlayedToEnd(profile->progress, subLocation, number);
  };
  if (TSubLocation* sub = FindSubLocation(CurrentLocation, CurrentSubLocation)) {
    const int from = CurrentGameNumber;
    const int last = static_cast<int>(sub->Games.size()) - 1;
    bool gap = false;
    // With games 0, 1, 2 and game 0 just ended, this tries 1, then 2, and stops at the first that
    // is neither a sub-game nor already played to its end.
    while (CurrentGameNumber < last) {
      ++CurrentGameNumber;
      const TGame* game = sub->FindGame(CurrentGameNumber);
      // A gap in the numbering cannot be played: it counts as past the last
      // game, so play moves on rather than stalling on it.
      if (!game) {
        Log("Can't find game with n=%d", CurrentGameNumber);
        gap = true;
        break;
      }
      if (!game->sub_game && !done(sub->n, game->n)) return;
    }
    // The sub-location is left only once each of its games was played: one
    // the player passed by (the room, after its board) comes first.
    for (const TGame& game : sub->Games)
      if (!gap && game.n != from && !game.sub_game && !done(sub->n, game.n)) {
        CurrentGameNumber = game.n;
        return;
      }
  }
  // The next sub-location's first game, past those played to their end; -1
  // past the last sub-location.
  CurrentGameNumber = 0;
  // Sub-locations follow their order in the list, not their n; ones whose games are all played or
  // sub-games are passed over.
  for (size_t i = 0; i < subs.size(); ++i) {
    if (subs[i].n != CurrentSubLocation) continue;
    for (size_t next = i + 1; next < subs.size(); ++next) {
      if (subs[next].Games.empty()) {  // as before: its game 0, which the start reports missing
        CurrentSubLocation = subs[next].n;
        return;
      }
      for (const TGame& game : subs[next].Games)
        if (!game.sub_game && !done(subs[next].n, game.n)) {
          CurrentSubLocation = subs[next].n;
          CurrentGameNumber = game.n;
          return;
        }
    }
    break;
  }
  // With the game number already back at 0, the next call starts again from the first
  // sub-location.
  CurrentSubLocation = -1;
}

void CGameController::MergeObjectStatistics(const std::map<std::string, int>& counts) {
  CProfile* profile = Profile();
  if (!profile) return;
  std::map<std::string, int>& statistics = profile->progress.namedCounters;
  for (const auto& [name, count] : counts) {
    auto [it, added] = statistics.emplace(name, count);
    if (!added) it->second += 1;
  }
}

bool CGameController::IsLastGameOfSubLocation() {
  TSubLocation* sub = FindSubLocation(CurrentLocation, CurrentSubLocation);
  if (!sub || !CurrentGameDesc || sub->Games.empty()) return true;
  if (&sub->Games.back() != CurrentGameDesc) return true;
  return CurrentGame && CurrentGame->CanFinish();
}

// A null game means the current one. False means no conversation was started, so no closing
// callback will follow from here and the caller has to carry on itself.
bool CGameController::StartDialogAfter(TGame* game) {
  if (!game) {
    TSubLocation* sub = FindSubLocation(CurrentLocation, CurrentSubLocation);
    game = sub ? sub->FindGame(CurrentGameNumber) : nullptr;
  }
  if (!game || game->dialog_after.empty() || NoSaveFlag) return false;
  CXDialog* dialog = PlayDialog("dialog_dialogs");
  if (!dialog) return false;
  PlayDialogs().SetDialogFile(dialog, game->dialog_after);
  PlayDialogs().StartConversation(dialog, false);
  return true;
}

void CGameController::RequestNextLocation() {
  FadeAction = 4;
  ControllerState = STATE_LOCATION_COMPLETE;
}

// The first-hint time is added to the profile's recharge setting, or to the default without a
// profile: 10 and 30 give 40.
float CGameController::HintChargeTime() {
  const TGameParams& params = GetGameParams();
  const CProfile* profile = Profile();
  return params.first_hint_charge_time + (profile ? profile->options.hintRechargeSeconds : params.hint_charge_time);
}
