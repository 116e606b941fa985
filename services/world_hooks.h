// What the folders below the world-object registry and the game modes ask
// of them: the play toolbar, the flights of found objects and the developer
// tools. Those subsystems live higher up and install their provider at
// start-up; until then the neutral answers hold: no object descriptions, no
// objects, no sprites, no game description. The profile's part is asked
// through the profile's provider (service_seams.h), the location loader's
// through the play controller's (play_hooks.h). Main thread only. The
// developer toggle that fills a standalone slot inventory is here too (the
// developer keys set it).
#pragma once

#include <string>
#include <vector>

#include "engine/helpers/call_site.h"

class CBaseGame;
class CEngSprite;
struct TGame;
struct THidingObjectDesc;
struct TStateHidingObjDesc;

// One scene object of a game as the iterating object's drop test sees it.
struct TWorldSceneObject {
  void* object = nullptr;                      // the world object; not owned
  const TStateHidingObjDesc* state = nullptr;  // its current state's description
  CEngSprite* inventorySprite = nullptr;       // its inventory sprite
  float x = 0.0f, y = 0.0f;                    // its position
};

class IWorldHooks {
 public:
  virtual ~IWorldHooks() = default;

  // ---- The world-object registry ----
  // Empties the registry (the next location starts without objects).
  virtual void ClearWorldObjects() {}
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
  // The scene objects of the game in registry order.
  virtual std::vector<TWorldSceneObject> GetSceneObjects(CBaseGame* /*game*/) { return {}; }
  // The object accepted a dropped iterating object: the game is told (its
  // get-object dialog) and the object enters its state.
  virtual void AcceptIterateDrop(CBaseGame* /*game*/, void* /*object*/) {}
  // The descriptions of the world objects held now, in registry order.
  virtual std::vector<const THidingObjectDesc*> GetWorldObjectDescs() { return {}; }

  // ---- Game modes ----
  virtual bool IgnoresSceneScroll(CBaseGame* /*game*/) { return false; }
  // The game type of a game description; false when it cannot be told.
  virtual bool GetGameType(const TGame* /*game*/, int* /*type*/) { return false; }
  virtual const TGame* GetGameDescription(CBaseGame* /*game*/) { return nullptr; }
  virtual bool IsHiddenObjectSearch(CBaseGame* /*game*/) { return false; }
  // The copy of the description's "sub_game" the controller stored in the game.
  virtual bool HasSubGameFlag(CBaseGame* /*game*/) { return false; }
  // The running hidden-object game, and its requested next game.
  virtual CBaseGame* GetCurrentHiddenObjectGame() { return nullptr; }
  virtual void SetRequestedNextGame(CBaseGame* /*game*/, int /*gameNumber*/) {}
  // The game a dropped iterating object goes to: the controller's second
  // current game when it is set, else CurrentGame.
  virtual CBaseGame* GetDropGame();
  // The game's list mode (4: no list box draws its rows); 0 without a game.
  virtual int GetListMode(CBaseGame* /*game*/) { return 0; }
  // 1 match-three, 2 reverse play, else 0.
  virtual int GetSpecialTypeKind(CBaseGame* /*game*/) { return 0; }
  // The "n" of the game's description, -1 without one.
  virtual int GetGameNumber(CBaseGame* /*game*/) { return -1; }
  // The game may change the needed count of an object.
  virtual void GetTargetCount(CBaseGame* /*game*/, const THidingObjectDesc* /*desc*/, int* /*need*/) {}
  // Objects are still on their way to the inventory.
  virtual bool HasObjectsInFlight(CBaseGame* /*game*/) { return false; }
  // The cursor the game shows (the palette sets it).
  virtual void SetGameCursorIndex(CBaseGame* /*game*/, int /*index*/) {}
};

// The installed provider, or the neutral one; never null in effect.
IWorldHooks& WorldHooks(TCallSite where = TCallSite::Here());
// Installs the provider (null puts the neutral one back; a second, different
// one is refused); the caller keeps it.
void SetWorldHooks(IWorldHooks* hooks);

// The developer toggle that fills every slot of a standalone slot inventory.
extern bool& DevToggleA;
