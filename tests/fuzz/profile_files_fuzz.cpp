// The settings file and the last-player file, chosen by the first byte: what
// reads is written again and reads back the same.
#include <string>

#include "profiles/profile.h"
#include "profiles/profile_files.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string bytes = fuzz::Bytes(data + 1, size - 1);
  if (data[0] % 2 == 0) {
    CProfile read;
    if (!DecodeProfileFile(bytes, &read, nullptr)) return 0;
    // Compared as bytes: a NaN recharge time is not equal to itself.
    const std::string written = EncodeProfileFile(read);
    CProfile again;
    fuzz::Require(DecodeProfileFile(written, &again, nullptr), "a written settings file reads");
    fuzz::Require(EncodeProfileFile(again) == written, "a written settings file reads back the same");
  } else {
    std::wstring name;
    if (!DecodeOptionsFile(bytes, &name)) return 0;
    const std::string written = EncodeOptionsFile(name);
    std::wstring again;
    fuzz::Require(DecodeOptionsFile(written, &again), "a written options file reads");
    fuzz::Require(again == name, "a written options file reads back the same");
  }
  return 0;
}
