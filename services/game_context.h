// The process-wide mutable state of a game that the folders from services/
// up share: the play and frame flags, the developer flags, the current game
// and its description, and the providers installed behind the seams. It is
// held in one object so that one call puts all of it back (a test fixture
// between two cases). The globals keep their names
// (ToolbarDisabled, CurrentGame, NoSaveFlag, DevToggleA, LoadingProgress,
// gTranslateTable, ...): each is a reference to its field here, declared in
// the header that documents it (play_hooks.h, frame_flags.h, dev_flags.h,
// service_seams.h, loading_progress.h, ...).
//
// Folders above services/ keep state of their own (their installed
// providers, their flags); each registers the step that puts it back, and
// Reset runs those steps too. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "services/translate_table.h"

class CBaseGame;
struct TGame;

struct TGameContext {
  // ---- Play (play_hooks.h) ----
  int controllerState = 0;
  bool toolbarDisabled = false;
  float gameFadeAlpha = 255.0f;
  bool standaloneInventory = false;
  bool mouseButtonReleased = true;
  bool profileScreenshotRequest = false;
  bool profileScreenshotUnderDialogs = false;
  unsigned char tutorialEventFlags[6] = {};
  CBaseGame* currentGame = nullptr;
  TGame* currentGameDesc = nullptr;
  CBaseGame* miniWindowGame = nullptr;
  int playStartRequest = 0;
  int extrasReturnRequest = 0;
  int miniGamesGroupIndex = -1;
  int miniGamesLevel = 0;
  bool endOfStandardEditionFlag = false;
  bool noSaveFlag = false;
  int currentPlayer = 0;
  int currentSubLocation = -1;
  unsigned char firstLocationCopyFlag = 0;
  unsigned char secondLocationCopyFlag = 0;
  int currentGameNumber = -1;
  float hintRechargeTime = 1000.0f;
  bool hintGiven = false;
  int levelScore = 0;
  int timeBonusTotal = 0;
  int fadeAction = 0;
  bool gamePaused = false;
  bool sceneInputEnabled = true;
  bool miniWindowActive = false;
  bool playerSwitchPending = false;
  int extrasReplayMode = 0;
  std::string replayLocation;
  int replaySubLocation = 0;
  int replayGame = 0;
  int replayParentGame = -1;
  bool switchGameRequest = false;

  // ---- Frame (frame_flags.h, service_seams.h) ----
  bool locationLoadDone = true;
  bool cursorShown = true;
  int requestedCursor = 0;
  float darkenAlpha = 0.0f;
  bool windowHasFocus = true;
  bool sceneClickFree = true;
  bool mouseOverButton = false;
  bool musicResumeRequest = false;
  float sceneBlackoutAlpha = 0.0f;
  bool sceneBlackoutFlag = false;
  bool escapeTaken = false;
  std::vector<bool> leftPressRepeats;
  bool clickDropped = false;

  // ---- Developer flags (dev_flags.h, service_seams.h) ----
  bool cheatsOn = false;
  bool devKeyF4 = false;
  bool devKeyF5 = false;
  bool devKeyF2 = false;
  bool devKeyL = false;
  bool devKeyM = false;
  bool devScreenshotRequest = false;
  bool devToggleTab = false;
  bool devToggleF7 = false;
  bool devToggleF8 = false;
  bool devToggleF = false;
  bool devToggleA = false;
  bool fpsVisible = false;

  // ---- Loading, layout, switches, texts (loading_progress.h,
  // screen_layout.h, command_switches.h, translate_table.h) ----
  CTranslateTable translateTable;
  float loadingProgress[3] = {};
  bool playSceneLoaded = false;
  bool logAdvFlag = false;
  bool fastHintFlag = false;
  float sceneExtent[3] = {10000.0f, 10000.0f, 10000.0f};

  // Puts every field back to its start value, the engine's location-ready
  // flag and background alpha too, installs the neutral providers at the
  // services' and the engine's floors and runs the registered steps of the
  // folders above.
  void Reset();

  bool operator==(const TGameContext&) const = default;
};

// The one context.
TGameContext& GameContext();

// Registers the step that puts a folder's own state back; the steps run in
// the order they were registered. Called once per step, at start-up.
void AddGameContextReset(void (*reset)());
