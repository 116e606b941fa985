// XDG folders and the single-instance lock on Linux.
#include "platform/os/user_folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace plat {
namespace {

// The variable's value when it is an absolute path, else empty.
std::string AbsoluteFromEnv(const char* name) {
  const char* value = std::getenv(name);
  if (!value || value[0] != '/') return {};
  std::string s = value;
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

}  // namespace

std::string UserDataFolder() {
  std::string folder = AbsoluteFromEnv("XDG_DATA_HOME");
  if (!folder.empty()) return folder;
  const std::string home = AbsoluteFromEnv("HOME");
  return home.empty() ? std::string() : (home == "/" ? "" : home) + "/.local/share";
}

std::string RuntimeFolder() {
  std::string folder = AbsoluteFromEnv("XDG_RUNTIME_DIR");
  if (!folder.empty()) return folder;
  folder = AbsoluteFromEnv("TMPDIR");
  return folder.empty() ? "/tmp" : folder;
}

std::string UserName() {
  if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_name) return entry->pw_name;
  const char* user = std::getenv("USER");
  return user ? user : "";
}

InstanceLock::~InstanceLock() { Release(); }

bool InstanceLock::Acquire(const std::string& path, std::string* error) {
  Release();
  // Never follows a link planted under the lock's name.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int code = errno;
    close(fd);
    if (error) *error = code == EWOULDBLOCK ? "held" : std::strerror(code);
    return false;
  }
  fd_ = fd;
  return true;
}

void InstanceLock::Release() {
  if (fd_ < 0) return;
  flock(fd_, LOCK_UN);
  close(fd_);
  fd_ = -1;
}

}  // namespace plat
