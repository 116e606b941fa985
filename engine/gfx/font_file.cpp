// "[ENGFONT]" file reading: line splitting and the two line patterns.
#include "engine/gfx/font_file.h"

#include <cstdint>
#include <cwctype>
#include <limits>

#include "platform/os/text.h"

namespace {

// Turns the bytes of a font description into an ordered list of bitmap and glyph entries.
// ParseFontFile decodes the text, splits it into lines, checks the header on the first and passes
// each later line, by its opening letters, to one of two line parsers. A line that its parser
// refuses is skipped without failing the file. Entries keep the file's order, which the font
// relies on to pair glyphs with bitmaps. FontBitmapPath places a bitmap's name in the font file's
// folder.
bool IsLineEnd(wchar_t c) { return c == L'\r' || c == L'\n'; }
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// The -1 for other characters is what ends the digit loop in ParseFontCharLine.
int HexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  return -1;
}

// Reads up to six numbers, each after a comma with optional blanks around
// it, from position i on; the ones not present stay 0.
void ReadNumbers(const std::wstring& s, size_t i, int* out[6]) {
  for (int k = 0; k < 6; ++k) {
    while (i < s.size() && IsBlank(s[i])) ++i;
    if (i >= s.size() || s[i] != L',') return;
    ++i;
    while (i < s.size() && std::iswspace(static_cast<wint_t>(s[i]))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == L'-' || s[i] == L'+')) {
      negative = s[i] == L'-';
      ++i;
    }
    // Reading stops at the first thing that is not a number, keeping those before it: ",5,x,7"
    // sets only the first.
    if (i >= s.size() || s[i] < L'0' || s[i] > L'9') return;
    // 64 bits leave room for the one digit that may carry the value past the int range; later
    // digits are consumed but not added. 9999999999 is held in full here and then clamped to
    // 2147483647.
    int64_t v = 0;
    while (i < s.size() && s[i] >= L'0' && s[i] <= L'9') {
      // Saturate rather than overflow on absurd numbers.
      if (v < std::numeric_limits<int>::max()) v = v * 10 + (s[i] - L'0');
      ++i;
    }
    if (negative) v = -v;
    if (v > std::numeric_limits<int>::max()) v = std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) v = std::numeric_limits<int>::min();
    *out[k] = static_cast<int>(v);
  }
}

}  // namespace

std::vector<std::wstring> SplitFontLines(const std::wstring& text) {
  std::vector<std::wstring> lines;
  size_t i = 0;
  while (i < text.size() && !IsLineEnd(text[i])) ++i;
  // The first line is kept even when empty, so the header check sees the true first line. Later
  // empty lines are dropped, which also makes "\r\n" a single break.
  lines.push_back(text.substr(0, i));
  while (i < text.size()) {
    while (i < text.size() && IsLineEnd(text[i])) ++i;
    const size_t start = i;
    while (i < text.size() && !IsLineEnd(text[i])) ++i;
    if (i > start) lines.push_back(text.substr(start, i - start));
  }
  return lines;
}

bool ParseFontBitmapLine(const std::wstring& line, std::wstring* name) {
  static const std::wstring kWord = L"Bitmap";
  if (line.compare(0, kWord.size(), kWord) != 0) return false;
  size_t i = kWord.size();
  while (i < line.size() && std::iswspace(static_cast<wint_t>(line[i]))) ++i;
  if (i >= line.size() || line[i] != L'=') return false;
  ++i;
  while (i < line.size() && std::iswspace(static_cast<wint_t>(line[i]))) ++i;
  // The name ends at the first white space, so "Bitmap = a.png b" gives "a.png".
  const size_t start = i;
  while (i < line.size() && !std::iswspace(static_cast<wint_t>(line[i]))) ++i;
  if (i == start) return false;
  *name = line.substr(start, i - start);
  return true;
}

bool ParseFontCharLine(const std::wstring& line, TFontGlyphLine* glyph) {
  // The first equals sign is the separator, so a quoted "=" after it can still be the character.
  const size_t eq = line.find(L'=');
  if (eq == std::wstring::npos) return false;
  size_t i = eq + 1;
  while (i < line.size() && IsBlank(line[i])) ++i;
  if (i >= line.size()) return false;

  // Filled locally, so that a refused line leaves the caller's glyph unchanged.
  TFontGlyphLine g;
  size_t numbersFrom;
  if (line[i] == L'"') {
    // The character, then whatever stands in the closing quote's place.
    if (i + 1 >= line.size()) return false;
    g.chr = line[i + 1];
    // Skips the opening quote, the character and the closing quote. This may lie past the end of
    // the line, hence the test before ReadNumbers.
    numbersFrom = i + 3;
  } else {
    uint64_t value = 0;
    int digits = 0;
    for (; i < line.size() && HexDigit(line[i]) >= 0; ++i, ++digits) {
      value = value * 16 + static_cast<uint64_t>(HexDigit(line[i]));
      if (value > 0xFFFFFFFFu) return false;  // more than 32 bits
    }
    if (digits == 0) return false;
    if (value & 0x80000000u) return false;
    // Up to FF the number is the character code itself, so E9 gives U+00E9. Above that it is read
    // as UTF-8 bytes, so C3A9 gives the same character.
    if (value <= 0xFF) {
      g.chr = static_cast<wchar_t>(value);
    } else {
      // The UTF-8 bytes of the character, most significant first.
      std::string bytes;
      bool started = false;
      for (int shift = 24; shift >= 0; shift -= 8) {
        const char b = static_cast<char>((value >> shift) & 0xFF);
        // Leading zero bytes are only padding of the 32-bit value; they must not reach the decoder
        // as characters.
        if (b != 0) started = true;
        if (started) bytes.push_back(b);
      }
      const std::wstring decoded = plat::Utf8ToWideString(bytes);
      if (decoded.empty()) return false;
      g.chr = decoded[0];
    }
    numbersFrom = i;
  }
  int* numbers[6] = {&g.x, &g.y, &g.width, &g.height, &g.preOffset, &g.postOffset};
  if (numbersFrom < line.size()) ReadNumbers(line, numbersFrom, numbers);
  *glyph = g;
  return true;
}

bool ParseFontFile(const void* data, size_t size, std::vector<TFontFileEntry>* entries) {
  entries->clear();
  std::string utf8(static_cast<const char*>(data), size);
  // A byte order mark is dropped before decoding, so it does not become part of the first line.
  if (utf8.compare(0, 3, "\xEF\xBB\xBF") == 0) utf8.erase(0, 3);
  const std::vector<std::wstring> lines = SplitFontLines(plat::Utf8ToWideString(utf8));
  // The header may stand anywhere in the first line; its absence is the one thing that fails the
  // whole file.
  if (lines.empty() || lines[0].find(L"[ENGFONT]") == std::wstring::npos) return false;
  for (size_t k = 1; k < lines.size(); ++k) {
    const std::wstring& line = lines[k];
    TFontFileEntry e;
    if (line.compare(0, 5, L"Bitma") == 0) {
      if (!ParseFontBitmapLine(line, &e.bitmap)) continue;
      e.isBitmap = true;
    } else if (line.compare(0, 3, L"Cha") == 0) {
      if (!ParseFontCharLine(line, &e.glyph)) continue;
    } else {
      continue;
    }
    entries->push_back(std::move(e));
  }
  return true;
}

std::string FontBitmapPath(const char* fontFile, const std::wstring& bitmap) {
  std::string folder = fontFile ? fontFile : "";
  const size_t slash = folder.find_last_of("\\/");
  // Keeps the slash, so "ui/a.fnt" leaves "ui/"; without a slash nothing is left and the bitmap's
  // name stands alone.
  folder.erase(slash == std::string::npos ? 0 : slash + 1);
  return folder + plat::WideToUtf8String(bitmap);
}
