// The main-menu scene.
#include "scenes/authorize_scene.h"

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "engine/helpers/scene_draw_list.h"
#include "engine/helpers/screen_transform.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "gui/base_gui.h"
#include "gui/check_box.h"
#include "gui/gui_manager.h"
#include "gui/xdialog.h"
#include "media/lights.h"
#include "media/wind.h"
#include "platform/os/text.h"
#include "play/level_list.h"
#include "scenes/app_shell.h"
#include "scenes/detail/control_text.h"
#include "scenes/engine_callbacks.h"
#include "scenes/scene_manager.h"
#include "scenes/shell_drawing.h"
#include "scenes/shell_seams.h"
#include "schema/conversation_records.h"
#include "schema/game_params.h"
#include "services/dev_flags.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "services/service_seams.h"
#include "services/sound_manager.h"

namespace {

constexpr const char* kConfirmDialog = "play_game_confirm_dialog";
constexpr const char* kRestartDialog = "restart_game_confirm_dialog";
constexpr const char* kOfferDialog = "offer_dialog";
constexpr const char* kCustomDialog = "CustomDifficlutyDialog";
constexpr const char* kNewProfileDialog = "new_profile_dialog";
constexpr const char* kNoSaveFolderDialog = "no_save_folder_dialog";
constexpr const char* kSkipButton = "ButtonSkip";
constexpr const char* kSkipToContinueButton = "ButtonSkipToContinue";
constexpr int kExtrasTabRequestFirst = 5;  // request 5 opens tab 4, 6 tab 5
constexpr int kExtrasTabOffset = 1;
constexpr int kWithAdvertiser = 1;

// The difficulty boxes of the offer dialog, by difficulty.
constexpr const char* kDifficultyBoxes[] = {"button_easy", "button_norm", "button_hard",
                                            "button_custom_difficulty"};

// Event callbacks are plain functions and get the scene back through the owner pointer. The cast
// holds because the subscriptions here pass `this` as a CAuthorizeScene; a pointer to one of its
// bases would come back wrong.
CAuthorizeScene* Scene(void* owner) { return static_cast<CAuthorizeScene*>(owner); }

// True for a check box that stays pressed after a click. A null control or another kind of control
// gives false, so callers may pass the result of a lookup unchecked.
bool Latches(const CBaseGui* control) {
  return dynamic_cast<const CCheckBox*>(control) && control->GetProperty("subsubtype") == "pressed";
}

IProfileService& Profiles() { return GetProfileService(); }

// The current profile's music volume, or the default from the game parameters when no profile
// options can be read.
int MenuMusicVolume() {
  TProfileOptions options;
  if (Profiles().GetCurrentProfileOptions(&options)) return options.musicVolume;
  return GetGameParams().default_settings.music_volume;
}

}  // namespace

// The dispatcher holds this scene as a raw owner pointer, so its subscriptions must go before the
// object does. Release() sets movie_ to null, so a movie is given back here only if Release() did
// not already do it.
CAuthorizeScene::~CAuthorizeScene() {
  gEventDispatcher.RemoveOwner(this);
  if (movie_) ShellMovies().Release(movie_);
}

// ---- Lookups ----

CBaseGui* CAuthorizeScene::Find(const char* name) const {
  return GetGuiManager().FindControl(kMenuPage, name);
}

// Null both when the page has no such control and when the control is not a dialog. Callers use
// this to find out which optional dialogs a page offers.
CXDialog* CAuthorizeScene::FindDialog(const char* name) const { return dynamic_cast<CXDialog*>(Find(name)); }

void CAuthorizeScene::ShowDialog(const char* name) {
  if (CXDialog* dialog = FindDialog(name)) dialog->Show();
}

void CAuthorizeScene::EnableControl(const char* name, bool enabled) {
  if (CBaseGui* control = Find(name)) control->SetEnabled(enabled);
}

void CAuthorizeScene::EnableMenuButtons(bool enabled) {
  for (const char* name : kMenuButtons) EnableControl(name, enabled);
}

// A missing control is skipped, so one set of handlers serves pages with different buttons. The
// owner is the scene, which lets RemoveOwner(this) drop all of these subscriptions at once.
void CAuthorizeScene::SubscribeClick(CBaseGui* control, void (*callback)(void*, void*)) {
  if (control) gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, control, this, callback, true);
}

// The close code serves as the event number, so a dialog's OK and its cancel are two separate
// subscriptions.
void CAuthorizeScene::SubscribeClose(const char* dialog, int code, void (*callback)(void*, void*)) {
  if (CBaseGui* control = Find(dialog))
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, code, control, this, callback, true);
}

// True when the story is finished and its ending has been seen. Progress that cannot be read
// counts as not completed, which leaves Play and "continue" enabled.
bool CAuthorizeScene::ProgressCompleted() {
  TProfileProgressSummary progress;
  return Profiles().GetCurrentProgress(&progress) && progress.completed && !progress.endToSee;
}

void CAuthorizeScene::EnablePlay() {
  // A story played to its end is played again through the restart question;
  // without one, Play has nothing left to start but the end not yet seen.
  EnableControl("Play", FindDialog(kConfirmDialog) || !ProgressCompleted());
}

// Free play opens once the story is completed, even with the ending still to see, or while the
// progress is in a sub-game.
bool CAuthorizeScene::FreePlayAllowed() {
  TProfileProgressSummary progress;
  return Profiles().GetCurrentProgress(&progress) && (progress.completed || progress.subGame);
}

// ---- Load ----

bool CAuthorizeScene::Load(const char* path) {
  // A failed base load returns before any music, page or shared flag is touched.
  if (!CBaseScene::Load(path)) return false;
  const TGameParams& params = GetGameParams();
  CSoundManager& sounds = GetSoundManager();
  CGuiManager& gui = GetGuiManager();
  IProfileService& profiles = Profiles();

  sounds.StopCurrentMusic();
  ClearMusicTracks();

  Cancel();
  EnableMenuButtons(true);

  for (const TThunderStormAuthorize& light : params.ThunderStorm)
    if (CLightInstance* instance = gLightsManager.CreateLight(light.name.c_str(), light.pos.x, light.pos.y))
      lights_.push_back(instance);

  if (gResources) {
    gScreenBackground.SetBackSprite(gResources->GetSprite("spt_default_back"));
    const TextureHandle texture = gResources->GetTexture("tex_back_default");
    gScreenBackground.SetTexture(&texture);
  }

  sounds.SetMenuMusicFlag(true);
  profiles.ResumeMusicOnNextApply();
  // The page has to be current before the lookups and bindings below, since switching to a page
  // loads its controls anew.
  gui.SwitchPage(kMenuPage);

  leaves_ = gWindManager.CreateInstance("leafs1");
  ice_ = gWindManager.CreateInstance("ice1");

  RefreshProfileTexts();
  // The result is not needed: when the file cannot be read, historyPages_ keeps what it held.
  LoadHistory();

  BindMenuPage();
  ApplyMenuPageStates();
  PlayStartRequest = 0;

  sounds.PlaySound("GameStart", false);
  // Full waiting time before the skip buttons appear. RenderUpperLayer counts it down, and only
  // while a movie runs.
  skipDelay_ = params.delay_skip;

  Start(true, true, false, nullptr);
  if (params.music_movie_first_name.empty()) PlayMenuMusic();

  if (!FirstRunMoviePlayed) {
    // Set before the movie starts, so a later load of this scene goes straight to the menu branch.
    FirstRunMoviePlayed = true;
    state_ = kMovieState;
    // A null movie is allowed here: the first Update in kMovieState sees it and moves on to the
    // menu. The menu buttons get no handlers until then.
    movie_ = ShellMovies().GetInstance(params.movie_name_first);
    gui.SwitchPage(kIntroPage);
  } else {
    RegisterMenuHandlers();
    OfferNewProfile();
    SayNothingIsSaved();
  }

  if (ExtrasReturnRequest == kExtrasTabRequestFirst || ExtrasReturnRequest == kExtrasTabRequestFirst + 1) {
    if (CXDialog* extras = FindDialog("extra_dialog")) {
      extras->Show();
      MenuDialogs().SelectExtraTab(extras, ExtrasReturnRequest - kExtrasTabOffset);
    }
    // Cleared even when the page has no extras dialog, so the request is not carried over to a
    // later load. Values other than 5 and 6 are left as they are.
    ExtrasReturnRequest = 0;
  }
  return true;
}

// Attaches the scene to a freshly loaded menu page: dialogs, fade event and skip buttons. The menu
// buttons are left out on purpose of the caller: RemoveOwner drops their handlers too, so a caller
// that wants a working menu must call RegisterMenuHandlers afterwards, while FinishNewGameMovie
// does not.
void CAuthorizeScene::BindMenuPage() {
  // A page switched to is loaded afresh: whatever was bound to the page
  // before is gone with its controls.
  gEventDispatcher.RemoveOwner(this);
  RegisterDialogHandlers();
  RegisterOfferHandlers();
  // The source is the CBlackBlender part of the scene, whose address may differ from the scene's
  // own, while the owner is the scene itself, as Scene() expects. This event is what carries
  // BeginAction on to RunPendingAction.
  gEventDispatcher.Subscribe(
      EVENT_KIND_GAME, GAME_FADE_BLACK, static_cast<CBlackBlender*>(this), this,
      [](void*, void* owner) { Scene(owner)->RunPendingAction(); }, true);
  skipButton_ = Find(kSkipButton);
  skipToContinueButton_ = Find(kSkipToContinueButton);
  SubscribeClick(skipButton_, [](void*, void* owner) { Scene(owner)->OnSkip(); });
  // Moves the movie on to its next group instead of ending it, and ignores the click while the
  // window has no focus.
  SubscribeClick(skipToContinueButton_, [](void*, void* owner) {
    CAuthorizeScene* scene = Scene(owner);
    if (WindowHasFocus && scene->movie_) ShellMovies().StartNextGroup(scene->movie_);
  });
  // Both buttons start hidden and disabled; RenderUpperLayer brings them up when the skip delay
  // has run out.
  SetSkipButtonsShown(false);
  if (FindDialog(kConfirmDialog)) RegisterConfirmHandlers();
}

// Sets the buttons from general to special: first all on, then FreePlay, Play and Bonus by what
// the profile allows. Calling EnableMenuButtons(true) later would undo those choices.
void CAuthorizeScene::ApplyMenuPageStates() {
  IProfileService& profiles = Profiles();
  const bool hasProfile = profiles.HasCurrentProfile();
  EnableMenuButtons(true);
  RefreshProfileTexts();
  if (hasProfile) {
    profiles.LoadCurrentSave();
    // Must follow RefreshProfileTexts, which sets FreePlay from the progress alone. With
    // inventory_type 2 the button is enabled even for a story not yet completed.
    EnableControl("FreePlay", FreePlayAllowed() || GetGameParams().inventory_type == 2);
    EnablePlay();
  }
  EnableControl("Bonus", hasProfile && profiles.GetResourceCount(kEndOfEditionResource) != 0);
}

// Binds what happens when the page's dialogs close. Dialogs the page lacks are skipped by
// SubscribeClose.
void CAuthorizeScene::RegisterDialogHandlers() {
  auto quit = [](void*, void*) { RequestGameEnd(); };
  auto profileChanged = [](void*, void* owner) { Scene(owner)->OnProfileChanged(); };
  auto fadeBack = [](void*, void* owner) { Scene(owner)->Start(true, true, false, nullptr); };
  SubscribeClose("exit_dialog", GUI_DIALOG_CLOSED_OK, quit);
  SubscribeClose("screen_resolution", GUI_DIALOG_CLOSED_OK, quit);
  SubscribeClose("profile_dialog", GUI_DIALOG_CLOSED_OK, profileChanged);
  SubscribeClose("profile_dialog", GUI_DIALOG_CLOSED_CANCEL, profileChanged);
  SubscribeClose(kNewProfileDialog, GUI_DIALOG_CLOSED_OK, profileChanged);
  SubscribeClose("edit_profile_dialog", GUI_DIALOG_CLOSED_OK, profileChanged);
  SubscribeClose(kOfferDialog, GUI_DIALOG_CLOSED_CANCEL,
                 [](void*, void* owner) { Scene(owner)->BeginNewGame(); });
  // Takes the values from the dialog that closed and returns to the offer. Nothing is written to
  // the profile yet; that waits for the offer's own OK, which calls ApplyDifficulty.
  SubscribeClose(kCustomDialog, GUI_DIALOG_CLOSED_OK, [](void* source, void* owner) {
    CAuthorizeScene* scene = Scene(owner);
    MenuDialogs().GetCustomDifficulty(dynamic_cast<CXDialog*>(static_cast<CBaseGui*>(source)),
                                      &scene->custom_);
    scene->chosenDifficulty_ = kCustom;
    scene->ShowDifficultyDialog();
  });
  SubscribeClose(kCustomDialog, GUI_DIALOG_CLOSED_CANCEL,
                 [](void*, void* owner) { Scene(owner)->ReturnFromCustom(); });
  for (const char* name : {"help_global", "achievements_dialog", "comics_dialog"}) {
    SubscribeClose(name, GUI_DIALOG_CLOSED_OK, fadeBack);
    SubscribeClose(name, GUI_DIALOG_CLOSED_CANCEL, fadeBack);
  }
  // With this advertiser type the scene creates the profile itself when the dialog's OK button is
  // clicked.
  if (Shell().advertiserType == kWithAdvertiser)
    if (CBaseGui* dialog = Find(kNewProfileDialog))
      SubscribeClick(dialog->FindChild("button_ok"),
                     [](void*, void* owner) { Scene(owner)->CreateProfileFromDialog(); });
}

// Looks the offer up again on each binding, because the pointer kept from the former page is
// stale. Without an offer dialog it stays null, which the other methods check.
void CAuthorizeScene::RegisterOfferHandlers() {
  offerDialog_ = FindDialog(kOfferDialog);
  if (!offerDialog_) return;
  static constexpr TEventCallback kHandlers[] = {
      [](void* source, void* owner) {
        Scene(owner)->OnDifficultyClicked(static_cast<CBaseGui*>(source), kEasy);
      },
      [](void* source, void* owner) {
        Scene(owner)->OnDifficultyClicked(static_cast<CBaseGui*>(source), kNormal);
      },
      [](void* source, void* owner) {
        Scene(owner)->OnDifficultyClicked(static_cast<CBaseGui*>(source), kHard);
      },
      [](void* source, void* owner) {
        Scene(owner)->OnDifficultyClicked(static_cast<CBaseGui*>(source), kCustom);
      },
  };
  // A plain function pointer cannot carry the difficulty, hence one handler for each. The values
  // index both kHandlers and kDifficultyBoxes, so kEasy to kCustom must run from 0 to 3 in the
  // order of these arrays.
  for (int value = kEasy; value <= kCustom; ++value)
    SubscribeClick(offerDialog_->FindChild(kDifficultyBoxes[value]), kHandlers[value]);
  // Writes the choice and starts the new game, if one was requested. For an offer made by
  // ShowDifficultyOfferOnly, BeginNewGame returns at once and only the difficulty changes.
  SubscribeClick(offerDialog_->FindChild("button_ok"), [](void*, void* owner) {
    CAuthorizeScene* scene = Scene(owner);
    scene->ApplyDifficulty(scene->chosenDifficulty_);
    if (scene->offerDialog_) scene->offerDialog_->Close(0);
  });
}

// Binds the question shown when a started story meets Play: start anew, continue or cancel.
void CAuthorizeScene::RegisterConfirmHandlers() {
  CBaseGui* confirm = Find(kConfirmDialog);
  if (!confirm) return;
  SubscribeClick(confirm->FindChild("button_new_game"), [](void*, void* owner) {
    CAuthorizeScene* scene = Scene(owner);
    // A page with a restart dialog asks once more before the profile is wiped; without it the
    // restart happens at once.
    if (CXDialog* restart = scene->FindDialog(kRestartDialog))
      restart->Show();
    else
      scene->RestartGame();
  });
  SubscribeClick(confirm->FindChild("button_restart_ok"),
                 [](void*, void* owner) { Scene(owner)->RestartGame(); });
  CBaseGui* resume = confirm->FindChild("button_continue_game");
  SubscribeClick(resume, [](void*, void* owner) {
    CAuthorizeScene* scene = Scene(owner);
    if (CXDialog* dialog = scene->FindDialog(kConfirmDialog)) dialog->Close(1);
    scene->StartPlay();
  });
  if (resume) {
    // The save is loaded before the progress is asked for. A completed story whose ending was seen
    // leaves nothing to continue, so the button goes off.
    Profiles().LoadCurrentSave();
    resume->SetEnabled(!ProgressCompleted());
  }
  SubscribeClick(confirm->FindChild("button_cancel"), [](void*, void* owner) {
    if (CXDialog* dialog = Scene(owner)->FindDialog(kConfirmDialog)) dialog->Close(0);
  });
  SubscribeClose(kRestartDialog, GUI_DIALOG_CLOSED_OK,
                 [](void*, void* owner) { Scene(owner)->RestartGame(); });
}

// Must run after BindMenuPage, which removes the scene's earlier subscriptions. Help, Extra,
// Achievments and History go through BeginAction and open later from RunPendingAction; the other
// dialogs open on the click itself.
void CAuthorizeScene::RegisterMenuHandlers() {
  auto show = [this](const char* button, void (*callback)(void*, void*)) {
    SubscribeClick(Find(button), callback);
  };
  show("Play", [](void*, void* owner) {
    CAuthorizeScene* scene = Scene(owner);
    // Clears what an earlier FreePlay click set, so that this play is saved again.
    NoSaveFlag = false;
    TProfileProgressSummary progress;
    // The story's end not yet seen to its last page comes first: Play shows
    // it, the question waits for the next Play.
    if (scene->FindDialog(kConfirmDialog) && Profiles().GetCurrentProgress(&progress) &&
        progress.startedLocations > 0 && !progress.endToSee)
      scene->ShowDialog(kConfirmDialog);
    else
      scene->StartPlay();
  });
  show("Exit", [](void*, void* owner) { Scene(owner)->ShowDialog("exit_dialog"); });
  show("Settings", [](void*, void* owner) { Scene(owner)->ShowDialog("setting_dialog"); });
  show("ch_profile", [](void*, void* owner) { Scene(owner)->ShowDialog("profile_dialog"); });
  show("MGames", [](void*, void* owner) { Scene(owner)->ShowDialog("mini_games_dialog"); });
  show("Rating", [](void*, void* owner) { Scene(owner)->ShowDialog("records"); });
  show("Help", [](void*, void* owner) { Scene(owner)->BeginAction(kActionHelp); });
  show("Extra", [](void*, void* owner) { Scene(owner)->BeginAction(kActionExtras); });
  show("FreePlay", [](void*, void* owner) {
    // The list's own choice counts, not a replay left unfinished.
    ExtrasReplayMode = 0;
    Scene(owner)->PlayWithoutSaving();
  });
  show("Achievments", [](void*, void* owner) { Scene(owner)->BeginAction(kActionAchievements); });
  show("History", [](void*, void* owner) { Scene(owner)->BeginAction(kActionHistory); });
  show("Bonus", [](void*, void*) {});
}

void CAuthorizeScene::OfferNewProfile() {
  if (!Profiles().IsNoProfileFlagRaised()) return;
  CXDialog* dialog = FindDialog(kNewProfileDialog);
  if (!dialog) return;
  dialog->Show();
  MenuDialogs().SetDefaultProfileName(dialog);
  MenuDialogs().EnableProfileNameInput(dialog, true);
}

// Tells the player once that there is no folder to save in, which an empty game path stands for.
// The flag is set before the dialog is looked up, so a page without that dialog counts as told
// too.
void CAuthorizeScene::SayNothingIsSaved() {
  if (NoSaveFolderSaid || !ShellProfiles().GetGamePath().empty()) return;
  NoSaveFolderSaid = true;
  ShowDialog(kNoSaveFolderDialog);
}

// ---- Frames ----

void CAuthorizeScene::AdvanceMovie(float dt) {
  if (movie_ && WindowHasFocus) ShellMovies().Update(movie_, dt);
}

// Runs in two modes. In kMovieState only the fade, the skip buttons and the first movie advance,
// and the method returns before the base scene is updated. In kMenuState the whole menu runs,
// together with the new-game movie if one is playing.
void CAuthorizeScene::Update(float dt) {
  CBlackBlender::Update(dt);
  if (skipButton_) skipButton_->Update(dt);
  if (skipToContinueButton_) skipToContinueButton_->Update(dt);
  const TGameParams& params = GetGameParams();
  IShellMovies& movies = ShellMovies();

  if (state_ == kMovieState) {
    movieRunning_ = movie_ != nullptr;
    AdvanceMovie(dt);
    // Leaves the first movie when there is none, when it ended or when OnSkip asked for it.
    if (!movie_ || movies.IsFinished(movie_) || skipRequested_) {
      if (!params.music_movie_first_name.empty()) PlayMenuMusic();
      if (movie_) movies.Release(movie_);
      // Has to come before the switch to the menu page: that reload makes both button pointers
      // stale until BindMenuPage looks them up again.
      SetSkipButtonsShown(false);
      state_ = kMenuState;
      movie_ = nullptr;
      // The new-game movie uses the same flags and delay, so they go back to their starting values
      // here. A skipRequested_ left true would make RunPendingAction end the new game's movie
      // instead of starting it.
      movieRunning_ = skipRequested_ = movieHandedOver_ = false;
      skipDelay_ = params.delay_skip;
      skipButtonsShown_ = false;
      // The intro page is done with; its resources would outlive the scene.
      CGuiManager& gui = GetGuiManager();
      if (gui.GetCurrentPageIndex() == kIntroPage) gui.ReleaseCurrentPage();
      gui.SwitchPage(kMenuPage);
      // The page came back afresh: bind it again before its buttons.
      BindMenuPage();
      ApplyMenuPageStates();
      RegisterMenuHandlers();
      OfferNewProfile();
      SayNothingIsSaved();
    }
    return;
  }

  CBaseScene::Update(dt);
  ENG* eng = GetEngine();
  // Only marks the new-game movie as finished. RenderUpperLayer notices this when it draws and
  // calls FinishNewGameMovie.
  if (DevKeyF5 && movie_ && !movies.IsFinished(movie_)) {
    movies.SetFinished(movie_);
    GetSoundManager().StopCurrentMusic();
    GetSoundManager().SetMenuMusicFlag(true);
    DevKeyF5 = false;
  }
  // FinishNewGameMovie sets movie_ to null, so the AdvanceMovie call below then does nothing.
  if (movie_ && eng && eng->Input_KeyUp(ENGK_LEFT_MOUSE_BUTTON) && params.skip_logo_by_lbm)
    FinishNewGameMovie();
  AdvanceMovie(dt);
  if (leaves_) leaves_->Update(dt);
  if (ice_) ice_->Update(dt);
  // Repeated in each menu frame, so it overrides the state the profile code gave the button while
  // the toggle is on.
  if (DevToggleF) EnableControl("FreePlay", true);
  // Free play closed says why, while the menu takes clicks.
  if (CBaseGui* why = Find("text_free_play_closed")) {
    const CBaseGui* freePlay = Find("FreePlay");
    const CBaseGui* settings = Find("Settings");
    why->SetVisible(freePlay && !freePlay->IsEnabled() && settings && settings->IsEnabled());
  }
  CScreenTransform& transform = GetScreenTransform();
  // A shift of the screen left behind by other code is cleared in each menu frame.
  transform.offsetX = transform.offsetY = 0.0f;
  if (EndOfStandardEditionFlag) {
    // Cleared before the profile is checked, so the flag is handled once whether or not there is a
    // profile.
    EndOfStandardEditionFlag = false;
    if (Profiles().HasCurrentProfile()) {
      Profiles().AddResourcesFromList(kEndOfEditionResource);
      EnableControl("Bonus", true);
    }
  }
}

// Draws nothing during the first movie. Otherwise the background goes first, then the base scene,
// and the leaves and ice on top.
void CAuthorizeScene::RenderMiddleLayer() {
  if (state_ != kMenuState) return;
  if (CBaseGui* back = Find("back-main")) back->Render();
  CBaseScene::RenderMiddleLayer();
  if (leaves_) leaves_->Render();
  if (ice_) ice_->Render();
}

void CAuthorizeScene::RenderLast() { CBlackBlender::Render(); }

// Draws the first movie alone, or the menu's upper layer with the new-game movie over it. It also
// holds the timing of the skip buttons and ends the new-game movie.
void CAuthorizeScene::RenderUpperLayer() {
  IShellMovies& movies = ShellMovies();
  if (state_ == kMovieState) {
    if (movie_) movies.Render(movie_);
  } else {
    CBaseScene::RenderUpperLayer();
    for (CLightInstance* light : lights_) light->Render();
    // Hides the menu behind the new-game movie. movieHandedOver_ keeps the screen black after the
    // movie is released, so the menu does not flash up before the play scene takes over.
    if (movieRunning_ || movieHandedOver_) RenderBlackOverlay(255);
    if (movie_) {
      movies.Render(movie_);
      // Checked after drawing, since the call releases movie_. It also clears movieRunning_, so
      // the method returns just below without touching the skip buttons.
      if (movies.IsFinished(movie_) || skipRequested_) FinishNewGameMovie();
    }
  }

  if (!movieRunning_) return;
  if (!skipButtonsShown_) {
    // With a delay of 2 and deltas of 0.5 the value goes 1.5, 1.0, 0.5, 0.0 and -0.5, so the
    // buttons appear in the fifth frame: exactly 0 is not yet enough.
    if (ENG* eng = GetEngine()) skipDelay_ -= eng->Timer_GetDelta(0);
    if (skipDelay_ < 0.0f) {
      SetSkipButtonsShown(true);
      // The first movie offers only the plain skip. The other button is hidden again here, and the
      // visibility test below keeps it from being drawn.
      if (state_ == kMovieState && skipToContinueButton_) {
        skipToContinueButton_->SetVisible(false);
        skipToContinueButton_->SetEnabled(false);
      }
      skipButtonsShown_ = true;
    }
  }
  if (skipButtonsShown_) {
    if (skipButton_ && skipButton_->IsVisible()) skipButton_->Render();
    if (skipToContinueButton_ && skipToContinueButton_->IsVisible()) skipToContinueButton_->Render();
  }
}

// Gives back what Load and the movies took. The pointers and lists are emptied as well, so that
// the destructor does not release the movie a second time.
void CAuthorizeScene::Release() {
  CBaseScene::Release();
  gEventDispatcher.RemoveOwner(this);
  if (leaves_) leaves_->Clear();
  if (ice_) ice_->Clear();
  leaves_.reset();
  ice_.reset();
  for (CLightInstance*& light : lights_) gLightsManager.ReleaseLight(light);
  lights_.clear();
  if (movie_) ShellMovies().Release(movie_);
  movie_ = nullptr;
  skipButton_ = skipToContinueButton_ = nullptr;
  offerDialog_ = nullptr;
  // After the page: its comic drew the ending's sprites.
  endingResources_.reset();
  endingScript_.clear();
}

void CAuthorizeScene::SetSkipButtonsShown(bool shown) {
  for (CBaseGui* button : {skipButton_, skipToContinueButton_}) {
    if (!button) continue;
    button->SetVisible(shown);
    button->SetEnabled(shown);
  }
}

// ---- Play ----

void CAuthorizeScene::BeginAction(int action) {
  pendingAction_ = action;
  Start(false, false, false, nullptr);
}

// The common way into play for Play, FreePlay, "continue" and restart. Without a profile nothing
// happens. Without a save, and with saving on, it becomes a new game that may first ask for the
// difficulty; otherwise the fade to the play scene begins.
void CAuthorizeScene::StartPlay() {
  MiniGamesGroupIndex = -1;
  MiniGamesLevel = 0;
  IProfileService& profiles = Profiles();
  if (!profiles.HasCurrentProfile()) return;
  if (!profiles.LoadCurrentSave() && !NoSaveFlag) {
    // BeginNewGame refuses to run without this flag, and the offer dialog uses it to choose
    // between its "Play" and "OK" labels.
    newGameRequested_ = true;
    if (GetGameParams().hard_level_dialog)
      ShowDifficultyDialog();
    else
      BeginNewGame();
    return;
  }
  BeginAction(kActionPlay);
  // Keeps a second click during the fade from replacing the pending play action.
  EnableMenuButtons(false);
}

// With NoSaveFlag set, StartPlay skips the new-game path and RunPendingAction skips the new-game
// movie, even when there is no save.
void CAuthorizeScene::PlayWithoutSaving() {
  NoSaveFlag = true;
  StartPlay();
}

void CAuthorizeScene::BeginNewGame() {
  IProfileService& profiles = Profiles();
  // The offer's cancel handler calls this too. The flag keeps an offer that was opened only to
  // change the difficulty from starting a game.
  if (!newGameRequested_ || !profiles.HasCurrentProfile()) return;
  // Relax mode stays as the profile holds it: on for a new player, as the
  // player left it in the settings otherwise.
  profiles.WriteCurrentProfile();
  EnableMenuButtons(false);
  BeginAction(kActionPlay);
}

// Reads the profile's options first and changes only what belongs to the difficulty, so settings
// such as the music volume survive. kNormal and kHard both turn the sparkles off and differ in
// hints and puzzle skipping; kCustom takes its values from custom_. False when the options cannot
// be read or set.
bool CAuthorizeScene::WriteDifficulty(int value) {
  IProfileService& profiles = Profiles();
  TProfileOptions options;
  if (!profiles.GetCurrentProfileOptions(&options)) return false;
  options.difficulty = value;
  switch (value) {
    case kNormal:
      options.hintEnabled = true;
      options.skipPuzzleEnabled = true;
      options.sparklesOnHiddenObjects = false;
      options.sparklesOnActiveAreas = false;
      break;
    case kHard:
      options.hintEnabled = false;
      options.skipPuzzleEnabled = false;
      options.sparklesOnHiddenObjects = false;
      options.sparklesOnActiveAreas = false;
      break;
    case kCustom:
      ApplyCustomDifficulty(custom_, &options);
      break;
    default:
      break;
  }
  return profiles.SetCurrentProfileOptions(options);
}

void CAuthorizeScene::ApplyDifficulty(int value) {
  if (!WriteDifficulty(value)) return;
  BeginNewGame();
}

// Serves two designs of the offer. Latching boxes only record the choice, which OK applies later;
// plain buttons write the difficulty, start the new game and close the offer on the click.
void CAuthorizeScene::OnDifficultyClicked(CBaseGui* box, int value) {
  if (Latches(box)) {
    if (CXDialog* dialog = value == kCustom ? FindDialog(kCustomDialog) : nullptr) {
      // The profile's custom values, unless this offer holds newer ones.
      TProfileOptions options;
      if (chosenDifficulty_ != kCustom && Profiles().GetCurrentProfileOptions(&options))
        custom_ = CustomDifficultyOf(options);
      // Kept so that cancelling the custom dialog can restore it in ReturnFromCustom.
      choiceBeforeCustom_ = chosenDifficulty_;
      chosenDifficulty_ = kCustom;
      // The offer must not close as cancelled here: its cancel handler calls BeginNewGame, which
      // would start the game while the custom values are still being chosen.
      if (offerDialog_) offerDialog_->Close(1);
      MenuDialogs().SetCustomDifficulty(dialog, custom_);
      dialog->Show();
      return;
    }
    // Without the custom dialog the custom box latches like the others and
    // OK applies the kept custom record: the offer never closes into nothing.
    static_cast<CCheckBox*>(box)->SetChecked(true);
    chosenDifficulty_ = value;
    return;
  }
  if (Profiles().HasCurrentProfile()) {
    WriteDifficulty(value);
    BeginNewGame();
  }
  if (offerDialog_) offerDialog_->Close(0);
}

void CAuthorizeScene::ShowDifficultyOfferOnly() {
  newGameRequested_ = false;
  // The offer starts from what the profile holds: its OK alone keeps the
  // difficulty, and the custom page shows the values kept, whatever an
  // earlier offer chose and the settings' cancel put back.
  TProfileOptions options;
  if (Profiles().GetCurrentProfileOptions(&options)) {
    // A stored value beyond kCustom is ignored and the earlier choice stays, since the number
    // later serves as an index into kDifficultyBoxes.
    if (options.difficulty <= kCustom) chosenDifficulty_ = static_cast<int>(options.difficulty);
    custom_ = CustomDifficultyOf(options);
  }
  ShowDifficultyDialog();
}

// Shows the offer with the right box ticked. The easy box alone tells whether the boxes latch;
// with plain buttons there is nothing to tick.
void CAuthorizeScene::ShowDifficultyDialog() {
  if (!offerDialog_ || !Profiles().HasCurrentProfile()) return;
  if (Latches(offerDialog_->FindChild(kDifficultyBoxes[kEasy]))) {
    TProfileOptions options;
    Profiles().GetCurrentProfileOptions(&options);
    // The range test guards the index into kDifficultyBoxes.
    if (options.difficulty >= kEasy && options.difficulty <= kCustom)
      if (auto* box = dynamic_cast<CCheckBox*>(offerDialog_->FindChild(kDifficultyBoxes[options.difficulty])))
        box->SetChecked(true);
    // Custom values just accepted are not in the profile yet, so the custom box is ticked after
    // the profile's own one.
    if (chosenDifficulty_ == kCustom)
      if (auto* box = dynamic_cast<CCheckBox*>(offerDialog_->FindChild(kDifficultyBoxes[kCustom])))
        box->SetChecked(true);
  }
  // Its OK reads "Play" only when it starts a new game; from the settings
  // it only changes the difficulty.
  if (CBaseGui* play = offerDialog_->FindChild("label_play")) play->SetVisible(newGameRequested_);
  if (CBaseGui* ok = offerDialog_->FindChild("label_ok")) ok->SetVisible(!newGameRequested_);
  offerDialog_->Show();
}

// Undoes the step into the custom dialog. For example, the profile holds normal (1) and the player
// picked hard (2), then opened custom (3) and cancelled: the choice returns to 2,
// ShowDifficultyDialog ticks box 1 from the profile, and box 2 is ticked last.
void CAuthorizeScene::ReturnFromCustom() {
  chosenDifficulty_ = choiceBeforeCustom_;
  ShowDifficultyDialog();
  if (!offerDialog_ || chosenDifficulty_ < kEasy || chosenDifficulty_ > kCustom) return;
  if (auto* box = dynamic_cast<CCheckBox*>(offerDialog_->FindChild(kDifficultyBoxes[chosenDifficulty_])))
    box->SetChecked(true);
}

// Starts over by deleting the profile and creating it again under the same name with the first
// rank. The name and options are copied beforehand and the options put back after the new profile
// is selected, so the player's settings survive.
void CAuthorizeScene::RestartGame() {
  if (CXDialog* confirm = FindDialog(kConfirmDialog)) confirm->Close(1);
  IProfileService& profiles = Profiles();
  if (profiles.HasCurrentProfile()) {
    const std::wstring name = profiles.GetCurrentProfileName();
    TProfileOptions options;
    profiles.GetCurrentProfileOptions(&options);
    profiles.DeleteProfile(name);
    profiles.CreateProfile(name, profiles.GetFirstRankTitle());
    profiles.SelectProfile(name);
    profiles.SetCurrentProfileOptions(options);
  }
  StartPlay();
}

// Carries out what BeginAction stored. It is called when the fade is black, and directly by
// OnSkip. pendingAction_ is not cleared, which is what lets OnSkip come back to the play case
// during the movie.
void CAuthorizeScene::RunPendingAction() {
  const int action = pendingAction_;
  switch (action) {
    case kActionPlay: {
      // On the way back from OnSkip the movie has already started, so it is ended here instead of
      // being started again.
      if (skipRequested_) {
        FinishNewGameMovie();
        return;
      }
      const TGameParams& params = GetGameParams();
      const bool saved = Profiles().LoadCurrentSave();
      // The movie belongs to a new game that will be saved. A game with a save, free play or
      // play_logo switched off goes straight to the play scene.
      if (!saved && params.play_logo && !NoSaveFlag) {
        movieRunning_ = true;
        movie_ = ShellMovies().GetInstance(params.movie_name);
        CSoundManager& sounds = GetSoundManager();
        sounds.SetMenuMusicFlag(false);
        TProfileOptions options;
        const int volume =
            Profiles().GetCurrentProfileOptions(&options) ? options.musicVolume : MenuMusicVolume();
        const int channel = sounds.PlaySoundEx(params.music_movie_name.c_str(), false, volume, true);
        sounds.SetMusicChannel(channel);
        sounds.SetCurrentMusicName(params.music_movie_name);
        SilenceParticleSounds();
        GetGuiManager().StopPageSounds();
        // state_ stays kMenuState during this movie, so the menu branches of Update and
        // RenderUpperLayer advance, draw and end it.
        GetGuiManager().SwitchPage(kMoviePage);
        return;
      }
      GetSceneManager().ChangeScene(SCENE_PLAY, false);
      return;
    }
    case kActionHelp:
      ShowDialog("help_global");
      return;
    case kActionExtras:
      ShowDialog("extra_dialog");
      return;
    case kActionAchievements:
      ShowDialog("achievements_dialog");
      return;
    case kActionHistory:
      if (CXDialog* comics = FindDialog("comics_dialog")) {
        MenuDialogs().SetComicsPages(comics, historyPages_, gResources);
        // Called after the history pages are set, so the ending is added to them.
        AddStoryEnding(comics);
        comics->Show();
      }
      return;
    default:
      return;
  }
}

// Adds the ending's pages once the story is completed. Without progress, completion or an ending
// for the current player the comic keeps its history pages alone.
void CAuthorizeScene::AddStoryEnding(CXDialog* comics) {
  TProfileProgressSummary progress;
  if (!Profiles().GetCurrentProgress(&progress) || !progress.completed) return;
  std::vector<std::string> pages;
  std::string script;
  if (!FindStoryEndingComic(CurrentPlayer, &pages, &script)) return;
  // The manager is kept in the scene because the comic draws its sprites after this method
  // returns. It is created anew only when the ending's script differs from the loaded one.
  if (!endingResources_ || script != endingScript_) {
    endingResources_ = std::make_unique<CEngResourceManager>(script.c_str());
    endingScript_ = script;
  }
  MenuDialogs().AddComicsPages(comics, pages, endingResources_.get());
}

// Ends the new-game movie and asks for the play scene. It is reached from a mouse click in Update,
// from RenderUpperLayer when the movie is over and from RunPendingAction after a skip. Setting
// movie_ to null keeps the drawing code from calling it again.
void CAuthorizeScene::FinishNewGameMovie() {
  GetGuiManager().SwitchPage(kMenuPage);
  // The page came back afresh; play is on its way, so its buttons stay off.
  BindMenuPage();
  RefreshProfileTexts();
  EnableMenuButtons(false);
  movieRunning_ = false;
  CSoundManager& sounds = GetSoundManager();
  sounds.StopCurrentMusic();
  sounds.SetMenuMusicFlag(true);
  if (movie_) ShellMovies().Release(movie_);
  movie_ = nullptr;
  movieHandedOver_ = true;
  GetSceneManager().ChangeScene(SCENE_PLAY, false);
  SetSkipButtonsShown(false);
  PlayMenuMusic();
}

// Stops the current music first so that two tracks do not overlap, then records the channel and
// name of the menu music with the sound manager.
void CAuthorizeScene::PlayMenuMusic() {
  CSoundManager& sounds = GetSoundManager();
  sounds.StopCurrentMusic();
  sounds.SetMenuMusicFlag(true);
  const int channel = sounds.PlaySoundEx(CSoundManager::kMenuMusicName, true, MenuMusicVolume(), true);
  sounds.SetMenuMusicChannel(channel);
  sounds.SetCurrentMusicName(CSoundManager::kMenuMusicName);
}

// In kMovieState this only raises the flag, and the next Update leaves the movie. In kMenuState
// the new-game movie is playing, so the pending play action is run again to finish it. The flag
// must be set before that call, or RunPendingAction could start the movie a second time.
void CAuthorizeScene::OnSkip() {
  SetSkipButtonsShown(false);
  Start(true, true, false, nullptr);
  skipRequested_ = true;
  if (state_ == kMenuState) RunPendingAction();
}

// ---- Profiles ----

void CAuthorizeScene::OnProfileChanged() {
  GetSoundManager().PlaySound("change_profile", false);
  RefreshProfileTexts();
  IProfileService& profiles = Profiles();
  if (!profiles.HasCurrentProfile()) return;
  TProfileOptions options;
  if (profiles.GetCurrentProfileOptions(&options))
    if (ENG* eng = GetEngine()) eng->System_SetStateBool(BOOL_HIDE_MOUSE, options.customCursor);
  if (Find("Play")) {
    profiles.LoadCurrentSave();
    EnablePlay();
  }
  // Set again after the save was loaded, because RefreshProfileTexts above set it from the
  // progress known before.
  EnableControl("FreePlay", FreePlayAllowed());
}

// Does more than the texts: with a profile it also applies its sound options and sets the FreePlay
// button. Without one both texts are emptied and the rest is left alone.
void CAuthorizeScene::RefreshProfileTexts() {
  IProfileService& profiles = Profiles();
  CBaseGui* name = Find("name_welcome");
  CBaseGui* rank = Find("rank_text");
  if (!profiles.HasCurrentProfile()) {
    SetControlText(name, std::wstring());
    SetControlTextA(rank, std::string());
    return;
  }
  SetControlText(name, profiles.GetCurrentProfileName());
  SetControlTextA(rank, profiles.GetCurrentProfileRank());
  profiles.ApplySoundOptions();
  EnableControl("FreePlay", FreePlayAllowed());
}

void CAuthorizeScene::CreateProfileFromDialog() {
  CXDialog* dialog = FindDialog(kNewProfileDialog);
  if (!dialog) return;
  if (CBaseGui* edit = dialog->FindChild("edit_profile")) {
    IProfileService& profiles = Profiles();
    const std::wstring name = GetControlText(edit);
    // A name the profiles refuse leaves the dialog open for another try.
    if (!profiles.CreateProfile(name, profiles.GetFirstRankTitle())) return;
    // Made current only after the creation succeeded, and the options file is written last so that
    // it records the new choice.
    profiles.SetCurrentProfileName(name);
    profiles.WriteOptionsFile();
  }
  dialog->Close(1);
  RefreshProfileTexts();
}

// A null path means the default history file. On failure the pages read earlier stay, because the
// new ones are moved in only after a complete load.
bool CAuthorizeScene::LoadHistory(const char* path) {
  THistoryCommics history;
  const XmlDocumentRead read = LoadHistoryCommics(path ? path : kHistoryCommicsPath, &history);
  if (!read.loaded) return false;
  historyPages_ = std::move(history.vector);
  return true;
}
