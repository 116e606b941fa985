// What the world objects and the registry ask of the play controller, which
// lives higher up and installs its answers at start-up. Until then the
// neutral answers hold. This is the top floor of the controller's one chain
// (engine, services, gui and profiles below): the controller's provider
// extends it, and installing it here fills every floor below. Main thread
// only.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/helpers/vector.h"
#include "profiles/progress_store.h"
#include "world/particle_hint.h"

class CBaseGame;
class CBaseGui;
class CToolbarPanel;
class CWorldObject;
struct TGame;
struct TSubGameDesc;
struct TSubLocation;

// What a zoom into a sub-game asks of the controller.
struct TZoomRequest {
  engVector target;        // scene point the zoom aims at
  engVector scaleDelta;    // the entry's "special_scale_delta"
  bool scaleTranslate = false;
  engVector originShift;   // the entry's "starting_origin_shift"
  bool autoPlayed = false;  // started by an object by itself, not by a press
};

class IPlayServices : public IProfilePlay {
 public:
  // The object is the click object of one of the current game's sub-games in
  // its current state.
  virtual bool IsSubGameTrigger(const CWorldObject* /*object*/) { return false; }
  // Re-evaluates whether the scene's move-to-location arrow shows.
  virtual void RefreshMoveLocationIndicator() {}
  // Starts a screen shake of that strength unless one runs.
  virtual void ShakeScreen(float /*strength*/) {}
  // Set while a transition movie plays.
  virtual void SetMoviePlaying(bool /*playing*/) {}
  // Whether the mini-window game counts as complete.
  virtual bool IsGameComplete() { return false; }
  // The notepad button's particle and the add-to-notepad effect.
  virtual void RestartNotepadParticle() {}
  virtual void PlayAddToNotepadEffect() {}
  // The tutorial's notepad-write flag (the tutorial reads and clears it).
  virtual void RaiseNotepadWriteFlag() {}
  // The description names of the mini-window game's world objects; false
  // when no mini-window game is open.
  virtual bool GetMiniWindowObjectNames(std::vector<std::string>* /*names*/) { return false; }

  // A hint particle bound to the game; the game owns it. Null: none.
  virtual std::unique_ptr<CParticleHint> MakeHintParticle(CBaseGame* /*game*/) { return nullptr; }
  // The loaded location's sub-locations; null while none is loaded.
  virtual std::vector<TSubLocation>* SubLocationList() { return nullptr; }
  // The global hint button ("ButtonHint" of the controller's HUD), or null.
  virtual CBaseGui* GetGlobalHintButton() { return nullptr; }
  // The score an award just gave, for the controller's display.
  virtual void SetLastGainedScore(int /*score*/) {}
  // Writes the current profile's saved game (nothing while no saved game
  // can be written).
  virtual void WriteSave() {}
  // Rebuilds the table the current location's sub-location conditions are
  // read from.
  virtual void BuildSubLocationConditions() {}
  // GetGameState (services/play_hooks.h): 1 when the game of the current
  // sub-location is done, else the value the profile keeps for it; -1 when
  // none.
  // The controller's toolbar panel, or null.
  virtual CToolbarPanel* GetToolbarPanel() { return nullptr; }
  // Whether the scene x coordinate lies in the visible part of a wide scene.
  virtual bool IsPointInView(float /*x*/) { return true; }
  // Whether the opening conditions of that sub-location hold.
  virtual bool CheckSubLocationConditions(int /*subLocation*/) { return false; }
  // The games entered so far of the location description; null while the
  // controller keeps none.
  virtual const std::set<int>* GetEnteredGames() { return nullptr; }
  // Marks the controller's current level as won.
  virtual void SetCurrentLevelWon() {}
  // The tutorial's current step: its event kind, its object text and the
  // name it holds; false while no tutorial step runs.
  virtual bool GetTutorialStep(int* /*kind*/, std::string* /*objectText*/, std::string* /*name*/) { return false; }
  // What the tutorial's step conditions are told.
  virtual void SetTutorialLastFoundObject(const std::string& /*name*/) {}
  // The found object's type for the location's counters, counted by the
  // controller's next frame.
  virtual void QueueCountedObject(const std::string& /*type*/) {}
  virtual void SetTutorialLastPressedObject(const std::string& /*name*/) {}
  virtual void SetTutorialPickedPairHalf(const std::string& /*type*/) {}
  virtual void SetTutorialJoinedPair(const std::string& /*type*/) {}
  // Two inventory items combined: the dragged one and the result.
  virtual void RecordTutorialCombine(const std::string& /*dragged*/, const std::string& /*result*/) {}
  // A carried inventory item was used on this scene object.
  virtual void RecordTutorialDragTarget(const std::string& /*type*/) {}

  // ---- What the scene's frame asks and requests ----
  // The controller has a level of its own running (the win sequence plays
  // only then).
  virtual bool HasCurrentLevel() { return false; }
  // A zoom into or out of a sub-game runs, or the controller's fade lies
  // between black and clear: nothing on the scene is hovered meanwhile.
  virtual bool IsSceneTransitionRunning() { return false; }
  // The zoom parameters for the zoom into a sub-game.
  virtual void SetZoomParameters(const TZoomRequest& /*request*/) {}
  // Opens that game in the mini-window over the scene.
  virtual void OpenMiniGameWindow(int /*gameNumber*/, const TSubGameDesc* /*entry*/, bool /*withItem*/) {}
  // Asks to move on to the next location.
  virtual void RequestNextLocation() {}
  // Sets the screen's and the controller's fade values (255: black).
  virtual void SetFadeValues(float /*value*/) {}
  // Whether the pointer lies on the exit mask of a running game of the
  // level's game map.
  virtual bool IsPointerOnExitMask() { return false; }
  // Whether a sub-game of the level's game map runs (items cannot be
  // combined meanwhile).
  virtual bool IsLevelSubGameRunning() { return false; }
  // A conversation object started its conversation; the controller keeps it.
  virtual void StartConversation(CWorldObject* /*object*/) {}
  // The level after that one in the level list; empty after the last.
  virtual std::string GetNextLevelName(const std::string& /*level*/) { return {}; }

  // ---- What the hints ask ----
  // The description of the level the controller started; null when none.
  virtual const TGame* GetLevelGameDesc() { return nullptr; }
  // Whether the controller runs a game bound to that description.
  virtual bool IsGameBound(const TGame* /*description*/) { return false; }
  // The hint's charge starts anew: the profile's recharge time plus
  // "first_hint_charge_time".
  virtual void RestartHintCharge() {}
};

// The installed services, or the neutral ones.
IPlayServices& PlayServices(TCallSite where = TCallSite::Here());
// Installs the services here and at every floor below (null puts the
// neutral ones back everywhere; a second, different provider is refused);
// the caller keeps them.
void SetPlayServices(IPlayServices* services);
