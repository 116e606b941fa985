#include "world/world_context.h"

#include "services/game_context.h"
#include "world/dialog_services.h"
#include "world/play_services.h"
#include "world/world_registry.h"

namespace {

TWorldContext gContext;

IPlayServices gNeutralPlay;
IPlayServices* gPlay = nullptr;
IDialogServices gNeutralDialogs;
IDialogServices* gDialogs = nullptr;

void ResetWorldContext() {
  gWorldObjectRegistry.Reset();
  gContext = TWorldContext();
  gPlay = nullptr;
  gDialogs = nullptr;
}

[[maybe_unused]] const bool kWorldContextRegistered = (AddGameContextReset(&ResetWorldContext), true);

}  // namespace

TWorldContext& WorldContext() { return gContext; }

std::map<CWorldObject*, int>& ObjectEmitterMap = gContext.objectEmitterMap;
CBaseGame*& HandoverSourceGame = gContext.handoverSourceGame;
CBaseGame*& HandoverTargetGame = gContext.handoverTargetGame;
CWorldObject*& DraggedObject = gContext.draggedObject;
bool& UseWindowFadeAlpha = gContext.useWindowFadeAlpha;

IPlayServices& PlayServices() { return gPlay ? *gPlay : gNeutralPlay; }
void SetPlayServices(IPlayServices* services) { gPlay = services; }
IDialogServices& DialogServices() { return gDialogs ? *gDialogs : gNeutralDialogs; }
void SetDialogServices(IDialogServices* services) { gDialogs = services; }
