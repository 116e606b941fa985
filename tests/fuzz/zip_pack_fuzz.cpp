// Zip packs attached to the engine, without and with a password: the pack is
// attached (its directory indexed), and the first entries it names are
// loaded through Resource_Load, with a few names it may not hold.
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/zip_names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ENG* eng = fuzz::Engine();
  // Packs are read only without the load hook.
  eng->System_SetLoadHook(HOOK_RESOURCE_LOAD, nullptr);
  eng->System_SetFreeHook(HOOK_RESOURCE_FREE, nullptr);
  const std::string path = fuzz::WriteScratchFile("fuzz.zip", fuzz::Bytes(data, size));
  std::vector<std::string> names = fuzz::ZipEntryNames(path, 8);
  names.insert(names.end(), {"missing.txt", "Data/Gui/main.xml", ""});
  for (const char* password : {static_cast<const char*>(nullptr), "fuzz"}) {
    if (!eng->Resource_AddPack("fuzz.zip", password)) continue;
    for (const std::string& name : names) {
      uint32 length = 0;
      void* bytes = eng->Resource_Load(name.c_str(), &length);
      if (bytes) {
        // Every byte handed out is readable.
        volatile unsigned char sum = 0;
        for (uint32 i = 0; i < length; ++i) sum = sum + static_cast<unsigned char*>(bytes)[i];
        eng->Resource_Free(bytes);
      }
    }
    eng->Resource_RemoveAllPacks();
  }
  return 0;
}
