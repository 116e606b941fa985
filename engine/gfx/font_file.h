// Reading "[ENGFONT]" bitmap-font files: UTF-8 text, a header line, a
// "Bitmap" line naming the glyph image and one "Char" line per glyph.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// One "Char" line: the character and its rectangle in the bitmap, with the
// space added before and after the glyph.
struct TFontGlyphLine {
  wchar_t chr = 0;
  int x = 0, y = 0, width = 0, height = 0;
  int preOffset = 0, postOffset = 0;
};

// One meaningful line of the file, in file order.
struct TFontFileEntry {
  bool isBitmap = false;
  std::wstring bitmap;  // isBitmap: the file name as written
  TFontGlyphLine glyph;  // otherwise
};

// Decodes the file (a UTF-8 signature is skipped) and reads its lines.
// False when the first line holds no "[ENGFONT]"; lines that are neither
// "Bitmap" nor "Char" lines, or do not match their pattern, are skipped.
bool ParseFontFile(const void* data, size_t size, std::vector<TFontFileEntry>* entries);

// The first line as it is (also when empty), then every non-empty line:
// runs of carriage returns and line feeds end one line.
std::vector<std::wstring> SplitFontLines(const std::wstring& text);

// "Bitmap = name" (blanks around "=" optional): the first word after "=".
bool ParseFontBitmapLine(const std::wstring& line, std::wstring* name);

// "Char = c, x, y, w, h, pre, post" with c quoted ("A") or hexadecimal: up
// to FF the code itself, above it the character's UTF-8 bytes (E282AC).
// False when the line is to be ignored. Missing numbers read as 0.
bool ParseFontCharLine(const std::wstring& line, TFontGlyphLine* glyph);

// The bitmap's name relative to the folder of the font file.
std::string FontBitmapPath(const char* fontFile, const std::wstring& bitmap);
