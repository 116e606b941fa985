// The entry names of a zip file read the way any zip reader would, for the
// pack targets to load the entries a pack really names.
#pragma once

#include <minizip/unzip.h>

#include <algorithm>
#include <string>
#include <vector>

namespace fuzz {

// Up to `limit` entry names of the zip file at `path`; none when it does not
// open.
inline std::vector<std::string> ZipEntryNames(const std::string& path, size_t limit) {
  std::vector<std::string> names;
  unzFile zip = unzOpen64(path.c_str());
  if (!zip) return names;
  char name[512];
  for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK && names.size() < limit; rc = unzGoToNextFile(zip)) {
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) break;
    names.emplace_back(name, std::min<size_t>(info.size_filename, sizeof name - 1));
  }
  unzClose(zip);
  return names;
}

}  // namespace fuzz
