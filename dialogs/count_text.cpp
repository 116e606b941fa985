#include "dialogs/count_text.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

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
    out += text[i];
  }
  return out;
}

bool PriceFromText(const char* text, int* price) {
  if (!text) return false;
  errno = 0;
  const long long value = std::strtoll(text, nullptr, 10);
  if (errno == ERANGE || value < 0 || value > std::numeric_limits<int>::max()) return false;
  *price = static_cast<int>(value);
  return true;
}
