// The level end: the level-end dialog, what its closing decides, the way on
// to the next game, sub-location or the map, the replay and the skip, and
// what the controller's black fade does at full black.
#include <map>
#include <string>

#include "engine/core/eng.h"
#include "engine/helpers/text_convert.h"
#include "gui/base_gui.h"
#include "gui/gui_manager.h"
#include "gui/text.h"
#include "gui/xdialog.h"
#include "play/game_controller.h"
#include "play/location_loader.h"
#include "play/location_lookups.h"
#include "play/play_dialogs.h"
#include "play/saved_game.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "services/frame_flags.h"
#include "services/play_hooks.h"
#include "services/sound_manager.h"
#include "world/base_game.h"
#include "world/score_counter.h"
#include "world/world_registry.h"

namespace {

CProfile* Profile() { return GetProfileManager().GetCurrentProfile(); }
CXDialog* PlayDialog(const char* name) {
  return dynamic_cast<CXDialog*>(GetGuiManager().FindControl(CGameController::kPlayPage, name));
}

void Log(const char* format, int value) {
  if (ENG* eng = GetEngine()) eng->System_Log(format, value);
}

// AdvancingLevel, raised while the level end moves on and stores what the
// finished level gave; put back on every way out.
struct TAdvancingMark {
  TAdvancingMark() : raisedBefore(AdvancingLevel) { AdvancingLevel = true; }
  ~TAdvancingMark() { AdvancingLevel = raisedBefore; }
  const bool raisedBefore;
  TAdvancingMark(const TAdvancingMark&) = delete;
  TAdvancingMark& operator=(const TAdvancingMark&) = delete;
};

// The sub-location's record and its progress entry marked finished, and the
// save written at once: the next level start reads the save again.
void MarkSubLocationFinished(int subLocation, CProfile* profile) {
  if (TSubLocation* done = FindSubLocation(CurrentLocation, subLocation)) {
    done->playFlags[0] = true;
    done->playFlags[1] = true;
  }
  if (!profile) return;
  if (TLocationProgress* entry = profile->progress.FindLocationProgress(subLocation)) {
    entry->subFlagA = 1;
    entry->subFlagB = 1;
  }
  PlaySavedGame().WriteSave(*profile);
}

}  // namespace

void CGameController::ShowLevelEndDialog() {
  // 1. Only games drawn without the scene scroll have the dialog.
  if (GetGameParams().no_end_dialog || (CurrentGame && !CurrentGame->IgnoresSceneScroll())) {
    CountLevelPoints();
    OnLevelEndDialogClosed(true);
    return;
  }
  CXDialog* dialog = PlayDialog("exit_splash");
  if (!dialog) return;
  if (CurrentGame) {
    // Whole seconds left, never below 0.
    const float left = CurrentGame->levelTimeLimit - CurrentGame->elapsedTime;
    int bonus = static_cast<int>(left);
    if (left < 1.0f) bonus = 0;
    gScoreCounter.AddTimeBonus(bonus);
    CountLevelPoints();
    PlayDialogs().SetLevelEndValues(dialog, gScoreCounter.Points(), bonus, CurrentGame->elapsedTime);
  } else if (MiniWindowGame) {
    // A puzzle replayed from the bonus menu, played in the window with no
    // room's game under it: the card shows what it scored and how long it
    // was played; it runs no clock to give a time bonus, and a replay adds
    // nothing to the player's total.
    PlayDialogs().SetLevelEndValues(dialog, gScoreCounter.Points(), 0, windowPlayTime_);
  }
  // The card's figures are the finished game's: its title names that game.
  const TGame* played = CurrentGame || !MiniWindowGame ? CurrentGameDesc : MiniWindowGame->desc;
  if (auto* title = dynamic_cast<CText*>(dialog->FindChild("title"));
      title && played && !played->title_game.empty()) {
    std::wstring text;
    Utf8ToWide(played->title_game, text);
    title->SetTextString(text);
  }
  OfferOnlyLevelEndOk();
  if (!dialog->IsEnabled()) dialog->Show();
}

void CGameController::OnLevelEndDialogClosed(bool ok) {
  if (restartInProgress_) return;
  GetSoundManager().PlaySound("end_level_dlg_activate", false);
  CProfile* profile = Profile();
  // The laboratory follows the game that was finished, not the one the
  // close starts.
  const bool finishedInLab = CurrentGameDesc && CurrentGameDesc->in_lab;
  if (ok) {
    // The level's points reached the profile's total when it was complete
    // and when the dialog showed them.
    if (IsLastGameOfSubLocation() || GetGameParams().global_map) {
      AdvanceAfterLevel();
    } else {
      ControllerState = STATE_PLAYING_FROM_MAP;
      const TAdvancingMark mark;
      StoreCurrentGameProgress(false);
    }
  } else {
    cameFromMap_ = true;
    TSubLocation* sub = FindSubLocation(CurrentLocation, CurrentSubLocation);
    const int number = CurrentGameDesc ? CurrentGameDesc->sub_game_translate : -1;
    if (!sub || !sub->FindGame(number)) return;
    StoreCurrentGameProgress(false);
    gWorldObjectRegistry.DeleteAllObjects();
    enteringSubGame_ = true;
    StartLevel(CurrentSubLocation, number, true, false, false);
    enteringSubGame_ = false;
    ControllerState = STATE_PLAYING;
  }
  // 5. The laboratory opens once, after the first game that asks for it.
  MiniGamesScore = 0;
  if (profile && !labShown_ && finishedInLab) {
    ShowLaboratoryDialog(nullptr, this);
    labShown_ = true;
  }
}

void CGameController::AdvanceAfterLevel() {
  // 1. A game replayed from the bonus menu goes back to the menu, which
  // reopens the bonus menu on the replay's tab; other free play goes back
  // to the list of locations.
  if (NoSaveFlag) {
    if (ExtrasReplayMode != 3 && ExtrasReplayMode != 4) {
      ReturnToGlobalMap();
      return;
    }
    ExtrasReplayMode += 2;
    ExtrasReturnRequest = ExtrasReplayMode;
    ReleaseAllGamesKeepHud();
    CurrentSubLocation = -1;
    CurrentGameNumber = -1;
    ControllerState = STATE_IDLE;
    FadeAction = 1;
    fader_.Start(false, false, false, nullptr);
    return;
  }
  // No level is being played (the map is up): there is nothing to move on
  // from.
  if (!CurrentGameDesc) return;
  // 2. The stores of the finished level keep its awards.
  const TAdvancingMark mark;
  CProfile* profile = Profile();
  TSubLocation* sub = FindSubLocation(CurrentLocation, CurrentSubLocation);
  // 3.
  const int finishedNumber = CurrentGameDesc ? CurrentGameDesc->n : -1;
  const int fadeBefore = FadeAction;
  int target = -1;
  // 4.-5. A game the finished one names.
  if (CurrentGameDesc && CurrentGameDesc->return_to_game_n != -1) {
    if (CurrentGameDesc->sub_game) skipNextProgressMark_ = true;
    target = CurrentGameDesc->return_to_game_n;
  } else if (CurrentGameDesc && CurrentGameDesc->next_game > 0) {
    target = CurrentGameDesc->next_game;
  }
  if (target != -1) {
    // 8.
    StoreCurrentGameProgress(false);
    StartLevel(CurrentSubLocation, target, false, false, false);
    if ((fadeBefore == 0 || fadeBefore == 6) && CurrentGame) CurrentGame->ApplySubGameResult(finishedNumber);
    return;
  }
  // 6. A finished sub-game goes back to its parent.
  if (CurrentGameNumber != -1) {
    const TGame* game = sub ? sub->FindGame(CurrentGameNumber) : nullptr;
    if (!game) Log("Can't find game with n=%d", CurrentGameNumber);
    if (game && game->sub_game) {
      const int parent = profile ? profile->progress.GetLocationReturnGame(CurrentSubLocation) : -1;
      StoreCurrentGameProgress(false);
      if (parent != -1 && parent != CurrentGameNumber) StartLevel(CurrentSubLocation, parent, true, false, false);
      return;
    }
  }
  // 7. The next game of the sub-location, or the next sub-location. The
  // game left is done (ended, skipped or ended at the release): the way on
  // does not come back to it.
  if (profile && finishedNumber != -1 && CurrentSubLocation != -1) {
    TLocationProgress& entry = profile->progress.locations[CurrentSubLocation];
    entry.subLocation = CurrentSubLocation;
    entry.openedGames.insert(finishedNumber);
  }
  if (CurrentGame) {
    MergeObjectStatistics(CurrentGame->foundCounts);
    CurrentGame->foundCounts.clear();
  }
  StoreCurrentGameProgress(true);
  // The game played to its end keeps its record of games but no scene to
  // come back to: played again (a board chosen on the map) it starts
  // afresh, and a replay left half-way then keeps the scene it was left in.
  // (Written now: the next level's start reads the save again.)
  if (profile && finishedNumber != -1)
    if (TLocationProgress* entry = profile->progress.FindLocationProgress(CurrentSubLocation)) {
      for (std::map<int, std::string>* scenes : {&entry->gameStates, &entry->gameStatesB})
        if (const auto kept = scenes->find(finishedNumber); kept != scenes->end()) kept->second.clear();
      PlaySavedGame().WriteSave(*profile);
    }
  const int playedSub = CurrentSubLocation;
  AdvanceToNextGame();
  if (CurrentSubLocation == -1) {
    stepQueue_.clear();
    MarkSubLocationFinished(playedSub, profile);
    ReturnToGlobalMap();
    return;
  }
  // The played sub-location is done when play leaves it.
  if (CurrentSubLocation != playedSub) MarkSubLocationFinished(playedSub, profile);
  if (profile) profile->progress.currentSubLocation = CurrentSubLocation;
  StartLevel(CurrentSubLocation, CurrentGameNumber, true, false, false);
  StoreCurrentGameProgress(true);
  SaveObjectCounters();
}

void CGameController::ReleaseAllGamesKeepHud() {
  CBaseGui* hud = hudPanel_;
  DeleteCurrentGame();
  DeleteWindowGames();
  hudPanel_ = hud;
}

void CGameController::ReplayLevel() {
  gScoreCounter.Reset();
  if (restartInProgress_)
    if (CXDialog* splash = PlayDialog("exit_splash")) CloseDialog(splash);
  restartInProgress_ = false;
  StartLevel(CurrentSubLocation, CurrentGameNumber, false, true, false);
}

// ---- Handlers ----

void CGameController::OnLevelEndDialogOk(void*, void* owner) {
  if (auto* self = static_cast<CGameController*>(owner); self && !ReleasingScene) self->OnLevelEndDialogClosed(true);
}

void CGameController::OnLevelEndDialogCancel(void*, void* owner) {
  if (auto* self = static_cast<CGameController*>(owner); self && !ReleasingScene) self->OnLevelEndDialogClosed(false);
}

void CGameController::OnReplayButton(void*, void* owner) {
  if (auto* self = static_cast<CGameController*>(owner)) {
    self->restartInProgress_ = true;
    self->ReplayLevel();
  }
}

void CGameController::OnSkipLevelButton(void*, void* owner) {
  auto* self = static_cast<CGameController*>(owner);
  if (!self) return;
  if (GetGameParams().global_map || NoSaveFlag || self->IsLastGameOfSubLocation()) self->AdvanceAfterLevel();
}

void CGameController::OnFadeFinished(void*, void* owner) {
  auto* self = static_cast<CGameController*>(owner);
  if (!self) return;
  switch (FadeAction) {
    case 1:
      DarkenAlpha = 255.0f;
      RequestPlaySceneChange(1);
      break;
    case 2:
      self->ReturnToGlobalMap();
      FadeAction = 0;
      break;
    case 5:
      self->SwitchToSubGame();
      break;
    case 6:
      self->levelEndDialogPending_ = false;
      self->ShowLevelEndDialog();
      if (FadeAction == 6) FadeAction = 0;
      break;
    default:
      break;
  }
}

void CGameController::ResetLevelTimer(void*, void* owner) {
  if (auto* self = static_cast<CGameController*>(owner)) self->levelTimer_ = 0.0f;
}
