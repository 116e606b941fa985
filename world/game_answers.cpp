// The game modes' answers to what the folders below ask of a game through
// the world hooks: its description, kind, number, list mode and cursor.
#include "world/base_game.h"
#include "world/world_install.h"

bool CWorldRegistryHooks::IgnoresSceneScroll(CBaseGame* game) { return game && game->IgnoresSceneScroll(); }

const TGame* CWorldRegistryHooks::GetGameDescription(CBaseGame* game) { return game ? game->desc : nullptr; }

bool CWorldRegistryHooks::IsHiddenObjectSearch(CBaseGame* game) { return ::IsHiddenObjectSearch(game); }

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
