// The texts that accompany the event being fired (an event key holds only a
// kind, a code and a source; game event 18, a spent resource, carries the
// resource's name this way).
#pragma once

#include <string>
#include <vector>

// The event dispatcher's string arguments: what the poster of the event
// being fired added, in order; empty outside such an event (and while no
// dispatcher is installed). Changes nothing.
const std::vector<std::string>& GetEventStringArguments();
