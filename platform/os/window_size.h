// The size a window really has on the screen, in pixels. A request for the
// desktop's full screen is taken by the window system only where a window
// manager carries it out; without one, SDL records the desktop's size for a
// window that kept its own. The picture is fitted to, and the mouse mapped
// from, the size the window really has.
#pragma once

struct SDL_Window;

namespace plat {

// The window's size as the window system has it (X11: the window's own
// geometry), else as SDL has it; false without a window.
bool RealWindowSize(SDL_Window* window, int* width, int* height);

}  // namespace plat
