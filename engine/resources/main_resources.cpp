// The pointer to the main resources.
#include "engine/resources/main_resources.h"

CEngResourceManager* gResources = nullptr;
