// The window's real size: on X11 its geometry read through the window
// system's own library (loaded with SDL's video side, looked up here so that
// the program does not link it); elsewhere SDL's drawable size.
#include "platform/os/window_size.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <dlfcn.h>

namespace plat {
namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
using GetGeometryFn = int (*)(Display*, unsigned long, unsigned long*, int*, int*, unsigned int*, unsigned int*,
                              unsigned int*, unsigned int*);

GetGeometryFn GetGeometry() {
  static GetGeometryFn fn = [] {
    void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    return library ? reinterpret_cast<GetGeometryFn>(dlsym(library, "XGetGeometry")) : nullptr;
  }();
  return fn;
}

bool X11WindowSize(SDL_Window* window, int* width, int* height) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  const GetGeometryFn getGeometry = GetGeometry();
  if (!getGeometry) return false;
  unsigned long root = 0;
  int x = 0, y = 0;
  unsigned int w = 0, h = 0, border = 0, depth = 0;
  if (!getGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &w, &h, &border, &depth) || w == 0 ||
      h == 0)
    return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}
#endif

}  // namespace

bool RealWindowSize(SDL_Window* window, int* width, int* height) {
  if (!window || !width || !height) return false;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (X11WindowSize(window, width, height)) return true;
#endif
  SDL_GL_GetDrawableSize(window, width, height);
  return *width > 0 && *height > 0;
}

}  // namespace plat
