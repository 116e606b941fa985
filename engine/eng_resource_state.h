// Resource-file fields of the engine object: attached packs and the file search.
#pragma once

#include <string>

struct EngResourceState {
  std::string pathBuffer;  // the result of Resource_MakePath
};
