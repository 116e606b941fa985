// The OpenGL function pointers.
#include "platform/gpu/gl_api.h"

#include <SDL2/SDL_video.h>

namespace gpu::gl {

// Gives each listed entry point its storage, null until LoadFunctions looks the name up through
// SDL.
#define ENG_GL_DEFINE(type, name) type name = nullptr;
ENG_GL_FUNCTIONS(ENG_GL_DEFINE)
#undef ENG_GL_DEFINE

bool LoadFunctions() {
  bool ok = true;
// Looks up before testing ok, so one missing name does not stop the later ones from loading.
#define ENG_GL_LOAD(type, name)                                          \
  name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));      \
  ok = ok && name != nullptr;
  ENG_GL_FUNCTIONS(ENG_GL_LOAD)
#undef ENG_GL_LOAD
  return ok;
}

}  // namespace gpu::gl
