// CGameController: the play scene's controller. Its load wires the head-up
// display and the play dialogs to its handlers, loads what every level
// shares and the location to play; its release stores the progress and lets
// everything go again, in an order that keeps the progress. It also keeps
// the counters of the objects collected across the location. Main thread
// only (the load runs while the loading screen's thread draws, and touches
// nothing that thread draws).
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/helpers/call_site.h"
#include "engine/helpers/random_stream.h"
#include "media/black_blender.h"
#include "play/menu_callbacks.h"
#include "schema/global_object_records.h"
#include "schema/scene_records.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"

class CBaseGame;
class CBaseGui;
struct TGameParams;
class CCursorEffects;
class CEngSprite;
class CProfile;
class CToolbarPanel;
struct TGame;
struct TSubGameDesc;
struct THOScene;
struct TSubLocation;

// The name of the location to load next (empty: none), set when play moves
// on to another location.
extern std::string& PendingLocationName;
// Set while the controller releases the scene; the dialogs' close handlers
// read it.
extern bool& ReleasingScene;
// Raised while the level end moves on from a finished level and stores its
// progress: the game's and the tracker's awards of the level then go into
// the profile.
extern bool& AdvancingLevel;
// The current sub-location's record and the game of the level step being
// played, both in CurrentLocation; null when none.
extern TSubLocation*& CurrentSubLocationRecord;
extern TGame*& StepGameRecord;
// Seconds the mini window still waits before it may fade (a finished
// game's own wait, then the game-end wait).
extern float& MiniWindowTimer;
// The mini-games mode's score of the game being played.
extern int& MiniGamesScore;

// The controller's states (ControllerState).
enum : int {
  STATE_IDLE = 0,
  STATE_PLAYING = 2,
  STATE_PLAYING_FROM_MAP = 3,
  STATE_LEVEL_END_WAIT = 4,
  STATE_MINI_WINDOW_CLOSING = 5,
  STATE_LEVEL_DONE = 6,
  STATE_GAME_RESULTS = 7,
  STATE_ENTER_SUB_GAME = 10,
  STATE_ENTER_SUB_LOCATION = 11,
  STATE_LOCATION_COMPLETE = 14,
  STATE_ZOOM_TO_SUB_GAME = 15,
  STATE_ENDING_COMIC = 16,
};

// The level step kinds, by index: "dialog_before", "comics",
// "comics_global", "global_map", "game", "dialog_after",
// "dialog_after_global".
extern const char* const LevelStepTable[7];

// The state the progress keeps for a game of the current sub-location: 1 in
// free play or for a "free_play_game", else the stored one, -1 when none.
int GetGameState(int gameNumber);
// Whether the controller counts the game as complete; false without one.
bool IsGameComplete(CBaseGame* game);
// Adds one to a game's stored state; a game without one stays without.
void AdvanceGameState(int gameNumber);
// Finishes a mini-game that reports itself solved (null: nothing).
void OnMiniGameSolved(CBaseGame* game);
// Takes the level's "kill_inventory" items, shows its rewards or final
// picture (giving the items when `give`); true.
bool GiveGameEndItems(TGame* game, bool give);
// A hint is available again at once: the profile's recharge time plus
// "first_hint_charge_time".
void RechargeHintAtOnce();
// Shows "hint_obj_dialog" with the text (nothing for an empty text or
// without the dialog).
void ShowHintObjectDialog(const std::string& text);
// "SearchListBtn" is disabled while a sub-game's tutorial step hands out an
// inventory object.
void DisableSearchListForSubGame();
// "ShowMoveLocation" is enabled exactly while an object of the current game
// that leads to another location is in view.
void UpdateShowMoveLocationButton();
// "%s%d%d" of the active player block's name, the sub-location and the game;
// empty without player blocks.
std::string MakeGameKey();
// The profile's one-time mark of the first finished game of a sub-location
// (kept among its shown prompts).
inline constexpr const char* kFirstHiddenAcceptMark = "first_hidden_accept";
// Records the description's activated, iterated and accepted objects in the
// profile's progress and empties the three lists (null: nothing).
void ApplyGameObjectLists(TGame* game);
// Lands the game's items still on their way to the inventory, one by one as
// their flights would (null: nothing), so that none is lost when the game is
// left. A flight that cannot land (no strip) is dropped: its item was
// counted in the profile when it was taken.
void DrainPendingObjects(CBaseGame* game);

// Where the controller's handlers are registered: the event dispatcher, with
// the flag that lets a scene change sweep them. Tests install a recorder.
class IControllerRegistrar {
 public:
  virtual ~IControllerRegistrar() = default;
  virtual void Subscribe(int kind, int code, void* source, void* owner, TEventCallback callback);
};

// The handlers of the controller's table that are not its own.
void RequestPause(void* source, void* owner);
void ShowStrategyGuide(void* source, void* owner);
void OnCrucibleButton(void* source, void* owner);
void GiveLevelRewardItems(void* source, void* owner);
void CloseGetObjectDialog(void* source, void* owner);
void StartGlobalObjectDialog(void* source, void* owner);
void RotateFieldLeft(void* source, void* owner);
void RotateFieldRight(void* source, void* owner);
void SolveRunningSubGame(void* source, void* owner);
void ShowMoveLocationArrows(void* source, void* owner);
void ApplyPlayMode(void* source, void* owner);
// "help_global" of the play page, topmost and shown (the settings' authors
// button while the play scene runs).
void ShowGlobalHelpDialog();
// Engine timer 0, which the games run on, paused and resumed.
void PauseGameClock(void* source, void* owner);
void ResumeGameClock(void* source, void* owner);

class CWorldObject;

class CGameController {
 public:
  static constexpr int kPlayPage = 2;
  static constexpr const char* kHudPanel = "right_menu";
  static constexpr const char* kGlobalObjectFindFile = "Data/Scripts/Global_Object/GlobalObjectFind.xml";
  static constexpr const char* kCirclesFile = "data/Scripts/Game/Circles.xml";
  // The level step kinds the load and release use.
  static constexpr int kStepGlobalMap = 3;
  static constexpr int kStepGame = 4;

  CGameController();
  ~CGameController();
  CGameController(const CGameController&) = delete;
  CGameController& operator=(const CGameController&) = delete;

  // Wires the head-up display and the dialogs and loads the location to
  // play. Without "right_menu" nothing is loaded or wired and the scene
  // shows no game (true). False, with a log line, when no location could be
  // chosen or it failed to load: the games are released and the scene goes
  // back to the main menu.
  bool Load();
  // Stores the progress, then releases the level and what the load made.
  void Release();
  // The release's first steps: the dialogs closed, a finished level moved
  // on (true then). Once only: the release goes on from there.
  bool BeginRelease();
  // The game ends (its window closed, the pause menu's Exit): the release
  // begins and the continue question's picture is asked for, of the level
  // Continue will go to, under its dialogs. False when no picture is wanted
  // (nothing saved, the map's own picture stands).
  bool PrepareClosePicture();
  // The frame step as far as it exists: the controller's fader.
  void Update(float dt);
  // The head-up display's part that exists: the object counters.
  void Render();

  // Drops every reference of the shared sprite cache's pictures that the
  // location's object descriptions name.
  void ClearSpriteCache();
  // Deletes the current game and the mini-window game and forgets the level's
  // records and the HUD panel.
  void ReleaseAllGames();
  // ---- The level: its start and steps ----
  // Replaces the current game by the game of the sub-location (-1: the
  // sub-location's current game) and runs the first level step. Nothing
  // before a location is loaded.
  void StartLevel(int subLocation, int gameNumber, bool resume, bool replay, bool entered);
  // Runs the current step kind.
  void RunLevelStep();
  // Takes the first queued step and runs it, or checks for a solved game.
  void BeginLevelSteps();
  // Refills the step queue from the description's "game_behavior".
  void BuildLevelSteps(const TGame* game);
  // Removes the introductory steps before the first "game" step.
  void DropIntroSteps();
  // The next step, or, with none left, the solved-game check.
  void NextLevelStep();
  // Back to the global map: the game goes, the map's step runs.
  void ReturnToGlobalMap();
  // A saved game goes on in the level where its play stopped, not on the
  // map: it stopped in a level (not on the map) of a sub-location whose
  // progress is kept and not complete (the one of the level started last).
  static bool ResumesInLevel(const CProfile* profile);
  // The level the map leads to: the sub-location it chose (the current one
  // with the map switched off) at the game it chose, -1 for the
  // sub-location's current one.
  void StartLevelFromMap(int game);
  // LevelDone when the game is solved (or the end was forced), unless the
  // level was entered from the map.
  void CheckGameSolved();

  // ---- Bookkeeping ----
  // CurrentGameNumber and CurrentSubLocation move on to the next game that
  // is not a sub-game and was not played to its end (a later one first,
  // then one the player passed by), or to the next sub-location's first
  // game; -1 past the last.
  void AdvanceToNextGame();
  // A new name enters with its count, a known one gets 1 added.
  void MergeObjectStatistics(const std::map<std::string, int>& counts);
  // True unless the level's game is the last of its sub-location and the
  // game does not report the location complete.
  bool IsLastGameOfSubLocation();
  // Starts the level's "dialog_after" conversation; whether it started.
  bool StartDialogAfter(TGame* game = nullptr);
  // The level's progress into the profile (nothing without a current game).
  void StoreCurrentGameProgress(bool storeInside);
  // The zoom into a sub-game before it is entered (the game asked for the
  // sub-game with its zoom mark).
  void BeginZoomToSubGame(int subGame);
  // The hidden-object game asks for the next location.
  void RequestNextLocation();

  // ---- The level end ----
  void ShowLevelEndDialog();
  void OnLevelEndDialogClosed(bool ok);
  // Moves on after a finished level: the next game, sub-location or map.
  void AdvanceAfterLevel();
  void ReplayLevel();

  // The hint's full charge: "first_hint_charge_time" plus the profile's
  // recharge time (the game's "hint_charge_time" without a profile).
  static float HintChargeTime();

  // ---- The objects collected across the location ----
  // Reads the script (through the file system module) into the list and
  // gives the entries the counts the profile keeps. True when every entry
  // was kept; false for no name, an unreadable file or one without
  // "Global_Objects" (the list empty, the counts not read).
  bool LoadGlobalObjectFind(const char* file);
  // Every entry of that name counts one more.
  void CountNamedObject(const std::string& name);
  // The counts into the current profile's counter text; true.
  bool SaveObjectCounters();
  void RenderObjectCounters();

  // ---- The mini window ----
  // One game of the level's window list: its description and, while it
  // runs, its game object (owned here), with what the window keeps of it.
  struct TWindowSlot {
    TGame* desc = nullptr;
    CBaseGame* game = nullptr;
    bool requestFlag = false;  // opened by a request (helper, map): no close by an outside click
    float skipDelay = 0.0f;
    float skipFill = 0.0f;
    float posX = 0.0f;
    float posY = 0.0f;
    CEngSprite* backSprite = nullptr;
    bool winStarted = false;
  };
  using TWindowList = std::map<int, TWindowSlot>;
  // Opens a game of the current sub-location in the window over the level's
  // game. False when it was held back (a finished game still waits; one
  // request is held, later ones dropped) or could not open.
  bool OpenMiniGameWindow(int gameNumber, const TSubGameDesc* window, bool requestFlag);
  // Closes every game of the window, handing back the results of those that
  // reached their goal.
  void CloseMiniGameWindow();
  // Releases the finished window game of that level description's list,
  // keeping its skip delay and fill for its next opening.
  void StoreSubGameSkipState(const TGame* levelGame);
  // The saved texts of every open window game into the progress; the game
  // numbered `emptied` gets empty texts.
  void StoreOpenGameStates(int emptied);
  // The close button's and the outside click's request.
  void RequestWindowClose();
  // The skip: solves the running window games.
  void SkipWindowGames();
  // A click outside the window game's area closes the window.
  void CloseMiniWindowOnClick(CBaseGame* game);
  // Whether the mouse is on the window game's exit mask ("mask_exit" at
  // "mask_exit_pos"); the game's translate arrow shows there once the window
  // is fully shown. The last answer is what the world asks for.
  bool HoverExitMask(CBaseGame* game);
  bool IsPointerOnExitMask() const { return onExitMask_; }
  // A conversation object started its conversation: it waits for
  // "dialog_dialogs_obj" to close, then goes back to the game.
  void HoldConversationObject(CWorldObject* object);
  // The hint button's press.
  void UseHintButton();
  // The window games and their frame, then the window's alpha.
  void RenderMiniWindow();
  // The close and skip buttons and the skip line.
  void RenderMiniWindowButtons();
  // The next track of the location's "MusicArray" and its pause; false when
  // the location offers none.
  bool ChooseNextMusicTrack(std::string* name, float* pause);
  bool IsAnySubGameRunning();
  // Whether any game of the location is open in the mini window (what the
  // play scene answers when asked for an open window).
  bool IsMiniWindowOpen() const;
  // Whether a game runs in the mini window whose description has
  // "palette_on" (the palette then takes its big form).
  bool RunsPaletteGame();
  // A window game with its own tutorial runs it in place of the level's.
  bool IsWindowTutorialRunning() const { return windowTutorialRunning_; }
  // The level's window list (empty without a level).
  TWindowList& WindowList();
  CBaseGame* GetFinishedWindowGame() const { return finishedWindowGame_; }
  // Raised from a window game's finish until its window has gone (or the
  // window is closed): the field games run no solve step meanwhile.
  bool IsWindowGameFinished() const { return windowGameFinished_; }
  bool HasHeldWindowRequest() const { return heldRequest_.held; }
  int GetHeldWindowGame() const { return heldRequest_.game; }
  bool IsCloseRequested() const { return closeRequested_; }
  bool IsSkipRequested() const { return skipRequested_; }
  bool IsClosePending() const { return closePending_; }
  bool IsSolveNow() const { return solveNow_; }
  float GetWindowSecondWait() const { return windowSecondWait_; }
  int GetMiniFrameMode() const { return miniFrameMode_; }
  int GetMiniFramePhase() const { return miniFramePhase_; }
  float GetSkipDelay() const { return skipDelay_; }
  void SetSkipLine(float delay, float fill) {
    skipDelay_ = delay;
    skipFill_ = fill;
  }
  // What Render drew, for tests: the picture or control's name, where, and
  // the width drawn.
  struct TDrawRecord {
    std::string name;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
  };
  void SetDrawLog(std::vector<TDrawRecord>* log) { drawLog_ = log; }
  // The skip line's and the hint charge's pictures (the load takes them from
  // the main resources; tests give their own).
  void SetChargeSprites(CEngSprite* skipBack, CEngSprite* skipLine, CEngSprite* hintGray,
                        CEngSprite* hintGreen) {
    skipBackSprite_ = skipBack;
    skipLineSprite_ = skipLine;
    hintGraySprite_ = hintGray;
    hintGreenSprite_ = hintGreen;
  }

  // ---- Pictures and effects kept ready ----
  // Preloads the particle effects of the objects of sub-location 0's games.
  void PreloadLocationObjects();
  // The wanted games: that one, or those an object of the level's game
  // opens ("mini_window" ones only with "minigames_threaded_load"); the
  // prepared games no longer wanted (never the level's own) are released.
  void CollectOpenableSubGames(TGame* game);
  // Loads the object pictures of the wanted games not yet prepared.
  void PrepareSubGameObjects();
  // Ends the swaps of the level's objects that the game's objects share.
  void ReleaseSubGameObjects(TGame* game);
  const std::vector<TGame*>& WantedGames() const { return wantedGames_; }
  const std::set<int>& PreparedGames() const { return preparedGames_; }

  // ---- Games that replace the level's game ----
  // Starts the switch to the sub-game: a black fade (600 a second) unless
  // "alpha_translate" is set or it is immediate.
  void BeginSubGameTransition(bool immediate);
  // Replaces the level's game by the sub-game, or a sub-game by its parent.
  void SwitchToSubGame();
  // Starts the target sub-location's current game.
  void MoveToSubLocation();
  // Makes the player (0 or 1) active; nothing when already active.
  void SwitchPlayer(int player);
  void SetSubGameNumber(int number) { subGameNumber_ = number; }
  void SetTargetSubLocation(int target) { targetSubLocation_ = target; }
  // The skip-ready effect restarts at the skip button.
  void RestartSkipParticle();

  // ---- The head-up display's helpers ----
  // Locks (a movie plays) or unlocks the toolbar and the HUD's buttons; the
  // search-list and lock buttons come back exactly as they were.
  void LockToolbar(bool locked);
  // The HUD, the inventory, the search list and the description panel show
  // the active player's state set.
  void SetupToolbarForPlayer();
  // Checks "ButtonPlayer2" when `second`, else "ButtonPlayer1".
  void SelectPlayerButton(bool second);
  void RestartNotepadParticle();
  // The notepad button's animations: a page added (1 on "NotepadBtn", 2 on
  // "NotepadBtnReading"), the reading's start (3) and end (4); each stands in
  // for the buttons until it has played.
  void PlayAddToNotepadEffect();
  void UpdateNotepadButton(float dt);
  void StartNotepadReading();
  void ShowNotepadReadingButton();
  int GetNotepadStep() const { return notepadStep_; }
  bool IsNotepadAnimationPlaying() const { return notepadAnimPlaying_; }

  // The notebook animation drawn: 1 "add_to_notebook_anim", else 2
  // "add_to_notebook_anim2", else 4 "anim_notebook_close", else 3
  // "anim_notebook_open", the first the parameters name; 0 for none.
  static int NotebookAnimKind(const TGameParams& params);

  CBlackBlender& Fader() { return fader_; }
  // A location is loaded and played (from a load that found one to its
  // release).
  bool IsLocationLoaded() const { return loaded_; }
  const std::vector<TGlobalObjectFindEntry>& GlobalObjectFindList() const { return globalObjects_; }
  std::vector<TGlobalObjectFindEntry>& GlobalObjectFindList() { return globalObjects_; }
  CBaseGui* GetHudPanel() const { return hudPanel_; }
  int GetCurrentStep() const { return currentStep_; }
  const std::deque<int>& GetStepQueue() const { return stepQueue_; }
  void SetCameFromMap(bool on) { cameFromMap_ = on; }
  // "ButtonPause" raises it; the help dialog's close clears it. While it is
  // set the level's game does not update.
  void SetPauseRequested(bool on) { pauseRequested_ = on; }
  bool IsPauseRequested() const { return pauseRequested_; }
  bool CameFromMap() const { return cameFromMap_; }
  int GetSubGameNumber() const { return subGameNumber_; }
  int GetTargetSubLocation() const { return targetSubLocation_; }
  float GetLevelEndTimer() const { return levelEndTimer_; }
  // The seconds the level has been played (the free-play medals' clock).
  void SetLevelTimer(float seconds) { levelTimer_ = seconds; }
  float GetZoomSpeed() const { return zoomSpeed_; }
  // The level's time-bonus total, kept by the score counter.
  int GetTimeBonusTotal() const { return TimeBonusTotal; }
  float GetSkipFill() const { return skipFill_; }
  bool IsHintReady() const { return hintReady_; }
  // Marks the scene loaded: level starts do nothing before (the load sets
  // it; tests that play without a load set it themselves).
  void SetSceneLoaded(bool loaded) { loaded_ = loaded; }
  int GetNotebookAnimKind() const { return notebookAnimKind_; }
  // Installs where the handlers go (null: the event dispatcher).
  void SetRegistrar(IControllerRegistrar* registrar) { registrar_ = registrar; }

  // ---- Handlers (source, the controller) ----
  static void ShowDifficultyDialog(void* source, void* owner);
  static void OnCustomDifficultyClosed(void* source, void* owner);
  static void OnCustomDifficultyCancelled(void* source, void* owner);
  static void ShowLaboratoryDialog(void* source, void* owner);
  static void OnMenuButton(void* source, void* owner);
  static void OnSkipLevelButton(void* source, void* owner);
  static void OnHintButton(void* source, void* owner);
  static void OpenHelperGame(void* source, void* owner);
  static void OnSwitchToHiddenGame(void* source, void* owner);
  static void OnPlayer1Button(void* source, void* owner);
  static void OnPlayer2Button(void* source, void* owner);
  static void OpenNotepad(void* source, void* owner);
  static void ShowMapLevelsDialog(void* source, void* owner);
  static void OnGlobalMapButton(void* source, void* owner);
  static void RequestMiniWindowClose(void* source, void* owner);
  static void OnSkipButton(void* source, void* owner);
  static void SkipMiniGame(void* source, void* owner);
  static void IgnoreBonusButton(void* source, void* owner);
  static void OnFadeFinished(void* source, void* owner);
  static void OnLevelEndDialogOk(void* source, void* owner);
  static void OnLevelEndDialogCancel(void* source, void* owner);
  static void OnReplayButton(void* source, void* owner);
  static void OnStepDialogClosed(void* source, void* owner);
  static void OnEndingComicClosed(void* source, void* owner);
  static void OnGlobalMapClosed(void* source, void* owner);
  static void OnMapLocationChosen(void* source, void* owner);
  static void OnGlobalStepClosed(void* source, void* owner);
  static void OnMainMenuButton(void* source, void* owner);
  static void LeaveLevelToMenu(void* source, void* owner);
  static void OnMenuSettings(void* source, void* owner);
  static void OnMenuResume(void* source, void* owner);
  static void OnMenuClosed(void* source, void* owner);
  // The pause menu came up over a level: the continue question's picture is
  // taken of the level as play left it; the map shown: of the map.
  static void OnMenuShown(void* source, void* owner);
  static void OnGlobalMapShown(void* source, void* owner);
  static void OnMenuExit(void* source, void* owner);
  static void ToggleDeveloperSceneFlag(void* source, void* owner);
  static void ToggleDeveloperActiveFlag(void* source, void* owner);
  static void OnMenuNextLocation(void* source, void* owner);
  static void OnDifficultyBox(void* source, void* owner);
  static void OnDifficultyOk(void* source, void* owner);
  static void ResetLevelTimer(void* source, void* owner);
  static void AddFreePlayMedal(void* source, void* owner);
  // The step that ends a conversation, a comic or the help (the dialog's
  // close handlers call it).
  void EndStepDialog();

  // ---- The difficulty (menu_callbacks.cpp) ----
  // The profile's play options for a difficulty (custom: the kept values).
  void ApplyDifficulty(int difficulty);
  TDifficultyChoice& DifficultyChoice() { return difficulty_; }
  int GetHintAnimation() const { return hintAnim_; }

 private:
  // Load's steps.
  bool ChooseLocation(CProfile* profile, std::string* name, bool* saveLoaded);
  void StartNewLocation(CProfile* profile);
  // Each player's block of the location takes the time left the saved game
  // kept for that player (a player the save has no entry for keeps the
  // location's).
  void RestorePlayerTimes(const CProfile& profile);
  void WireDialogsAndHud();
  // The inventory strips of the play page leave the item the player carries
  // to the controller's drawing (on), or draw it again themselves (off).
  void DrawCarriedItems(bool on);
  void CreateEffects();
  void Register(int kind, int code, void* source, TEventCallback callback);
  void RegisterChild(CBaseGui* parent, const char* child, int code, TEventCallback callback);
  // The frame's parts.
  void UpdateChores(float dt);
  // The state's part of the frame; false when the frame ends there.
  bool UpdateState(float dt);
  // A game of the play runs its frame (its update, or its update under the
  // window as a background); the frame is then counted in the player's time.
  void RunGame(CBaseGame* game, float dt);
  void RunGameAsBackground(CBaseGame* game, float dt);
  // The player's time grows by the frame's time once for a frame in which
  // any game of the story ran; play that is not saved (free play, the bonus
  // menu's replays) counts nothing.
  void CountPlayedTime(float dt);
  bool UpdatePlaying(float dt);
  void UpdateLevelEndWait(float dt);
  // The level-end card offers only its OK: no replay, no bonus game.
  static void OfferOnlyLevelEndOk();
  void UpdateLevelDone();
  void UpdateEnterSubGame();
  void UpdateEnterSubLocation();
  void UpdateLocationComplete(float dt);
  void UpdateZoomToSubGame(float dt);
  void UpdateHudTexts();
  // The window's parts of the frame.
  bool WindowClicks();
  void UpdateWindowGames(float dt);
  // False when the frame ends here.
  bool FinishWindowGames(float dt);
  void UpdateSkipButton();
  void UpdateMiniWindowClosing(float dt);
  void MoveWindowAlpha(bool drawn);
  void AfterWindowRequest();
  // Deletes every running window game of every list (no state is stored).
  void DeleteWindowGames();
  // The current game's flights (or the window's picture helper's).
  void RenderFlyingEffectsPass();
  void RenderHud();
  void RenderHintCharge();
  void LogDraw(const std::string& name, float x, float y, float width);
  int NotepadAnimation(int step) const;
  CBaseGui* HudChild(const char* name) const;
  void LevelComplete();
  // Adds the level's points not yet in the profile's total to it.
  void CountLevelPoints();
  void DeleteCurrentGame();
  // The games go; the head-up display stays.
  void ReleaseAllGamesKeepHud();
  // Release's steps.
  void CloseAllDialogs();
  void ReleaseEffects();

  // The one provider of the floors below answers from the controller's own
  // state (play/play_provider.h).
  friend class CPlayAnswers;

  CBlackBlender fader_;
  IControllerRegistrar* registrar_ = nullptr;
  bool loaded_ = false;

  // Games.
  CBaseGame* finishedWindowGame_ = nullptr;
  bool windowGameFinished_ = false;
  CToolbarPanel* toolbarPanel_ = nullptr;
  // Level flow.
  std::deque<int> stepQueue_;
  int currentStep_ = -1;
  bool fadeInOnGameStep_ = true;
  bool cameFromMap_ = false;
  // The game whose room a replayed puzzle stands over; its picture becomes
  // the background at the first frame after the location has loaded.
  const TGame* pendingBackground_ = nullptr;
  // The level's picture for the continue dialog is asked for once its game
  // is not busy.
  bool snapshotWanted_ = false;
  bool collectSubGamesOnStart_ = false;
  bool levelWithoutMap_ = false;  // the map had no room: the level starts without it
  bool gameRanThisFrame_ = false;  // a game ran in this frame (CountPlayedTime)
  bool levelFinished_ = false;
  bool skipNextProgressMark_ = false;
  bool delayedConversationPending_ = false;
  bool mapAfterFinalConversation_ = false;
  bool noFade_ = false;
  bool pauseRequested_ = false;
  bool levelEndDialogPending_ = false;
  // The level's closing conversation has played (by its step or at its
  // end): it plays once.
  bool dialogAfterPlayed_ = false;
  bool restartInProgress_ = false;
  bool levelForced_ = false;
  // The level was loaded from a record saved complete: its points reached
  // the profile's total before, so its end adds none.
  bool pointsCounted_ = false;
  // The level's game was played to its end before this start (a board
  // chosen again on the map): its points reach no total a second time.
  bool playedAgain_ = false;
  // The search list was hidden for a game that searches none; the next
  // search shows it again.
  bool listHiddenForGame_ = false;
  // How many of the level's points have reached the profile's total so far.
  int pointsInTotal_ = 0;
  bool solveNow_ = false;
  bool labShown_ = false;
  bool locationFading_ = false;
  int subGameNumber_ = -1;
  int targetSubLocation_ = -1;
  float levelEndTimer_ = 0.0f;
  float levelTimer_ = 0.0f;
  float zoomSpeed_ = 0.0f;
  float zoomStartX_ = 0.0f;
  float zoomStartY_ = 0.0f;
  float hintHoldOff_ = 0.0f;
  bool leftWasDown_ = false;
  bool inputSuspend_ = false;
  bool inputDisabled_ = false;
  // The mini-game skip's fill (100: the skip is offered) and the points of
  // the last award, shown with the level's score.
  float skipFill_ = 0.0f;
  int lastGainedScore_ = 0;
  // The last number of notepad pages seen (the notepad button's rule).
  int notepadPagesSeen_ = -1;
  // A player switch asks the level start to load the new player's notepad
  // pages.
  bool notepadReloadPending_ = false;
  // HUD.
  CBaseGui* hudPanel_ = nullptr;
  CBaseGui* hintButton_ = nullptr;
  bool hintReady_ = false;
  CEngSprite* skipBackSprite_ = nullptr;
  CEngSprite* skipLineSprite_ = nullptr;
  CEngSprite* hintGraySprite_ = nullptr;
  CEngSprite* hintGreenSprite_ = nullptr;
  CEngSprite* hintTextSprite_ = nullptr;
  CEngSprite* timeGreenSprite_ = nullptr;
  CEngSprite* timeYellowSprite_ = nullptr;
  CEngSprite* timeOverSprite_ = nullptr;
  std::vector<CEngSprite*> bubbleSprites_;
  float bubbleTimer_ = 0.0f;
  // Effects.
  int hintParticle_ = -1;
  int hintAnim_ = -1;
  int notebookParticle_ = -1;
  int menuParticle_ = -1;
  int hintActiveParticle_ = -1;
  int hintInactiveParticle_ = -1;
  int skipLoadedParticle_ = -1;
  std::unique_ptr<CCursorEffects> cursorEffects_;
  int notebookAnim_ = -1;
  int notebookAnim2_ = -1;
  int notebookOpenAnim_ = -1;
  int notebookCloseAnim_ = -1;
  int notebookAnimKind_ = 0;
  int notepadStep_ = 0;
  bool notepadAnimPlaying_ = false;
  // Raised while a level start enters a sub-game or returns to its parent:
  // the start then drops the introductory steps of a stored game.
  bool enteringSubGame_ = false;
  bool returningToParent_ = false;
  // A window game's tutorial: the level game's step while it runs, and each
  // window game's step when it closed.
  bool windowTutorialRunning_ = false;
  int levelTutorialStep_ = 0;
  std::map<const TGame*, int> windowTutorialSteps_;
  // Mini-window frame.
  bool miniFrameMade_ = false;
  int miniFrameMode_ = 0;   // 1: the frame is drawn
  int miniFramePhase_ = 0;  // 0 none, 1 opening, 2 closing
  float miniFrameX_ = 0.0f;
  float miniFrameY_ = 0.0f;
  // The mini window.
  std::map<const TGame*, TWindowList> windowLists_;
  struct THeldRequest {
    bool held = false;
    int game = -1;
    const TSubGameDesc* window = nullptr;
    bool flag = false;
  };
  THeldRequest heldRequest_;
  bool closingWindow_ = false;
  bool closePending_ = false;
  // Seconds the game open in the window was played unsolved: the time a
  // puzzle replayed alone in it shows on its card.
  float windowPlayTime_ = 0.0f;
  bool closeRequested_ = false;
  bool skipRequested_ = false;
  bool fadeOutAfterWait_ = false;
  float windowSecondWait_ = 0.0f;
  float skipDelay_ = 0.0f;
  // The skip delay and fill each window game had when it closed, by
  // description, for the level's game that kept them.
  const CBaseGame* skipStateOwner_ = nullptr;
  std::map<const TGame*, int> savedSkipDelay_;
  std::map<const TGame*, int> savedSkipFill_;
  int lastClosedWindowGame_ = -1;
  bool fadeStartsBlack_ = false;
  // Scene records by game number, the prepared game numbers and the wanted
  // games.
  const std::vector<THOScene>* SceneRecordsOf(const TGame* game);
  std::map<int, std::vector<THOScene>> sceneRecords_;
  std::set<int> preparedGames_;
  std::vector<TGame*> wantedGames_;
  bool windowLeftWasDown_ = false;
  bool onExitMask_ = false;
  // The conversation object waiting for its conversation to close, and its
  // creation serial (the object may be gone by then).
  CWorldObject* heldConversationObject_ = nullptr;
  uint64_t heldConversationSerial_ = 0;
  std::string lastMusicTrack_;
  // The tracks are picked from a stream of their own: a track ends when the
  // sound device has played it, a moment no frame count decides, and a draw
  // from the play's stream then would change the boards dealt after it.
  RandomStream musicPicks_;
  std::vector<TDrawRecord>* drawLog_ = nullptr;
  // Global objects.
  std::vector<TGlobalObjectFindEntry> globalObjects_;
  std::string countedObjectName_;  // a found object's type the counters have not counted yet
  // The difficulty offer (menu_callbacks.cpp).
  void ReplaceHintAnimation(const char* name);
  TDifficultyChoice difficulty_;
};

// The play scene's controller, or null outside the play scene. The scenes
// install the answer (a second, different one is refused).
CGameController* GetGameController(TCallSite where = TCallSite::Here());
void SetGameControllerAccessor(CGameController* (*accessor)());
