// The installed provider of the world, game, profile and location answers.
#include "services/world_hooks.h"

#include "services/play_hooks.h"

namespace {

IWorldHooks gNeutralWorld;
IWorldHooks* gWorld = nullptr;

}  // namespace

CBaseGame* IWorldHooks::GetDropGame() { return CurrentGame; }

IWorldHooks& WorldHooks() { return gWorld ? *gWorld : gNeutralWorld; }

void SetWorldHooks(IWorldHooks* hooks) { gWorld = hooks; }
