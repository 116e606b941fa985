// The game context, the names of its fields, and the reset steps of the
// folders above.
#include "services/game_context.h"

#include <vector>

#include "engine/helpers/scene_draw_list.h"
#include "engine/helpers/upper_hooks.h"
#include "services/dev_flags.h"
#include "services/command_switches.h"
#include "services/frame_flags.h"
#include "services/loading_progress.h"
#include "services/screen_layout.h"
#include "services/play_hooks.h"
#include "services/service_seams.h"
#include "services/world_hooks.h"

namespace {

// The single instance behind the names below: writing NoSaveFlag and writing
// GameContext().noSaveFlag change the same field.
TGameContext gContext;

// A function-local static is built on the first call, so steps registered by other files' static
// initialisers find a ready vector whichever file is initialised first.
std::vector<void (*)()>& ResetSteps() {
  static std::vector<void (*)()> steps;
  return steps;
}

}  // namespace

TGameContext& GameContext() { return gContext; }

// A null step is ignored, but nothing checks for repeats: a function registered twice runs twice
// on each reset.
void AddGameContextReset(void (*reset)()) {
  if (reset) ResetSteps().push_back(reset);
}

// Assigns fresh values into the existing object, so the references below stay bound to the same
// fields. The flags and providers reset after that live outside the struct; calling this on
// another TGameContext would still change them.
void TGameContext::Reset() {
  *this = TGameContext{};
  gLocationReady = true;
  gBackgroundAlpha = 255.0f;
  SetProfileService(nullptr);
  SetGuiService(nullptr);
  SetMusicTrackSelector(nullptr);
  SetPlayHooks(nullptr);
  SetWorldHooks(nullptr);
  SetEngineMediaHooks(nullptr);
  // The steps run last and so see the fields and providers already reset. A step must not register
  // another: growing the vector could invalidate this loop's iterators.
  for (void (*step)() : ResetSteps()) step();
}

// ---- The names of the fields ----

int& ControllerState = gContext.controllerState;
// A new shared flag takes a field with its start value, an extern reference in a header and the
// binding here. Being a field, it is then covered by Reset and by the struct's comparison without
// further code.
bool& ToolbarDisabled = gContext.toolbarDisabled;
float& GameFadeAlpha = gContext.gameFadeAlpha;
bool& StandaloneInventory = gContext.standaloneInventory;
bool& MouseButtonReleased = gContext.mouseButtonReleased;
bool& ProfileScreenshotRequest = gContext.profileScreenshotRequest;
bool& ProfileScreenshotUnderDialogs = gContext.profileScreenshotUnderDialogs;
// A reference to an array keeps the length in the type, so sizeof gives 6 here, where a pointer
// would give the pointer's own size.
unsigned char (&TutorialEventFlags)[6] = gContext.tutorialEventFlags;
// Refers to the pointer itself, so assigning to it changes the context. Reset sets it to null
// without deleting the game it pointed to.
CBaseGame*& CurrentGame = gContext.currentGame;
TGame*& CurrentGameDesc = gContext.currentGameDesc;
CBaseGame*& MiniWindowGame = gContext.miniWindowGame;
int& PlayStartRequest = gContext.playStartRequest;
int& ExtrasReturnRequest = gContext.extrasReturnRequest;
int& MiniGamesGroupIndex = gContext.miniGamesGroupIndex;
int& MiniGamesLevel = gContext.miniGamesLevel;
bool& EndOfStandardEditionFlag = gContext.endOfStandardEditionFlag;
bool& NoSaveFlag = gContext.noSaveFlag;
int& CurrentPlayer = gContext.currentPlayer;
int& CurrentSubLocation = gContext.currentSubLocation;
unsigned char& FirstLocationCopyFlag = gContext.firstLocationCopyFlag;
unsigned char& SecondLocationCopyFlag = gContext.secondLocationCopyFlag;
int& CurrentGameNumber = gContext.currentGameNumber;
float& HintRechargeTime = gContext.hintRechargeTime;
bool& HintGivenFlag = gContext.hintGiven;
int& LevelScore = gContext.levelScore;
int& TimeBonusTotal = gContext.timeBonusTotal;
int& FadeAction = gContext.fadeAction;
bool& GamePaused = gContext.gamePaused;
bool& SceneInputEnabled = gContext.sceneInputEnabled;
bool& MiniWindowActive = gContext.miniWindowActive;
bool& PlayerSwitchPending = gContext.playerSwitchPending;
int& ExtrasReplayMode = gContext.extrasReplayMode;
std::string& ReplayLocation = gContext.replayLocation;
int& ReplaySubLocation = gContext.replaySubLocation;
int& ReplayGame = gContext.replayGame;
int& ReplayParentGame = gContext.replayParentGame;
bool& SwitchGameRequest = gContext.switchGameRequest;

bool& LocationLoadDone = gContext.locationLoadDone;
bool& CursorShown = gContext.cursorShown;
int& RequestedCursor = gContext.requestedCursor;
float& DarkenAlpha = gContext.darkenAlpha;
bool& WindowHasFocus = gContext.windowHasFocus;
bool& SceneClickFree = gContext.sceneClickFree;
bool& MouseOverButton = gContext.mouseOverButton;
bool& MusicResumeRequest = gContext.musicResumeRequest;
float& SceneBlackoutAlpha = gContext.sceneBlackoutAlpha;
bool& SceneBlackoutFlag = gContext.sceneBlackoutFlag;
bool& EscapeTaken = gContext.escapeTaken;
std::vector<bool>& LeftPressRepeats = gContext.leftPressRepeats;
bool& ClickDropped = gContext.clickDropped;

bool& CheatsOn = gContext.cheatsOn;
bool& DevKeyF4 = gContext.devKeyF4;
bool& DevKeyF5 = gContext.devKeyF5;
bool& DevKeyF2 = gContext.devKeyF2;
bool& DevKeyL = gContext.devKeyL;
bool& DevKeyM = gContext.devKeyM;
bool& DevScreenshotRequest = gContext.devScreenshotRequest;
bool& DevToggleTab = gContext.devToggleTab;
bool& DevToggleF7 = gContext.devToggleF7;
bool& DevToggleF8 = gContext.devToggleF8;
bool& DevToggleF = gContext.devToggleF;
bool& DevToggleA = gContext.devToggleA;
bool& FpsVisible = gContext.fpsVisible;

CTranslateTable& gTranslateTable = gContext.translateTable;
float (&LoadingProgress)[3] = gContext.loadingProgress;
bool& PlaySceneLoaded = gContext.playSceneLoaded;
// False again after Reset, so WriteStartupLog returns without writing until the flag is set once
// more.
bool& LogAdvFlag = gContext.logAdvFlag;
bool& FastHintFlag = gContext.fastHintFlag;
float (&SceneExtent)[3] = gContext.sceneExtent;
