// The installed provider of the world, game, profile and location answers.
#include "services/world_hooks.h"

namespace {

IWorldHooks gNeutralWorld;
IWorldHooks* gWorld = nullptr;

}  // namespace

IWorldHooks& WorldHooks() { return gWorld ? *gWorld : gNeutralWorld; }

void SetWorldHooks(IWorldHooks* hooks) { gWorld = hooks; }
