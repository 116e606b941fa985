// Indexed timers, the random generator and the ini file.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/eng_impl.h"
#include "tests/support/fake_platform.h"
#include "tests/support/test_paths.h"

namespace {

using test::ScopedFakePlatform;

// Each test gets an engine of its own, held as ENG_Impl because the tests also call AdvanceTimers
// and SetProgramFolder on it. The fake platform is a member, so it exists before SetUp creates the
// engine and outlives the release in TearDown.
class EngineServices : public ::testing::Test {
 protected:
  void SetUp() override { eng = static_cast<ENG_Impl*>(CreateEngine(ENG_VERSION)); }
  void TearDown() override { eng->System_Release(); }
  ScopedFakePlatform fake;
  ENG_Impl* eng = nullptr;
};

// The valid indices are 0 to 9. Outside them a timer reads as paused, with time -1 and delta 0,
// and index 9 shows that the last real timer runs from the start.
TEST_F(EngineServices, TimersOutOfRangeAnswerTheirDefaults) {
  EXPECT_FLOAT_EQ(eng->Timer_GetTime(10), -1.0f);
  EXPECT_FLOAT_EQ(eng->Timer_GetTime(-1), -1.0f);
  EXPECT_FLOAT_EQ(eng->Timer_GetDelta(-1), 0.0f);
  EXPECT_TRUE(eng->Timer_IsPaused(12));
  eng->Timer_Pause(10);   // nothing happens
  eng->Timer_Resume(-3);  // nothing happens
  EXPECT_FALSE(eng->Timer_IsPaused(9));
}

TEST_F(EngineServices, PausedTimerKeepsItsTimeAndResumesFromIt) {
  eng->AdvanceTimers(0.5f);
  eng->Timer_Pause(3);
  // Pausing clears the delta at once, without waiting for the next advance.
  EXPECT_FLOAT_EQ(eng->Timer_GetDelta(3), 0.0f);
  eng->AdvanceTimers(0.25f);
  EXPECT_FLOAT_EQ(eng->Timer_GetTime(3), 0.5f);
  EXPECT_FLOAT_EQ(eng->Timer_GetDelta(3), 0.0f);
  EXPECT_FLOAT_EQ(eng->Timer_GetTime(0), 0.75f);
  EXPECT_FLOAT_EQ(eng->Timer_GetDelta(0), 0.25f);
  eng->Timer_Resume(3);
  eng->AdvanceTimers(0.25f);
  // The 0.25 that passed during the pause is not made up: 0.5 + 0.25 gives 0.75, while a timer
  // that was never paused would stand at 1.0.
  EXPECT_FLOAT_EQ(eng->Timer_GetTime(3), 0.75f);
  EXPECT_FLOAT_EQ(eng->Timer_GetDelta(3), 0.25f);
}

// The generator's sequence, computed independently from its definition.
uint32_t Step(uint32_t s) { return s * 214013u + 2531011u; }

TEST_F(EngineServices, RandomIntFollowsTheGeneratorsSequence) {
  eng->Random_Seed(1);
  // The step gives 2745024. Shifted right by 15 that is 83, the XOR of the two is 2744979, and
  // modulo 10 leaves 9.
  EXPECT_EQ(eng->Random_Int(0, 9), 9);

  eng->Random_Seed(12345);
  uint32_t s = 12345;
  for (int i = 0; i < 100; ++i) {
    s = Step(s);
    // Both ends are included, so the divisor is 50 + 50 + 1 = 101. The seed itself moves on by
    // Step alone; the XOR only shapes the result. The first number here is 74 - 50 = 24.
    const int expected = -50 + static_cast<int>((s ^ (s >> 15)) % 101u);
    ASSERT_EQ(eng->Random_Int(-50, 50), expected) << i;
  }
}

TEST_F(EngineServices, RandomIntOfOneValueStillStepsTheSeed) {
  eng->Random_Seed(7);
  EXPECT_EQ(eng->Random_Int(5, 5), 5);
  // Two steps, because the call with a single possible answer has used up one of them.
  const uint32_t s = Step(Step(7));
  EXPECT_EQ(eng->Random_Int(0, 999), static_cast<int>((s ^ (s >> 15)) % 1000u));
}

TEST_F(EngineServices, RandomIntOverTheWholeRangeDoesNotDivideByZero) {
  eng->Random_Seed(3);
  const uint32_t s = Step(3);
  // The count of values, max - min + 1, is 2^32 and wraps to 0 in 32 bits. The expected result
  // therefore adds the mixed value to min without a modulo, in unsigned arithmetic so that the sum
  // may wrap.
  EXPECT_EQ(eng->Random_Int(INT32_MIN, INT32_MAX),
            static_cast<int>(static_cast<uint32_t>(INT32_MIN) + (s ^ (s >> 15))));
}

TEST_F(EngineServices, RandomFloatCoversBothEnds) {
  // A seed whose next value has 0 in its high half gives exactly min.
  // s' = s * 214013 + 2531011 = 0 (mod 2^32) for s = -2531011 / 214013.
  // Search a small seed whose step lands below 65536.
  uint32_t seed = 0;
  // The search ends without a find when the unsigned counter wraps round to 0, and the seed then
  // stays 0 for the assertion below to catch.
  for (uint32_t candidate = 1; candidate != 0; ++candidate) {
    if ((Step(candidate) >> 16) == 0) {
      seed = candidate;
      break;
    }
  }
  ASSERT_NE(seed, 0u);
  eng->Random_Seed(static_cast<int>(seed));
  // This is compared exactly, since a high half of 0 must add nothing to min.
  EXPECT_EQ(eng->Random_Float(0.0f, 1.0f), 0.0f);

  eng->Random_Seed(99);
  for (int i = 0; i < 1000; ++i) {
    const float f = eng->Random_Float(-2.0f, 3.0f);
    // Both bounds are inclusive: a result equal to max is allowed, though the loop does not demand
    // one.
    ASSERT_GE(f, -2.0f);
    ASSERT_LE(f, 3.0f);
  }
}

TEST_F(EngineServices, RandomSeedZeroTakesTheClock) {
  fake.clock.now = 4242;
  eng->Random_Seed(0);
  // The expected sequence starts from the fake clock's 4242, not from 0.
  const uint32_t s = Step(4242);
  EXPECT_EQ(eng->Random_Int(0, 99), static_cast<int>((s ^ (s >> 15)) % 100u));
}

// No ini file is named in this test, so reads return the caller's default and a write leaves no
// value behind.
TEST_F(EngineServices, IniWithoutAFileGivesTheDefaults) {
  EXPECT_EQ(eng->Ini_GetInt("a", "b", 17), 17);
  EXPECT_FLOAT_EQ(eng->Ini_GetFloat("a", "b", 1.5f), 1.5f);
  const char* s = eng->Ini_GetString("a", "b", "fallback");
  EXPECT_STREQ(s, "fallback");
  eng->Ini_SetInt("a", "b", 3);  // nothing to write to
  EXPECT_EQ(eng->Ini_GetInt("a", "b", 17), 17);
}

TEST_F(EngineServices, IniWritesAndReadsValues) {
  const std::string dir = test::MakeTempFolder("Ini");
  eng->SetProgramFolder(dir);
  eng->System_SetStateString(STRING_INI_FILE, "settings.ini");
  EXPECT_EQ(std::string(eng->System_GetStateString(STRING_INI_FILE)), dir + "settings.ini");

  eng->Ini_SetInt("Video", "width", 1024);
  eng->Ini_SetFloat("Sound", "volume", 0.5f);
  eng->Ini_SetString("Player", "name", "Anna");
  // This must change the line already there. The file keeps the spelling of the first write, as
  // the text compared below shows.
  eng->Ini_SetInt("video", "WIDTH", 1280);  // sections and keys ignore case

  EXPECT_EQ(eng->Ini_GetInt("Video", "width", 0), 1280);
  EXPECT_FLOAT_EQ(eng->Ini_GetFloat("Sound", "volume", 0), 0.5f);
  EXPECT_STREQ(eng->Ini_GetString("Player", "name", ""), "Anna");
  // The whole text is compared, which fixes the layout: sections in the order of their first
  // write, a blank line between them, and six decimals for a float.
  EXPECT_EQ(test::ReadWholeFile(dir + "settings.ini"),
            "[Video]\nwidth=1280\n\n[Sound]\nvolume=0.500000\n\n[Player]\nname=Anna\n");

  eng->Ini_SetString("Player", "level", "abc");
  EXPECT_EQ(eng->Ini_GetInt("Player", "level", 5), 0);     // not a number: 0
  EXPECT_EQ(eng->Ini_GetInt("Player", "missing", 5), 5);   // missing: the default
  eng->Ini_SetString("Player", "empty", "");
  EXPECT_EQ(eng->Ini_GetInt("Player", "empty", 6), 6);     // empty: the default
}

TEST_F(EngineServices, IniKeepsLinesItDoesNotWrite) {
  const std::string dir = test::MakeTempFolder("IniKeep");
  test::WriteWholeFile(dir + "game.ini",
                       "; settings\r\n[A]\r\nx = \"quoted value\"\r\ny=2\r\n\r\n[B]\r\nz=3\r\n");
  eng->SetProgramFolder(dir);
  eng->System_SetStateString(STRING_INI_FILE, "game.ini");
  // The quotes are dropped from the value read, but they stay in the file.
  EXPECT_STREQ(eng->Ini_GetString("A", "x", ""), "quoted value");
  eng->Ini_SetInt("A", "w", 9);
  // The new key goes after the last key of its section, ahead of the blank line. The comment and
  // the spaces around = survive, while the \r\n line ends are expected back as \n.
  EXPECT_EQ(test::ReadWholeFile(dir + "game.ini"),
            "; settings\n[A]\nx = \"quoted value\"\ny=2\nw=9\n\n[B]\nz=3\n");
}

}  // namespace
