// XDG folders and the single-instance lock on Linux.
#include "platform/os/user_folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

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

// An entry of the desktop's user-dirs.dirs (key "XDG_DOCUMENTS_DIR",
// "XDG_PICTURES_DIR", ...: `KEY="$HOME/..."`); only "$HOME/..." and absolute
// paths are taken.
std::string FolderFromUserDirs(const std::string& home, const std::string& name) {
  std::string config = AbsoluteFromEnv("XDG_CONFIG_HOME");
  if (config.empty()) {
    if (home.empty()) return {};
    config = home + "/.config";
  }
  std::ifstream file(config + "/user-dirs.dirs");
  std::string line;
  const std::string key = name + "=";
  while (std::getline(file, line)) {
    if (line.compare(0, key.size(), key) != 0) continue;
    std::string value = line.substr(key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (value.compare(0, 5, "$HOME") == 0) {
      if (home.empty()) return {};
      value = home + value.substr(5);
    }
    if (value.empty() || value[0] != '/' || value.find("..") != std::string::npos) return {};
    while (value.size() > 1 && value.back() == '/') value.pop_back();
    // An entry equal to the home folder means "no such folder".
    return value == home ? std::string() : value;
  }
  return {};
}

// The desktop's folder of that name: the variable when it holds an absolute
// path, else the user-dirs.dirs entry; empty when neither names one.
std::string XdgUserFolder(const char* name) {
  std::string folder = AbsoluteFromEnv(name);
  if (!folder.empty()) return folder;
  return FolderFromUserDirs(AbsoluteFromEnv("HOME"), name);
}

}  // namespace

std::string UserDocumentsFolder() {
  const std::string folder = XdgUserFolder("XDG_DOCUMENTS_DIR");
  return folder.empty() ? AbsoluteFromEnv("HOME") : folder;
}

std::string UserPicturesFolder() {
  const std::string folder = XdgUserFolder("XDG_PICTURES_DIR");
  return folder.empty() ? UserDocumentsFolder() : folder;
}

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
