// The main resources and their owner.
#include "engine/resources/main_resources.h"

#include "engine/resources/resource_manager.h"

CEngResourceManager* gResources = nullptr;

namespace {
std::unique_ptr<CEngResourceManager> gOwned;
}  // namespace

void SetMainResources(std::unique_ptr<CEngResourceManager> made) {
  // The pointer goes first: nothing reaches the old ones while they go.
  gResources = made.get();
  gOwned = std::move(made);
}
