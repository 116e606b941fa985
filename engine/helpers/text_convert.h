// Conversions between the encodings the game meets: UTF-8 (data files and
// narrow names), wide text (UTF-32 here: every text shown on screen) and the
// system's narrow code page for paths, which is UTF-8 on this platform. Each
// result is cut to at most 4095 units (at a character boundary), and an
// embedded zero ends it. Invalid input (overlong forms, encoded surrogates,
// values past U+10FFFF, truncated or stray bytes) becomes U+FFFD; nothing is
// read past the end.
#pragma once

#include <cstddef>
#include <string>

// The most units a conversion result holds.
inline constexpr size_t kTextConvertMaxUnits = 4095;

bool Utf8ToWide(const std::string& in, std::wstring& out);  // always true
bool WideToUtf8(const std::wstring& in, std::string& out);  // always true
// System code page to UTF-8, through wide text.
bool AnsiToUtf8(const std::string& in, std::string& out);  // always true
// UTF-8 (up to the terminator) to the system code page, through wide text.
// False, with out unchanged, for a null text or a limit below 1; the limit
// does not shorten the result.
bool Utf8ToAnsiChars(const char* in, std::string& out, int limit);
// An empty text gives an empty result; otherwise Utf8ToAnsiChars with 512.
bool Utf8ToAnsi(const std::string& in, std::string& out);  // always true

// Whether the character is a letter or a digit of any script (é, ß, Ж, 5),
// by the Unicode classes of the "C.UTF-8" character table; where the system
// lacks that table, the ASCII and Latin letters and digits only.
bool IsLetterOrDigit(wchar_t c);
// The text with every letter in its small form, by the same table (where it
// lacks, the ASCII letters only): names compared ignoring case.
std::wstring FoldCase(std::wstring text);
