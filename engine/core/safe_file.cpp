// Whole-file writes through a temporary file and a rename.
#include "engine/core/safe_file.h"

#include <cstdio>

#include "platform/os/files.h"

bool WriteFileWhole(const std::string& path, const std::string& contents) {
  const std::string temp = path + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(contents.data(), 1, contents.size(), f) == contents.size() &&
                       std::fflush(f) == 0 && plat::SyncFile(f);
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}
