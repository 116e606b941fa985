// The formatting rings.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <thread>

#include "engine/helpers/text_format.h"

namespace {

// Pins down how long a pointer from the formatters stays valid. Results live in a ring of reused
// buffers, so a caller may hold one only until the ring comes round; narrow, wide and per-thread
// use are each checked, along with cut output and the decimal point.
TEST(TextFormat, RingKeepsFifteenEarlierResults) {
  const char* first = FormatText("%d", 1);
  for (int i = 2; i <= kFormatRingSize; ++i) FormatText("%d", i);
  EXPECT_STREQ(first, "1");  // sixteen calls: the first buffer is still intact
  const char* seventeenth = FormatText("%d", 17);
  EXPECT_EQ(seventeenth, first);  // the seventeenth call reuses the first buffer
  EXPECT_STREQ(first, "17");

  const wchar_t* wide = FormatTextW(L"%ls %d", L"coins", 5);
  // Starts at 1 because the call above already took a slot; the next call after this loop wraps
  // round to it.
  for (int i = 1; i < kFormatRingSize; ++i) FormatTextW(L"%d", i);
  EXPECT_STREQ(wide, L"coins 5");
  EXPECT_EQ(FormatTextW(L"x"), wide);
}

TEST(TextFormat, WideArgumentsNarrowArgumentsAndCutOutput) {
  EXPECT_STREQ(FormatTextW(L"%ls|%s|%c", L"\u20ac wide", "narrow", 'z'), L"\u20ac wide|narrow|z");
  const std::string longText(5000, 'a');
  EXPECT_EQ(std::string(FormatText("%s", longText.c_str())).size(), 4095u);
  const std::wstring longWide(5000, L'b');
  EXPECT_EQ(std::wstring(FormatTextW(L"%ls", longWide.c_str())).size(), 4095u);
  EXPECT_STREQ(FormatText(nullptr), "");
}

TEST(TextFormat, DecimalPointIsAlwaysADot) {
  const char* before = std::setlocale(LC_NUMERIC, nullptr);
  // Copied, since a later setlocale call may overwrite the string it returned.
  const std::string saved = before ? before : "C";
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) std::setlocale(LC_NUMERIC, "C.UTF-8");
  EXPECT_STREQ(FormatText("%.2f", 1.5), "1.50");
  // 2.25 is exact in binary, so the tie rounds to the even digit: 2.2.
  EXPECT_STREQ(FormatTextW(L"%.1f", 2.25), L"2.2");
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(TextFormat, EachThreadHasItsOwnRing) {
  const char* mine = FormatText("main");
  std::thread other([] {
    // Three full turns would overwrite "main" if the threads shared one ring.
    for (int i = 0; i < 3 * kFormatRingSize; ++i) FormatText("other %d", i);
  });
  other.join();
  EXPECT_STREQ(mine, "main");
}

}  // namespace
