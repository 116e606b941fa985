// Files written whole or not at all, and files read whole under a size cap so
// that parsers work on a buffer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Writes through a temporary beside the target and a rename (see
// plat::WriteWholeFile): the target holds either its old or its new
// contents. A failure is logged; false then, with the reason in *error when
// it is given.
bool WriteFileWhole(const std::string& path, std::string_view contents, std::string* error = nullptr);

enum class FileRead {
  Read,      // *bytes holds the whole file
  Missing,   // no such file (or it is a folder)
  TooLarge,  // larger than the cap: nothing is read
  Failed,    // it exists but cannot be read
};
// Reads a whole regular file of at most `cap` bytes into *bytes (emptied
// first).
FileRead ReadFileWhole(const std::string& path, size_t cap, std::string* bytes);
