// The controller's way to the profile's saved game: reading it, writing it,
// and storing a game's state into the progress. One small interface, so the
// controller's load and release can be followed in tests with a recorder;
// the default answers are the profile's own.
#pragma once

#include "engine/helpers/call_site.h"

class CProfile;
struct TGame;
struct TLocation;
struct TSubLocation;

class IPlaySavedGame {
 public:
  virtual ~IPlaySavedGame() = default;
  // Reads the profile's saved game into its progress; true when one was read.
  virtual bool LoadSave(CProfile& profile);
  // Writes the saved game unless play is not saved (NoSaveFlag).
  virtual bool WriteSave(CProfile& profile);
  // Writes the saved game; the profile itself refuses while play is not
  // saved or no location is current.
  virtual bool SerializeSave(CProfile& profile);
  // Files the state of the game of the sub-location into the progress and
  // writes the saved game.
  virtual void StoreGameProgress(CProfile& profile, TLocation& location, TSubLocation* subLocation, TGame* game,
                                 bool storeInside);
};

// The installed one, or the default.
IPlaySavedGame& PlaySavedGame(TCallSite where = TCallSite::Here());
// Null puts the default back; a second, different provider is refused. The
// caller keeps the object.
void SetPlaySavedGame(IPlaySavedGame* savedGame);
// The profile's own saved game (the default), which start-up installs.
IPlaySavedGame& ProfileSavedGame();
