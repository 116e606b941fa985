#include "dialogs/count_text.h"

std::wstring FillCounts(const std::wstring& text, std::initializer_list<int> numbers) {
  std::wstring out;
  auto next = numbers.begin();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'%' && i + 1 < text.size()) {
      if (text[i + 1] == L'%') {
        out += L'%';
        ++i;
        continue;
      }
      if (text[i + 1] == L'd' && next != numbers.end()) {
        out += std::to_wstring(*next++);
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}
