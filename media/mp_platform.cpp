// The particle wrapper's Linux platform: the steady clock, the program's
// folder, and the search for effect files in the working folder.
#include "media/mp_platform.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <system_error>

#include "platform/os/system.h"

// Hands out milliseconds cut to 32 bits, a count that wraps to 0 after about 49.7 days, and
// pointers into strings the object owns. The file search keeps its place between calls: FindFirst
// opens the folder, FindNext does the matching.
uint32_t MP_Platform_LINUX::GetTick() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

const char* MP_Platform_LINUX::GoToModuleFolder() {
  if (moduleFolder_.empty()) moduleFolder_ = plat::ExecutableFolder();
  return moduleFolder_.c_str();
}

const char* MP_Platform_LINUX::FindFirst() {
  std::error_code ec;
  find_ = std::filesystem::directory_iterator(".", ec);
  if (ec) find_ = std::filesystem::directory_iterator();
  return FindNext();
}

const char* MP_Platform_LINUX::FindNext() {
  std::error_code ec;
  for (; find_ != std::filesystem::directory_iterator(); find_.increment(ec)) {
    if (ec) break;
    std::string name = find_->path().filename().string();
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    // Letter case is ignored and the name must be longer than its ending: "Fire.PTC" is returned
    // as written, a bare ".ptc" is passed over.
    if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".ptc") == 0 && find_->is_regular_file(ec)) {
      found_ = std::move(name);
      // Steps on before returning, so the next call starts with the entry after this match.
      find_.increment(ec);
      if (ec) find_ = std::filesystem::directory_iterator();
      return found_.c_str();
    }
  }
  find_ = std::filesystem::directory_iterator();
  return nullptr;
}
