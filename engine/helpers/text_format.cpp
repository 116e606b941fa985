// The formatting rings: sixteen buffers of 4096 characters per thread.
#include "engine/helpers/text_format.h"

#include <locale.h>

#include <clocale>
#include <cstdio>
#include <cwchar>

namespace {

// The "C" locale made once and selected for the duration of each call, so a
// program locale set elsewhere never changes decimal points or conversions.
locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

class ScopedCLocale {
 public:
  ScopedCLocale() : previous_(CLocale() ? uselocale(CLocale()) : static_cast<locale_t>(0)) {}
  ~ScopedCLocale() {
    if (previous_) uselocale(previous_);
  }
  ScopedCLocale(const ScopedCLocale&) = delete;
  ScopedCLocale& operator=(const ScopedCLocale&) = delete;

 private:
  locale_t previous_;
};

template <typename Char>
struct Ring {
  Char buffers[kFormatRingSize][kFormatBufferChars];
  int next = 0;

  Char* Take() {
    Char* buffer = buffers[next];
    next = (next + 1) % kFormatRingSize;
    return buffer;
  }
};

thread_local Ring<char> gNarrowRing;
thread_local Ring<wchar_t> gWideRing;

}  // namespace

const char* FormatTextV(const char* format, va_list args) {
  char* out = gNarrowRing.Take();
  out[0] = '\0';
  if (!format) return out;
  ScopedCLocale c;
  if (std::vsnprintf(out, kFormatBufferChars, format, args) < 0) out[0] = '\0';
  out[kFormatBufferChars - 1] = '\0';
  return out;
}

const wchar_t* FormatTextWV(const wchar_t* format, va_list args) {
  wchar_t* out = gWideRing.Take();
  out[0] = L'\0';
  if (!format) return out;
  ScopedCLocale c;
  // A result that does not fit returns -1 and leaves the cut text in place.
  std::vswprintf(out, kFormatBufferChars, format, args);
  out[kFormatBufferChars - 1] = L'\0';
  return out;
}

const char* FormatText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const char* out = FormatTextV(format, args);
  va_end(args);
  return out;
}

const wchar_t* FormatTextW(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  const wchar_t* out = FormatTextWV(format, args);
  va_end(args);
  return out;
}
