// The desktop's size on SDL2.
#include "platform/os/desktop.h"

#include <SDL2/SDL.h>

namespace plat {

bool QueryDesktopSize(int* width, int* height) {
  if (!width || !height || SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.w <= 0 || mode.h <= 0) return false;
  *width = mode.w;
  *height = mode.h;
  return true;
}

bool ReadDesktopSize(int* width, int* height) {
  if (!width || !height) return false;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return QueryDesktopSize(width, height);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const bool ok = QueryDesktopSize(width, height);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return ok;
}

}  // namespace plat
