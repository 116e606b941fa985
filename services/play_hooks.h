// What the folders below the play controller read of play and ask of it.
// The play controller, its tutorial runner and its location loader live
// higher up; they set these globals and install their hooks at start-up.
// Until then every answer is the neutral one: no game, no tutorial, nothing
// pending, every button click allowed. The engine's helpers ask the play
// controller too: IPlayHooks extends their interface, and installing it fills
// the engine's slot as well.
#pragma once

#include <string>
#include <vector>

#include "engine/helpers/upper_hooks.h"

class CBaseGame;
class CBaseGui;
class CEngResourceManager;
struct TGame;
struct TStepHint;
struct TSubLocation;

// Globals of play, written by the play controller and read by controls,
// effects and the frame callbacks; fields of the game context
// (game_context.h).
extern int& ControllerState;       // the controller's state
extern bool& ToolbarDisabled;      // the play toolbar is locked
extern float& GameFadeAlpha;       // alpha 0-255 of the running game's drawing
extern bool& StandaloneInventory;  // the inventory is page 2's own control
extern bool& MouseButtonReleased;  // the left button is up
// The profile's picture of where play is ("screen"), asked for: taken at the
// end of a frame with nothing dimmed or faded over it; or, under dialogs,
// before the frame's dialogs are drawn (the page as play left it when the
// pause menu came up over it).
extern bool& ProfileScreenshotRequest;
extern bool& ProfileScreenshotUnderDialogs;
extern unsigned char (&TutorialEventFlags)[6];  // events the tutorial watches for
extern CBaseGame*& CurrentGame;                 // the game now played
// The description of the level the controller started, with its run-time
// game map; the hidden-object game reads its "alone_game" through it.
extern TGame*& CurrentGameDesc;
// The game shown in the mini-game window over the scene, null when none.
extern CBaseGame*& MiniWindowGame;
// The controller's start request (1, 3 or 4; the main menu resets it to 0),
// the extras return request (5 or 6: the menu reopens the extras on tab 4 or
// 5) and the mini-games mode selection (group -1 and level 0: none).
extern int& PlayStartRequest;
extern int& ExtrasReturnRequest;
extern int& MiniGamesGroupIndex;
extern int& MiniGamesLevel;
// Raised by the hidden-object game at the end of the standard edition; the
// main menu grants its resource and clears it.
extern bool& EndOfStandardEditionFlag;
// Free play, set by the menu's "FreePlay" (play without saving): progress
// is not stored, every game counts as done, a level is its game alone, and
// the profile's screenshot request stays pending while it is set.
extern bool& NoSaveFlag;
// The index (0 or 1) of the player now playing; the per-player progress
// entries are looked up with it.
extern int& CurrentPlayer;
// The index of the loaded location's current sub-location, -1 when none.
extern int& CurrentSubLocation;
// Raised by the play controller only around the level starts that may take a
// saved game's sub-game entry back into its sub-location (the first for the
// entries of 1000 and above, the second for those of 10000 and above); 0
// otherwise.
extern unsigned char& FirstLocationCopyFlag;
extern unsigned char& SecondLocationCopyFlag;
// The number of the game now played in that sub-location, -1 when none.
extern int& CurrentGameNumber;
// Seconds the hint button has been charging; 1000 means charged.
extern float& HintRechargeTime;
// Set by the hidden-object game when a hint press really showed a hint (not
// only an arrow, after which the hint is charged again at once).
extern bool& HintGivenFlag;
// The score of the level being played, and the whole seconds left when the
// timed levels of the play ended, summed (both kept by world's CScoreCounter).
extern int& LevelScore;
extern int& TimeBonusTotal;
// What the controller's black fade does when it reaches full black: 0
// nothing, 1 main menu, 2 global map, 3 main menu after the last location,
// 4 next location, 5 enter the sub-game, 6 level-end dialog.
extern int& FadeAction;
// Set by the head-up display's pause button, cleared when the pause dialog
// closes; the scene takes no input meanwhile.
extern bool& GamePaused;
// Cleared while a zoom into or out of a sub-game runs.
extern bool& SceneInputEnabled;
// Set while a sub-game runs in the mini-window over the scene.
extern bool& MiniWindowActive;
// Set when the game is handed to the other player, cleared when the
// controller starts the level.
extern bool& PlayerSwitchPending;
// The bonus menu's replay request: 1 replays a free search, 2 a puzzle; the
// location maps turn them into 3 and 4 when they take the request, and
// answer with the replay's location, sub-location and game instead of the
// player's choice. The parent game is the game a replayed puzzle opens
// under (-1: none; a request without one keeps the last value).
extern int& ExtrasReplayMode;
extern std::string& ReplayLocation;
extern int& ReplaySubLocation;
extern int& ReplayGame;
extern int& ReplayParentGame;
// Raised when the level hub chose another game of the location: the game
// mode's requested game holds it. Cleared with the blackout.
extern bool& SwitchGameRequest;

// Questions the lower folders put to the play controller and its tutorial.
class IPlayHooks : public IEnginePlayHooks {
 public:
  // The current game takes clicks itself (false without a game).
  virtual bool CurrentGameConsumesClick() { return false; }
  // The saved state of a game of the current sub-location, -1 when none.
  virtual int GetGameState(int /*game*/) { return -1; }
  // Found items wait to be shown, or a "Get_Object" dialog is up.
  virtual bool IsGetObjectPending() { return false; }
  // "exit_dialog", "menu_dialog" or "setting_dialog" is open.
  virtual bool IsMenuDialogOpen() { return false; }
  // Whether the running tutorial lets this button be clicked now.
  virtual bool AllowsButtonClick(const CBaseGui* /*button*/) { return true; }
  // The tutorial's current step, or null.
  virtual TStepHint* GetCurrentStep() { return nullptr; }
  // What the tutorial records of buttons, dialogs and inventory objects.
  virtual void RecordTutorialButtonClick(const std::string& /*uniqueName*/) {}
  virtual void RecordTutorialDialogShown(const std::string& /*uniqueName*/) {}
  virtual void RecordTutorialDialogHidden(const std::string& /*uniqueName*/) {}
  virtual void SetTutorialLastInventoryObject(const std::string& /*name*/) {}

  // The location loader and the current location: its sub-locations (null
  // when none is loaded), and the mini-game windows (a game the testers'
  // list opens in the controller's mini window).
  virtual std::vector<TSubLocation>* GetCurrentSubLocations() { return nullptr; }
  virtual void OpenListedMiniGame(int /*gameNumber*/, const TGame* /*game*/) {}
  // An opened mini-window game that runs has a description with "palette_on".
  virtual bool IsPaletteMiniGameOpen() { return false; }
};

// The installed hooks, or the neutral ones.
IPlayHooks& PlayHooks(TCallSite where = TCallSite::Here());
// Installs the play controller's hooks, at the engine's floor too; null puts
// the neutral ones back; a second, different provider is refused.
void SetPlayHooks(IPlayHooks* hooks);

// The resource manager the location loader made for the current location,
// with the function that deletes it (the loader lives above this folder).
void SetSceneResourceList(CEngResourceManager* list, void (*destroy)(CEngResourceManager*));
CEngResourceManager* GetSceneResourceList();
// Deletes the current location's resource manager, if any, and forgets it.
void ReleaseSceneResourceList();
