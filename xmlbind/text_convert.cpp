// Leaf text conversions. Reading goes through a standard string stream in the
// classic locale, so every form the stream accepts is accepted; the plain
// forms that data files mostly hold ("-12", "0.5") take a shorter road with
// the same result.
#include "xmlbind/text_convert.h"

#include <charconv>
#include <cstring>
#include <locale>
#include <sstream>
#include <system_error>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The stream is reused: cleared and refilled it behaves as a fresh one, and
// building one per value would dominate the cost of reading a document.
std::istringstream& InputStream(const char* text) {
  thread_local std::istringstream stream = [] {
    std::istringstream s;
    s.imbue(std::locale::classic());
    return s;
  }();
  stream.clear();
  stream.str(text);
  return stream;
}

template <class T>
void StreamExtract(const char* text, T* value) {
  std::istringstream& stream = InputStream(text);
  T temp{};
  stream >> temp;
  // A failed extraction may still have written 0 or a limit into temp.
  if (!stream.fail()) *value = temp;
}

// An optional minus and 1 to 9 digits, nothing else: it cannot overflow.
bool FastInteger(const char* text, long long* out) {
  const char* p = text;
  const bool negative = *p == '-';
  if (negative) ++p;
  long long v = 0;
  int digits = 0;
  for (; IsDigit(*p); ++p, ++digits) {
    if (digits == 9) return false;
    v = v * 10 + (*p - '0');
  }
  if (digits == 0 || *p != 0) return false;
  *out = negative ? -v : v;
  return true;
}

// An optional minus, 1 to 7 digits and an optional fraction of 1 to 7
// digits: always in range, and rounded the same way the stream rounds.
bool FastFloat(const char* text, float* out) {
  const char* p = text;
  if (*p == '-') ++p;
  int digits = 0;
  for (; IsDigit(*p); ++p) ++digits;
  if (digits == 0 || digits > 7) return false;
  if (*p == '.') {
    ++p;
    int fraction = 0;
    for (; IsDigit(*p); ++p) ++fraction;
    if (fraction == 0 || fraction > 7) return false;
  }
  if (*p != 0) return false;
  const auto result = std::from_chars(text, p, *out);
  return result.ec == std::errc() && result.ptr == p;
}

template <class T>
std::string& TextBuffer() {
  thread_local std::string buffer;
  return buffer;
}

template <class T>
const char* IntegerText(T value) {
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  std::string& buffer = TextBuffer<T>();
  buffer.assign(digits, result.ptr);
  return buffer.c_str();
}

}  // namespace

template <>
void TextToValue<int>(const char* text, int* value) {
  if (!text) return;
  long long v;
  if (FastInteger(text, &v)) {
    *value = static_cast<int>(v);
    return;
  }
  StreamExtract(text, value);
}

bool WholeCountFromText(const char* text, int* value) {
  if (!text) return false;
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  const char* begin = text;
  while (blank(*begin)) ++begin;
  const char* end = begin;
  while (IsDigit(*end)) ++end;
  const char* rest = end;
  while (blank(*rest)) ++rest;
  if (begin == end || *rest != '\0') return false;
  int read = 0;
  const auto [stop, error] = std::from_chars(begin, end, read);
  if (error != std::errc() || stop != end) return false;
  *value = read;
  return true;
}

template <>
void TextToValue<unsigned>(const char* text, unsigned* value) {
  if (!text) return;
  long long v;
  if (FastInteger(text, &v) && v >= 0) {
    *value = static_cast<unsigned>(v);
    return;
  }
  // Negative numbers wrap modulo 2^32 as the stream's extraction does.
  StreamExtract(text, value);
}

template <>
void TextToValue<float>(const char* text, float* value) {
  if (!text) return;
  if (FastFloat(text, value)) return;
  StreamExtract(text, value);
}

template <>
void TextToValue<bool>(const char* text, bool* value) {
  if (!text) return;
  if ((text[0] == '0' || text[0] == '1') && text[1] == 0) {
    *value = text[0] == '1';
    return;
  }
  StreamExtract(text, value);
}

template <>
const char* ValueToText<int>(const int& value) {
  return IntegerText(value);
}

template <>
const char* ValueToText<unsigned>(const unsigned& value) {
  return IntegerText(value);
}

template <>
const char* ValueToText<float>(const float& value) {
  // %g with six significant digits, independent of the C locale.
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, static_cast<double>(value),
                                    std::chars_format::general, 6);
  std::string& buffer = TextBuffer<float>();
  buffer.assign(text, result.ptr);
  return buffer.c_str();
}

template <>
const char* ValueToText<bool>(const bool& value) {
  std::string& buffer = TextBuffer<bool>();
  buffer = value ? "1" : "0";
  return buffer.c_str();
}

template <>
const char* ValueToText<std::string>(const std::string& value) {
  std::string& buffer = TextBuffer<std::string>();
  buffer.assign(value.c_str(), std::strlen(value.c_str()));
  return buffer.c_str();
}
