// The test programs' main: headless by default, whatever the environment.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The system's GL drivers are loaded and unloaded with each context. Keeping
// them loaded lets the leak checker name their (known) leaks, which its
// suppressions then skip, instead of reporting them from an unknown module.
void PinGraphicsDrivers() {
  const char* libs[] = {
      "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
      "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so",
      "libEGL_mesa.so.0",
      "libGLX_mesa.so.0",
  };
  for (const char* lib : libs) dlopen(lib, RTLD_LAZY | RTLD_NODELETE);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  PinGraphicsDrivers();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
