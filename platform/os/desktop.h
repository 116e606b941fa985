// The desktop's size, for code above the engine that lays the game out on it.
#pragma once

namespace plat {

// The size of the first display's desktop in pixels; false while the video
// side of the platform is not started (or there is no display).
bool QueryDesktopSize(int* width, int* height);
// The same before the window exists: starts the video side for the question
// when it is not running and keeps it started for the window (the host takes
// it over; ReleaseDesktopProbe gives the probe's start back). False without a
// display.
bool ReadDesktopSize(int* width, int* height);
// Gives back the start ReadDesktopSize kept, if it kept one: the video side
// stops unless someone else (the host) started it too.
void ReleaseDesktopProbe();

}  // namespace plat
