// The default way to the saved game: none read, none written.
#include "play/saved_game.h"

#include "services/play_hooks.h"

namespace {

IPlaySavedGame gDefault;
IPlaySavedGame* gInstalled = nullptr;

}  // namespace

bool IPlaySavedGame::LoadSave(CProfile& /*profile*/) { return false; }

bool IPlaySavedGame::WriteSave(CProfile& profile) { return !NoSaveFlag && SerializeSave(profile); }

bool IPlaySavedGame::SerializeSave(CProfile& /*profile*/) { return false; }

IPlaySavedGame& PlaySavedGame() { return gInstalled ? *gInstalled : gDefault; }

void SetPlaySavedGame(IPlaySavedGame* savedGame) { gInstalled = savedGame; }
