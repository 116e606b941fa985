// String-table files ("[ENGSTRINGTABLE]"): read from memory, and every word
// of the file looked up.
#include <string>

#include "engine/resources/string_table.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Engine();
  const std::string text = fuzz::Bytes(data, size);
  CEngStringTable table("fuzz.txt", text.data(), text.size());
  std::string word;
  for (char c : text + " ") {
    if (c == ' ' || c == '=' || c == '\n' || c == '"') {
      if (!word.empty()) table.GetString(word.c_str());
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  return 0;
}
