// UTF-8, wide and system-code-page conversions: round trips through every
// plane, the bad forms, embedded zeros and the 4095-unit cap.
#include "engine/helpers/text_convert.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::wstring ToWide(const std::string& s) {
  std::wstring w;
  EXPECT_TRUE(Utf8ToWide(s, w));
  return w;
}

std::string ToUtf8(const std::wstring& w) {
  std::string s;
  EXPECT_TRUE(WideToUtf8(w, s));
  return s;
}

TEST(TextConvert, EveryPlaneRoundTrips) {
  // Each encoded length's first and last code points, then a few points of
  // every plane up to the last one of Unicode.
  std::wstring all = {0x01, 0x7F, 0x80, 0x7FF, 0x800, 0xD7FF, 0xE000, 0xFFFD, 0xFFFF};
  for (wchar_t plane = 1; plane <= 16; ++plane)
    for (wchar_t low : {0x0000, 0x0041, 0xFFFD, 0xFFFF}) all.push_back(plane * 0x10000 + low);
  for (const wchar_t c : all) {
    SCOPED_TRACE(testing::Message() << std::hex << static_cast<unsigned>(c));
    const std::string utf8 = ToUtf8(std::wstring(1, c));
    const size_t expectedBytes = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    EXPECT_EQ(utf8.size(), expectedBytes);
    EXPECT_EQ(ToWide(utf8), std::wstring(1, c));
  }
  EXPECT_EQ(ToWide(ToUtf8(all)), all);
  EXPECT_EQ(ToUtf8(L"\u00e9\u20ac\U0001F600"), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
}

TEST(TextConvert, BadFormsBecomeReplacementCharacters) {
  struct Case {
    const char* name;
    std::string in;
    std::wstring out;
  };
  const Case cases[] = {
      {"overlong slash",
       "a\xC0\xAF"
       "b",
       L"a\uFFFDb"},
      {"overlong three bytes", "\xE0\x80\xAF", L"\uFFFD"},
      {"overlong four bytes", "\xF0\x80\x80\xAF", L"\uFFFD"},
      {"encoded high surrogate", "\xED\xA0\x80", L"\uFFFD"},
      {"encoded low surrogate", "x\xED\xBF\xBFy", L"x\uFFFDy"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", L"\uFFFD"},
      {"stray continuation",
       "a\x80"
       "b",
       L"a\uFFFDb"},
      {"never a lead", "\xFF\xFE", L"\uFFFD\uFFFD"},
      {"cut by the next character", "\xE2\x82z", L"\uFFFDz"},
      {"truncated at the end", "ok\xE2\x82", L"ok\uFFFD"},
      {"lone lead at the end", "ok\xF0", L"ok\uFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToWide(c.in), c.out);
    // The same text through the system code page comes back repaired.
    std::string repaired;
    EXPECT_TRUE(AnsiToUtf8(c.in, repaired));
    EXPECT_EQ(repaired, ToUtf8(c.out));
  }

  // Wide units that are no code point encode as U+FFFD.
  const std::wstring badWide = {L'a',
                                static_cast<wchar_t>(0xD800),
                                static_cast<wchar_t>(0xDFFF),
                                static_cast<wchar_t>(0x110000),
                                static_cast<wchar_t>(-1),
                                L'b'};
  EXPECT_EQ(ToUtf8(badWide),
            "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
            "b");
}

TEST(TextConvert, AnEmbeddedZeroEndsTheResult) {
  EXPECT_EQ(ToWide(std::string("ab\0cd", 5)), L"ab");
  EXPECT_EQ(ToUtf8(std::wstring(L"ab\0cd", 5)), "ab");
  std::string out = "old";
  EXPECT_TRUE(AnsiToUtf8(std::string("\0x", 2), out));
  EXPECT_EQ(out, "");
}

TEST(TextConvert, ResultsStopAt4095UnitsOnACharacterBoundary) {
  struct Case {
    const char* name;
    std::wstring text;  // converted both ways
    size_t wideUnits, utf8Bytes;
  };
  const Case cases[] = {
      {"ascii", std::wstring(5000, L'a'), 4095, 4095},
      {"exactly the cap", std::wstring(4095, L'a'), 4095, 4095},
      {"two-byte", std::wstring(5000, L'\u00e9'), 4095, 4094},  // 2047 whole characters
      {"three-byte", std::wstring(5000, L'\u20ac'), 4095, 4095},
      {"four-byte", std::wstring(5000, L'\U0001F600'), 4095, 4092},  // 1023 characters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string utf8 = ToUtf8(c.text);
    EXPECT_EQ(utf8.size(), c.utf8Bytes);
    // No character is cut in half: the result reads back as a prefix.
    const std::wstring back = ToWide(utf8);
    EXPECT_EQ(back, c.text.substr(0, back.size()));
    // The full text encoded without a cap, then decoded with one.
    std::string whole;
    for (const wchar_t ch : c.text) whole += ToUtf8(std::wstring(1, ch));
    EXPECT_EQ(ToWide(whole).size(), c.wideUnits);

    std::string viaAnsi;
    EXPECT_TRUE(AnsiToUtf8(whole, viaAnsi));
    EXPECT_EQ(viaAnsi, utf8);
    EXPECT_TRUE(Utf8ToAnsi(whole, viaAnsi));
    EXPECT_EQ(viaAnsi, utf8);
  }
}

TEST(TextConvert, SystemCodePageEntryPoints) {
  std::string out = "unchanged";
  EXPECT_FALSE(Utf8ToAnsiChars(nullptr, out, 512));
  EXPECT_EQ(out, "unchanged");
  EXPECT_FALSE(Utf8ToAnsiChars("abc", out, 0));
  EXPECT_EQ(out, "unchanged");
  EXPECT_FALSE(Utf8ToAnsiChars("abc", out, -5));
  EXPECT_EQ(out, "unchanged");
  // The limit is only compared with 1: it never shortens the result.
  EXPECT_TRUE(Utf8ToAnsiChars("abc\xC3\xA9", out, 1));
  EXPECT_EQ(out, "abc\xC3\xA9");

  EXPECT_TRUE(Utf8ToAnsi("", out));
  EXPECT_EQ(out, "");
  EXPECT_TRUE(
      Utf8ToAnsi("Data/\xC3\x9C"
                 "ber.png",
                 out));
  EXPECT_EQ(out,
            "Data/\xC3\x9C"
            "ber.png");
  EXPECT_TRUE(Utf8ToAnsi("bad\xFF", out));
  EXPECT_EQ(out, "bad\xEF\xBF\xBD");
}

}  // namespace
