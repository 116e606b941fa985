// The registered seams and their installed-provider questions.
#include "engine/helpers/seam_list.h"

#include <algorithm>
#include <utility>

namespace {

std::vector<std::pair<std::string, bool (*)()>>& Seams() {
  static std::vector<std::pair<std::string, bool (*)()>> seams;
  return seams;
}

}  // namespace

bool RegisterSeam(const char* name, bool (*installed)()) {
  if (name && installed) Seams().emplace_back(name, installed);
  return true;
}

std::vector<std::string> RegisteredSeams() {
  std::vector<std::string> names;
  for (const auto& [name, installed] : Seams()) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> NeutralSeams() {
  std::vector<std::string> names;
  for (const auto& [name, installed] : Seams())
    if (!installed()) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}
