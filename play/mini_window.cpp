// The mini window: a game of the sub-location opened over the level's game,
// played beside it, finished, handed back and released; its close and skip
// buttons, the hint button's press, the saved window states and the music
// track choice.
#include <algorithm>

#include "engine/core/eng.h"
#include "engine/helpers/motion.h"
#include "engine/helpers/pixel_tests.h"
#include "engine/helpers/screen_transform.h"
#include "engine/resources/resource_manager.h"
#include "gui/base_gui.h"
#include "gui/button.h"
#include "gui/gui_manager.h"
#include "gui/hint_button.h"
#include "gui/inventory.h"
#include "gui/toolbar_panel.h"
#include "gui/xdialog.h"
#include "media/animation_manager.h"
#include "media/particle_effects.h"
#include "play/detail/scroll_at_origin.h"
#include "play/game_controller.h"
#include "play/game_mode_factory.h"
#include "play/hint_behavior.h"
#include "play/location_loader.h"
#include "play/location_lookups.h"
#include "play/play_dialogs.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "schema/location_records.h"
#include "services/dev_flags.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"
#include "services/sound_manager.h"
#include "world/base_game.h"
#include "world/item_flights.h"
#include "world/play_services.h"
#include "world/world_registry.h"

namespace {

using play_detail::CScrollAtOrigin;

// Null without a current profile, so callers test the result before they read options or progress.
CProfile* Profile() { return GetProfileManager().GetCurrentProfile(); }
CBaseGui* PageControl(const char* name) {
  return GetGuiManager().FindControl(CGameController::kPlayPage, name);
}
CXDialog* PlayDialog(const char* name) { return dynamic_cast<CXDialog*>(PageControl(name)); }
bool Shown(const char* name) {
  CXDialog* dialog = PlayDialog(name);
  return dialog && dialog->IsEnabled();
}

// Without an engine the message is dropped. The format may use at most two integers, and b is
// passed even when the format has only one.
void Log(const char* format, int a, int b = 0) {
  if (ENG* eng = GetEngine()) eng->System_Log(format, a, b);
}

// A null control is ignored, so a page lookup can be passed straight in. Shown and enabled are
// separate: the skip button can stand visible but dead when the profile's option turns skipping
// off.
void SetButton(CBaseGui* control, bool shown, bool enabled) {
  if (!control) return;
  control->SetVisible(shown);
  control->SetEnabled(enabled);
}

// Null for an empty name as well as without location resources, so optional pictures of a
// description need no test at the call.
CEngSprite* LocationSprite(const std::string& name) {
  CEngResourceManager* resources = LocationResources();
  return resources && !name.empty() ? resources->GetSprite(name.c_str()) : nullptr;
}

// Null without a profile or when the sub-location has no saved entry yet. OpenMiniGameWindow uses
// the second case to decide that an entry must be made.
TLocationProgress* CurrentEntry() {
  CProfile* profile = Profile();
  return profile ? profile->progress.FindLocationProgress(CurrentSubLocation) : nullptr;
}

// The text a saved record gives back: its fourth scene text, else its main
// one, else its top one.
std::string RecordText(const TLocationProgress& record) {
  if (!record.sceneStateCopy.empty()) return record.sceneStateCopy;
  if (!record.sceneState.empty()) return record.sceneState;
  return record.topState;
}

// While this holds, close requests and clicks are ignored and a finished window game is not handed
// back; each of these is simply tried again later.
bool PendingObjects() { return PlayHooks().IsGetObjectPending(); }

}  // namespace

// ---- Hints ----

void RechargeHintAtOnce() { HintRechargeTime = CGameController::HintChargeTime(); }

// The text is set even when the dialog is already up, so a second hint replaces the words in
// place; Show is called only for a closed dialog.
void ShowHintObjectDialog(const std::string& text) {
  CXDialog* dialog = PlayDialog("hint_obj_dialog");
  if (!dialog || text.empty()) return;
  PlayDialogs().SetHintObjectText(dialog, text);
  if (!dialog->IsEnabled()) dialog->Show();
}

void CGameController::OnHintButton(void*, void* owner) {
  if (auto* controller = static_cast<CGameController*>(owner)) controller->UseHintButton();
}

// One press serves exactly one game: the first window game that is open, else the level's game. A
// window game that is already complete gets its hint_dialog text instead of a hint, except for the
// types 19 and 29.
void CGameController::UseHintButton() {
  if (Shown("hint_splash")) return;
  HintRechargeTime = 0.0f;
  // Grey until the hint has recharged (the frame enables it again).
  SetHintButtonActive(false);
  if (hintActiveParticle_ != -1) gParticleEffectManager.Stop(hintActiveParticle_, true);
  if (hintInactiveParticle_ != -1) gParticleEffectManager.Start(hintInactiveParticle_);
  CBaseGame* hinted = CurrentGame;
  for (auto& [number, slot] : WindowList()) {
    // Slots of closed windows stay in the list with a null game, so they are passed over; the
    // break below ends the search at the first live one.
    if (!slot.game) continue;
    if (slot.desc->game_type != 19 && slot.desc->game_type != 29 && IsGameComplete(slot.game)) {
      ShowHintObjectDialog(slot.desc->hint_dialog);
      hinted = nullptr;
    } else {
      hinted = slot.game;
    }
    break;
  }
  // Lowered just before the call so that its value afterwards speaks for this press alone. A value
  // left from an earlier hint would restart the recharge animation for a press that gave nothing.
  HintGivenFlag = false;
  if (hinted) hinted->UseHint();
  // Only a hint really given starts the recharge animation again; a press
  // that only placed an arrow leaves it as it was.
  if (HintGivenFlag && hintAnim_ != -1) {
    gAnimationManager.SetLooping(hintAnim_, false);
    gAnimationManager.Stop(hintAnim_);
    gAnimationManager.Play(hintAnim_, true, true);
    hintReady_ = false;
    HintAnimationOff = false;
  }
  GetSoundManager().PlaySound("get_hint", false);
}

// ---- The window list ----

CGameController::TWindowList& CGameController::WindowList() {
  // Stands in when there is no level description, so callers can loop without a test. It is
  // emptied on each such call, so nothing put into it by one caller is seen by the next.
  static TWindowList none;
  if (!CurrentGameDesc) {
    none.clear();
    return none;
  }
  // The index operator makes an empty list on a level's first use. StoreSubGameSkipState uses find
  // instead, which adds none.
  return windowLists_[CurrentGameDesc];
}

bool CGameController::RunsPaletteGame() {
  if (!MiniWindowActive) return false;
  for (auto& [number, slot] : WindowList())
    if (slot.game && slot.desc && slot.desc->palette_on) return true;
  return false;
}

// Looks at the current level's list only, whereas IsMiniWindowOpen searches the lists of all
// levels.
bool CGameController::IsAnySubGameRunning() {
  for (auto& [number, slot] : WindowList())
    if (slot.game) return true;
  return false;
}

// Walks windowLists_ directly because WindowList is not const and may insert a list.
bool CGameController::IsMiniWindowOpen() const {
  for (const auto& [level, list] : windowLists_)
    for (const auto& [number, slot] : list)
      if (slot.game) return true;
  return false;
}

// Drops the window games of all levels without saving, scoring or events. Whatever must be kept
// has to be stored before this call.
void CGameController::DeleteWindowGames() {
  for (auto& [level, list] : windowLists_)
    for (auto& [number, slot] : list) {
      if (!slot.game) continue;
      // The game's registered objects are removed while its pointer is still valid; the game
      // itself goes after them. The other places that delete a window game keep the same order.
      gWorldObjectRegistry.DeleteGameObjects(slot.game);
      delete slot.game;
      slot.game = nullptr;
    }
  windowLists_.clear();
  // These pointers may name a game just deleted. A finishedWindowGame_ left set would also make
  // OpenMiniGameWindow hold each new request instead of opening it.
  MiniWindowGame = nullptr;
  finishedWindowGame_ = nullptr;
  windowGameFinished_ = false;
  MiniWindowActive = false;
  heldRequest_ = THeldRequest{};
}

// ---- Opening ----

bool CGameController::OpenMiniGameWindow(int gameNumber, const TSubGameDesc* window, bool requestFlag) {
  // 1. A finished game still waits: one request is held, later ones dropped.
  if (finishedWindowGame_) {
    if (!heldRequest_.held) heldRequest_ = THeldRequest{true, gameNumber, window, requestFlag};
    // False is returned for the held request too, so it does not mean the request is lost:
    // UpdateMiniWindowClosing opens it once the finished game has been deleted.
    return false;
  }
  // 2.
  if (!CurrentSubLocationRecord || !CurrentGameDesc) return false;
  // CloseMiniGameWindow returns at once while this is set, and FinishWindowGames sets it when it
  // hands a game back. A new window must lower it or it could not be closed.
  closingWindow_ = false;
  // The description and its class are both checked before a slot or the window flags are touched,
  // so these two failures have nothing to undo.
  TGame* desc = CurrentSubLocationRecord->FindGame(gameNumber);
  if (!desc) {
    Log("Play: the mini window asks for game %d, which sub-location %d lacks; nothing opens", gameNumber,
        CurrentSubLocation);
    return false;
  }
  std::unique_ptr<CBaseGame> made = GameModeFactory(desc->game_type);
  if (!made) {
    Log("Play: game %d has the type %d without a class; the mini window stays shut", gameNumber,
        desc->game_type);
    return false;
  }
  // The kept skip values and tutorial steps belong to the windows of one level game. When another
  // game is current they are thrown away, so nothing resumes from a different level.
  if (skipStateOwner_ != CurrentGame) {
    savedSkipDelay_.clear();
    savedSkipFill_.clear();
    windowTutorialSteps_.clear();
    skipStateOwner_ = CurrentGame;
  }
  // 3.
  CBaseGame* game = made.release();
  // From here the slot holds the game as a raw pointer, and the controller must delete it by hand
  // on every path that ends the window.
  MiniWindowActive = true;
  MiniWindowGame = game;
  game->windowFlag = requestFlag ? 1 : 0;
  closePending_ = false;
  windowPlayTime_ = 0.0f;
  // The press that opened the window (on a list or a button, before the
  // window's clicks are read this frame) is not a press in it.
  windowLeftWasDown_ = IsGameMouseButtonHeld();
  TWindowSlot& slot = WindowList()[gameNumber];
  // The slot may be left over from an earlier opening of the same game. Without the reset its old
  // winStarted would, for one, keep the win particles and sound from starting again.
  slot = TWindowSlot{};
  slot.desc = desc;
  slot.game = game;
  slot.requestFlag = requestFlag;
  // 4. An open inventory is no longer marked open.
  if (auto* inventory = dynamic_cast<CInventory*>(CMultiElement::GetInventoryWidget());
      inventory && inventory->GetOpenState() == INVENTORY_OPEN)
    inventory->SetOpenState(INVENTORY_CLOSED);
  // 5.
  game->SetDesc(desc);
  game->params = desc->game_params;
  game->subGames = desc->subgames;
  game->isSubGame = desc->sub_game ? 1 : 0;
  game->descText = desc->game_desc_local;
  // 6. The saved texts; a first opening makes state 0, or 1 without a top
  // scene.
  std::string sceneText;
  std::string stateText;
  // StoreOpenGameStates writes nothing without an entry, so one is made before the first save.
  // Free play and games under NoSaveFlag leave the profile untouched.
  if (!NoSaveFlag && !desc->free_play_game && Profile() && CurrentSubLocation >= 0 && !CurrentEntry())
    Profile()->progress.locations[CurrentSubLocation].subLocation = CurrentSubLocation;
  if (!NoSaveFlag && !desc->free_play_game)
    if (TLocationProgress* entry = CurrentEntry()) {
      // The scene text and the state text are the same pair that StoreOpenGameStates writes, one
      // map for each. A missing one stays empty and is not loaded below.
      if (auto it = entry->gameStates.find(gameNumber); it != entry->gameStates.end()) sceneText = it->second;
      if (auto it = entry->gameStatesB.find(gameNumber); it != entry->gameStatesB.end())
        stateText = it->second;
      if (!entry->gameValuesD.count(gameNumber)) {
        entry->gameValuesD[gameNumber] = 0;
        if (desc->path_top.empty()) AdvanceGameState(gameNumber);
      }
    }
  // Read after the step above, which may just have advanced it. The value picks InitField or Init
  // further down and decides whether the opening counts as a puzzle being opened.
  const int state = GetGameState(gameNumber);
  // 7. The window's pictures and place.
  if (!desc->sprite_win.empty()) (void)LocationSprite(desc->sprite_win);
  if (window) {
    const TSubGameBlock& block = window->sub_game_block;
    slot.backSprite = LocationSprite(block.back_spt);
    for (const std::string* name :
         {&block.back_spt_mask, &block.back_over_spt, &block.back_over_mg_special_spt, &block.blur_back_spt,
          &block.spt_back_minigame})
      (void)LocationSprite(*name);
    slot.posX = block.window_pos.x;
    slot.posY = block.window_pos.y;
    // The window's picture is the game's: it is drawn with it and bounds
    // the game's area.
    game->backgroundSprite = slot.backSprite;
    game->backgroundMask = LocationSprite(block.back_spt_mask);
    game->picturePos = block.window_pos;
  }
  // 8. From the saved texts, else the description's scene.
  // Each load record names its scene file: the mini-games read their
  // description from it before their saved state.
  TLocationProgress sceneRecord;
  sceneRecord.sceneState = sceneText;
  sceneRecord.gameDescription = desc->path;
  TLocationProgress stateRecord;
  stateRecord.sceneState = stateText;
  stateRecord.gameDescription = desc->path_inside;
  // An empty text counts as not loaded. Both texts are tried, and one success is enough: with an
  // empty scene text and a state text that loads, LoadScene is not called. It runs only when
  // neither gave anything.
  const bool loaded = !sceneText.empty() && game->LoadFromRecord(&sceneRecord, true);
  const bool stateLoaded = !stateText.empty() && game->LoadStateFromRecord(&stateRecord, 1);
  if (!loaded && !stateLoaded && !game->LoadScene(desc)) {
    // A missing or broken description opens nothing; the room plays on.
    if (ENG* eng = GetEngine())
      eng->System_Log("Play: game %d can't be opened, its description %s can't be read", gameNumber,
                      desc->path.c_str());
    // The opening is undone here by hand. After the erase the slot reference is dead, so the game
    // is deleted through the local pointer.
    gWorldObjectRegistry.DeleteGameObjects(game);
    WindowList().erase(gameNumber);
    delete game;
    MiniWindowActive = false;
    MiniWindowGame = nullptr;
    return false;
  }
  // 9. The inside part after the solve has no mini flag and no search list.
  if (state == 2) {
    game->SetMiniFlag(false);
    if (toolbarPanel_)
      if (CBaseGui* list = toolbarPanel_->FindChild("list_game")) list->Clear();
  }
  // 10. The buttons.
  const TProfileOptions* options = Profile() ? &Profile()->options : nullptr;
  const engVector zero;
  const engVector& delta = window ? window->sub_game_block.button_delta : zero;
  const engVector& skipDelta = window ? window->sub_game_block.button_skip_delta : zero;
  if (CBaseGui* close = PageControl("CloseMiniWindowBtn")) {
    SetButton(close, true, true);
    close->SetPosition(slot.posX + delta.x, slot.posY + delta.y);
  }
  if (CBaseGui* skip = PageControl("SkipMiniWindowBtn")) {
    // Without a profile skipping counts as allowed. This is only the starting state:
    // UpdateSkipButton later sets the button by the fill as well.
    SetButton(skip, true, !options || options->skipPuzzleEnabled);
    skip->SetPosition(slot.posX + skipDelta.x, slot.posY + skipDelta.y);
  }
  SetHintButtonActive(false);
  // 11.
  if (NoSaveFlag) {
    slot.skipFill = 0.0f;
    if (hudPanel_)
      if (CBaseGui* map = hudPanel_->FindChild("MapLevelsBtn")) map->SetEnabled(false);
  }
  // 12.
  if (state == 2)
    game->InitField();
  else
    game->Init();
  // Done after the load and Init, so a game with a solve check starts unsolved whatever those two
  // left in its mark.
  if (game->UsesSolveCheck()) game->SetSolved(false);
  // 13.
  GetSoundManager().PlaySound("mini_game_open", false);
  if (!NoSaveFlag && !desc->free_play_game) StoreOpenGameStates(-1);
  // 14. The skip line resumes where it stopped.
  if (auto it = savedSkipDelay_.find(desc); it != savedSkipDelay_.end())
    slot.skipDelay = static_cast<float>(it->second);
  if (auto it = savedSkipFill_.find(desc); it != savedSkipFill_.end())
    slot.skipFill = static_cast<float>(it->second);
  // Cleared a second time because the restore above may have put a kept fill back.
  if (NoSaveFlag) slot.skipFill = 0.0f;
  // The controller counts on in its own two values from here, and closing saves those, not the
  // slot's copies.
  skipDelay_ = slot.skipDelay;
  skipFill_ = slot.skipFill;
  game->UpdateAsBackground(0.0f);
  // 15. An opened mini-game says so.
  if (state == 1) {
    if (game->IsMiniGame()) gEventDispatcher.Fire({EVENT_KIND_GAME, GAME_MINIGAME_OPENED, kNoSenderObject});
    if (desc->game_type != kDialGameType)
      if (CMultiElement* inventory = CMultiElement::GetInventoryWidget()) {
        if (auto* strip = dynamic_cast<CInventory*>(inventory)) strip->SetOpenState(INVENTORY_CLOSED);
        inventory->RestoreItems();
      }
    // The window game's own tutorial runs in place of the level's, from
    // where it stood when the game last closed.
    if (!desc->hint_path_name.empty() && CurrentGame) {
      // The step is read only when no window tutorial is running yet. Otherwise the step stored
      // for the level's game is already a window's, and it would overwrite the level's own place.
      if (!windowTutorialRunning_) levelTutorialStep_ = gHintBehavior.GetStoredStep(CurrentGame);
      const auto kept = windowTutorialSteps_.find(desc);
      // The window's tutorial borrows the step kept for the level's game. A description with no
      // remembered step starts at 0.
      gHintBehavior.SetStoredStep(CurrentGame, kept != windowTutorialSteps_.end() ? kept->second : 0);
      gHintBehavior.Load(desc->hint_path_name, desc->hint_path_res);
      windowTutorialRunning_ = true;
    }
  }
  // 16.
  TutorialEvents.startedGame = gameNumber;
  if (toolbarPanel_) toolbarPanel_->ShowFindObjectInfo(game);
  if (CBaseGui* move = PageControl("ShowMoveLocation")) move->SetEnabled(false);
  heldRequest_.held = false;
  SetHintLock(desc->disable_hint ? 1 : 0);
  // 17. The frame grows from the click.
  const TGameParams& params = GetGameParams();
  // Mode 0 switches the frame effect off for the whole life of the window: the closing paths start
  // phase 2 only when the mode is 1.
  if (params.disable_frame_scale_from_point_effect || desc->disable_activation_scale_effect) {
    miniFrameMode_ = 0;
    miniFramePhase_ = 0;
  } else {
    miniFrameMode_ = 1;
    miniFramePhase_ = 1;
    GetGameMousePos(&miniFrameX_, &miniFrameY_);
  }
  return true;
}

// ---- Closing ----

void CGameController::CloseMiniGameWindow() {
  // 1.
  if (closingWindow_) return;
  // 2.
  CBaseGui* inventory = StandaloneInventory
                            ? PageControl("inventory")
                            : (toolbarPanel_ ? toolbarPanel_->FindChild("inventory") : nullptr);
  if (auto* shown = dynamic_cast<CXDialog*>(inventory); shown && shown->IsEnabled()) shown->Close(0);
  // 3.
  GetSoundManager().PlaySound("mini_game_close", false);
  windowGameFinished_ = false;
  windowSecondWait_ = 0.0f;
  if (!CurrentGameDesc) return;
  // 4.
  gEventDispatcher.Fire({EVENT_KIND_GAME, GAME_MINIGAME_CLOSED, kNoSenderObject});
  // Saved while the games still exist; the loop below deletes them. The -1 means that no game's
  // texts are to be emptied.
  StoreOpenGameStates(-1);
  // 5.
  const TGame* lastClosed = nullptr;
  for (auto& [number, slot] : WindowList()) {
    if (!slot.game) continue;
    // The result goes to the level's game only if the goal was reached and the game allows
    // finishing. A window closed early is just saved, and its object lists are not applied.
    if (slot.game->IsGoalReached() && slot.game->CanFinish() && CurrentGame) {
      CurrentGame->ApplySubGameResult(number);
      ApplyGameObjectLists(slot.desc);
    }
    TutorialEvents.closedMiniGame = number;
    // Must be read before the level's step is put back below, since both share the one step stored
    // for CurrentGame.
    if (windowTutorialRunning_ && CurrentGame)
      windowTutorialSteps_[slot.desc] = gHintBehavior.GetStoredStep(CurrentGame);
    // Kept as whole numbers, so the fraction is lost: a fill of 37.8 is stored as 37 and the next
    // opening resumes at 37.0.
    savedSkipDelay_[slot.desc] = static_cast<int>(skipDelay_);
    savedSkipFill_[slot.desc] = static_cast<int>(skipFill_);
    gWorldObjectRegistry.DeleteGameObjects(slot.game);
    // Cleared before the delete, because a pointer left here would block every later opening and
    // be followed by the closing code.
    if (finishedWindowGame_ == slot.game) finishedWindowGame_ = nullptr;
    delete slot.game;
    slot.game = nullptr;
    lastClosed = slot.desc;
  }
  // 6. The level's game gets its tutorial and its search list back.
  if (CurrentGame) {
    if (windowTutorialRunning_) {
      windowTutorialRunning_ = false;
      gHintBehavior.SetStoredStep(CurrentGame, levelTutorialStep_);
      if (CurrentGameDesc) gHintBehavior.Load(CurrentGameDesc->hint_path_name, CurrentGameDesc->hint_path_res);
    }
    CurrentGame->ReleaseSceneField();
    CurrentGame->RefreshFindList();
  }
  // 7.
  if (toolbarPanel_ && lastClosed) toolbarPanel_->CloseDescPanel(lastClosed);
  SetButton(PageControl("template_btn"), false, false);
  closingWindow_ = false;
  MiniWindowActive = false;
  MiniWindowGame = nullptr;
  if (CBaseGui* move = PageControl("ShowMoveLocation")) move->SetEnabled(true);
}

// Besides keeping the skip values, this is where a window game handed back by FinishWindowGames is
// finally deleted. Other games open in the same list are left alone, and the emptied slot stays.
void CGameController::StoreSubGameSkipState(const TGame* levelGame) {
  if (!levelGame) return;
  auto list = windowLists_.find(levelGame);
  if (list == windowLists_.end()) return;
  for (auto& [number, slot] : list->second) {
    if (!slot.game || slot.game != finishedWindowGame_) continue;
    lastClosedWindowGame_ = number;
    if (CurrentGame) {
      savedSkipDelay_[slot.desc] = static_cast<int>(skipDelay_);
      savedSkipFill_[slot.desc] = static_cast<int>(skipFill_);
    }
    gWorldObjectRegistry.DeleteGameObjects(slot.game);
    delete slot.game;
    slot.game = nullptr;
  }
  finishedWindowGame_ = nullptr;
}

// The lists are emptied once applied, so a second call for the same description adds nothing to
// the profile again.
void ApplyGameObjectLists(TGame* game) {
  if (!game) return;
  for (const TActivateObj& entry : game->activated_objects) ProfileAddActivatedObject(entry.game_n, entry.type);
  for (const TActivateObj& entry : game->iterated_objects)
    ProfileAddIteratedObject(entry.game_n, entry.type, entry.special_iter);
  for (const TActivateObj& entry : game->accepted_objects) ProfileAddAcceptedObject(entry.game_n, entry.type);
  game->activated_objects.clear();
  game->iterated_objects.clear();
  game->accepted_objects.clear();
}

void DrainPendingObjects(CBaseGame* game) {
  if (!game) return;
  while (!game->flights.empty())
    if (!game->LandFlight(game->flights.front().get())) game->flights.erase(game->flights.begin());
}

// Saves each open window game of the current level. The game numbered `emptied` is stored with two
// empty texts instead, so its next opening finds nothing to restore and goes through LoadScene.
void CGameController::StoreOpenGameStates(int emptied) {
  TLocationProgress* entry = CurrentEntry();
  if (!entry || !CurrentGameDesc) return;
  for (auto& [number, slot] : WindowList()) {
    if (!slot.game) continue;
    TLocationProgress first;
    TLocationProgress second;
    slot.game->SaveToRecord(&first);
    slot.game->SaveStateToRecord(&second);
    std::string firstText = RecordText(first);
    std::string secondText = RecordText(second);
    if (number == emptied) {
      firstText.clear();
      secondText.clear();
    }
    entry->gameStates[number] = firstText;
    entry->gameStatesB[number] = secondText;
  }
}

// ---- Buttons, clicks and the skip ----

void CGameController::RequestMiniWindowClose(void*, void* owner) {
  if (auto* controller = static_cast<CGameController*>(owner)) controller->RequestWindowClose();
}

// Only asks for the close. MoveWindowAlpha then fades the window out, and at alpha 0
// AfterWindowRequest calls CloseMiniGameWindow.
void CGameController::RequestWindowClose() {
  if (PendingObjects()) return;
  // A puzzle played again from the bonus menu has no room to go back to:
  // its close leaves it for the bonus menu.
  if (IsExtrasReplay()) {
    LeaveLevelToMenu(nullptr, this);
    return;
  }
  for (auto& [number, slot] : WindowList())
    if (slot.game && !slot.desc->path_inside.empty() && GetGameState(number) == 2 && slot.game->IsSolved()) {
      // A solved inside part leaves as a skip. The fade is the same, but AfterWindowRequest calls
      // CloseMiniGameWindow only for closeRequested_.
      skipRequested_ = true;
      return;
    }
  if (miniFrameMode_ == 1) miniFramePhase_ = 2;
  closeRequested_ = true;
  // MoveWindowAlpha does not fade while the timer is above 0, so with a dialog up the rest of the
  // wait is dropped.
  if (Shown("dialog_dialogs") || Shown("dialog_dialogs_obj")) MiniWindowTimer = 0.0f;
}

void CGameController::OnSkipButton(void*, void* owner) {
  auto* controller = static_cast<CGameController*>(owner);
  if (!controller) return;
  // With this parameter set the press only opens the confirmation dialog and skips nothing itself.
  // SkipMiniGame is the entry that skips without asking.
  if (GetGameParams().ios_test) {
    if (CXDialog* confirm = PlayDialog("skip_minigame_confirm_dialog"); confirm && !confirm->IsEnabled())
      confirm->Show();
    return;
  }
  controller->SkipWindowGames();
}

void CGameController::SkipMiniGame(void*, void* owner) {
  if (auto* controller = static_cast<CGameController*>(owner)) controller->SkipWindowGames();
}

void CGameController::SkipWindowGames() {
  bool handled = false;
  for (auto& [number, slot] : WindowList()) {
    if (slot.game) {
      slot.game->VerifySolution();
      if (!slot.desc->path_inside.empty()) {
        handled = true;
        continue;
      }
    }
    MiniWindowTimer = slot.desc->mini_game_wait_time;
  }
  // If one open game has an inside part, solveNow_ makes FinishWindowGames solve a game through
  // OnMiniGameSolved. Otherwise closePending_ makes it finish the game as solved, and
  // skipRequested_ asks for the fade.
  solveNow_ = handled;
  skipRequested_ = !handled;
  if (!handled) closePending_ = true;
}

void CGameController::CloseMiniWindowOnClick(CBaseGame* game) {
  if (!game || !game->desc || PendingObjects()) return;
  int kind = 0;
  std::string text;
  std::string name;
  constexpr int kFindObjectStep = 13;
  if (PlayServices().GetTutorialStep(&kind, &text, &name) && kind == kFindObjectStep) return;
  // Called before the press is tested because it has effects of its own: it refreshes onExitMask_
  // and the game's arrow, which must follow the mouse on frames without a click too.
  const bool onMask = HoverExitMask(game);
  const bool leftDown = IsGameMouseButtonHeld();
  // Only the change from up to down counts, so a button held over several frames closes nothing.
  // WindowClicks stores the old state after all windows were tested.
  const bool pressed = leftDown && !windowLeftWasDown_;
  if (!pressed) return;
  if (game->desc->do_not_close_by_click || game->windowFlag) return;
  // A click inside the game's area belongs to the game, unless it falls on the exit mask. A click
  // outside the area asks for the close.
  if (game->IsMouseOverGameArea() && !onMask) return;
  if (!game->IsNotBusy() || !ModalDialogList.empty()) return;
  if (hudPanel_)
    if (auto* crucible = dynamic_cast<CButton*>(hudPanel_->FindChild("TiegelButton"));
        crucible && crucible->GetState() == 2)
      return;
  RequestWindowClose();
  MiniWindowTimer = 0.0f;
}

bool CGameController::HoverExitMask(CBaseGame* game) {
  // Reset first, so that each early return below leaves the field false along with the result.
  onExitMask_ = false;
  if (!game || !game->desc || !LocationResources() || !CurrentGame || !ModalDialogList.empty() ||
      game->desc->mask_exit.empty())
    return false;
  float x = 0.0f;
  float y = 0.0f;
  GetGameMousePos(&x, &y);
  const engVector mouse(x, y);
  // Over the head-up display only an opened puzzle's toolbar counts.
  if (CurrentGame->IsMouseOverHud()) {
    bool opened = false;
    for (auto& [number, slot] : WindowList())
      if (slot.game && slot.desc->game_type != 0 && slot.desc->game_type != 18 && GetGameState(number) == 1 &&
          !closePending_)
        opened = true;
    if (!opened || !toolbarPanel_ || !toolbarPanel_->HitTestHud(&mouse)) return false;
  }
  CEngSprite* mask = LocationSprite(game->desc->mask_exit);
  if (!mask) return false;
  // The mouse relative to the mask's corner: with the mask at (100, 50) and the mouse at (130,
  // 70), the point (30, 20) of the sprite is tested.
  const engVector at(x - game->desc->mask_exit_pos.x, y - game->desc->mask_exit_pos.y);
  game->SetTranslateArrow(true);
  onExitMask_ = SpritePixelHit(mask, &at, 1.0f, 0.0f, false);
  // The arrow flag set just above is taken back only on a hit while the window is fully opaque.
  // During a fade it stays set, though the hit is still returned.
  if (onExitMask_ && GameFadeAlpha >= 255.0f) game->SetTranslateArrow(false);
  return onExitMask_;
}

// ---- The frame ----

// The check button ("template_btn"): the first running window game, else the
// level's game, checks its solution.
void SolveRunningSubGame(void*, void* owner) {
  CBaseGame* game = nullptr;
  if (auto* self = static_cast<CGameController*>(owner))
    for (auto& [number, slot] : self->WindowList())
      if (slot.game) {
        game = slot.game;
        break;
      }
  if (!game) game = CurrentGame;
  if (game) game->UpdateSolvedFromCheck();
}

bool CGameController::WindowClicks() {
  onExitMask_ = false;
  for (auto& [number, slot] : WindowList())
    if (slot.game) CloseMiniWindowOnClick(slot.game);
  // This is the standing request, not just a click of this call: it is also true when the close
  // button raised it earlier.
  const bool took = closeRequested_;
  windowLeftWasDown_ = IsGameMouseButtonHeld();
  return took;
}

void CGameController::UpdateWindowGames(float dt) {
  CScrollAtOrigin origin;
  for (auto& [number, slot] : WindowList()) {
    if (!slot.game) continue;
    const int state = GetGameState(number);
    // States 0 and 2 run as background. The others run as a real game, but rest once a close is
    // pending; effects go on in either case. The play time grows only for a game that was run and
    // is still unsolved.
    if (state == 0 || state == 2)
      RunGameAsBackground(slot.game, dt);
    else if (!closePending_) {
      RunGame(slot.game, dt);
      if (!slot.game->IsSolved()) windowPlayTime_ += dt;
    }
    slot.game->UpdateEffects(dt);
  }
}

// Carries finished games through the win display and hands back at most one per call. It returns
// false only when a game that should be solved no longer is after its last update; then nothing is
// handed back.
bool CGameController::FinishWindowGames(float dt) {
  CScrollAtOrigin origin;
  for (auto& [number, slot] : WindowList()) {
    CBaseGame* game = slot.game;
    if (!game || game == finishedWindowGame_) continue;
    TGame* desc = slot.desc;
    const int state = GetGameState(number);
    // 1. A skip or a close finishes it as solved.
    if (closePending_ || solveNow_) {
      if (solveNow_) {
        OnMiniGameSolved(game);
        // Lowered after the first game, so one skip solves one game even with several windows
        // open.
        solveNow_ = false;
      } else {
        game->SetSolved(true);
        MiniWindowTimer = 0.0f;
        if (toolbarPanel_)
          if (CBaseGui* list = toolbarPanel_->FindChild("list_game")) list->Clear();
        game->Update(0.0f);
        game->UpdateEffects(0.0f);
        // Marked again so that the two zero-time updates, whatever they do to the mark, cannot
        // leave the game unsolved.
        game->SetSolved(true);
      }
    }
    // 2. The four ways a window game is finished. A game skipped without an
    // inside part is finished too, solved by the skip: a game whose own
    // solved mark the skip cannot set (a board, or one opened from a top
    // scene) would otherwise stand frozen in the window for good.
    const bool insideClosed = state == 2 && closePending_;
    const bool skipped = closePending_ && desc->path_inside.empty();
    // Example: a game in state 1 without an inside part, whose solved mark did not take, with
    // closePending_ set. Only `skipped` is true, and the game still finishes.
    bool finished = insideClosed || state > 2 || (!game->IsMiniFlagClear() && game->IsSolved()) || skipped;
    if (!finished) continue;
    // 3. Free play ends the level instead.
    if (NoSaveFlag) {
      ShowLevelEndDialog();
      levelEndDialogPending_ = false;
      return true;
    }
    // 4.
    if (PendingObjects()) continue;
    // 6. An opened game with an inside part is solved and stays.
    if (state == 1 && !desc->path_inside.empty()) {
      OnMiniGameSolved(game);
      continue;
    }
    if (!insideClosed) {
      windowSecondWait_ = GetGameParams().wait_time_for_game_end;
      windowGameFinished_ = true;
      if (state > 2) fadeOutAfterWait_ = true;
    }
    // 7. The win display.
    if (game->winDisplayTime < desc->time_win) {
      // The display repeats until the time is used up. With time_win 2.0 and frames of 0.5, four
      // calls stop here and the fifth goes on to the hand-back; a time_win of 0 shows no display.
      game->winDisplayTime += dt;
      game->winState = 1;
      // A standing skip request would let MoveWindowAlpha fade the window away during the win
      // display.
      skipRequested_ = false;
      if (!slot.winStarted) {
        slot.winStarted = true;
        if (!desc->particle_win.empty()) {
          // The handle lives in the description, not in the slot, so a later win of the same game
          // reuses the effect instead of creating another.
          if (desc->particleWinHandle == -1)
            desc->particleWinHandle = gParticleEffectManager.Create(desc->particle_win.c_str());
          if (desc->particleWinHandle != -1) {
            gParticleEffectManager.Move(desc->particleWinHandle, desc->pos_particle_win, true);
            gParticleEffectManager.Start(desc->particleWinHandle);
          }
        }
        if (!desc->sound_win.empty()) GetSoundManager().PlaySound(desc->sound_win, false);
      }
      if (desc->particleWinHandle != -1) gParticleEffectManager.Update(desc->particleWinHandle, dt);
      continue;
    }
    game->winState = 2;
    // 8. Handed back.
    GetSoundManager().PlaySound("mini_game_close", false);
    game->Update(0.0f);
    game->UpdateEffects(0.0f);
    // A game finished by its own solving must still be solved after the last zero-time update.
    // Closed inside parts, skipped games and states above 2 are exempt.
    if (!insideClosed && !skipped && !game->IsMiniFlagClear() && state <= 2 && !game->IsSolved())
      return false;
    if (PendingObjects()) continue;
    if (game->IsMiniGame() && desc->path_inside.empty())
      gEventDispatcher.Fire({EVENT_KIND_GAME, GAME_MINIGAME_SOLVED, kNoSenderObject});
    gEventDispatcher.Fire({EVENT_KIND_GAME, GAME_MINIGAME_CLOSED, kNoSenderObject});
    if (miniFrameMode_ == 1) miniFramePhase_ = 2;
    if (toolbarPanel_) toolbarPanel_->CloseDescPanel(desc);
    // The game is not deleted yet. While this is set the loop above passes it over and new
    // openings are held; UpdateMiniWindowClosing deletes it after the waits and the fade.
    finishedWindowGame_ = game;
    GiveGameEndItems(desc, true);
    closingWindow_ = true;
    StartDialogAfter(desc);
    if (CurrentGame) CurrentGame->ApplySubGameResult(number);
    StoreOpenGameStates(number);
    ControllerState = STATE_MINI_WINDOW_CLOSING;
    if (desc->release_via_blackblender && CurrentGame) CurrentGame->Update(0.0f);
    // Looked at only after ApplySubGameResult and the update, so a request either of them makes is
    // seen. It is reset to -1 when taken, and its state replaces the closing state set above.
    if (CurrentGame && CurrentGame->requestedSubGame != -1) {
      subGameNumber_ = CurrentGame->requestedSubGame;
      CurrentGame->requestedSubGame = -1;
      ControllerState = STATE_ENTER_SUB_GAME;
    } else if (heldRequest_.held || desc->free_play_game) {
      const float speed = 600.0f;
      fader_.Start(false, false, false, &speed);
    }
    MiniWindowTimer = desc->mini_game_wait_time;
    // The second wait is for games that ended by themselves; a skip or close gets none.
    // closePending_ must be read here before the next line lowers it.
    windowSecondWait_ = closePending_ ? 0.0f : GetGameParams().wait_time_for_game_end;
    closePending_ = false;
    MiniWindowActive = false;
    MiniWindowGame = nullptr;
    UpdateShowMoveLocationButton();
    return true;
  }
  return true;
}

void CGameController::UpdateSkipButton() {
  CBaseGui* skip = PageControl("SkipMiniWindowBtn");
  if (!skip) return;
  bool open = false;
  bool opened = false;
  for (auto& [number, slot] : WindowList())
    if (slot.game) {
      open = true;
      opened = GetGameState(number) == 1;
      break;
    }
  // While the first open window's puzzle is not in state 1 the button is left as it stands,
  // neither enabled nor disabled.
  if (open && !opened) return;
  const TProfileOptions* options = Profile() ? &Profile()->options : nullptr;
  // The fill counts as full from 100: at 99.9 the button stays disabled, at 100.0 it is enabled.
  // The particle restarts only if the button was both disabled and hidden before.
  if (skipFill_ >= 100.0f && (!options || options->skipPuzzleEnabled)) {
    if (!skip->IsEnabled() && !skip->IsVisible()) RestartSkipParticle();
    skip->SetEnabled(true);
  } else {
    skip->SetEnabled(false);
  }
}

void CGameController::UpdateMiniWindowClosing(float dt) {
  // 1.-2.
  if (Shown("dialog_dialogs") || Shown("dialog_dialogs_obj")) MiniWindowTimer = 0.0f;
  if (CBaseGui* skip = PageControl("SkipMiniWindowBtn")) skip->SetEnabled(false);
  SetHintButtonActive(true);
  // 3.
  closePending_ = true;
  MiniWindowTimer -= dt;
  // Without a request from the player nothing else would start the fade, so it is set to follow
  // the wait.
  if (!closeRequested_ && !skipRequested_) fadeOutAfterWait_ = true;
  // The level's game rests until the finished game has gone (it shares the
  // search list with it).
  if (CurrentGame && !finishedWindowGame_) RunGame(CurrentGame, dt);
  // 4. The second wait follows the game's own.
  if (windowSecondWait_ > 0.0f && MiniWindowTimer < 0.0f) {
    MiniWindowTimer = windowSecondWait_;
    windowSecondWait_ = -1.0f;
  }
  // 5.
  {
    CScrollAtOrigin origin;
    for (auto& [number, slot] : WindowList()) {
      if (!slot.game) continue;
      // Only state 0 runs as background here, whereas UpdateWindowGames treats state 2 that way
      // too.
      if (GetGameState(number) == 0)
        RunGameAsBackground(slot.game, dt);
      else
        RunGame(slot.game, dt);
      slot.game->UpdateEffects(dt);
    }
  }
  WindowClicks();
  // 6.
  if (MiniWindowTimer > 0.0f || Shown("dialog_dialogs")) return;
  // 7. The window may go.
  const bool viaBlack = finishedWindowGame_ && finishedWindowGame_->desc &&
                        finishedWindowGame_->desc->release_via_blackblender && fader_.GetAlpha() >= 255.0f;
  // The window may go once it has faded out. A game released under the black blender may also go
  // at full window alpha, as soon as the black covers the screen.
  if (!(GameFadeAlpha <= 0.0f || !closePending_ || viaBlack)) return;
  if (finishedWindowGame_) {
    windowGameFinished_ = false;
    // This deletes the finished game and clears finishedWindowGame_. It must come before the held
    // request is opened, or OpenMiniGameWindow would only hold that request again.
    StoreSubGameSkipState(CurrentGameDesc);
    SetButton(PageControl("CloseMiniWindowBtn"), false, false);
    if (CurrentGame) {
      CurrentGame->ReleaseSceneField();
      CurrentGame->RefreshFindList();
    }
    ControllerState = STATE_PLAYING;
    SetButton(PageControl("template_btn"), false, false);
    closePending_ = false;
    if (heldRequest_.held) {
      // Copied and cleared first, because OpenMiniGameWindow changes heldRequest_ itself.
      const THeldRequest held = heldRequest_;
      heldRequest_ = THeldRequest{};
      OpenMiniGameWindow(held.game, held.window, held.flag);
    }
  } else {
    ControllerState = STATE_PLAYING;
    closePending_ = false;
    SetButton(PageControl("template_btn"), false, false);
  }
}

// After a requested close or skip has faded the window out.
void CGameController::AfterWindowRequest() {
  // A skip request only takes the buttons away here; its game is deleted by the closing state.
  // Both requests are lowered at the end so that the fade branch stops.
  if (closeRequested_) CloseMiniGameWindow();
  SetButton(PageControl("CloseMiniWindowBtn"), false, false);
  SetButton(PageControl("SkipMiniWindowBtn"), false, false);
  // Opening set the lock from the window game's description; this puts back the level's own
  // setting.
  if (!ToolbarDisabled) SetHintLock(CurrentGameDesc && CurrentGameDesc->disable_hint ? 1 : 0);
  closeRequested_ = false;
  skipRequested_ = false;
}

// One step of the window's alpha per call, in order of priority: the fade after a finished game,
// then a requested close or skip, then the normal fade in or out. In each case the alpha rests
// while MiniWindowTimer is above 0.
void CGameController::MoveWindowAlpha(bool drawn) {
  const float speed = GetGameParams().mini_window_coeff_open;
  if (fadeOutAfterWait_ && MiniWindowTimer <= 0.0f) {
    ApproachScalar(&GameFadeAlpha, 0.0f, speed);
    if (GameFadeAlpha <= 0.0f) {
      fadeOutAfterWait_ = false;
      windowSecondWait_ = 0.0f;
    }
  } else if (closeRequested_ || skipRequested_) {
    if (MiniWindowTimer <= 0.0f) {
      ApproachScalar(&GameFadeAlpha, 0.0f, speed);
      // Waits for alpha 0, so the game is deleted and the buttons are hidden only when the window
      // can no longer be seen.
      if (GameFadeAlpha <= 0.0f) AfterWindowRequest();
    }
  } else if (MiniWindowTimer <= 0.0f) {
    ApproachScalar(&GameFadeAlpha, drawn ? 255.0f : 0.0f, speed);
    if (!drawn) {
      if (CBaseGui* close = PageControl("CloseMiniWindowBtn")) close->SetEnabled(false);
      if (CBaseGui* skip = PageControl("SkipMiniWindowBtn")) skip->SetEnabled(false);
    }
  }
}

// ---- Music ----

bool CGameController::ChooseNextMusicTrack(std::string* name, float* pause) {
  if (!name || !pause) return false;
  // Both results are reset before the search, so when no track can be chosen the caller gets an
  // empty name and a pause of 0 with the false.
  name->clear();
  *pause = 0.0f;
  const std::vector<std::string>& tracks = CurrentLocation.MusicArray;
  const std::vector<float>& pauses = CurrentLocation.PauseMusicArray;
  std::vector<size_t> candidates;
  for (size_t i = 0; i < tracks.size(); ++i) {
    if (tracks[i].empty()) continue;
    // The last track is left out by name, unless it is the only entry, which may repeat. With
    // tracks a, b, c and b played last, the candidates are the indexes 0 and 2.
    if (tracks.size() > 1 && tracks[i] == lastMusicTrack_) continue;
    candidates.push_back(i);
  }
  if (candidates.empty()) return false;
  const int last = static_cast<int>(candidates.size()) - 1;
  // The pick is a place among the candidates and is turned back into an index of the track list.
  // In the example above a pick of 1 gives track 2. The clamp keeps the place in range whatever
  // the picker returns.
  const size_t k = candidates[static_cast<size_t>(std::clamp(musicPicks_.Int(0, last), 0, last))];
  *name = tracks[k];
  // Remembered for the next call. The pause is read with the same index as the track, and is 0
  // when the pause list is shorter than the track list.
  lastMusicTrack_ = *name;
  *pause = k < pauses.size() ? pauses[k] : 0.0f;
  return true;
}
