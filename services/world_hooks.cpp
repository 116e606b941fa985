// The installed provider of the world, game, profile and location answers.
#include "services/world_hooks.h"
#include "engine/helpers/seam_list.h"

#include "services/play_hooks.h"

namespace {

TSeamSlot<IWorldHooks> gWorld{"IWorldHooks"};

}  // namespace

CBaseGame* IWorldHooks::GetDropGame() { return CurrentGame; }

IWorldHooks& WorldHooks(TCallSite where) { return gWorld.Get(where); }

void SetWorldHooks(IWorldHooks* hooks) { gWorld.Install(hooks); }

namespace {

// Whether each of this file's seams has a provider installed.
[[maybe_unused]] const bool kSeamsListed =
    RegisterSeam("IWorldHooks", [] { return gWorld.installed != nullptr; });

}  // namespace
