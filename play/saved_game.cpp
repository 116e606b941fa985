// The default way to the saved game: the profile's own.
#include "play/saved_game.h"
#include "engine/helpers/seam_list.h"

#include "profiles/profile.h"
#include "services/play_hooks.h"

namespace {

IPlaySavedGame gDefault;
IPlaySavedGame* gInstalled = nullptr;

}  // namespace

bool IPlaySavedGame::LoadSave(CProfile& profile) { return profile.LoadSave(); }

// With NoSaveFlag set the profile is not called at all, and the caller gets the same false as from
// a write that failed.
bool IPlaySavedGame::WriteSave(CProfile& profile) { return !NoSaveFlag && profile.WriteSave(); }

// No test of NoSaveFlag here, unlike WriteSave: the refusal is left to the profile.
bool IPlaySavedGame::SerializeSave(CProfile& profile) { return profile.SerializeSave(false); }

void IPlaySavedGame::StoreGameProgress(CProfile& profile, TLocation& location, TSubLocation* subLocation, TGame* game,
                                       bool storeInside) {
  profile.StoreGameProgress(&location, subLocation, game, storeInside);
}

IPlaySavedGame& PlaySavedGame(TCallSite where) {
  return SeamAnswer<IPlaySavedGame>(gInstalled, gDefault, "IPlaySavedGame", where);
}

void SetPlaySavedGame(IPlaySavedGame* savedGame) {
  // A refused provider leaves the earlier one in place. The pointer is kept without ownership, so
  // the object must live until it is replaced or reset with null.
  if (AcceptProvider("IPlaySavedGame", gInstalled, savedGame)) gInstalled = savedGame;
}
IPlaySavedGame& ProfileSavedGame() { return gDefault; }

namespace {

// Whether each of this file's seams has a provider installed.
[[maybe_unused]] const bool kSeamsListed =
    RegisterSeam("IPlaySavedGame", [] { return gInstalled != nullptr; });

}  // namespace
