// Loaded into a program with LD_PRELOAD by the start-up benchmark: the first
// presented frame writes the monotonic clock (nanoseconds), the resident
// set and its peak (kB) to the file named by FIRST_FRAME_FILE and ends the process, so a
// program's whole start (loading its libraries included) is timed from
// outside without changing it.
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// A line of the status file in kB: "VmRSS:" or "VmHWM:" (its peak).
long StatusKb(const char* key) {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return 0;
  char line[256];
  long kb = 0;
  const size_t length = std::strlen(key);
  while (std::fgets(line, sizeof line, status))
    if (std::strncmp(line, key, length) == 0) kb = std::strtol(line + length, nullptr, 10);
  std::fclose(status);
  return kb;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void SDL_GL_SwapWindow(SDL_Window* window) {
  using Swap = void (*)(SDL_Window*);
  static Swap real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
  if (real) real(window);
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  if (const char* path = std::getenv("FIRST_FRAME_FILE")) {
    if (FILE* out = std::fopen(path, "w")) {
      std::fprintf(out, "%lld %ld %ld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                   StatusKb("VmRSS:"), StatusKb("VmHWM:"));
      std::fclose(out);
    }
  }
  _exit(0);
}
