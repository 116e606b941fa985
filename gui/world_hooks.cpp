// The neutral world hooks and the installed ones.
#include "gui/world_hooks.h"

#include "services/play_hooks.h"

namespace {

IGuiWorldHooks gNeutralWorld;
IGuiWorldHooks* gWorld = nullptr;

}  // namespace

CBaseGame* IGuiWorldHooks::GetDropGame() { return CurrentGame; }

void SetGuiWorldHooks(IGuiWorldHooks* hooks) { gWorld = hooks; }

IGuiWorldHooks& GuiWorldHooks() { return gWorld ? *gWorld : gNeutralWorld; }
