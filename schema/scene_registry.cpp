// The installed world-object registry of scene documents.
#include "schema/scene_registry.h"

#include "engine/helpers/seam_list.h"

namespace {

// Holds the one installed scene registry: the setter stores a pointer only if AcceptProvider
// agrees, and the getter hands it to SeamPointer with the caller's call site.
ISceneRegistry* gRegistry = nullptr;

[[maybe_unused]] const bool kSceneRegistrySeamListed =
    RegisterSeam("ISceneRegistry", [] { return gRegistry != nullptr; });

}  // namespace

void SetSceneRegistry(ISceneRegistry* registry) {
  if (AcceptProvider("ISceneRegistry", gRegistry, registry)) gRegistry = registry;
}

ISceneRegistry* GetSceneRegistry(TCallSite where) { return SeamPointer(gRegistry, "ISceneRegistry", where); }
