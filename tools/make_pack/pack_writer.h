// Writes zip packs: the tool that packs the demo's data tree and the tests'
// fixtures use it.
#pragma once

#include <string>
#include <vector>

namespace tools {

struct PackEntry {
  std::string name;      // stored as given ("data\\gui\\MAIN.XML" keeps its backslashes)
  std::string data;
  std::string password;  // empty: a plain entry
  bool deflate = true;   // false: stored
};

// Writes `entries` in order into a new zip file at `path`. False (with a
// reason in *error when given) when the file cannot be written.
bool WritePack(const std::string& path, const std::vector<PackEntry>& entries,
               std::string* error = nullptr);

}  // namespace tools
