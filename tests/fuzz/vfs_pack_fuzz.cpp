// The file system module's pack: the input is "Packs/pack.dat" of the game
// folder; the module opens (and indexes) it, and the first entries it names
// are read whole, with a few names it may not hold.
#include <minizip/unzip.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/vfs/vfs_module.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" CVfsModule* GetModuleDescription();

namespace {

std::vector<std::string> EntryNames(const std::string& path, size_t limit) {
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool inFolder = [] {
    std::filesystem::create_directories(fuzz::ScratchFolder() + "Packs");
    return chdir(fuzz::ScratchFolder().c_str()) == 0;
  }();
  if (!inFolder) return 0;
  const std::string path = fuzz::WriteScratchFile(kVfsPackName, fuzz::Bytes(data, size));
  std::vector<std::string> names = EntryNames(path, 8);
  names.insert(names.end(), {"missing.txt", "data/gui/MAIN.XML", "../escape.txt", ""});
  CVfsModule* vfs = GetModuleDescription();
  vfs->Initialize();
  if (vfs->IsPackMode()) {
    for (const std::string& name : names) {
      uint32_t length = 0;
      void* bytes = vfs->ReadFile(name.c_str(), &length);
      if (!bytes) continue;
      // The buffer holds the bytes and one zero after them.
      fuzz::Require(static_cast<const char*>(bytes)[length] == '\0', "a module buffer ends with a zero");
      vfs->FreeBuffer(&bytes);
    }
  }
  vfs->Release(0);
  return 0;
}
