// The ini file: values read from a damaged file, then written into it (the
// writer keeps every other line as it was) and read again.
#include <string>

#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ENG* eng = fuzz::Engine();
  const std::string path = fuzz::WriteScratchFile("fuzz.ini", fuzz::Bytes(data, size));
  eng->System_SetStateString(STRING_INI_FILE, path.c_str());
  const char* sections[] = {"Game", "Options", "game", ""};
  const char* keys[] = {"Volume", "Name", "Speed", ""};
  for (const char* section : sections)
    for (const char* key : keys) {
      eng->Ini_GetInt(section, key, 7);
      eng->Ini_GetFloat(section, key, 0.5f);
      eng->Ini_GetString(section, key, "none");
    }
  eng->Ini_SetString("Options", "Name", "fuzz value");
  const std::string back = eng->Ini_GetString("options", "name", "");
  fuzz::Require(back == "fuzz value", "a value written into the file reads back");
  eng->Ini_SetInt("Game", "Volume", 42);
  fuzz::Require(eng->Ini_GetInt("GAME", "VOLUME", 0) == 42, "an int written into the file reads back");
  eng->System_SetStateString(STRING_INI_FILE, nullptr);
  return 0;
}
