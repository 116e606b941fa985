// The desktop's size on SDL2.
#include "platform/os/desktop.h"

#include <SDL2/SDL.h>

#include <atomic>

namespace plat {
namespace {

// The probe started the video side and keeps it for the window: starting it
// takes a display connection, and quitting and starting it again on the way
// to the first frame doubled that cost.
std::atomic<bool> gProbeHoldsVideo{false};

}  // namespace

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
  if (ok) {
    gProbeHoldsVideo = true;
  } else {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  return ok;
}

void ReleaseDesktopProbe() {
  if (gProbeHoldsVideo.exchange(false)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace plat
