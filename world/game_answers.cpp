// The game modes' answers to what the folders below ask of a game through
// the world hooks: its description, kind, number, list mode and cursor.
#include "services/play_hooks.h"
#include "world/base_game.h"
#include "world/world_install.h"

bool CWorldRegistryHooks::IgnoresSceneScroll(CBaseGame* game) { return game && game->IgnoresSceneScroll(); }

const TGame* CWorldRegistryHooks::GetGameDescription(CBaseGame* game) { return game ? game->desc : nullptr; }

bool CWorldRegistryHooks::IsHiddenObjectSearch(CBaseGame* game) { return ::IsHiddenObjectSearch(game); }

// The game now played when it is a hidden-object search: the testers' list
// hands it the game to go to, which the controller enters at its next frame.
CBaseGame* CWorldRegistryHooks::GetCurrentHiddenObjectGame() {
  return ::IsHiddenObjectSearch(CurrentGame) ? CurrentGame : nullptr;
}

void CWorldRegistryHooks::SetRequestedNextGame(CBaseGame* game, int gameNumber) {
  if (game) game->requestedSubGame = gameNumber;
}

bool CWorldRegistryHooks::HasSubGameFlag(CBaseGame* game) { return game && game->isSubGame != 0; }

int CWorldRegistryHooks::GetSpecialTypeKind(CBaseGame* game) { return game ? game->GetSpecialTypeKind() : 0; }

int CWorldRegistryHooks::GetGameNumber(CBaseGame* game) { return game ? game->GetGameNumber() : -1; }

int CWorldRegistryHooks::GetListMode(CBaseGame* game) { return game ? game->searchVariant : 0; }

void CWorldRegistryHooks::GetTargetCount(CBaseGame* game, const THidingObjectDesc* desc, int* need) {
  if (game) game->GetTargetCount(desc, need);
}

void CWorldRegistryHooks::SetGameCursorIndex(CBaseGame* game, int index) {
  if (game) game->gameCursorIndex = index;
}

bool CWorldRegistryHooks::HasObjectsInFlight(CBaseGame* game) { return game && !game->flights.empty(); }
