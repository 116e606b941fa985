// Number, time and string helpers.
#include "engine/helpers/number_format.h"

#include <cstdint>

#include "engine/core/eng.h"
#include "engine/detail/eng_platform.h"
#include "engine/helpers/c_random.h"
#include "engine/helpers/text_format.h"
#include "platform/os/clock.h"

// Turns integers and times into wide text, lowers letters, splits lists and draws random integers.
// The clock formats divide the seconds into parts and pass each through the two-digit format
// before joining them. Of the two random helpers, one asks the engine and gives the lower bound
// without it, while the other scales a draw of the rand-style generator and can seed it first.
std::wstring FormatThousands(int value) {
  std::wstring text = FormatTextW(L"%d", value);
  // The sign is left out of the digit count; counted, it would turn -123 into -,123.
  const size_t first = text[0] == L'-' ? 1 : 0;
  // From the right, a "," in front of every third digit but the first.
  for (size_t digits = 3; text.size() - first > digits; digits += 4)
    text.insert(text.size() - digits, 1, L',');
  return text;
}

std::wstring FormatTwoDigits(int value) {
  std::wstring text = FormatTextW(L"%d", value);
  // The length decides, not the value: -5 already has two characters.
  if (text.size() == 1) text = FormatTextW(L"0%ls", text.c_str());
  return text;
}

std::wstring FormatClock(int seconds) {
  const std::wstring h = FormatTwoDigits(seconds / 3600);
  const std::wstring m = FormatTwoDigits(seconds % 3600 / 60);
  const std::wstring s = FormatTwoDigits(seconds % 3600 % 60);
  return FormatTextW(L"%ls:%ls:%ls", h.c_str(), m.c_str(), s.c_str());
}

std::wstring FormatClockShort(int seconds) {
  seconds %= 3600;
  const std::wstring m = FormatTwoDigits(seconds / 60);
  const std::wstring s = FormatTwoDigits(seconds % 60);
  return FormatTextW(L"%ls:%ls", m.c_str(), s.c_str());
}

std::wstring ToLowerWide(std::wstring text) {
  for (wchar_t& c : text)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  return text;
}

void SplitString(std::vector<std::string>* out, const std::string& text, const std::string& separators) {
  if (!out) return;
  size_t at = 0;
  for (;;) {
    const size_t sep = text.find_first_of(separators, at);
    if (sep == std::string::npos) {
      // After a trailing separator `at` equals the text's size, which substr accepts and answers
      // with an empty string.
      out->push_back(text.substr(at));
      return;
    }
    if (sep != at) out->push_back(text.substr(at, sep - at));
    at = sep + 1;
  }
}

int RandomIntSafe(int a, int b) {
  if (a >= b) return a;
  ENG* eng = GetEngine();
  return eng ? eng->Random_Int(a, b) : a;
}

int RandomInRange(int a, int b, bool reseed) {
  if (reseed) {
    plat::IClock* clock = GetEnginePlatform().clock;
    CRandomSeed((clock ? *clock : plat::SystemClock()).Milliseconds());
  }
  if (b <= a) return a;
  const float f = static_cast<float>(CRandom()) / static_cast<float>(kCRandomMax);
  // The span and the sum in 64 bits: a range across the whole int would
  // overflow in int.
  const float span = static_cast<float>(static_cast<double>(static_cast<int64_t>(b) - a) + 0.9);
  // The cast drops the fraction: for 1 to 3 the span is 2.9, so f = 0.5 gives 1 + 1 = 2 and f = 1
  // gives 1 + 2 = 3.
  int64_t result = a + static_cast<int64_t>(f * span);
  if (result < a) result = a;
  // Rounding to float can pass the end: over the whole int range the span becomes 4294967296, and
  // f = 1 would give 2147483648, one above the largest int.
  if (result > b) result = b;
  return static_cast<int>(result);
}
