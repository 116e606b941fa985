// Folders, memory, version, power, message boxes and the browser on Linux.
#include "platform/os/system.h"

#include <SDL2/SDL.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// Asks Linux and SDL about the process and the machine, and carries out small requests such as
// opening the browser or showing a message. Nothing is cached here, so each call asks the system
// anew, and SetWorkingFolder changes what WorkingFolder returns next. Failures come back as plain
// values: false, "./", -2 or a struct left at its defaults.
extern char** environ;

namespace plat {
namespace {

std::string WithSlash(std::string s) {
  if (s.empty() || s.back() != '/') s.push_back('/');
  return s;
}

}  // namespace

std::string ExecutableFolder() {
  std::vector<char> buf(4096);
  // readlink writes no ending zero, so the string below is built from the returned count.
  const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return WorkingFolder();
  std::string path(buf.data(), static_cast<size_t>(n));
  const size_t slash = path.rfind('/');
  // The slash is kept: "/opt/game/run" gives "/opt/game/".
  return slash == std::string::npos ? WorkingFolder() : path.substr(0, slash + 1);
}

std::string WorkingFolder() {
  std::vector<char> buf(4096);
  if (!getcwd(buf.data(), buf.size())) return "./";
  return WithSlash(buf.data());
}

bool SetWorkingFolder(const std::string& folder) { return chdir(folder.c_str()) == 0; }

bool FolderExists(const std::string& folder) {
  struct stat st;
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

MemoryStatus GetMemoryStatus() {
  MemoryStatus m;
  struct sysinfo info;
  if (sysinfo(&info) == 0) {
    // The counts are in units of mem_unit bytes; widening before the multiplication keeps large
    // totals from overflowing where long has 32 bits.
    m.totalBytes = static_cast<uint64_t>(info.totalram) * info.mem_unit;
    m.freeBytes = static_cast<uint64_t>(info.freeram + info.bufferram) * info.mem_unit;
  }
  return m;
}

void ReturnFreedMemory() { malloc_trim(0); }

OsVersion GetOsVersion() {
  OsVersion v;
  struct utsname u;
  if (uname(&u) != 0) return v;
  v.name = u.sysname;
  // Reading stops at the first mismatch and leaves the remaining numbers at 0: "6.1.0-13-amd64"
  // gives 6, 1 and 0.
  std::sscanf(u.release, "%ld.%ld.%ld", &v.major, &v.minor, &v.build);
  return v;
}

int GetPowerStatus() {
  int percent = -1;
  switch (SDL_GetPowerInfo(nullptr, &percent)) {
    case SDL_POWERSTATE_ON_BATTERY:
      // SDL leaves -1 when it knows no charge, which must not be returned as it is: -1 means mains
      // power here.
      return percent >= 0 && percent <= 100 ? percent : -2;
    case SDL_POWERSTATE_NO_BATTERY:
    case SDL_POWERSTATE_CHARGING:
    case SDL_POWERSTATE_CHARGED:
      return -1;
    default:
      return -2;
  }
}

bool IsWebAddress(const std::string& url) {
  auto startsWithNoCase = [&](const char* prefix) {
    const size_t n = std::strlen(prefix);
    if (url.size() <= n) return false;
    for (size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    return true;
  };
  if (!startsWithNoCase("http://") && !startsWithNoCase("https://")) return false;
  // No control characters or blanks: the address goes to another program.
  for (unsigned char c : url)
    if (c < 0x21 || c == 0x7F) return false;
  return true;
}

bool OpenUrl(const std::string& url) {
  if (!IsWebAddress(url)) return false;
  // xdg-open is started directly, never through a shell, with the address as
  // its only argument.
  const char* argv[] = {"xdg-open", url.c_str(), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns an error number and not -1, hence the test against 0.
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
    return false;
  // xdg-open hands the address to the browser and ends; reap it so that no
  // zombie is left.
  int status = 0;
  // Blocks the caller until xdg-open has ended.
  if (waitpid(pid, &status, 0) < 0) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void ShowMessageBox(const std::string& title, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool headless = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  // Without a started video driver, the display variables decide whether a box could appear.
  if (!headless && (driver || std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")))
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}

void ReleaseThreadData() { SDL_TLSCleanup(); }

}  // namespace plat
