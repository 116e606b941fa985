// The file system module's pack: the input is "Packs/pack.dat" of the game
// folder; the module opens (and indexes) it, and the first entries it names
// are read whole, with a few names it may not hold.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/vfs/vfs_module.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/zip_names.h"

extern "C" CVfsModule* GetModuleDescription();

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool inFolder = [] {
    std::filesystem::create_directories(fuzz::ScratchFolder() + "Packs");
    return chdir(fuzz::ScratchFolder().c_str()) == 0;
  }();
  if (!inFolder) return 0;
  const std::string path = fuzz::WriteScratchFile(kVfsPackName, fuzz::Bytes(data, size));
  std::vector<std::string> names = fuzz::ZipEntryNames(path, 8);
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
