// What the item strips and the palette need of the folders above the GUI:
// the world-object registry (object descriptions by type and the objects'
// sprites), the game now played (CurrentGame), the current profile (the
// current game's inventory list, the palette progress) and the play
// controller (mini-window games that show the big palette). The upper
// folders install their provider at start-up; until then the neutral answers
// hold: no description, no sprite, no profile, a game that asks for nothing.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "schema/progress_records.h"

class CBaseGame;
class CEngSprite;
struct THidingObjectDesc;

// The palette part of the current profile's saved game.
struct TPaletteProgress {
  bool created = false;      // the palette exists for the player
  bool shown = false;        // the mini background has made its first appearance
  std::vector<int> brushes;  // element types, in the order collected
  std::vector<int> paints;
};

class IGuiPlaySeams {
 public:
  virtual ~IGuiPlaySeams() = default;

  // ---- World-object registry ----
  // The description of the current location whose "type" is the name.
  virtual const THidingObjectDesc* FindDescByType(const std::string& /*type*/) { return nullptr; }
  // A sprite of the location's objects resource script.
  virtual CEngSprite* GetObjectSprite(const std::string& /*name*/) { return nullptr; }
  // The descriptions of the world objects held now, in registry order.
  virtual std::vector<const THidingObjectDesc*> GetWorldObjectDescs() { return {}; }

  // ---- The game now played (asked only while CurrentGame is set) ----
  virtual bool IgnoresSceneScroll(CBaseGame* /*game*/) { return false; }
  // 1 match-three, 2 reverse play, else 0.
  virtual int GetSpecialTypeKind(CBaseGame* /*game*/) { return 0; }
  virtual int GetGameNumber(CBaseGame* /*game*/) { return -1; }
  // The game may change the needed count of an object.
  virtual void GetTargetCount(CBaseGame* /*game*/, const THidingObjectDesc* /*desc*/, int* /*need*/) {}
  // Objects are still on their way to the inventory.
  virtual bool HasObjectsInFlight(CBaseGame* /*game*/) { return false; }
  // The cursor the game shows.
  virtual void SetGameCursorIndex(CBaseGame* /*game*/, int /*index*/) {}

  // ---- The current profile ----
  // The current game's inventory list; null without a profile.
  virtual std::vector<TInventoryItem>* GetCurrentInventory() { return nullptr; }
  // The palette progress; null without a profile.
  virtual TPaletteProgress* GetPaletteProgress() { return nullptr; }

  // ---- The play controller ----
  // An opened mini-window game that runs has a description with "palette_on".
  virtual bool IsPaletteMiniGameOpen() { return false; }
};

// The installed provider, or the neutral one; never fails.
IGuiPlaySeams& GuiPlaySeams();
// Installs a provider (null puts the neutral one back); the caller keeps it.
void SetGuiPlaySeams(IGuiPlaySeams* seams);

// The developer toggle that fills every slot of a standalone static
// inventory (set by the developer keys).
inline bool DevToggleA = false;
