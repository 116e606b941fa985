// What the GUI's controls need of the scene objects, the play controller and
// the player profile, which live in folders above it: the sprites of the
// current location's objects (rich-text pictures, list rows), the scene
// objects of a game with the state that asks for an iterating object, the
// game an iterating object is dropped into, the current game's list mode,
// and the profile's resource counts. Until the upper folders install their
// providers the neutral answers hold: no location sprites, no scene objects,
// the drop goes to CurrentGame, list mode 0, no resources.
#pragma once

#include <string>
#include <vector>

class CBaseGame;
class CEngSprite;
struct TStateHidingObjDesc;

// One scene object of a game as the iterating object's drop test sees it.
struct TGuiSceneObject {
  void* object = nullptr;                      // the world object; not owned
  const TStateHidingObjDesc* state = nullptr;  // its current state's description
  CEngSprite* inventorySprite = nullptr;       // its inventory sprite
  float x = 0.0f, y = 0.0f;                    // its position
};

class IGuiWorldHooks {
 public:
  virtual ~IGuiWorldHooks() = default;
  // The sprite of that name in the current location's objects resource
  // script; null when none is loaded or none has that name.
  virtual CEngSprite* GetObjectSprite(const std::string& /*name*/) { return nullptr; }
  // The scene objects of the game in registry order.
  virtual std::vector<TGuiSceneObject> GetSceneObjects(CBaseGame* /*game*/) { return {}; }
  // The object accepted a dropped iterating object: the game is told and
  // the object enters its state.
  virtual void AcceptIterateDrop(CBaseGame* /*game*/, void* /*object*/) {}
  // The game a dropped iterating object goes to: the controller's second
  // current game when it is set, else CurrentGame.
  virtual CBaseGame* GetDropGame();
  // The list mode of the game (4: no list box draws its rows).
  virtual int GetListMode(CBaseGame* /*game*/) { return 0; }
  // The current profile's amount of the named resource; 0 without a profile
  // or for an empty or unknown name.
  virtual int GetResourceCount(const std::string& /*name*/) { return 0; }
};

// Installs the providers (null puts the neutral one back); the caller keeps
// ownership. The getter never fails.
void SetGuiWorldHooks(IGuiWorldHooks* hooks);
IGuiWorldHooks& GuiWorldHooks();
