// Data files held in memory by name and served through the engine's load
// hook, so a test makes its textures and scripts without touching the disk.
// Each read gets a fresh block with a zero after the data (scripts and
// documents may be read as text), which the engine frees as it frees any
// block of the hook.
#pragma once

#include <cstring>
#include <map>
#include <string>

#include "engine/core/eng.h"

namespace test {

inline std::map<std::string, std::string>& ServedFiles() {
  static std::map<std::string, std::string> files;
  return files;
}

inline void* ServeFile(const char* name, uint32* size) {
  auto it = ServedFiles().find(name ? name : "");
  if (it == ServedFiles().end()) return nullptr;
  auto* block = new unsigned char[it->second.size() + 1];
  std::memcpy(block, it->second.data(), it->second.size());
  block[it->second.size()] = 0;
  if (size) *size = static_cast<uint32>(it->second.size());
  return block;
}

}  // namespace test
