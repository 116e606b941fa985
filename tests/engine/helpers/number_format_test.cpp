// Numbers and clock times as text, lower-casing, splitting, and random
// integers in a range.
#include "engine/helpers/number_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "engine/helpers/c_random.h"
#include "tests/support/engine_fixture.h"

namespace {

TEST(NumberFormat, NumbersAndClocksAsTheTableSays) {
  struct Case {
    std::wstring (*format)(int);
    const char* what;
    int value;
    std::wstring text;
  };
  // The clocks divide toward zero and keep the sign on each part, so -3725 gives -1, -2 and -5.
  // Hours are not cut at two digits: 360000 / 3600 is 100. The short clock leaves hours out, so
  // 3725 shows its 2 minutes and 5 seconds. INT_MIN has no positive counterpart in an int.
  const Case cases[] = {
      {FormatThousands, "thousands", 1234567, L"1,234,567"},
      {FormatThousands, "thousands", 999, L"999"},
      {FormatThousands, "thousands", 1000, L"1,000"},
      {FormatThousands, "thousands", 100, L"100"},
      {FormatThousands, "thousands", 0, L"0"},
      {FormatThousands, "thousands", 123456, L"123,456"},
      {FormatThousands, "thousands", -1234, L"-1,234"},
      {FormatThousands, "thousands", -123, L"-123"},
      {FormatThousands, "thousands", INT_MIN, L"-2,147,483,648"},
      {FormatTwoDigits, "two digits", 7, L"07"},
      {FormatTwoDigits, "two digits", 0, L"00"},
      {FormatTwoDigits, "two digits", 12, L"12"},
      {FormatTwoDigits, "two digits", -5, L"-5"},
      {FormatTwoDigits, "two digits", 123, L"123"},
      {FormatClock, "clock", 3725, L"01:02:05"},
      {FormatClock, "clock", 59, L"00:00:59"},
      {FormatClock, "clock", 360000, L"100:00:00"},
      {FormatClock, "clock", -3725, L"-1:-2:-5"},
      {FormatClockShort, "short clock", 125, L"02:05"},
      {FormatClockShort, "short clock", 3725, L"02:05"},
      {FormatClockShort, "short clock", 3600, L"00:00"},
      {FormatClockShort, "short clock", -61, L"-1:-1"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.format(c.value), c.text) << c.what << " " << c.value;
}

TEST(NumberFormat, OnlyAsciiLettersAreLowerCased) {
  // '@' and '[' stand directly before 'A' and after 'Z' in ASCII, so they catch a range that is
  // one too wide.
  EXPECT_EQ(ToLowerWide(L"Player ONE \u00c9t\u00c9 \u0414\u0416 [Z@]"),
            L"player one \u00c9t\u00c9 \u0414\u0416 [z@]");
  EXPECT_EQ(ToLowerWide(L""), L"");
}

TEST(NumberFormat, SplitStringAsTheTableSays) {
  struct Case {
    std::string text, separators;
    std::vector<std::string> pieces;
  };
  // Each character of separators splits by itself, and a run of them counts as one. Leading
  // separators give no piece, but text that ends in one, or is empty, gives a last empty piece:
  // "a||b|" becomes a, b and "".
  const Case cases[] = {
      {"a||b|", "|", {"a", "b", ""}},
      {"|a", "|", {"a"}},
      {"abc", "|", {"abc"}},
      {"", "|", {""}},
      {"apple#1|cup#1", "|#", {"apple", "1", "cup", "1"}},
      {"a b", "", {"a b"}},
      {"||", "|", {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\" at \"" + c.separators + "\"");
    // The list starts with an entry that has to survive: SplitString appends and does not clear.
    std::vector<std::string> out{"kept"};
    SplitString(&out, c.text, c.separators);
    std::vector<std::string> expected{"kept"};
    expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
    EXPECT_EQ(out, expected);
  }
  SplitString(nullptr, "a|b", "|");  // nothing to append to
}

TEST(RandomNumbers, TheRandStyleGeneratorRepeatsAndStaysInRange) {
  CRandomSeed(99);
  std::vector<int> first;
  for (int i = 0; i < 1000; ++i) {
    first.push_back(CRandom());
    ASSERT_GE(first.back(), 0);
    ASSERT_LE(first.back(), kCRandomMax);
  }
  CRandomSeed(99);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(CRandom(), first[i]) << i;
}

TEST(RandomNumbers, RandomInRangeCoversBothEndsAndDrawsOnlyWhenItMust) {
  CRandomSeed(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int r = RandomInRange(-2, 2, false);
    ASSERT_GE(r, -2);
    ASSERT_LE(r, 2);
    seen.insert(r);
  }
  EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));

  // A range of one value or an empty one answers a without drawing.
  CRandomSeed(42);
  // The first number after seed 42 is the probe: if either call below drew, the last check would
  // see a later number.
  const int next = CRandom();
  CRandomSeed(42);
  EXPECT_EQ(RandomInRange(5, 5, false), 5);
  EXPECT_EQ(RandomInRange(7, 3, false), 7);
  EXPECT_EQ(CRandom(), next);

  // The whole int range: the span and the sum are taken in 64 bits (the
  // sanitizers watch the arithmetic).
  RandomInRange(INT_MIN, INT_MAX, false);
  // No int exceeds INT_MAX, so the lower bound is enough; a sum that wrapped would come out far
  // below it.
  EXPECT_GE(RandomInRange(INT_MAX - 1, INT_MAX, false), INT_MAX - 1);
}

class EngineRandom : public helperstest::EngineFixture {};

TEST_F(EngineRandom, ReseedingTakesTheClocksMilliseconds) {
  fake.clock.now = 4242;
  CRandomSeed(4242);
  const int expected = RandomInRange(0, 1000, false);
  // Another seed moves the generator away, so a match below comes from the clock's 4242.
  CRandomSeed(1);
  EXPECT_EQ(RandomInRange(0, 1000, true), expected);
  // Reseeding happens even when nothing is drawn.
  fake.clock.now = 777;
  RandomInRange(3, 3, true);
  // The first number after seed 777: the one-value range reseeded but drew nothing.
  const int afterReseed = CRandom();
  CRandomSeed(777);
  EXPECT_EQ(afterReseed, CRandom());
}

TEST_F(EngineRandom, RandomIntSafeDrawsOnlyForARange) {
  // RandomIntSafe draws from the engine's generator, hence the seeding through eng and not
  // CRandomSeed.
  eng->Random_Seed(11);
  const int first = eng->Random_Int(0, 1000);
  eng->Random_Seed(11);
  EXPECT_EQ(RandomIntSafe(3, 3), 3);
  EXPECT_EQ(RandomIntSafe(9, 2), 9);
  EXPECT_EQ(RandomIntSafe(0, 1000), first);
}

// Runs without the engine fixture; the answer is then the first argument, not a draw.
TEST(RandomNumbers, RandomIntSafeWithoutAnEngineGivesTheLowEnd) { EXPECT_EQ(RandomIntSafe(4, 10), 4); }

}  // namespace
