// The test programs' main: headless by default, whatever the environment.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "tests/support/test_paths.h"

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

// Read by the sanitizers at start-up, so they hold for every test program
// however it is started.
extern "C" const char* __lsan_default_suppressions() {
  // Leaks inside the system's graphics, windowing and sound-file libraries,
  // not the project's: GL drivers, SDL's video set-up, and the Ogg Vorbis
  // reader of libsndfile when a broken file fails to open.
  return "leak:libGLX_mesa\n"
         "leak:libGL.so\n"
         "leak:libEGL\n"
         "leak:swrast_dri\n"
         "leak:libgallium\n"
         "leak:libLLVM\n"
         "leak:libdbus\n"
         "leak:libX11\n"
         "leak:libfontconfig\n"
         "leak:libSDL2\n"
         "leak:vorbis_info_init\n"
         "leak:libsndfile\n"
         "leak:libvorbis\n"
         "leak:libogg\n";
}
// The leak checker of the clang 14 runtime guesses the bounds of a thread's
// dynamic TLS blocks from a header layout of older C libraries; on this one
// the guess may read a wild range and crash the checker at exit, depending on
// where the block landed. Dynamic TLS blocks are heap blocks reached from the
// thread's static TLS, so the checker still sees what they point to.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1"; }
// Races between the threads of the system's GL driver (its rasterizer's
// worker threads), which is neither the project's code nor built with the
// thread sanitizer. Its mutex reports likewise ("unlock of an unlocked
// mutex", "destroy of a locked mutex" on a mutex the driver makes inside a
// GL call, now and then): the checker sees the driver only through its
// pthread calls, not its atomics, futex-based locks or the memory its
// allocators reuse, so it can misjudge the driver's own locks. The engine's
// part stays checked: the context passes from thread to thread under the
// device's context mutex, and the device state that goes with it is built
// with the sanitizer.
extern "C" const char* __tsan_default_suppressions() {
  return "race:swrast_dri.so\n"
         "race:libgallium\n"
         "race:libLLVM\n"
         "mutex:swrast_dri.so\n"
         "mutex:libgallium\n"
         "mutex:libLLVM\n";
}

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // Profiles a test makes go under the build folder, never the user's own.
  const std::string root = test::OutputRoot();
  setenv("XDG_DATA_HOME", (root + "/xdg-data").c_str(), 1);
  // A shard of a suite (ENG_TEST_OUTPUT set) keeps its runtime files, the
  // game's instance lock among them, apart from the other shards'.
  if (std::getenv("ENG_TEST_OUTPUT")) {
    const std::string run = root + "/run";
    mkdir(root.c_str(), 0755);
    mkdir(run.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
  }
  PinGraphicsDrivers();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
