/*
 * Fills numbers into a caption by walking through its marks rather than calling printf, and logs
 * prices that were refused.
 */
#include "dialogs/count_text.h"

#include "engine/core/eng.h"

std::wstring FillCounts(const std::wstring& text, const std::vector<int>& numbers) {
  std::wstring out;
  size_t next = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'%' && i + 1 < text.size()) {
      if (text[i + 1] == L'%') {
        out += L'%';
        ++i;
        continue;
      }
      if (text[i + 1] == L'd' && next < numbers.size()) {
        out += std::to_wstring(numbers[next++]);
        ++i;
        continue;
      }
    }
    // With 3 and 7, "%d of %d" becomes "3 of 7"; a further %d without a number, or another mark,
    // stays as written.
    out += text[i];
  }
  return out;
}

void LogRefusedPrice(const char* area, const std::string& file, const std::string& good) {
  if (ENG* eng = GetEngine())
    eng->System_Log("%s: %s: the price of %s is not a whole number from 0 to 2147483647; it is not offered",
                    area, file.c_str(), good.c_str());
}
