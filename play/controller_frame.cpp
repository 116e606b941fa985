// The controller's frame: the chores of every frame, the work of the
// current state, and the head-up display's texts at the end.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "engine/helpers/motion.h"
#include "engine/helpers/number_format.h"
#include "engine/helpers/scene_draw_list.h"
#include "gui/base_gui.h"
#include "gui/gui_manager.h"
#include "gui/hint_button.h"
#include "gui/text.h"
#include "gui/xdialog.h"
#include "media/cursor_effects.h"
#include "play/circles.h"
#include "play/game_controller.h"
#include "play/hint_behavior.h"
#include "play/level_list.h"
#include "play/location_loader.h"
#include "play/location_lookups.h"
#include "play/play_dialogs.h"
#include "play/saved_game.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "services/command_switches.h"
#include "services/dev_flags.h"
#include "services/event_dispatcher.h"
#include "services/frame_flags.h"
#include "services/play_hooks.h"
#include "services/plugins.h"
#include "services/screen_layout.h"
#include "services/service_seams.h"
#include "services/sound_manager.h"
#include "services/translate_table.h"
#include "world/base_game.h"
#include "world/score_counter.h"
#include "world/tiegel_tool.h"
#include "world/world_object.h"
#include "world/world_registry.h"

namespace {

CProfile* Profile() { return GetProfileManager().GetCurrentProfile(); }
CBaseGui* PageControl(const char* name) { return GetGuiManager().FindControl(CGameController::kPlayPage, name); }
CXDialog* PlayDialog(const char* name) { return dynamic_cast<CXDialog*>(PageControl(name)); }

bool IsShown(const char* name) {
  CXDialog* dialog = PlayDialog(name);
  return dialog && dialog->IsEnabled();
}

bool MenuDialogOpen() { return IsShown("exit_dialog") || IsShown("menu_dialog") || IsShown("setting_dialog"); }

bool ModalOpen() { return !ModalDialogList.empty(); }

// A modal dialog that still lets the game play under it.
bool ModalLetsGamePlay() {
  if (ModalDialogList.empty()) return true;
  return MenuDialogOpen() || IsShown("sub_sub_location_dialog");
}

void SetText(CBaseGui* control, const std::wstring& text) {
  if (auto* shown = dynamic_cast<CText*>(control)) shown->SetTextString(text);
}

void SetButtonState(CBaseGui* control, bool shown, bool enabled) {
  if (!control) return;
  control->SetVisible(shown);
  control->SetEnabled(enabled);
}

// A dialog's button with its caption, the text control "label_<button>"
// over it: a hidden button leaves no caption offering it.
void SetDialogButtonState(CBaseGui* dialog, const std::string& name, bool shown, bool enabled) {
  SetButtonState(dialog->FindChild(name), shown, enabled);
  if (CBaseGui* label = dialog->FindChild("label_" + name)) label->SetVisible(shown);
}

bool PendingObjects(CBaseGame* game) { return game && !game->flights.empty(); }

constexpr float kZoomStartSpeed = 100.0f;
constexpr float kZoomTopSpeed = 1600.0f;
constexpr float kZoomAcceleration = 700.0f;
constexpr float kZoomEnd = 1300.0f;
constexpr float kLocationFadeSpeed = 500.0f;

}  // namespace

void CGameController::Update(float dt) {
  if (pendingBackground_) {
    ShowGameBackground(*pendingBackground_);
    pendingBackground_ = nullptr;
  }
  if (snapshotWanted_ && (!CurrentGame || CurrentGame->IsNotBusy())) {
    ProfileScreenshotRequest = true;
    snapshotWanted_ = false;
  }
  UpdateChores(dt);
  gameRanThisFrame_ = false;
  const bool frameGoesOn = UpdateState(dt);
  CountPlayedTime(dt);
  if (frameGoesOn) UpdateHudTexts();
}

bool CGameController::UpdateState(float dt) {
  switch (ControllerState) {
    case STATE_IDLE:
      if (levelWithoutMap_) {
        levelWithoutMap_ = false;
        StartLevelFromMap(-1);
        break;
      }
      // A conversation before the level plays over the running game.
      if (currentStep_ == 0 && CurrentGame) {
        RunGame(CurrentGame, dt);
        CurrentGame->SetAlpha(255.0f);
      }
      break;
    case STATE_PLAYING:
    case STATE_PLAYING_FROM_MAP:
      if (!UpdatePlaying(dt)) return false;
      break;
    case STATE_MINI_WINDOW_CLOSING:
      UpdateMiniWindowClosing(dt);
      break;
    case STATE_LEVEL_END_WAIT:
      UpdateLevelEndWait(dt);
      break;
    case STATE_LEVEL_DONE:
      UpdateLevelDone();
      break;
    case STATE_ENTER_SUB_GAME:
      UpdateEnterSubGame();
      break;
    case STATE_ENTER_SUB_LOCATION:
      UpdateEnterSubLocation();
      break;
    case STATE_LOCATION_COMPLETE:
      UpdateLocationComplete(dt);
      break;
    case STATE_ZOOM_TO_SUB_GAME:
      UpdateZoomToSubGame(dt);
      break;
    default:
      break;
  }
  return true;
}

void CGameController::RunGame(CBaseGame* game, float dt) {
  game->Update(dt);
  gameRanThisFrame_ = true;
}

void CGameController::RunGameAsBackground(CBaseGame* game, float dt) {
  game->UpdateAsBackground(dt);
  gameRanThisFrame_ = true;
}

void CGameController::CountPlayedTime(float dt) {
  if (!gameRanThisFrame_ || NoSaveFlag) return;
  if (CProfile* profile = Profile()) profile->progress.playTime += dt;
}

void CGameController::UpdateChores(float dt) {
  ENG* eng = GetEngine();
  const TGameParams& params = GetGameParams();
  // 1. The input gate of the menu dialogs (and of the rest of a double click
  // that closed a dialog, which the GUI drops).
  if (eng) {
    if (MenuDialogOpen() || ClickDropped) {
      eng->Input_SetEnabled(false);
      inputDisabled_ = true;
    } else if (inputDisabled_) {
      // Back only once the button that closed the menu is up, so its press
      // is not taken as a click on the scene.
      eng->Input_SetEnabled(true);
      if (eng->Input_GetKeyState(ENGK_LEFT_MOUSE_BUTTON))
        eng->Input_SetEnabled(false);
      else
        inputDisabled_ = false;
    }
  }
  const bool leftDown = IsGameMouseButtonHeld();
  const bool clicked = leftDown && !leftWasDown_;
  // 2. The level timer of timed levels.
  if (params.finish_hidden_with_time_for_gold != 0.0f || params.finish_hidden_with_time_for_silver != 0.0f ||
      params.finish_hidden_with_time_for_bronze != 0.0f)
    levelTimer_ += dt;
  // 3. A conversation held back until the next click.
  if (params.delay_play_persdialog && delayedConversationPending_ && clicked && fader_.GetAlpha() == 0.0f) {
    if (CXDialog* hint = PlayDialog("hint_obj_dialog"); hint && hint->IsEnabled()) hint->Close(0);
    if (CXDialog* dialog = PlayDialog("dialog_dialogs"); dialog && CurrentGameDesc) {
      PlayDialogs().SetDialogFile(dialog, CurrentGameDesc->dialog_before);
      PlayDialogs().ClearConversationNoFade(dialog);
      PlayDialogs().StartConversation(dialog, true);
    }
    delayedConversationPending_ = false;
    leftWasDown_ = leftDown;
    return;
  }
  // 5.
  if (inputSuspend_ && eng) {
    eng->Input_SetEnabled(false);
    inputDisabled_ = true;
    inputSuspend_ = false;
  }
  // 6.-7. Timers and effects.
  hintHoldOff_ -= dt;
  bubbleTimer_ -= dt;
  gWorldObjectRegistry.UpdateObjects(dt);
  fader_.Update(dt);
  if (TiegelTool* tool = GetTiegelTool()) tool->Update(dt);
  UpdateCircles(dt);
  UpdateScreenShake(dt);
  UpdateBackgroundSounds(dt);
  UpdateHintReadyParticle(dt);
  // 8. The held conversation object: once "dialog_dialogs_obj" has closed it
  // goes back to the game, which uses it and moves it on to its next state.
  if (heldConversationObject_)
    if (CXDialog* talk = PlayDialog("dialog_dialogs_obj"); talk && !talk->IsEnabled()) {
      CWorldObject* object = heldConversationObject_;
      const uint64_t serial = heldConversationSerial_;
      heldConversationObject_ = nullptr;
      if (gWorldObjectRegistry.IsObjectAlive(object, serial)) {
        if (CurrentGame) CurrentGame->ShowGetObjectDialog(object);
        if (gWorldObjectRegistry.IsObjectAlive(object, serial)) object->AdvanceState();
      }
    }
  // 10. Hint readiness.
  if (FastHintFlag) {
    hintReady_ = true;
    HintRechargeTime = HintChargeTime();
  }
  // 11. Reward popups close on a click outside them.
  if (clicked && eng) {
    float x = 0.0f;
    float y = 0.0f;
    eng->Input_GetMousePos(&x, &y);
    for (const char* name : {"Get_Object", "Get_Object_After_Level"})
      if (CXDialog* popup = PlayDialog(name); popup && popup->IsEnabled() && !popup->ContainsPoint(x, y))
        popup->Close(1);
  }
  // 12. The notepad button's animation; the button follows the page count.
  UpdateNotepadButton(dt);
  if (!NoSaveFlag)
    if (CProfile* profile = Profile()) {
      const int pages = static_cast<int>(profile->progress.GetNotepadPages().size());
      if (notepadPagesSeen_ != pages && !ToolbarDisabled && hudPanel_) {
        SetButtonState(hudPanel_->FindChild("NotepadBtnReading"), false, false);
        if (!notepadAnimPlaying_) SetButtonState(hudPanel_->FindChild("NotepadBtn"), true, true);
        notepadPagesSeen_ = pages;
      }
    }
  // 13. Developer keys under "cheats_on".
  if (CheatsOn && eng && eng->Input_KeyDown(ENGK_F6))
    if (CProfile* profile = Profile()) {
      const int count = PlayDialogs().GetNotepadPageCount(PlayDialog("notepad_dialog"));
      for (int page = 0; page < count; ++page) profile->progress.AddNotepadPage(page);
    }
  if (CheatsOn && eng && eng->Input_KeyDown(ENGK_G))
    if (CXDialog* list = PlayDialog("show_all_game_dialog"); list && !list->IsEnabled()) list->Show();
  // 14.
  if (cursorEffects_) cursorEffects_->Update(dt);
  // 17. The laboratory button.
  if (hudPanel_)
    if (CBaseGui* map = hudPanel_->FindChild("ButtonMap"))
      map->SetEnabled(!IsShown("hint_splash") && !(CurrentGameDesc && CurrentGameDesc->disable_lab));
  (void)ModalOpen;
}

bool CGameController::UpdatePlaying(float dt) {
  ENG* eng = GetEngine();
  const TGameParams& params = GetGameParams();
  // 1.
  DisableSearchListForSubGame();
  // 2. F3 held recharges the hint at once.
  if (eng && eng->Input_GetKeyState(ENGK_F3)) HintRechargeTime = HintChargeTime();
  // 3. F1: the mini-game skip at once (developers).
  if (CheatsOn && eng && eng->Input_KeyDown(ENGK_F1)) skipFill_ = 100.0f;
  // 4. The first finished game of the sub-location, once per profile.
  if (CurrentGame)
    if (CProfile* profile = Profile())
      if (TLocationProgress* entry = profile->progress.FindLocationProgress(CurrentSubLocation);
          entry && entry->openedGames.size() == 1 && !profile->progress.HasShownPromt(kFirstHiddenAcceptMark)) {
        profile->progress.AddShownPromt(kFirstHiddenAcceptMark);
        TutorialEvents.firstHiddenAccept = true;
      }
  // 5.
  if (CurrentGame) CurrentGame->UpdateEffects(dt);
  // 6. The window's games take their clicks first.
  WindowClicks();
  // 7. The game plays unless a dialog or a pause stops it; under the mini
  // window it rests, since the window's game has the shared search list
  // (and the clicks).
  if (CurrentGame && ModalLetsGamePlay() && !pauseRequested_ && !IsAnySubGameRunning()) {
    RunGame(CurrentGame, dt);
    CurrentGame->SetAlpha(255.0f);
  }
  // 8. The location's counters count what the game found.
  if (!countedObjectName_.empty()) {
    CountNamedObject(countedObjectName_);
    countedObjectName_.clear();
  }
  // 9.
  UpdateWindowGames(dt);
  // 10. A sub-game is being entered.
  if (FadeAction == 5) return true;
  // 11. No game: nothing to play.
  if (!CurrentGame) {
    if (!NoSaveFlag) {
      ControllerState = STATE_IDLE;
      return false;
    }
  } else {
    // 13. F5 under "cheats_on": points and the game marked done.
    const bool forceKey = CheatsOn && eng && eng->Input_GetKeyState(ENGK_F5);
    if (forceKey) {
      gScoreCounter.AddPoints(300000, true);
      CurrentGame->SetSolved(true);
      if (IsHiddenObjectSearch(CurrentGame))
        gEventDispatcher.Fire({EVENT_KIND_GAME, GAME_LEVEL_FINISHED, kNoSenderObject});
    }
    // 14. The end test.
    const bool forced = forceKey && gVfsModule && !gVfsModule->IsPackMode();
    bool complete = false;
    // A game in the window rewrites the shared search list: the level's end
    // is judged once the window has gone.
    const bool windowOver = IsAnySubGameRunning() || finishedWindowGame_;
    if (!windowOver && (forced || CurrentGame->IsGoalReached())) {
      if (forced) {
        levelForced_ = true;
        complete = true;
      }
    }
    if (!complete && !windowOver && CurrentGame->IsSolved() && !PendingObjects(CurrentGame)) complete = true;
    if (complete) {
      LevelComplete();
    } else if (CurrentGame->GetModeFlag()) {
      ControllerState = STATE_GAME_RESULTS;
      GetSoundManager().PlaySound("game_results", false);
    } else if (CurrentGame->requestedSubLocation != -1) {
      ControllerState = STATE_ENTER_SUB_LOCATION;
      targetSubLocation_ = CurrentGame->requestedSubLocation;
      CurrentGame->requestedSubLocation = -1;
      return true;
    } else if (CurrentGame->requestedSubGame != -1) {
      if (IsHiddenObjectSearch(CurrentGame))
        gEventDispatcher.Fire({EVENT_KIND_GAME, GAME_LEVEL_GOES_ON, kNoSenderObject});
      subGameNumber_ = CurrentGame->requestedSubGame;
      TutorialEvents.startedGame = subGameNumber_;
      CurrentGame->requestedSubGame = -1;
      ControllerState = STATE_ENTER_SUB_GAME;
      return true;
    }
  }
  // 16. A finished window game hands its result back.
  if (!FinishWindowGames(dt)) return false;
  if (ControllerState != STATE_PLAYING && ControllerState != STATE_PLAYING_FROM_MAP) return true;
  // 17. The hint recharges up to its full charge; the moment it is full is
  // marked by the hint-ready effect.
  const float charge = HintChargeTime();
  const float before = HintRechargeTime;
  if (!MenuDialogOpen()) HintRechargeTime += dt;
  if (HintRechargeTime > charge || FastHintFlag) HintRechargeTime = charge;
  if (before < charge && HintRechargeTime >= charge) StartHintReadyParticle();
  if (hintButton_ && HintRechargeTime >= charge && CurrentGame && !CurrentGame->IsMiniGame() &&
      (hintAnim_ == -1 || hintReady_)) {
    // An opened window game (other than the object-action kind) keeps it.
    bool windowKeeps = false;
    for (auto& [number, slot] : WindowList())
      if (slot.game && slot.desc->game_type != 18 && GetGameState(number) == 1) windowKeeps = true;
    const bool locked = (CurrentGameDesc && CurrentGameDesc->disable_hint) || ToolbarDisabled || windowKeeps;
    // A player without hints (Hard) keeps it greyed, charged or not.
    hintButton_->SetEnabled(!locked && HintsAvailable());
  }
  // 18. The skip button of the window.
  UpdateSkipButton();
  (void)params;
  return true;
}

void CGameController::LevelComplete() {
  StopBackgroundSounds();
  const TGameParams& params = GetGameParams();
  GiveGameEndItems(CurrentGameDesc, true);
  if (CurrentGame && CurrentGame->isSubGame)
    if (CProfile* profile = Profile())
      if (TLocationProgress* entry = profile->progress.FindLocationProgress(CurrentSubLocation); entry && CurrentGameDesc)
        entry->openedGames.insert(CurrentGameDesc->n);
  if (CurrentGame && CurrentGame->GetSpecialTypeKind() == 2)
    gEventDispatcher.Fire({EVENT_KIND_GAME, GAME_LEVEL_FINISHED, kNoSenderObject});
  GetSoundManager().PlaySound("level_end", false);
  levelEndTimer_ = CurrentGameDesc && CurrentGameDesc->time_wait_end > 0.0f ? CurrentGameDesc->time_wait_end
                                                                             : params.wait_time_for_game_end;
  ControllerState = STATE_LEVEL_END_WAIT;
  CountLevelPoints();
}

void CGameController::CountLevelPoints() {
  // The level's points reach the profile's total when it is complete; those
  // it gains after (a cascade finishing during the wait) are added when the
  // wait ends and when the level-end dialog shows them. A sub-game's points
  // are part of the level it belongs to and come with that level; a level
  // saved complete and loaded again, or played again after its end, had its
  // points counted before.
  CProfile* profile = GetProfileManager().GetCurrentProfile();
  if (!profile || (CurrentGameDesc && CurrentGameDesc->sub_game) || pointsCounted_ || playedAgain_) return;
  const int points = gScoreCounter.Points();
  if (points <= pointsInTotal_) return;
  profile->totalScore = static_cast<int>(std::clamp<long long>(
      static_cast<long long>(profile->totalScore) + points - pointsInTotal_, INT_MIN, INT_MAX));
  pointsInTotal_ = points;
  // The rank follows at once: the level-end dialog shows it beside the
  // points it counts, which may come after the last save.
  profile->RaiseRankTitle();
}

void CGameController::UpdateLevelEndWait(float dt) {
  // 1.
  OfferOnlyLevelEndOk();
  // 2.
  if (CurrentGame && !ModalOpen()) {
    RunGame(CurrentGame, dt);
    CurrentGame->SetAlpha(255.0f);
  }
  // 3. The wait, then the next step.
  levelEndTimer_ -= dt;
  if (levelEndTimer_ > 0.0f) return;
  const float winTime = CurrentGameDesc ? CurrentGameDesc->time_win : 0.0f;
  if (CurrentGame && CurrentGame->GetWinDisplayTime() < winTime) return;
  CountLevelPoints();
  ControllerState = STATE_IDLE;
  TutorialEvents.levelAccepted = true;
  fadeInOnGameStep_ = false;
  levelFinished_ = true;
  GetSoundManager().PlaySound("game_end", false);
  GetSoundManager().PlaySound("game_results", false);
  NextLevelStep();
}

void CGameController::OfferOnlyLevelEndOk() {
  if (CXDialog* splash = PlayDialog("exit_splash")) {
    const bool noContinue = CurrentGameDesc && CurrentGameDesc->no_active_continue;
    SetDialogButtonState(splash, "button_ok", true, !noContinue);
    SetDialogButtonState(splash, "button_replay", false, false);
    SetDialogButtonState(splash, "button_bonus", false, false);
  }
}

void CGameController::UpdateLevelDone() {
  // 1.
  if (CProfile* profile = Profile())
    if (TLocationProgress* entry = profile->progress.FindLocationProgress(CurrentSubLocation); entry && CurrentGameDesc)
      entry->openedGames.insert(CurrentGameDesc->n);
  // 2. The closing conversation, unless the level's steps played it.
  if (!levelEndDialogPending_ && !dialogAfterPlayed_)
    if (CXDialog* dialog = PlayDialog("dialog_dialogs"); dialog && !dialog->IsEnabled() && StartDialogAfter()) {
      levelEndDialogPending_ = true;
      dialogAfterPlayed_ = true;
    }
  // 3.-4. Wait for the dialogs and the objects still on their way.
  if (CurrentGame && PendingObjects(CurrentGame)) CurrentGame->UpdateEffects(0.0f);
  if (ModalOpen()) return;
  if (IsShown("Get_Object_After_Level") && !levelEndDialogPending_) return;
  if (PendingObjects(CurrentGame)) return;
  // 5.
  if (FadeAction == 6) return;
  // 6.
  if (IsHiddenObjectSearch(CurrentGame))
    gEventDispatcher.Fire({EVENT_KIND_GAME, GAME_LEVEL_GOES_ON, kNoSenderObject});
  if (levelEndDialogPending_) {
    ShowLevelEndDialog();
    levelEndDialogPending_ = false;
    return;
  }
  FadeAction = 6;
  fader_.Start(false, false, false, nullptr);
}

void CGameController::UpdateEnterSubGame() {
  ControllerState = STATE_PLAYING;
  // The start ends a player switch; a switch that starts nothing ends here,
  // so the scene takes clicks again.
  if (!StepGameRecord || subGameNumber_ == -1) {
    subGameNumber_ = -1;
    PlayerSwitchPending = false;
    return;
  }
  // A sub-game already closed is not entered again.
  if (CProfile* profile = Profile())
    if (TLocationProgress* entry = profile->progress.FindLocationProgress(CurrentSubLocation);
        entry && entry->gameNumbers.count(subGameNumber_)) {
      subGameNumber_ = -1;
      PlayerSwitchPending = false;
      return;
    }
  GetSoundManager().PlaySound("subgame_click", false);
  const int number = subGameNumber_;
  subGameNumber_ = -1;
  StoreCurrentGameProgress(false);
  StartLevel(CurrentSubLocation, number, false, false, false);
  PlayerSwitchPending = false;  // also when the start stopped before its end
}

void CGameController::UpdateEnterSubLocation() {
  CProfile* profile = Profile();
  if (profile && StepGameRecord && targetSubLocation_ != -1) {
    int flag = 1;
    if (CheckSubLocationConditions(targetSubLocation_, CurrentLocation, &flag, &profile->progress)) {
      GetSoundManager().PlaySound("subgame_click", false);
      StoreCurrentGameProgress(false);
      const TLocationProgress* entry = profile->progress.FindLocationProgress(targetSubLocation_);
      const int target = targetSubLocation_;
      targetSubLocation_ = -1;
      StartLevel(target, entry ? profile->progress.GetLocationCurrentGame(target) : 0, false, false, false);
    }
  }
  targetSubLocation_ = -1;
  if (ControllerState == STATE_ENTER_SUB_LOCATION) ControllerState = STATE_PLAYING;
}

void CGameController::UpdateLocationComplete(float dt) {
  (void)dt;
  CProfile* profile = Profile();
  const std::string current = profile ? profile->progress.currentLocationName : CurrentLocation.TechName;
  const std::string next = gLevelList.GetNextLevelName(current);
  // 1.-3. The fade to black: at once after the last location or after a
  // conversation that needs none, else at 500 a second.
  if (!locationFading_) {
    const float speed = kLocationFadeSpeed;
    fader_.Start(next.empty() || noFade_, true, true, &speed);
    if (next.empty()) DarkenAlpha = 255.0f;
    locationFading_ = true;
  }
  if (fader_.GetState() == CBlackBlender::kDarkening) return;
  // 4.
  locationFading_ = false;
  noFade_ = false;
  PendingLocationName = next;
  gScreenBackground.SetBackSprite(nullptr);
  // 5. The next location.
  if (!next.empty()) {
    FadeAction = 0;
    ControllerState = STATE_IDLE;
    RequestPlaySceneChange(5);
    return;
  }
  // 6. The ending comic.
  const TPlayerBlockDesc* block = FindPlayerBlock(CurrentLocation, CurrentPlayer);
  if (block && !block->comics_end.empty()) {
    ControllerState = STATE_ENDING_COMIC;
    if (CXDialog* comics = PlayDialog("comics_dialog"); comics && StepGameRecord) {
      PlayDialogs().SetComicsPages(comics, block->comics_end);
      if (!comics->IsEnabled()) comics->Show();
    }
    return;
  }
  // 7. The game is complete: back to the menu.
  if (profile) {
    profile->progress.gameCompleted = 1;
    PlaySavedGame().SerializeSave(*profile);
  }
  FadeAction = 3;
  ControllerState = STATE_IDLE;
  RequestPlaySceneChange(1);
}

void CGameController::BeginZoomToSubGame(int subGame) {
  subGameNumber_ = subGame;
  ControllerState = STATE_ZOOM_TO_SUB_GAME;
  hintHoldOff_ = 0.5f;
  zoomSpeed_ = kZoomStartSpeed;
}

void CGameController::UpdateZoomToSubGame(float dt) {
  if (!CurrentGame) {
    ControllerState = STATE_ENTER_SUB_GAME;
    return;
  }
  RunGame(CurrentGame, dt);
  CurrentGame->UpdateEffects(dt);
  // The zoom in thousandths, so the speeds are whole numbers.
  float zoom = CurrentGame->zoom * 1000.0f;
  const float speedTarget = kZoomTopSpeed;
  ApproachScalarDt(&zoomSpeed_, &speedTarget, kZoomAcceleration, &dt);
  const float zoomTarget = kZoomEnd;
  if (!ApproachScalarDt(&zoom, &zoomTarget, zoomSpeed_, &dt) || zoom >= kZoomEnd) {
    zoom = kZoomEnd;
    ControllerState = STATE_ENTER_SUB_GAME;
  }
  CurrentGame->zoom = zoom / 1000.0f;
}

void CGameController::UpdateHudTexts() {
  CProfile* profile = Profile();
  CBaseGui* hud = hudPanel_;
  const auto control = [&](const char* name) {
    CBaseGui* found = PageControl(name);
    return found ? found : (hud ? hud->FindChild(name) : nullptr);
  };
  const auto labelled = [&](const char* title, int value) {
    return gTranslateTable.Lookup(title) + L":" + FormatThousands(value);
  };
  if (profile) {
    SetText(control("text_emotions"), labelled("Mood", profile->progress.GetGameProgress(CurrentPlayer).emotion));
    SetText(control("text_money"), labelled("Money", profile->progress.money));
  }
  if (CurrentGame) {
    // The points are named, and named the room's: they start at 0 in each
    // room, apart from the player's total.
    std::wstring title = gTranslateTable.Lookup("Room score");
    if (title.empty()) title = L"Room score";
    SetText(control("text_scores"), title + L": " + FormatThousands(gScoreCounter.Points() + lastGainedScore_));
    // A replay without saving keeps its clock unless the player relaxes.
    if (profile && profile->options.relaxMode) {
      SetText(control("text_time_left"), gTranslateTable.Lookup("Relax Mode"));
    } else {
      SetText(control("text_time_left"),
              gTranslateTable.Lookup("Time") + L": " + FormatClock(CurrentGame->GetTimeLeft()));
    }
  }
  PlayDialogs().UpdateAchievementPopups(0.0f);
  leftWasDown_ = IsGameMouseButtonHeld();
}

void CGameController::HoldConversationObject(CWorldObject* object) {
  heldConversationObject_ = object;
  heldConversationSerial_ = object ? object->creationSerial : 0;
}
