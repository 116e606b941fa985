// The profile: the settings a new block starts with, inheriting the sound
// options, the current player's items, achievements, copies, and applying
// the options to the music channels and the cursor on a running engine.
#include "profiles/profile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/eng.h"
#include "engine/helpers/cursor_set.h"
#include "schema/game_params.h"
#include "services/game_context.h"
#include "services/play_hooks.h"
#include "services/service_seams.h"
#include "services/sound_manager.h"
#include "tests/support/fake_platform.h"
#include "tests/support/test_paths.h"

namespace {

// Puts the game parameters, the current profile and the play globals back.
class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedParams = GetGameParams();
    // Profiles made here are written into a folder of the test's own.
    const char* data = std::getenv("XDG_DATA_HOME");
    // The text is copied before setenv, which may invalidate the pointer getenv returned.
    savedData = data ? data : "";
    // Tells an unset variable from an empty one. TearDown removes the variable in the first case
    // and restores it in the second.
    hadData = data != nullptr;
    setenv("XDG_DATA_HOME", test::MakeTempFolder("profile_" + test::CurrentTestFileStem()).c_str(), 1);
  }
  void TearDown() override {
    GameContext().Reset();
    GetGameParams() = savedParams;
    if (hadData)
      setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
  }

  // Makes a profile with these contents the manager's current one.
  static CProfile* MakeCurrent(const CProfile& contents) {
    CProfileManager& manager = GetProfileManager();
    EXPECT_TRUE(manager.CreateProfile(contents.name, contents.rankTitle));
    // CreateProfile takes just the name and the rank title, so the stored profile is then
    // overwritten as a whole. The lookup must use the same name as contents, or the assignment
    // would change the name the manager knows it by.
    CProfile* stored = manager.FindProfile(contents.name);
    *stored = contents;
    manager.SelectProfile(contents.name);
    // This is the manager's own object, so it is usable only until the profile is deleted or the
    // context is reset.
    return stored;
  }

  TGameParams savedParams;
  std::string savedData;
  bool hadData = false;
};

TEST_F(ProfileTest, ANewSettingsBlockStartsWithTheSwitchesOnAndTheHintParameter) {
  // An unusual value, so a block that ignored the parameter and used a constant would be noticed.
  GetGameParams().hint_charge_time = 42.5f;
  const TProfileOptions o;
  GetGameParams().hint_charge_time = 10.0f;  // read when the block is made, not later
  EXPECT_EQ(o.hintRechargeSeconds, 42.5f);
  EXPECT_EQ(o.skipRechargeSeconds, 60.0f);
  for (const uint8_t on :
       {o.customCursor, o.classicPuzzleShowImage, o.classicPuzzleShowPicture, o.classicPuzzleShowCells,
        o.classicPuzzleFlag4, o.sparklesOnActiveAreas, o.sparklesOnHiddenObjects, o.specialEffects,
        o.skipPuzzleEnabled, o.hintEnabled, o.tutorialEnabled, o.activeTaskIndication})
    EXPECT_EQ(on, 1);
  for (const uint32_t off : {o.musicVolume, o.soundVolume, o.effectsVolume, o.environmentVolume,
                             o.voiceVolume, o.classicPuzzleImageSet, o.playMode, o.difficulty})
    EXPECT_EQ(off, 0u);
  for (const uint8_t off : {o.fullScreen, o.relaxMode, o.playBack, o.firstInventoryKillDone, o.wideScreen})
    EXPECT_EQ(off, 0);

  const CProfile profile;
  EXPECT_TRUE(profile.name.empty() && profile.rankTitle.empty());
  EXPECT_EQ(profile.totalScore, 0);
  // Both blocks are made after the parameter went to 10, so they agree on the hint time; o, made
  // earlier, still holds 42.5.
  EXPECT_EQ(profile.options, TProfileOptions{});
}

TEST_F(ProfileTest, SoundOptionsComeFromTheCurrentProfileOrTheDefaultSettings) {
  TDefSettings& d = GetGameParams().default_settings;
  // The values all differ from a new block's zeros, and the first row of cases lists where each
  // must arrive: the five volumes in order, then full screen, custom cursor and wide screen.
  d = TDefSettings{70, 80, 60, 50, 90, true, false, true};
  TProfileOptions other;
  other.musicVolume = 11;
  other.soundVolume = 12;
  other.effectsVolume = 13;
  other.environmentVolume = 14;
  other.voiceVolume = 15;
  other.fullScreen = 0;
  other.customCursor = 1;
  other.wideScreen = 0;
  other.difficulty = 2;  // not one of the eight
  other.hintEnabled = 0;
  struct Case {
    bool current;
    uint32_t volumes[5];
    uint8_t fullScreen, customCursor, wideScreen;
  };
  const Case cases[] = {
      {false, {70, 80, 60, 50, 90}, 1, 0, 1},
      {true, {11, 12, 13, 14, 15}, 0, 1, 0},
  };
  for (const Case& k : cases) {
    // Without the reset, a current profile left by an earlier case would be used in place of the
    // default settings.
    GameContext().Reset();
    if (k.current) {
      CProfile current;
      current.name = L"Current";
      current.options = other;
      MakeCurrent(current);
    }
    // Never handed to the manager, so it cannot itself be the current profile it inherits from.
    CProfile made;
    made.InheritSoundOptions();
    // Starts as a fresh block with just the eight inherited fields filled in. Comparing whole
    // blocks then catches a field copied too many, such as the difficulty of 2 or the hint switch
    // of 0 set above.
    TProfileOptions expected;
    expected.musicVolume = k.volumes[0];
    expected.soundVolume = k.volumes[1];
    expected.effectsVolume = k.volumes[2];
    expected.environmentVolume = k.volumes[3];
    expected.voiceVolume = k.volumes[4];
    expected.fullScreen = k.fullScreen;
    expected.customCursor = k.customCursor;
    expected.wideScreen = k.wideScreen;
    EXPECT_EQ(made.options, expected) << "current profile: " << k.current;
  }

  // A negative default volume is no volume.
  GameContext().Reset();
  d.sound_voice_volume = -5;
  CProfile made;
  made.InheritSoundOptions();
  // The parameter is signed and the option unsigned, so a plain conversion of -5 would give
  // 4294967291 where 0 is wanted.
  EXPECT_EQ(made.options.voiceVolume, 0u);
}

TEST_F(ProfileTest, TheCurrentPlayerGivesUpItemsOneUnitAtATime) {
  CProfile profile;
  // Selects which game's inventory TakeCurrentGameItem works on. The coin goes to game 0 below to
  // prove that the other inventory is left alone.
  CurrentPlayer = 1;
  TInventoryList& items = profile.progress.GetGameProgress(1).items;
  AddInventoryItem(items, "key", -1, 2, 0, -1);
  AddInventoryItem(items, "rope", -1, 1, 0, -1);
  // Items keep the order they were added in, so index 1 is the rope. It now has one free and one
  // reserved unit.
  items[1].reservedCount = 1;
  AddInventoryItem(profile.progress.GetGameProgress(0).items, "coin", -1, 1, 0, -1);

  EXPECT_FALSE(profile.TakeCurrentGameItem("coin"));  // player 0's
  // True means the item has left the inventory, not that a unit was taken. The key goes from 2 to
  // 1 and gives false, then from 1 to 0 and gives true; a third call finds nothing and gives false
  // again.
  EXPECT_FALSE(profile.TakeCurrentGameItem("key"));
  EXPECT_TRUE(profile.TakeCurrentGameItem("key"));  // the last unit
  EXPECT_FALSE(profile.TakeCurrentGameItem("key"));
  EXPECT_FALSE(profile.TakeCurrentGameItem("rope"));  // a reserved unit went
  EXPECT_TRUE(profile.TakeCurrentGameItem("rope"));
  // Uses at, which throws for a missing entry and cannot quietly add an empty one that would pass
  // the check.
  EXPECT_TRUE(profile.progress.games.at(1).items.empty());
  EXPECT_EQ(profile.progress.games.at(0).items.size(), 1u);
}

TEST_F(ProfileTest, AchievementsAndDeepCopies) {
  CProfile profile;
  profile.name = L"Ann";
  profile.RecordAchievement("first_find", 1);
  profile.RecordAchievement("first_find", 4);
  profile.RecordAchievement("collector", 0);
  // Recording again replaces the value, so first_find ends at 4 and not 5, and a value of 0 still
  // makes an entry.
  EXPECT_EQ(profile.progress.achievements, (std::map<std::string, int>{{"collector", 0}, {"first_find", 4}}));

  CProfile copy = profile;
  EXPECT_EQ(copy, profile);
  // Changes a string, a map and a plain number in the copy; the original must keep all three.
  copy.name += L"e";
  copy.progress.achievements.clear();
  copy.options.musicVolume = 3;
  EXPECT_EQ(profile.name, L"Ann");
  EXPECT_EQ(profile.progress.achievements.size(), 2u);
  EXPECT_EQ(profile.options.musicVolume, 0u);
}

TEST_F(ProfileTest, NoCurrentProfileUntilOneIsSet) {
  EXPECT_EQ(GetProfileManager().GetCurrentProfile(), nullptr);
  CProfile profile;
  profile.name = L"Ann";
  CProfile* stored = MakeCurrent(profile);
  // The very same object is expected, not an equal copy, so changes made through the pointer reach
  // the manager's profile.
  EXPECT_EQ(GetProfileManager().GetCurrentProfile(), stored);
  GameContext().Reset();
  EXPECT_EQ(GetProfileManager().GetCurrentProfile(), nullptr);
}

// A mono 16-bit WAV of a constant value, a second long.
std::string ConstantWav() {
  // As many frames as the rate has per second, which gives exactly one second.
  constexpr uint32_t kRate = 22050, kFrames = kRate;
  std::string wav;
  // WAV numbers are little-endian, so the lowest byte goes first: 0x12345678 is written as 78 56
  // 34 12. Shifting the value out makes this hold on any host.
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) wav.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  auto u16 = [&](uint16_t v) {
    wav.push_back(static_cast<char>(v & 0xFF));
    wav.push_back(static_cast<char>(v >> 8));
  };
  wav += "RIFF";
  // The RIFF size leaves out its own tag and size field, 8 bytes. With 44100 bytes of samples it
  // is 44136, for a whole string of 44144.
  u32(36 + kFrames * 2);
  wav += "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  // One channel. At 16 bits a frame is therefore 2 bytes, which gives the byte rate of 44100 and
  // the block size of 2 written below.
  u16(1);
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  wav += "data";
  u32(kFrames * 2);
  for (uint32_t i = 0; i < kFrames; ++i) u16(8000);
  return wav;
}

// Two looping music channels on a running engine, registered with the sound
// manager as the menu music and the streamed music, both paused.
class ProfileSound : public ProfileTest {
 protected:
  void SetUp() override {
    // The base goes first, so the parameters are saved and the data folder is redirected before
    // the engine starts.
    ProfileTest::SetUp();
    eng = CreateEngine(ENG_VERSION);
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    eng->System_SetStateString(STRING_LOG_FILE,
                               (test::MakeTempFolder("profiles_" + name) + "engine.log").c_str());
    eng->System_SetStateBool(BOOL_SHOW_SPLASH, false);
    eng->System_SetStateBool(BOOL_WINDOWED, true);
    // A failed assertion leaves SetUp early but TearDown still runs, which is why TearDown tests
    // eng and effect before using them.
    ASSERT_TRUE(eng->System_Initiate()) << eng->System_GetErrorMessage();
    wav = ConstantWav();
    effect = eng->Effect_Load(wav.data(), static_cast<uint32>(wav.size()));
    ASSERT_NE(effect, 0u);
    // Both channels start at volume 100, so a later 65 or 0 can only come from the options being
    // applied.
    menu = eng->Effect_PlayWithSettings(effect, 100, 0, 1.0f, true);
    music = eng->Effect_PlayWithSettings(effect, 100, 0, 1.0f, true);
    ASSERT_NE(menu, 0u);
    ASSERT_NE(music, 0u);
    eng->Channel_Pause(menu);
    eng->Channel_Pause(music);
    CSoundManager& sounds = GetSoundManager();
    sounds.SetMenuMusicChannel(static_cast<int>(menu));
    sounds.SetMusicChannel(static_cast<int>(music));
    profile.options.musicVolume = 65;
  }
  void TearDown() override {
    CSoundManager& sounds = GetSoundManager();
    // The sound manager and the cursor set outlive the test, so they are put back to neutral
    // values before the engine and its channels go away.
    sounds.SetMenuMusicChannel(0);
    sounds.SetMusicChannel(0);
    sounds.SetMenuMusicFlag(true);
    sounds.SetCurrentMusicName("");
    gCursorSet.Select(CCursorSet::kDefaultCursor);
    if (eng) {
      eng->Channel_StopAll();
      // The effect is freed after its channels have stopped and while the engine still exists.
      if (effect) eng->Effect_Free(effect);
      eng->System_Release();
    }
    ProfileTest::TearDown();
  }

  // As a member it is constructed before SetUp runs, so the fake platform is in place when the
  // engine is created.
  test::ScopedFakePlatform fake;
  ENG* eng = nullptr;
  std::string wav;
  EffectHandle effect = 0;
  ChannelHandle menu = 0, music = 0;
  CProfile profile;
};

TEST_F(ProfileSound, TheMusicVolumeGoesToTheChannelOfTheMusicThatIsOn) {
  struct Case {
    bool menuMusic;
    int menuVolume, musicVolume;
  };
  const Case cases[] = {{true, 65, 0}, {false, 0, 65}};
  for (const Case& k : cases) {
    GetSoundManager().SetMenuMusicFlag(k.menuMusic);
    // The volume of 65 goes to the one channel the flag names, and the other is set to 0. Running
    // both flag values shows that the silenced channel gets its volume back.
    profile.ApplySoundOptions();
    EXPECT_EQ(eng->Channel_GetVolume(menu), k.menuVolume) << "menu music " << k.menuMusic;
    EXPECT_EQ(eng->Channel_GetVolume(music), k.musicVolume) << "menu music " << k.menuMusic;
    // Nobody asked to resume them.
    EXPECT_TRUE(eng->Channel_IsPaused(menu));
    EXPECT_TRUE(eng->Channel_IsPaused(music));
  }

  GetSoundManager().SetMenuMusicFlag(true);
  // Stores the value and applies it at once, with no separate ApplySoundOptions call. SetOptions
  // below does the same for a whole block.
  profile.SetMusicVolume(30);
  EXPECT_EQ(profile.options.musicVolume, 30u);
  EXPECT_EQ(eng->Channel_GetVolume(menu), 30);
  EXPECT_EQ(eng->Channel_GetVolume(music), 0);

  TProfileOptions block = profile.options;
  block.musicVolume = 90;
  profile.SetOptions(block);
  EXPECT_EQ(profile.options, block);
  EXPECT_EQ(eng->Channel_GetVolume(menu), 90);
}

TEST_F(ProfileSound, TheMenusResumeRequestHoldsUntilALocationsMusicIsSet) {
  MusicResumeRequest = true;
  profile.ApplySoundOptions();
  EXPECT_FALSE(eng->Channel_IsPaused(menu));
  EXPECT_FALSE(eng->Channel_IsPaused(music));
  // The channels were resumed, but with no current music name set the request stays on for the
  // next call.
  EXPECT_TRUE(MusicResumeRequest);

  // Paused again so that the next call has something to resume. With a music name set, that call
  // resumes the channel and also clears the request.
  eng->Channel_Pause(menu);
  GetSoundManager().SetCurrentMusicName("track_a");
  profile.ApplySoundOptions();
  EXPECT_FALSE(eng->Channel_IsPaused(menu));
  EXPECT_FALSE(MusicResumeRequest);

  // With the request cleared, applying the options must leave a paused channel paused.
  eng->Channel_Pause(menu);
  profile.ApplySoundOptions();
  EXPECT_TRUE(eng->Channel_IsPaused(menu));
}

TEST_F(ProfileSound, TheCursorEntryFollowsTheCustomCursorSwitch) {
  // Going 0, 1, 0 checks the change in both directions, so an entry that only ever switched once
  // would fail.
  for (const uint8_t custom : {0, 1, 0}) {
    profile.options.customCursor = custom;
    profile.ApplySoundOptions();
    // The entries run opposite to what the switch's name suggests: 1 selects kDefaultCursor and 0
    // selects kCustomCursor.
    EXPECT_EQ(gCursorSet.GetCurrentIndex(), custom ? CCursorSet::kDefaultCursor : CCursorSet::kCustomCursor)
        << int{custom};
  }
}

}  // namespace
