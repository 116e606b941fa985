// printf-style formatting into rings of sixteen buffers (one narrow ring and
// one wide ring per thread). A result stays valid for the next fifteen calls on
// the same thread; callers that keep a text copy it. Formatting always uses
// the "C" locale, and a text read from data is passed as an argument, never as
// the format. In wide formats "%ls" is a wide argument and "%s" a narrow one.
#pragma once

#include <cstdarg>

inline constexpr int kFormatRingSize = 16;
inline constexpr int kFormatBufferChars = 4096;  // output beyond 4095 characters is cut

const char* FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
const wchar_t* FormatTextW(const wchar_t* format, ...);

const char* FormatTextV(const char* format, va_list args);
const wchar_t* FormatTextWV(const wchar_t* format, va_list args);
