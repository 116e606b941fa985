// Games that replace or join the level's game: the helper game in the
// window, the player switch, the zoom or fade into a sub-game and back to
// its parent, the move to another sub-location; and the head-up display's
// buttons that follow them.
#include <cstdlib>

#include "engine/core/eng.h"
#include "engine/helpers/screen_transform.h"
#include "gui/base_gui.h"
#include "gui/gui_manager.h"
#include "gui/xdialog.h"
#include "media/particle_effects.h"
#include "play/game_controller.h"
#include "play/hint_behavior.h"
#include "play/location_lookups.h"
#include "play/scene_scroller.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "schema/location_records.h"
#include "services/play_hooks.h"
#include "world/base_game.h"
#include "world/item_flights.h"
#include "world/play_services.h"
#include "world/world_object.h"
#include "world/world_registry.h"

namespace {

CProfile* Profile() { return GetProfileManager().GetCurrentProfile(); }
CBaseGui* PageControl(const char* name) {
  return GetGuiManager().FindControl(CGameController::kPlayPage, name);
}

void Show(CBaseGui* control, bool shown) {
  if (control) control->SetVisible(shown);
}

// Returns -1 when there is no description or no number. Text that does not begin with a number
// gives 0, which callers take as a game number.
int HelperGameNumber(const TGame* desc) {
  return desc && !desc->helper_game_number.empty() ? std::atoi(desc->helper_game_number.c_str()) : -1;
}

}  // namespace

// A button callback whose owner is the controller. It tries each sub-game entry that names the
// helper until a window opens, then swaps the buttons so the player can go back. If none opens,
// the buttons stay as they are.
void CGameController::OpenHelperGame(void*, void* owner) {
  auto* self = static_cast<CGameController*>(owner);
  if (!self || !CurrentGame || !CurrentGame->desc) return;
  const int helper = HelperGameNumber(CurrentGame->desc);
  if (helper < 0) return;
  for (const TSubGameDesc& entry : CurrentGame->desc->subgames) {
    if (entry.game != helper || !self->OpenMiniGameWindow(helper, &entry, true)) continue;
    if (CBaseGui* hud = self->hudPanel_) {
      Show(hud->FindChild("ButtonSwitchToHelperGame"), false);
      Show(hud->FindChild("ButtonSwitchToHelperMatch3"), false);
      Show(hud->FindChild("ButtonSwitchToHiddenGame"), true);
    }
    return;
  }
}

// The way back from the helper window: hides its own button, offers the matching helper button
// again and asks for the window to close. The close is requested even when no helper is found.
void CGameController::OnSwitchToHiddenGame(void*, void* owner) {
  auto* self = static_cast<CGameController*>(owner);
  if (!self) return;
  CBaseGui* hud = self->hudPanel_;
  if (hud) Show(hud->FindChild("ButtonSwitchToHiddenGame"), false);
  const TGame* desc = CurrentGame ? CurrentGame->desc : nullptr;
  const TGame* helper = nullptr;
  if (hud && desc && (IsHiddenObjectSearch(CurrentGame) || desc->game_type == 43))
    helper = FindGameInCurrentSubLocation(HelperGameNumber(desc));
  // A helper is looked up only when the panel exists, so hud needs no test of its own in here.
  if (helper) {
    if (helper->game_type == 64) Show(hud->FindChild("ButtonSwitchToHelperGame"), true);
    if (helper->game_type == 65) Show(hud->FindChild("ButtonSwitchToHelperMatch3"), true);
    if (self->miniFrameMode_ == 1) self->miniFramePhase_ = 2;
  }
  // Only a request; the window is still open when this returns.
  self->closeRequested_ = true;
}

void CGameController::OnPlayer1Button(void*, void* owner) {
  if (auto* self = static_cast<CGameController*>(owner)) self->SwitchPlayer(0);
}

void CGameController::OnPlayer2Button(void*, void* owner) {
  if (auto* self = static_cast<CGameController*>(owner)) self->SwitchPlayer(1);
}

// Prepares the change of player, while the game itself is started by SwitchToSubGame. The game to
// start is the one saved as current for that player in this sub-location. With none saved the
// number stays -1, and the switch ends there without a start if no such game is found. Choosing
// the player already active does nothing.
void CGameController::SwitchPlayer(int player) {
  CProfile* profile = Profile();
  if (!CurrentGame || !profile || CurrentPlayer == player) return;
  CGameProgress& progress = profile->progress;
  subGameNumber_ = -1;
  if (TLocationProgress* entry = progress.FindLocationProgress(CurrentSubLocation))
    if (auto current = entry->currentGame.find(player); current != entry->currentGame.end())
      subGameNumber_ = current->second;
  progress.currentPlayer = player;
  CloseMiniGameWindow();
  ControllerState = STATE_ENTER_SUB_GAME;
  // Keeps the scroll offset at the moment of the switch.
  zoomStartX_ = GetScreenTransform().offsetX;
  zoomStartY_ = GetScreenTransform().offsetY;
  CurrentPlayer = player;
  // The notepad shows the new player's pages as they stand: no page counts
  // as newly added.
  notepadPagesSeen_ = static_cast<int>(profile->progress.GetNotepadPages().size());
  notepadReloadPending_ = true;
  // Makes SwitchToSubGame pass over its return to the parent, so a switch made inside a sub-game
  // starts the other player's game instead.
  PlayerSwitchPending = true;
}

// An immediate change goes straight to SwitchToSubGame and leaves FadeAction alone. Otherwise
// FadeAction becomes 5, and unless alpha_translate is set the fader is started and this returns
// without switching.
void CGameController::BeginSubGameTransition(bool immediate) {
  if (!immediate) FadeAction = 5;
  if (!GetGameParams().alpha_translate && !immediate) {
    const float speed = 600.0f;
    fader_.Start(fadeStartsBlack_, false, false, &speed);
    // Good for one fade; the next one starts from the normal state unless the flag is set again.
    fadeStartsBlack_ = false;
    return;
  }
  SwitchToSubGame();
}

// Ends the running game and starts another in the same sub-location: the parent when a sub-game is
// running, or else the game in subGameNumber_. Progress is stored before StartLevel in both
// directions, because the start puts a different game in CurrentGame. Each path that gets past the
// first test leaves subGameNumber_ at -1.
void CGameController::SwitchToSubGame() {
  // 1.
  if (!CurrentGame) return;
  DrainPendingObjects(CurrentGame);
  // The zoom is reset before the objects are drawn, so this drawing is done at normal size.
  CurrentGame->zoom = 1.0f;
  gWorldObjectRegistry.RenderGameObjects(CurrentGame, nullptr);
  CProfile* profile = Profile();
  TLocationProgress* entry = profile ? profile->progress.FindLocationProgress(CurrentSubLocation) : nullptr;
  // 2. Back to the parent game.
  if (CurrentGame->isSubGame && !PlayerSwitchPending) {
    if (entry) entry->isSubGame = 0;
    StoreCurrentGameProgress(false);
    // Both numbers are read before the start changes the current game. A request of -1 means the
    // sub-game named no target; the location's return game is then used, or 0 without a profile.
    const int requested = CurrentGame->requestedSubGame;
    const int left = CurrentGameNumber;
    subGameNumber_ = requested != -1
                         ? requested
                         : (profile ? profile->progress.GetLocationReturnGame(CurrentSubLocation) : 0);
    // Kept from before the start, so the test below does not depend on what StartLevel does to
    // FadeAction.
    const int actionBefore = FadeAction;
    returningToParent_ = true;
    StartLevel(CurrentSubLocation, subGameNumber_, true, false, true);
    // The parent receives the result of the sub-game just left, by number, for the actions 0, 5
    // and 6; 5 is what BeginSubGameTransition sets. The start may leave no current game, hence the
    // last test.
    if ((actionBefore == 0 || actionBefore == 6 || actionBefore == 5) && CurrentGame)
      CurrentGame->ApplySubGameResult(left);
    returningToParent_ = false;
    subGameNumber_ = -1;
    return;
  }
  // 3. Into the sub-game or the other player's game. The start ends a
  // player switch (with the head-up display's change); a switch that starts
  // nothing ends here, so the scene takes clicks again.
  if (subGameNumber_ == CurrentGameNumber || !CurrentSubLocationRecord ||
      !CurrentSubLocationRecord->FindGame(subGameNumber_)) {
    PlayerSwitchPending = false;
    subGameNumber_ = -1;
    return;
  }
  StoreSubGameSkipState(CurrentGameDesc);
  TutorialEvents.currentGameNumber = subGameNumber_;
  gHintBehavior.Update(0.0f);
  StoreCurrentGameProgress(false);
  enteringSubGame_ = true;
  FadeAction = 0;
  // A copy, so the scroll lookup after the start uses the number that was started, whatever
  // happens to the member meanwhile.
  const int number = subGameNumber_;
  StartLevel(CurrentSubLocation, number, false, false, false);
  PlayerSwitchPending = false;  // also when the start stopped before its end
  if (entry) {
    // A saved scroll position is used once and then erased. It is applied after the start so that
    // the start cannot overwrite it.
    if (auto saved = entry->scrollPositions.find(number); saved != entry->scrollPositions.end()) {
      GetScreenTransform().offsetX = saved->second.first;
      GetScreenTransform().offsetY = saved->second.second;
      entry->scrollPositions.erase(saved);
    }
  }
  enteringSubGame_ = false;
  subGameNumber_ = -1;
}

// Stores the game being left before the start replaces it. A sub-location without progress, or a
// missing profile, starts with game 0.
void CGameController::MoveToSubLocation() {
  StoreCurrentGameProgress(false);
  CProfile* profile = Profile();
  const TLocationProgress* entry =
      profile ? profile->progress.FindLocationProgress(targetSubLocation_) : nullptr;
  const int game = entry ? profile->progress.GetLocationCurrentGame(targetSubLocation_) : 0;
  StartLevel(targetSubLocation_, game, false, false, false);
}

// ---- The head-up display's buttons that follow the games ----

void CGameController::RestartSkipParticle() {
  CBaseGui* skip = PageControl("SkipMiniWindowBtn");
  // -1 means no effect is loaded.
  if (skipLoadedParticle_ == -1 || !skip) return;
  const engVector& offset = GetGameParams().pos_fx_skipminigame_loading_end;
  // The configured offset is relative to the button: (10, 5) with the button at (900, 20) gives
  // (910, 25). Stopping before starting lets the effect run again from its beginning.
  gParticleEffectManager.Move(skipLoadedParticle_, {offset.x + skip->x, offset.y + skip->y}, true);
  gParticleEffectManager.Stop(skipLoadedParticle_, true);
  gParticleEffectManager.Start(skipLoadedParticle_);
}

// Acts only inside a sub-game, and only while the tutorial stands at a step of the kind named
// here. It switches the button off and never on, so enabling it again is up to others.
void DisableSearchListForSubGame() {
  constexpr int kGiveInventoryObjectStep = 20;
  int kind = 0;
  std::string text;
  std::string name;
  if (!CurrentGameDesc || !CurrentGameDesc->sub_game) return;
  if (!PlayServices().GetTutorialStep(&kind, &text, &name) || kind != kGiveInventoryObjectStep) return;
  CBaseGui* toolbar = PageControl("toolbar_panel");
  if (CBaseGui* button = toolbar ? toolbar->FindChild("SearchListBtn") : nullptr) button->SetEnabled(false);
}

// Works the answer out afresh on each call, so the button goes off again when the last matching
// object scrolls out of view or changes state. It stays off while the map is open, in a
// hidden-object search and with no current game.
void UpdateShowMoveLocationButton() {
  CBaseGui* button = PageControl("ShowMoveLocation");
  if (!button) return;
  bool enabled = false;
  const bool mapOpen = [] {
    auto* map = dynamic_cast<CXDialog*>(PageControl("global_map_dialog_locations"));
    return map && map->IsEnabled();
  }();
  if (!mapOpen && CurrentGame && !IsHiddenObjectSearch(CurrentGame))
    for (const TSubGameDesc& entry : CurrentGame->subGames) {
      const TGame* target = FindGameInCurrentSubLocation(entry.game);
      // Only entries whose target game has Location set count; other sub-games never enable the
      // button.
      if (!target || !target->Location) continue;
      for (const auto& [number, field] : gWorldObjectRegistry.Fields()) {
        if (field.owner != CurrentGame) continue;
        // The object must be the one the entry names, be in the state the entry asks for, and have
        // its x in view; its y is not tested.
        for (CWorldObject* object : field.objects)
          if (object->desc && object->desc->name == entry.clk_object && object->stateIndex == entry.state &&
              IsPointInView(object->GetPosition().x))
            enabled = true;
      }
    }
  button->SetEnabled(enabled);
}

// A callback that sends the finished level's items from the dialog's picture to the inventory.
// Without the dialog, its picture or a running game it does nothing.
void GiveLevelRewardItems(void*, void*) {
  auto* dialog = dynamic_cast<CXDialog*>(PageControl("Get_Object_After_Level"));
  CBaseGui* picture = dialog ? dialog->FindChild("MainImage") : nullptr;
  if (!picture || !CurrentGame || !CurrentGameDesc) return;
  const TInventoryFinish& finish = CurrentGameDesc->inventory_finish;
  // With nothing to give, the find list is refreshed here.
  if (finish.list.empty()) {
    CurrentGame->RefreshFindList();
    return;
  }
  // The picture's position is relative to the dialog: a dialog at (200, 100) with the picture at
  // (50, 40) starts the items at (250, 140).
  const engVector start{dialog->x + picture->x, dialog->y + picture->y};
  // A name is accepted as either a description's name or its type, and one that matches neither is
  // skipped. All items share the one finish picture and the same starting point.
  for (const std::string& name : finish.list)
    if (gWorldObjectRegistry.FindDescByName(name.c_str()) ||
        gWorldObjectRegistry.FindDescByType(name.c_str()))
      AddObjectToInventory(name, CurrentGame, &start, 0, false,
                           gWorldObjectRegistry.GetSprite(finish.image.c_str()), 0, true, true);
}
