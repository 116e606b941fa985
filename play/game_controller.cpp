// The play controller's load, release and registration table.
#include "play/game_controller.h"
#include "engine/helpers/seam_list.h"

#include <utility>

#include "engine/core/eng.h"
#include "engine/helpers/scene_draw_list.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "gui/base_gui.h"
#include "gui/gui_manager.h"
#include "gui/hint_button.h"
#include "gui/multi_element.h"
#include "gui/toolbar_panel.h"
#include "gui/xdialog.h"
#include "media/animation_manager.h"
#include "media/cursor_effects.h"
#include "media/movie_manager.h"
#include "media/particle_effects.h"
#include "media/wind.h"
#include "play/circles.h"
#include "play/hint_behavior.h"
#include "play/level_list.h"
#include "play/location_loader.h"
#include "play/location_lookups.h"
#include "play/particle_hint.h"
#include "play/play_provider.h"
#include "play/play_dialogs.h"
#include "play/saved_game.h"
#include "play/scene_scroller.h"
#include "profiles/profile.h"
#include "profiles/progress_store.h"
#include "schema/game_params.h"
#include "schema/object_records.h"
#include "services/dev_flags.h"
#include "services/loading_progress.h"
#include "services/play_hooks.h"
#include "services/render_targets.h"
#include "services/service_seams.h"
#include "world/base_game.h"
#include "world/play_services.h"
#include "world/score_counter.h"
#include "world/sprite_cache.h"
#include "world/stored_game_mode.h"
#include "world/tiegel_tool.h"
#include "world/world_registry.h"


namespace {

constexpr const char* kMiniFrameTarget = "MiniFrameRT";
// The share of the loading bar that the object descriptions leave.
constexpr int kLocationShare = 1;
// The game space a zero window size stands for.
constexpr int kDefaultWindowWidth = 1024;
constexpr int kDefaultWindowHeight = 768;

void Log(const char* format, const char* text = "") {
  if (ENG* eng = GetEngine()) eng->System_Log(format, text);
}

CXDialog* PlayDialog(const char* name) { return FindDialog(CGameController::kPlayPage, name); }

// The dialogs that hold the game's clock while they are open (with
// "pause_game_on_menu").
constexpr const char* kClockHolders[] = {"exit_dialog", "menu_dialog", "setting_dialog", "offer_dialog"};

CEngSprite* MainSprite(const std::string& name) {
  return gResources && !name.empty() ? gResources->GetSprite(name.c_str()) : nullptr;
}

int CreateParticle(const std::string& name) { return name.empty() ? -1 : gParticleEffectManager.Create(name.c_str()); }

int CreateAnimation(const std::string& name) {
  return name.empty() ? -1 : gAnimationManager.CreateInstance(name.c_str());
}

void DestroyParticle(int& handle) {
  if (handle != -1) gParticleEffectManager.Destroy(handle);
  handle = -1;
}

void CloseIfOpen(const char* name, int result) {
  if (CXDialog* dialog = PlayDialog(name); dialog && dialog->IsEnabled()) dialog->Close(result);
}

CProfile* CurrentProfile() { return GetProfileManager().GetCurrentProfile(); }

}  // namespace

void IControllerRegistrar::Subscribe(int kind, int code, void* source, void* owner, TEventCallback callback) {
  gEventDispatcher.Subscribe(kind, code, source, owner, callback, true);
}

CGameController::CGameController() = default;

CGameController::~CGameController() {
  PlayAnswers().Detach(this);
  gEventDispatcher.RemoveOwner(this);
  for (TGlobalObjectFindEntry& entry : globalObjects_) entry.Release();
  DeleteWindowGames();
}

void CGameController::Register(int kind, int code, void* source, TEventCallback callback) {
  if (!source) return;
  if (registrar_)
    registrar_->Subscribe(kind, code, source, this, callback);
  else
    IControllerRegistrar{}.Subscribe(kind, code, source, this, callback);
}

void CGameController::RegisterChild(CBaseGui* parent, const char* child, int code, TEventCallback callback) {
  if (parent) Register(EVENT_KIND_CONTROL, code, parent->FindChild(child), callback);
}

// ---- Load ----

bool CGameController::Load() {
  CGuiManager& gui = GetGuiManager();
  // 1. Without the head-up display there is nothing to play with.
  hudPanel_ = gui.FindControl(kPlayPage, kHudPanel);
  if (!hudPanel_) {
    Log("Play: the play page has no \"%s\"; nothing is loaded", kHudPanel);
    return true;
  }
  InstallPlayAnswers(this);
  lastMusicTrack_.clear();
  if (ENG* eng = GetEngine()) musicPicks_ = RandomStream(static_cast<uint32_t>(eng->Random_Int(1, 0x7FFFFFFF)));
  // The toolbar answers to this controller and starts with its inventory shut.
  toolbarPanel_ = dynamic_cast<CToolbarPanel*>(gui.FindControl(kPlayPage, "toolbar_panel"));
  if (toolbarPanel_) {
    toolbarPanel_->SetController(this);
    toolbarPanel_->ClosePart(0, true);
  }

  const TGameParams& params = GetGameParams();
  CProfile* profile = CurrentProfile();
  // 2. The hint button with its particle and charge animation.
  hintButton_ = hudPanel_->FindChild("ButtonHint");
  FindHintButton();
  hintReady_ = true;
  hintParticle_ = CreateParticle(params.scale_particle);
  const unsigned difficulty = profile ? profile->options.difficulty : 0;
  if (difficulty == 0)
    hintAnim_ = CreateAnimation("hint_anim");
  else if (difficulty == 1)
    hintAnim_ = CreateAnimation("hint_anim_norm");

  // 3. No game yet (one left over is this controller's to delete, not to
  // lose); what every level shares.
  delete CurrentGame;
  CurrentGame = nullptr;
  CurrentGameDesc = nullptr;
  skipBackSprite_ = MainSprite("spt_back_skip_btn");
  skipLineSprite_ = MainSprite("spt_line_skip_btn");
  gWorldObjectRegistry.LoadGlobalObjects();

  // 4. Bubbles and the timer's pictures.
  bubbleSprites_.clear();
  for (const std::string& name : params.Bubbles)
    if (CEngSprite* sprite = MainSprite(name)) bubbleSprites_.push_back(sprite);
  timeGreenSprite_ = MainSprite("spt_time_green");
  timeYellowSprite_ = MainSprite("spt_time_yellow");
  timeOverSprite_ = MainSprite("spt_time_over");
  if (ENG* eng = GetEngine()) bubbleTimer_ = eng->Random_Float(0.0f, 1.0f);

  // 5. The location.
  std::string name;
  bool saveLoaded = false;
  if (!ChooseLocation(profile, &name, &saveLoaded)) {
    Log("Play: no location to play (pending name \"%s\", no saved game, or no level); back to the main menu",
        PendingLocationName.c_str());
    PendingLocationName.clear();
    ReleaseAllGames();
    return false;
  }
  // 6.
  // A location whose document could not be read has nothing to play.
  if (!LoadCurrentLocation(name) || CurrentLocation.Location.empty()) {
    Log("Play: the location \"%s\" did not load; back to the main menu", name.c_str());
    ReleaseSceneResourceList();
    PendingLocationName.clear();
    ReleaseAllGames();
    return false;
  }
  // A sub-location's games are numbered from 0 without gaps: a gap is
  // named now, and play steps past it later.
  for (const TSubLocation& sub : CurrentLocation.Location)
    for (int n = 0; n < static_cast<int>(sub.Games.size()); ++n)
      if (!sub.FindGame(n)) {
        if (ENG* eng = GetEngine())
          eng->System_Log("Location \"%s\": sub-location %d has no game %d; its games are not numbered from 0 "
                          "without gaps",
                          name.c_str(), sub.n, n);
        break;
      }
  PreloadLocationObjects();
  // 7. A new start takes the players' times from the location; a saved game
  // gives back the times it kept, so each player's clock goes on from where
  // it stood when the game was closed.
  PendingLocationName.clear();
  if (!saveLoaded)
    StartNewLocation(profile);
  else
    RestorePlayerTimes(*profile);

  // 8. Play begins on the global map, with the game step after it; a saved
  // game whose play stopped in a level goes on there, where the continue
  // question's picture showed it.
  loaded_ = true;
  stepQueue_.clear();
  if (saveLoaded && ResumesInLevel(profile)) {
    // The level starts as the map starts the place it enters.
    profile->progress.GetGameProgress(CurrentPlayer).entrySubLocation = profile->progress.currentSubLocation;
    ControllerState = STATE_IDLE;
    CurrentSubLocation = -1;
    CurrentGameNumber = -1;
    levelWithoutMap_ = true;
  } else {
    ReturnToGlobalMap();
  }

  // 9.-10.
  WireDialogsAndHud();
  DrawCarriedItems(true);
  hintGraySprite_ = MainSprite("spt_hint_gray");
  hintGreenSprite_ = MainSprite("spt_hint_green");
  hintTextSprite_ = MainSprite("spt_hint_text");
  SelectPlayerButton(CurrentPlayer == 1);
  CreateEffects();

  // 11. The counters of the objects collected across the location; the
  // head-up display in the active player's look.
  LoadGlobalObjectFind(kGlobalObjectFindFile);
  SetupToolbarForPlayer();
  LoadCircles(kCirclesFile);

  // The crucible, once earned, is kept across restarts.
  if (profile && profile->progress.crucibleObtained && TiegelTool::Create()) {
    TiegelTool* tool = GetTiegelTool();
    tool->SetButtonShown(true);
    tool->SetActive(true);
  }

  // 13. Timed levels.
  if (params.finish_hidden_with_time_for_gold != 0.0f || params.finish_hidden_with_time_for_silver != 0.0f ||
      params.finish_hidden_with_time_for_bronze != 0.0f) {
    Register(EVENT_KIND_GAME, GAME_LEVEL_STARTED, kNoSenderObject, &CGameController::ResetLevelTimer);
    Register(EVENT_KIND_GAME, GAME_LEVEL_FINISHED, kNoSenderObject, &CGameController::AddFreePlayMedal);
  }

  // 14. The mini window's frame; a zero size is the game space's.
  const int width = params.default_window_width > 0 ? params.default_window_width : kDefaultWindowWidth;
  const int height = params.default_window_height > 0 ? params.default_window_height : kDefaultWindowHeight;
  miniFrameMade_ = gRenderTargetList.GetOrCreateTarget(kMiniFrameTarget, width, height) != nullptr;

  // Whatever the descriptions left of the bar, the load ends it full.
  SetLoadingShare(kLocationShare, 100.0f - GetLoadingFill());
  loaded_ = true;
  return true;
}

bool CGameController::ChooseLocation(CProfile* profile, std::string* name, bool* saveLoaded) {
  *saveLoaded = false;
  if (profile) CurrentPlayer = profile->progress.currentPlayer;
  if (!PendingLocationName.empty()) {
    const TLevelEntry* level = gLevelList.FindLevel(PendingLocationName);
    if (!level) return false;
    *name = level->name;
    return true;
  }
  if (profile && PlaySavedGame().LoadSave(*profile)) {
    *saveLoaded = true;
    if (!profile->progress.currentLocationName.empty()) {
      *name = profile->progress.currentLocationName;
      return true;
    }
  }
  const TLevelEntry* first = gLevelList.GetFirstLevel();
  if (!first) return false;
  *name = first->name;
  return true;
}

void CGameController::StartNewLocation(CProfile* profile) {
  if (!profile) return;
  CGameProgress& progress = profile->progress;
  for (int player = 0; player < 2; ++player) {
    const TPlayerBlockDesc* block = FindPlayerBlock(CurrentLocation, player);
    if (!block) continue;
    progress.GetGameProgress(player).timeLeft = block->game_time;
    progress.currentLocationName = CurrentLocation.TechName;
  }
  progress.locations.clear();
  PlaySavedGame().WriteSave(*profile);
}

void CGameController::RestorePlayerTimes(const CProfile& profile) {
  for (int player = 0; player < 2; ++player) {
    TPlayerBlockDesc* block = FindPlayerBlock(CurrentLocation, player);
    const auto kept = profile.progress.games.find(player);
    if (block && kept != profile.progress.games.end()) block->game_time = kept->second.timeLeft;
  }
}

void CGameController::DrawCarriedItems(bool on) {
  CBaseGui* strips[] = {GetGuiManager().FindControl(kPlayPage, "inventory"),
                        toolbarPanel_ ? toolbarPanel_->FindChild("inventory") : nullptr};
  for (CBaseGui* strip : strips)
    if (auto* items = dynamic_cast<CMultiElement*>(strip)) items->SetCarriedItemDrawnByOwner(on);
}

void CGameController::WireDialogsAndHud() {
  CGuiManager& gui = GetGuiManager();
  const auto control = [&](const char* name) { return gui.FindControl(kPlayPage, name); };
  // A control of the table: on the page, else in the head-up display.
  const auto playControl = [&](const char* name) {
    CBaseGui* found = control(name);
    return found ? found : hudPanel_->FindChild(name);
  };
  const auto hud = [&](const char* name) { return hudPanel_->FindChild(name); };
  const auto click = [&](CBaseGui* source, TEventCallback callback) {
    Register(EVENT_KIND_CONTROL, GUI_CLICK, source, callback);
  };

  for (const char* name : {"exit_dialog", "menu_dialog", "return_to_menu_confirm_dialog", "setting_dialog"})
    if (CBaseGui* dialog = control(name)) dialog->SetTopmost(true);
  if (GetGameParams().pause_game_on_menu)
    for (const char* name : kClockHolders) {
      Register(EVENT_KIND_CONTROL, GUI_DIALOG_SHOWN, control(name), &PauseGameClock);
      Register(EVENT_KIND_CONTROL, GUI_DIALOG_CLOSED, control(name), &ResumeGameClock);
    }

  RegisterChild(control("setting_dialog"), "button_play_mode", GUI_CLICK, &CGameController::ShowDifficultyDialog);
  Register(EVENT_KIND_CONTROL, GUI_DIALOG_CLOSED_OK, control("CustomDifficlutyDialog"),
           &CGameController::OnCustomDifficultyClosed);
  Register(EVENT_KIND_CONTROL, GUI_DIALOG_CLOSED_CANCEL, control("CustomDifficlutyDialog"),
           &CGameController::OnCustomDifficultyCancelled);
  click(hud("ButtonPause"), &RequestPause);
  click(hud("ButtonMap"), &CGameController::ShowLaboratoryDialog);
  click(hud("ButtonMenu"), &CGameController::OnMenuButton);
  click(hud("ButtonSkip"), &CGameController::OnSkipLevelButton);
  click(hintButton_, &CGameController::OnHintButton);
  click(hud("ButtonSwitchToHelperGame"), &CGameController::OpenHelperGame);
  click(hud("ButtonSwitchToHelperMatch3"), &CGameController::OpenHelperGame);
  click(hud("ButtonSwitchToHiddenGame"), &CGameController::OnSwitchToHiddenGame);
  CBaseGui* player1 = hud("ButtonPlayer1");
  CBaseGui* player2 = hud("ButtonPlayer2");
  if (player1 && player2 && player1->IsEnabled() && player2->IsEnabled()) {
    click(player1, &CGameController::OnPlayer1Button);
    click(player2, &CGameController::OnPlayer2Button);
  }
  click(hud("NotepadBtn"), &CGameController::OpenNotepad);
  click(hud("NotepadBtnReading"), &CGameController::OpenNotepad);
  click(hud("StrategyGuide"), &ShowStrategyGuide);
  click(hud("TiegelButton"), &OnCrucibleButton);
  click(hud("MapLevelsBtn"), &CGameController::ShowMapLevelsDialog);
  click(hud("ButtonGlobalMap"), &CGameController::OnGlobalMapButton);

  CBaseGui* reward = control("Get_Object_After_Level");
  Register(EVENT_KIND_CONTROL, GUI_DIALOG_CLOSED_OK, reward, &GiveLevelRewardItems);
  RegisterChild(reward, "MainImage",
                GetGameParams().object_pickup_dialog_mask_test ? GUI_BACK_RELEASED_OPAQUE : GUI_BACK_RELEASED,
                &CloseGetObjectDialog);
  click(playControl("CloseMiniWindowBtn"), &CGameController::RequestMiniWindowClose);
  click(playControl("SkipMiniWindowBtn"), &CGameController::OnSkipButton);
  Register(EVENT_KIND_CONTROL, GUI_DIALOG_CLOSED_OK, control("skip_minigame_confirm_dialog"),
           &CGameController::SkipMiniGame);
  click(playControl("global_obj_btn"), &StartGlobalObjectDialog);
  click(playControl("left_rotate_btn"), &RotateFieldLeft);
  click(playControl("right_rotate_btn"), &RotateFieldRight);
  click(playControl("template_btn"), &SolveRunningSubGame);
  click(playControl("ShowMoveLocation"), &ShowMoveLocationArrows);

  CBaseGui* levelEnd = control("exit_splash");
  RegisterChild(levelEnd, "button_bonus", GUI_CLICK, &CGameController::IgnoreBonusButton);
  Register(EVENT_KIND_GAME, GAME_FADE_BLACK, &fader_, &CGameController::OnFadeFinished);
  Register(EVENT_KIND_CONTROL, GUI_DIALOG_CLOSED_OK, levelEnd, &CGameController::OnLevelEndDialogOk);
  Register(EVENT_KIND_CONTROL, GUI_DIALOG_CLOSED_CANCEL, levelEnd, &CGameController::OnLevelEndDialogCancel);
  RegisterChild(levelEnd, "button_replay", GUI_CLICK, &CGameController::OnReplayButton);
  const auto bothCloses = [&](const char* name, TEventCallback callback) {
    Register(EVENT_KIND_CONTROL, GUI_DIALOG_CLOSED_OK, control(name), callback);
    Register(EVENT_KIND_CONTROL, GUI_DIALOG_CLOSED_CANCEL, control(name), callback);
  };
  bothCloses("dialog_dialogs", &CGameController::OnStepDialogClosed);
  bothCloses("comics_dialog", &CGameController::OnEndingComicClosed);
  Register(EVENT_KIND_CONTROL, GUI_DIALOG_CLOSED_OK, control("global_map_dialog"),
           &CGameController::OnGlobalMapClosed);
  Register(EVENT_KIND_CONTROL, GUI_DIALOG_CLOSED_CANCEL, control("global_map_dialog"),
           &CGameController::OnMenuButton);
  CBaseGui* rooms = control("global_map_dialog_locations");
  Register(EVENT_KIND_CONTROL, GUI_DIALOG_CLOSED_CANCEL, rooms, &CGameController::OnMapLocationChosen);
  bothCloses("help_dialog", &CGameController::OnGlobalStepClosed);
  Register(EVENT_KIND_CONTROL, GUI_DIALOG_CLOSED_CANCEL, control("restart_splash"), &ApplyPlayMode);
  RegisterChild(rooms, "button_menu", GUI_CLICK, &CGameController::OnMainMenuButton);

  CBaseGui* menu = control("menu_dialog");
  RegisterChild(menu, "button_menu", GUI_CLICK, &CGameController::OnMainMenuButton);
  Register(EVENT_KIND_CONTROL, GUI_DIALOG_CLOSED_OK, control("return_to_menu_confirm_dialog"),
           &CGameController::LeaveLevelToMenu);
  static const std::pair<const char*, TEventCallback> kMenuButtons[] = {
      {"button_settings", &CGameController::OnMenuSettings},
      {"button_resume", &CGameController::OnMenuResume},
      {"button_level", &CGameController::ShowDifficultyDialog},
      {"button_exit", &CGameController::OnMenuExit},
      {"button_scenes", &CGameController::ToggleDeveloperSceneFlag},
      {"button_active", &CGameController::ToggleDeveloperActiveFlag},
      {"button_next_location", &CGameController::OnMenuNextLocation},
  };
  for (const auto& [name, callback] : kMenuButtons) RegisterChild(menu, name, GUI_CLICK, callback);
  Register(EVENT_KIND_CONTROL, GUI_DIALOG_CLOSED, menu, &CGameController::OnMenuClosed);
  Register(EVENT_KIND_CONTROL, GUI_DIALOG_SHOWN, menu, &CGameController::OnMenuShown);
  Register(EVENT_KIND_CONTROL, GUI_DIALOG_SHOWN, control("global_map_dialog"),
           &CGameController::OnGlobalMapShown);

  CBaseGui* offer = control("offer_dialog");
  if (offer) offer->SetTopmost(true);
  for (const char* name : {"button_easy", "button_norm", "button_hard", "button_custom_difficulty"})
    RegisterChild(offer, name, GUI_CLICK, &CGameController::OnDifficultyBox);
  RegisterChild(offer, "button_ok", GUI_CLICK, &CGameController::OnDifficultyOk);
}

void CGameController::CreateEffects() {
  const TGameParams& params = GetGameParams();
  notebookParticle_ = CreateParticle(params.add_to_notebook_particle);
  menuParticle_ = CreateParticle(params.particle_menu);
  hintActiveParticle_ = CreateParticle(params.particle_get_hint_active);
  hintInactiveParticle_ = CreateParticle(params.particle_get_hint_no_active);
  skipLoadedParticle_ = CreateParticle(params.fx_skipminigame_loading_end);
  if (menuParticle_ != -1) gParticleEffectManager.Start(menuParticle_);
  if (hintActiveParticle_ != -1) gParticleEffectManager.Start(hintActiveParticle_);
  cursorEffects_ = std::make_unique<CCursorEffects>();
  cursorEffects_->SetTemplate();
  notebookAnim_ = CreateAnimation(params.add_to_notebook_anim);
  notebookAnim2_ = CreateAnimation(params.add_to_notebook_anim2);
  notebookOpenAnim_ = CreateAnimation(params.anim_notebook_open);
  notebookCloseAnim_ = CreateAnimation(params.anim_notebook_close);
  notebookAnimKind_ = NotebookAnimKind(params);
}

int CGameController::NotebookAnimKind(const TGameParams& params) {
  if (!params.add_to_notebook_anim.empty()) return 1;
  if (!params.add_to_notebook_anim2.empty()) return 2;
  if (!params.anim_notebook_close.empty()) return 4;
  if (!params.anim_notebook_open.empty()) return 3;
  return 0;
}

// ---- Release ----

bool CGameController::BeginRelease() {
  // Begun already (the continue question's picture at the game's end).
  if (ReleasingScene) return false;
  // 1. The toolbar unlocked; no hint-ready particle.
  if (ToolbarDisabled) LockToolbar(false);
  ToolbarDisabled = false;
  // 2.
  CloseAllDialogs();
  // 3.-4.
  ReleasingScene = true;
  CProfile* profile = CurrentProfile();
  if (profile) profile->progress.currentPlayer = CurrentPlayer;
  // 5. A level whose goal is reached moves on before anything is stored, so
  // the progress kept is the one after it.
  if (CurrentGame && CurrentGame->IsGoalReached()) {
    const int timeLeft = CurrentGame->GetTimeLeft();
    // Points a cascade made during the level-end wait reach the total
    // before the next level starts its counter from none.
    CountLevelPoints();
    AdvanceAfterLevel();
    if (CurrentGame) CurrentGame->SetTimeLeft(timeLeft);
    return true;
  }
  MiniGamesScore = 0;
  return false;
}

void CGameController::Release() {
  BeginRelease();
  CProfile* profile = CurrentProfile();
  // 6.-7. The items still on their way land, the window games' states and
  // the counts are stored, then the progress, before any game goes: the save
  // written here is the one kept, so an item taken just before leaving is in
  // it and a game left half-played in the window keeps its moves.
  DrainPendingObjects(CurrentGame);
  if (IsAnySubGameRunning()) StoreOpenGameStates(-1);
  SaveObjectCounters();
  if (profile) {
    // Where play stopped, for the next start: on the map, or in a level.
    profile->progress.mapVisited = currentStep_ == kStepGlobalMap || !CurrentGame ? 1 : 0;
    if (currentStep_ == kStepGlobalMap)
      PlaySavedGame().SerializeSave(*profile);
    else
      StoreCurrentGameProgress(false);
  }
  // 8. The games and the location (their flights landed above).
  gScreenBackground.SetBackSprite(nullptr);
  gScreenBackground.ClearExtraSprites();
  ReleaseAllGames();
  ReleaseSceneResourceList();
  gWorldObjectRegistry.DeleteAllObjects();
  ClearSpriteCache();
  gWorldObjectRegistry.Clear();
  gWindManager.ReleaseSceneWind();
  // 9.
  ReleaseEffects();
  TiegelTool::Destroy();
  // 10.
  ReleasingScene = false;
  gMovieManager.ReleaseAll();
  for (TGlobalObjectFindEntry& entry : globalObjects_) entry.Release();
  if (toolbarPanel_ && GetGuiManager().FindControl(kPlayPage, "toolbar_panel") == toolbarPanel_)
    toolbarPanel_->SetController(nullptr);
  DrawCarriedItems(false);
  toolbarPanel_ = nullptr;
  gEventDispatcher.RemoveOwner(this);
  PlayAnswers().Detach(this);
  lastMusicTrack_.clear();
  hintButton_ = nullptr;
  HintButton = nullptr;
  ReleaseHintReadyParticle();
  ReleaseCircles();
  StopBackgroundSounds();
  ScreenShaking = false;
  ScreenShake = TScreenShake{};
  stepQueue_.clear();
  currentStep_ = -1;
  levelWithoutMap_ = false;
  loaded_ = false;
  // However the play scene is left (a level solved or skipped, the pause
  // menu, a replay's end, the story's end), no level runs any more: a
  // replay's state (playing from the map) and its mode do not follow into
  // the menu or the next play, nor the fade's pending action (the story's
  // end leaves the one that holds the screen black while the menu comes).
  ControllerState = STATE_IDLE;
  ExtrasReplayMode = 0;
  FadeAction = 0;
}

bool CGameController::PrepareClosePicture() {
  if (!CurrentProfile() || NoSaveFlag || ReleasingScene || !CurrentGame) return false;
  // The release begins as the game ends: a finished level moves on, so the
  // picture is of the level Continue goes to, as it is entered.
  const bool movedOn = BeginRelease();
  snapshotWanted_ = false;
  // On the map its own picture stands.
  if (currentStep_ == kStepGlobalMap || !CurrentGame) return false;
  // The level moved on to shows what its first frame shows: its own head-up
  // display and score, nothing left of the level before.
  if (movedOn) Update(0.0f);
  ProfileScreenshotUnderDialogs = true;
  return true;
}

bool CGameController::ResumesInLevel(const CProfile* profile) {
  if (!profile || NoSaveFlag || ExtrasReplayMode != 0) return false;
  const CGameProgress& progress = profile->progress;
  if (progress.mapVisited) return false;
  // A location played to its end goes to its end, which the map shows.
  if (IsLocationPlayedToEnd(CurrentLocation, progress)) return false;
  // The level started last, with its progress kept, while it is not played
  // to its end: a room's list done does not end the board that follows it
  // in the same sub-location.
  const auto entry = progress.locations.find(progress.currentSubLocation);
  if (entry == progress.locations.end()) return false;
  const auto current = entry->second.currentGame.find(CurrentPlayer);
  if (current == entry->second.currentGame.end() || current->second < 0) return !entry->second.subFlagB;
  return !IsGamePlayedToEnd(progress, progress.currentSubLocation, current->second);
}

void CGameController::CloseAllDialogs() {
  // Topmost first; a dialog that stays listed is taken off by hand.
  while (!ModalDialogList.empty()) {
    CXDialog* top = ModalDialogList.back();
    const size_t before = ModalDialogList.size();
    CloseDialog(top);
    if (ModalDialogList.size() == before && !ModalDialogList.empty() && ModalDialogList.back() == top)
      ModalDialogList.pop_back();
  }
}

void CGameController::ReleaseEffects() {
  gAnimationManager.ReleaseInstance(hintAnim_);
  DestroyParticle(hintParticle_);
  DestroyParticle(notebookParticle_);
  gAnimationManager.ReleaseInstance(notebookAnim_);
  gAnimationManager.ReleaseInstance(notebookAnim2_);
  gAnimationManager.ReleaseInstance(notebookOpenAnim_);
  gAnimationManager.ReleaseInstance(notebookCloseAnim_);
  DestroyParticle(menuParticle_);
  DestroyParticle(hintActiveParticle_);
  DestroyParticle(hintInactiveParticle_);
  DestroyParticle(skipLoadedParticle_);
  if (cursorEffects_) cursorEffects_->Clear();
  cursorEffects_.reset();
}

// Every reference the shared sprite cache holds for a picture the location's
// descriptions name is dropped, so no picture (nor the engine it holds)
// outlives the location: the objects' drawing takes more references than
// giving a description's pictures back returns (its effect pictures).
void CGameController::ClearSpriteCache() {
  for (THidingObjectDesc* desc : gWorldObjectRegistry.AllDescriptions()) {
    std::vector<const std::string*> names = {&desc->sprite};
    for (const TStateHidingObjDesc& state : desc->states)
      for (const std::string* name : {&state.sprite, &state.over_sprite, &state.mask_sprite, &state.sprite_effect,
                                      &state.sprite_second_state, &state.mask_sprite_second_state, &state.sprite_drag})
        names.push_back(name);
    for (const std::string* name : names) {
      const int held = name->empty() ? 0 : CachedSpriteCount(*name);
      if (held <= 0) continue;
      // One more reference gives the picture itself; then every reference
      // goes, the last one freeing it.
      CEngSprite* sprite = nullptr;
      if (!AcquireCachedSprite(*name, &sprite, false)) continue;
      for (int i = 0; i <= held && sprite; ++i) {
        CEngSprite* slot = sprite;
        ReleaseCachedSprite(*name, &slot);
      }
    }
    for (TStateHidingObjDesc& state : desc->states) state.FreeMaskBuffer();
  }
}

void CGameController::ReleaseAllGames() {
  if (MiniWindowGame == CurrentGame) MiniWindowGame = nullptr;
  // A game's world objects go before the game, whose pictures they draw.
  DeleteCurrentGame();
  DeleteWindowGames();
  CurrentGameDesc = nullptr;
  StepGameRecord = nullptr;
  hudPanel_ = nullptr;
}

void CGameController::StoreCurrentGameProgress(bool storeInside) {
  CProfile* profile = CurrentProfile();
  if (!profile || !CurrentGame || !CurrentGameDesc) return;
  // The description keeps the hint's charge and the player's block the
  // game's time left.
  CurrentGameDesc->descTimer = HintRechargeTime;
  if (TPlayerBlockDesc* block = FindPlayerBlock(CurrentLocation, CurrentPlayer))
    block->game_time = CurrentGame->GetTimeLeft();
  // While a window is open the level's own tutorial step is what is kept:
  // a window game with a tutorial of its own runs it on the level's game.
  CurrentGame->savedNumberB = windowTutorialRunning_ ? levelTutorialStep_ : CurrentGame->savedNumber;
  PlaySavedGame().StoreGameProgress(*profile, CurrentLocation, FindSubLocation(CurrentLocation, CurrentSubLocation),
                                    CurrentGameDesc, storeInside);
}

// ---- Frame ----

// ---- Handlers ----

void CGameController::ShowLaboratoryDialog(void*, void*) {
  if (CXDialog* dialog = PlayDialog("laboratory_dialog")) dialog->Show();
}
void CGameController::OpenNotepad(void*, void* owner) {
  auto* self = static_cast<CGameController*>(owner);
  CXDialog* notepad = PlayDialog("notepad_dialog");
  if (!self || !notepad) return;
  self->StartNotepadReading();
  CloseIfOpen("hint_obj_dialog", 1);
  notepad->Show();
}
void CGameController::ShowMapLevelsDialog(void*, void*) {
  CXDialog* dialog = PlayDialog("map_levels_dialog");
  if (!dialog) return;
  CloseIfOpen("hint_obj_dialog", 1);
  PlayDialogs().ClearAchievementPopups();
  dialog->Show();
}
// The level-end dialog's bonus button is wired so that its click is taken,
// and does nothing.
void CGameController::IgnoreBonusButton(void*, void*) {}
void CGameController::OnMenuSettings(void*, void*) {
  CloseIfOpen("menu_dialog", 1);
  if (CXDialog* settings = PlayDialog("setting_dialog")) settings->Show();
}
void CGameController::OnMenuExit(void*, void*) {
  CloseIfOpen("menu_dialog", 1);
  if (CXDialog* exit = PlayDialog("exit_dialog"); exit && !exit->IsEnabled()) exit->Show();
}
void CGameController::ToggleDeveloperSceneFlag(void*, void*) {
  CloseIfOpen("menu_dialog", 1);
  DevToggleF8 = !DevToggleF8;
}
void CGameController::ToggleDeveloperActiveFlag(void*, void*) {
  CloseIfOpen("menu_dialog", 1);
  DevToggleTab = !DevToggleTab;
}
void CGameController::OnMenuNextLocation(void*, void* owner) {
  CloseIfOpen("menu_dialog", 1);
  if (auto* self = static_cast<CGameController*>(owner)) self->RequestNextLocation();
}
void CGameController::AddFreePlayMedal(void*, void* owner) {
  auto* self = static_cast<CGameController*>(owner);
  CProfile* profile = CurrentProfile();
  if (!self || !profile || !CurrentGame || !CurrentGame->desc || !CurrentGame->desc->free_play_game) return;
  const TGameParams& params = GetGameParams();
  const float t = self->levelTimer_;
  if (t > params.finish_hidden_with_time_for_bronze) return;
  int medal = 2;
  if (t <= params.finish_hidden_with_time_for_silver) medal = 1;
  if (t <= params.finish_hidden_with_time_for_gold) medal = 0;
  // The best medal won for a game is kept; a worse one adds nothing.
  std::map<int, int>& medals = profile->progress.freePlayMedals;
  const int game = CurrentGame->desc->n;
  if (auto kept = medals.find(game); kept != medals.end() && kept->second <= medal) return;
  medals[game] = medal;
}

void RequestPause(void*, void* owner) {
  if (auto* self = static_cast<CGameController*>(owner)) self->SetPauseRequested(true);
}
void ShowStrategyGuide(void*, void*) {
  CloseIfOpen("hint_obj_dialog", 1);
  if (CXDialog* guide = PlayDialog("strategy_guide")) guide->Show();
}
void OnCrucibleButton(void*, void*) {
  if (TiegelTool* tool = GetTiegelTool()) tool->BeginDrag();
}
void CloseGetObjectDialog(void*, void*) { CloseIfOpen("Get_Object_After_Level", 1); }
void StartGlobalObjectDialog(void*, void*) {
  if (CXDialog* dialog = PlayDialog("glob_obj_dlg")) PlayDialogs().StartConversation(dialog, true);
}
void ShowGlobalHelpDialog() {
  CXDialog* help = PlayDialog("help_global");
  if (!help) return;
  help->SetTopmost(true);
  help->Show();
}
// The field rotations and the play mode go to the board being played: the
// window's game while one is open, else the level's.
namespace {
CBaseGame* PlayedBoard() { return MiniWindowGame ? MiniWindowGame : CurrentGame; }
}  // namespace
void RotateFieldLeft(void*, void*) {
  if (CBaseGame* game = PlayedBoard()) game->RotateField(1);
}
void RotateFieldRight(void*, void*) {
  if (CBaseGame* game = PlayedBoard()) game->RotateField(0);
}
void ShowMoveLocationArrows(void*, void*) {
  if (CurrentGame) CurrentGame->ShowMoveLocationArrows();
}
void ApplyPlayMode(void*, void*) {
  if (CBaseGame* game = PlayedBoard()) game->ApplyPlayMode();
}

void PauseGameClock(void*, void*) {
  if (ENG* eng = GetEngine()) eng->Timer_Pause(0);
}
void ResumeGameClock(void*, void*) {
  // A dialog closed over another that holds the clock (the difficulty over
  // the pause menu) leaves it held.
  for (const char* name : kClockHolders)
    if (CXDialog* dialog = PlayDialog(name); dialog && dialog->IsEnabled()) return;
  if (ENG* eng = GetEngine()) eng->Timer_Resume(0);
}

// ---- The accessor ----

namespace {
CGameController* (*gControllerAccessor)() = nullptr;
}  // namespace

CGameController* GetGameController(TCallSite where) {
  CGameController* (*accessor)() = SeamPointer(gControllerAccessor, "GameControllerAccessor", where);
  return accessor ? accessor() : nullptr;
}
void SetGameControllerAccessor(CGameController* (*accessor)()) {
  if (AcceptProvider("GameControllerAccessor", gControllerAccessor, accessor)) gControllerAccessor = accessor;
}

namespace {

// Whether each of this file's seams has a provider installed.
[[maybe_unused]] const bool kSeamsListed =
    RegisterSeam("GameControllerAccessor", [] { return gControllerAccessor != nullptr; });

}  // namespace
