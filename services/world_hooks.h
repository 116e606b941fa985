// What the folders below the world-object registry, the game modes, the
// player profiles and the location loader ask of them: the play toolbar, the
// flights of found objects and the developer tools. Those subsystems live
// higher up and install their provider at start-up; until then the neutral
// answers hold: no object descriptions, no objects, no sprites, no game
// description, no profile, no location, nothing loaded or opened. Main thread
// only.
#pragma once

#include <string>
#include <vector>

class CBaseGame;
class CEngSprite;
struct TGame;
struct THidingObjectDesc;
struct TSubLocation;

// The saved-game flags of the current profile that the toolbar reads and
// writes.
struct TProfileHudFlags {
  bool hudLock = false;         // the inventory stays open
  bool firstItemTaken = false;  // the first-item rule has run
  bool firstItemOff = false;    // the second flag that also turns the rule off
  bool tutorial = false;        // the tutorial runs for this profile
  bool inventoryShown = false;  // the inventory has been shown once
};

class IWorldHooks {
 public:
  virtual ~IWorldHooks() = default;

  // ---- The world-object registry ----
  // The description of the current location whose "type" is the name.
  virtual const THidingObjectDesc* FindDescByType(const std::string& /*type*/) { return nullptr; }
  // The sprite of that name in the current location's objects resources.
  virtual CEngSprite* GetObjectSprite(const std::string& /*name*/) { return nullptr; }
  // Every object description of the current location, in registry order.
  virtual std::vector<const THidingObjectDesc*> GetObjectDescriptions() { return {}; }
  // The world object under the game-space point: its description's name and
  // its position; false when there is none.
  virtual bool FindObjectAt(float /*x*/, float /*y*/, std::string* /*descName*/, float* /*ox*/,
                            float* /*oy*/) {
    return false;
  }
  // Creates an object of the description at the point; null does nothing.
  virtual void PlaceObject(const THidingObjectDesc* /*desc*/, float /*x*/, float /*y*/) {}
  // The "inventory_cast_obj" of the current state of the game's object whose
  // description has that type; empty when there is none.
  virtual std::string GetInventoryCastOf(const std::string& /*type*/, CBaseGame* /*game*/) { return {}; }

  // ---- Game modes ----
  virtual bool IgnoresSceneScroll(CBaseGame* /*game*/) { return false; }
  virtual const TGame* GetGameDescription(CBaseGame* /*game*/) { return nullptr; }
  virtual bool IsHiddenObjectSearch(CBaseGame* /*game*/) { return false; }
  // The copy of the description's "sub_game" the controller stored in the game.
  virtual bool HasSubGameFlag(CBaseGame* /*game*/) { return false; }
  // The running hidden-object game, and its requested next game.
  virtual CBaseGame* GetCurrentHiddenObjectGame() { return nullptr; }
  virtual void SetRequestedNextGame(CBaseGame* /*game*/, int /*gameNumber*/) {}

  // ---- The current profile ----
  virtual bool HasCurrentProfile() { return false; }
  // False, leaving *flags alone, without a profile.
  virtual bool GetHudFlags(TProfileHudFlags* /*flags*/) { return false; }
  virtual void SetHudFlags(const TProfileHudFlags& /*flags*/) {}
  // The count of the named item in the current game's inventory list (0 when
  // it is not there).
  virtual int GetInventoryCount(const std::string& /*name*/) { return 0; }
  // Removes the first item of the current game's inventory list with all its
  // count; false when the list is empty.
  virtual bool RemoveFirstInventoryItem() { return false; }
  // Removes the game's stored state and texts from the current location's
  // progress.
  virtual void ForgetGameProgress(int /*gameNumber*/) {}

  // ---- Locations and the controller ----
  // The sub-locations of the current location, null when none is loaded.
  virtual std::vector<TSubLocation>* GetCurrentSubLocations() { return nullptr; }
  // The location loader's template modes (2 and 3): false when nothing was
  // written.
  virtual bool LoadLocation(int /*mode*/, const std::string& /*location*/, const std::string& /*sub*/,
                            int /*gameNumber*/) {
    return false;
  }
  virtual void OpenMiniGameWindow(int /*gameNumber*/, const TGame* /*game*/) {}
};

// The installed provider, or the neutral one; never null in effect.
IWorldHooks& WorldHooks();
// Installs the provider (null puts the neutral one back); the caller keeps it.
void SetWorldHooks(IWorldHooks* hooks);
