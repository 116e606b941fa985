// The installed provider of the world, game, profile and location answers.
#include "services/world_hooks.h"
#include "engine/helpers/seam_list.h"

#include "services/play_hooks.h"

namespace {

IWorldHooks gNeutralWorld;
IWorldHooks* gWorld = nullptr;

}  // namespace

CBaseGame* IWorldHooks::GetDropGame() { return CurrentGame; }

IWorldHooks& WorldHooks(TCallSite where) { return SeamAnswer(gWorld, gNeutralWorld, "IWorldHooks", where); }

void SetWorldHooks(IWorldHooks* hooks) {
  if (AcceptProvider("IWorldHooks", gWorld, hooks)) gWorld = hooks;
}

namespace {

// Whether each of this file's seams has a provider installed.
[[maybe_unused]] const bool kSeamsListed =
    RegisterSeam("IWorldHooks", [] { return gWorld != nullptr; });

}  // namespace
