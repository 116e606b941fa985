// The event-argument accessor.
#include "engine/helpers/event_accessors.h"

#include "engine/helpers/upper_hooks.h"

// Passes on the hook's list by reference, without copying the strings.
const std::vector<std::string>& GetEventStringArguments() { return EngineShellHooks().GetStringArguments(); }
