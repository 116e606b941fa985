// Indexed timers, the random generator and the ini file.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/support/engine_access.h"
#include "tests/support/fake_platform.h"
#include "tests/support/test_paths.h"

namespace {

using test::ScopedFakePlatform;

// Runs the engine's timers, random generator and ini access on a fake platform, with a new engine
// for each test. Time moves only when a test advances it or sets the fake clock, and random draws
// follow from the seed, so exact values can be expected. The ini tests first point the engine at a
// temporary folder, then name the file, and compare both the values read back and the file's full
// text.
class EngineServices : public ::testing::Test {
 protected:
  void SetUp() override { eng = CreateEngine(ENG_VERSION); }
  void TearDown() override { eng->System_Release(); }
  // Built before SetUp creates the engine and destroyed after TearDown releases it, so the engine
  // never outlives the platform it runs on.
  ScopedFakePlatform fake;
  ENG* eng = nullptr;
};

// Valid indexes run from 0 to 9. Outside them the time reads -1, the delta 0 and the timer counts
// as paused, while pausing or resuming does nothing.
TEST_F(EngineServices, TimersOutOfRangeAnswerTheirDefaults) {
  EXPECT_FLOAT_EQ(eng->Timer_GetTime(10), -1.0f);
  EXPECT_FLOAT_EQ(eng->Timer_GetTime(-1), -1.0f);
  EXPECT_FLOAT_EQ(eng->Timer_GetDelta(-1), 0.0f);
  EXPECT_TRUE(eng->Timer_IsPaused(12));
  eng->Timer_Pause(10);   // nothing happens
  eng->Timer_Resume(-3);  // nothing happens
  EXPECT_FALSE(eng->Timer_IsPaused(9));
}

// Timer 3 stops at 0.5 while timer 0 goes on to 0.75. After the resume the next 0.25 step takes
// timer 3 to 0.75, not 1.0: the paused time is not made up. Pausing also zeroes the delta at once,
// before the next advance.
TEST_F(EngineServices, PausedTimerKeepsItsTimeAndResumesFromIt) {
  EngineTestAccess::AdvanceTimers(eng, 0.5f);
  eng->Timer_Pause(3);
  EXPECT_FLOAT_EQ(eng->Timer_GetDelta(3), 0.0f);
  EngineTestAccess::AdvanceTimers(eng, 0.25f);
  EXPECT_FLOAT_EQ(eng->Timer_GetTime(3), 0.5f);
  EXPECT_FLOAT_EQ(eng->Timer_GetDelta(3), 0.0f);
  EXPECT_FLOAT_EQ(eng->Timer_GetTime(0), 0.75f);
  EXPECT_FLOAT_EQ(eng->Timer_GetDelta(0), 0.25f);
  eng->Timer_Resume(3);
  EngineTestAccess::AdvanceTimers(eng, 0.25f);
  EXPECT_FLOAT_EQ(eng->Timer_GetTime(3), 0.75f);
  EXPECT_FLOAT_EQ(eng->Timer_GetDelta(3), 0.25f);
}

// The generator's outputs are fixed: saved games and tests replay them.
TEST_F(EngineServices, RandomIntGivesTheGeneratorsSequence) {
  eng->Random_Seed(1);
  EXPECT_EQ(eng->Random_Int(0, 9), 9);

  eng->Random_Seed(12345);
  const int expected[] = {24, 5, 41, 44, 19, -49, -15, 25, 50, 10, -7, 18};
  for (int value : expected) EXPECT_EQ(eng->Random_Int(-50, 50), value);
}

TEST_F(EngineServices, RandomIntOfOneValueStillStepsTheSeed) {
  eng->Random_Seed(7);
  EXPECT_EQ(eng->Random_Int(5, 5), 5);
  // The second draw from seed 7: the one-value range above has already used up the first step, so
  // code that skips it would shift later replays.
  EXPECT_EQ(eng->Random_Int(0, 999), 469);
}

TEST_F(EngineServices, RandomIntOverTheWholeRangeDoesNotDivideByZero) {
  eng->Random_Seed(3);
  // The number of values, max - min + 1, is 2^32 here, which wraps to 0 in 32 bits and cannot
  // serve as a divisor.
  EXPECT_EQ(eng->Random_Int(INT32_MIN, INT32_MAX), -2144310566);
}

TEST_F(EngineServices, RandomFloatGivesTheSequenceAndCoversBothEnds) {
  // Seed 20057 steps to a seed whose high 16 bits are 0: exactly min.
  eng->Random_Seed(20057);
  // Compared exactly, because a zero fraction must give min itself with no rounding error.
  EXPECT_EQ(eng->Random_Float(0.0f, 1.0f), 0.0f);

  eng->Random_Seed(99);
  const float expected[] = {-1.9724574f, 2.2727551f, 2.0502787f, 2.4386206f, -0.91737235f,
                            -1.4409857f};
  for (float value : expected) EXPECT_FLOAT_EQ(eng->Random_Float(-2.0f, 3.0f), value);
  for (int i = 0; i < 1000; ++i) {
    const float f = eng->Random_Float(-2.0f, 3.0f);
    // Both ends are inclusive, so a draw equal to -2 or 3 passes.
    ASSERT_GE(f, -2.0f);
    ASSERT_LE(f, 3.0f);
  }
}

TEST_F(EngineServices, RandomSeedZeroTakesTheClock) {
  // Seed 0 means "take the clock", so the fake time has to be fixed for the draw below to be
  // repeatable.
  fake.clock.now = 4242;
  eng->Random_Seed(0);
  EXPECT_EQ(eng->Random_Int(0, 99), 99);
}

TEST_F(EngineServices, IniWithoutAFileGivesTheDefaults) {
  EXPECT_EQ(eng->Ini_GetInt("a", "b", 17), 17);
  EXPECT_FLOAT_EQ(eng->Ini_GetFloat("a", "b", 1.5f), 1.5f);
  const char* s = eng->Ini_GetString("a", "b", "fallback");
  EXPECT_STREQ(s, "fallback");
  // The value is not kept in memory either: the next read still answers its default, 17.
  eng->Ini_SetInt("a", "b", 3);  // nothing to write to
  EXPECT_EQ(eng->Ini_GetInt("a", "b", 17), 17);
}

TEST_F(EngineServices, IniWritesAndReadsValues) {
  const std::string dir = test::MakeTempFolder("Ini");
  EngineTestAccess::SetProgramFolder(eng, dir);
  eng->System_SetStateString(STRING_INI_FILE, "settings.ini");
  // The bare name comes back joined to the program folder, which is why the folder is set first.
  EXPECT_EQ(std::string(eng->System_GetStateString(STRING_INI_FILE)), dir + "settings.ini");

  eng->Ini_SetInt("Video", "width", 1024);
  eng->Ini_SetFloat("Sound", "volume", 0.5f);
  eng->Ini_SetString("Player", "name", "Anna");
  eng->Ini_SetInt("video", "WIDTH", 1280);  // sections and keys ignore case

  EXPECT_EQ(eng->Ini_GetInt("Video", "width", 0), 1280);
  EXPECT_FLOAT_EQ(eng->Ini_GetFloat("Sound", "volume", 0), 0.5f);
  EXPECT_STREQ(eng->Ini_GetString("Player", "name", ""), "Anna");
  // The second width replaced the first in place and kept the spelling of the first write, with no
  // extra [video] section. Floats are written with six decimals, and a blank line separates
  // sections.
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
  EngineTestAccess::SetProgramFolder(eng, dir);
  eng->System_SetStateString(STRING_INI_FILE, "game.ini");
  EXPECT_STREQ(eng->Ini_GetString("A", "x", ""), "quoted value");
  eng->Ini_SetInt("A", "w", 9);
  // The new key goes after the section's last key, ahead of the blank line before [B]. The comment
  // line and the quotes survive, although reading x strips the quotes, and the CRLF line ends
  // become LF.
  EXPECT_EQ(test::ReadWholeFile(dir + "game.ini"),
            "; settings\n[A]\nx = \"quoted value\"\ny=2\nw=9\n\n[B]\nz=3\n");
}

}  // namespace
