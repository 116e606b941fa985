// The installed play hooks and the current location's resource manager.
#include "services/play_hooks.h"
#include "engine/helpers/seam_list.h"

namespace {

IPlayHooks gNeutralHooks;
IPlayHooks* gHooks = nullptr;

CEngResourceManager* gSceneResources = nullptr;
void (*gDestroySceneResources)(CEngResourceManager*) = nullptr;

}  // namespace

IPlayHooks& PlayHooks(TCallSite where) { return SeamAnswer(gHooks, gNeutralHooks, "IPlayHooks", where); }

void SetPlayHooks(IPlayHooks* hooks) {
  if (!AcceptProvider("IPlayHooks", gHooks, hooks)) return;
  gHooks = hooks;
  SetEnginePlayHooks(hooks);
}

void SetSceneResourceList(CEngResourceManager* list, void (*destroy)(CEngResourceManager*)) {
  // A list set over another one releases that one first.
  if (list != gSceneResources) ReleaseSceneResourceList();
  gSceneResources = list;
  gDestroySceneResources = destroy;
}

CEngResourceManager* GetSceneResourceList() { return gSceneResources; }

void ReleaseSceneResourceList() {
  CEngResourceManager* list = gSceneResources;
  void (*destroy)(CEngResourceManager*) = gDestroySceneResources;
  gSceneResources = nullptr;
  gDestroySceneResources = nullptr;
  if (list && destroy) destroy(list);
}

namespace {

// Whether each of this file's seams has a provider installed.
[[maybe_unused]] const bool kSeamsListed =
    RegisterSeam("IPlayHooks", [] { return gHooks != nullptr; });

}  // namespace
