// CGameController: the play scene's controller. Its load wires the head-up
// display and the play dialogs to its handlers, loads what every level
// shares and the location to play; its release stores the progress and lets
// everything go again, in an order that keeps the progress. It also keeps
// the counters of the objects collected across the location. Main thread
// only (the load runs while the loading screen's thread draws, and touches
// nothing that thread draws).
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "media/black_blender.h"
#include "schema/global_object_records.h"
#include "services/event_dispatcher.h"

class CBaseGame;
class CBaseGui;
struct TGameParams;
class CCursorEffects;
class CEngSprite;
class CProfile;
class CToolbarPanel;
struct TGame;
struct TSubLocation;

// The name of the location to load next (empty: none), set when play moves
// on to another location.
extern std::string PendingLocationName;
// Set while the controller releases the scene; the dialogs' close handlers
// read it.
extern bool ReleasingScene;
// The current sub-location's record and the game of the level step being
// played, both in CurrentLocation; null when none.
extern TSubLocation* CurrentSubLocationRecord;
extern TGame* StepGameRecord;
// Seconds the mini window has been open.
extern float MiniWindowTimer;
// The mini-games mode's score of the game being played.
extern int MiniGamesScore;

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
// Engine timer 0, which the games run on, paused and resumed.
void PauseGameClock(void* source, void* owner);
void ResumeGameClock(void* source, void* owner);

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
  // The frame step as far as it exists: the controller's fader.
  void Update(float dt);
  // The head-up display's part that exists: the object counters.
  void Render();

  // Deletes the current game and the mini-window game and forgets the level's
  // records and the HUD panel.
  void ReleaseAllGames();
  // Moves on as after a finished level; the level-end flow is still to
  // come, so the level stays as it is.
  void AdvanceAfterLevel();
  // The level's progress into the profile (nothing without a current game).
  void StoreCurrentGameProgress(bool storeInside);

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
  int GetNotebookAnimKind() const { return notebookAnimKind_; }
  // Installs where the handlers go (null: the event dispatcher).
  void SetRegistrar(IControllerRegistrar* registrar) { registrar_ = registrar; }

  // ---- Handlers (source, the controller) ----
  static void ShowDifficultyDialog(void* source, void* owner);
  static void OnCustomDifficultyClosed(void* source, void* owner);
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
  static void OnMenuExit(void* source, void* owner);
  static void ToggleDeveloperSceneFlag(void* source, void* owner);
  static void ToggleDeveloperActiveFlag(void* source, void* owner);
  static void OnMenuNextLocation(void* source, void* owner);
  static void OnDifficultyBox(void* source, void* owner);
  static void OnDifficultyOk(void* source, void* owner);
  static void ResetLevelTimer(void* source, void* owner);
  static void AddFreePlayMedal(void* source, void* owner);

 private:
  // Load's steps.
  bool ChooseLocation(CProfile* profile, std::string* name, bool* saveLoaded);
  void StartNewLocation(CProfile* profile);
  void WireDialogsAndHud();
  void CreateEffects();
  void Register(int kind, int code, void* source, TEventCallback callback);
  void RegisterChild(CBaseGui* parent, const char* child, int code, TEventCallback callback);
  // Release's steps.
  void CloseAllDialogs();
  void ReleaseEffects();

  class CWorldAnswers;
  class CProfileAnswers;

  CBlackBlender fader_;
  std::unique_ptr<CWorldAnswers> worldAnswers_;
  std::unique_ptr<CProfileAnswers> profileAnswers_;
  IControllerRegistrar* registrar_ = nullptr;
  bool loaded_ = false;

  // Games.
  CBaseGame* finishedWindowGame_ = nullptr;
  CToolbarPanel* toolbarPanel_ = nullptr;
  // Level flow.
  std::deque<int> stepQueue_;
  int currentStep_ = -1;
  bool fadeInOnGameStep_ = true;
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
  // Mini-window frame.
  bool miniFrameMade_ = false;
  // Global objects.
  std::vector<TGlobalObjectFindEntry> globalObjects_;
};

// The play scene's controller, or null outside the play scene. The scenes
// install the answer.
CGameController* GetGameController();
void SetGameControllerAccessor(CGameController* (*accessor)());
