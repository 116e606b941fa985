// The sound manager on the engine's own mixer, pulled by the test instead of
// a device: declared names and their groups, volumes heard in the mix,
// channel bookkeeping, fade-outs, the cross-fade, the music rotation on its
// worker thread, shutdown, silent mode and the demo's sounds.
#include "services/sound_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio_system.h"
#include "schema/game_params.h"
#include "schema/sound_desc.h"
#include "tests/services/service_fixture.h"
#include "tests/support/engine_access.h"
#include "tests/support/fake_services.h"
#include "tests/support/test_paths.h"

namespace {

using servicetest::kRate;
using servicetest::ServedFiles;

// Drives a CSoundManager on a running engine and checks it through channel volumes, pulled
// samples, load counts and log text. SetUp serves WAVs of one constant value and a settings file
// that names them, so a mixed sample is simply that value times the channel's volume. Two clocks
// run apart: Mix moves the playing sounds forward, while Frame moves the manager's fades, its
// sweep of ended channels and the music rotation. Where the music worker must be caught at a known
// point, a test holds its file, runs a frame, waits for the load to start and releases it later.
constexpr const char* kSettings = CSoundManager::kSettingsFile;

// Empty arguments leave their element out, which is how the settings below get items with no name,
// no file or no group.
std::string Item(const std::string& name, const std::string& file, const std::string& group = "") {
  std::string s = "<Item>";
  if (!name.empty()) s += "<Name>" + name + "</Name>";
  if (!file.empty()) s += "<Value>" + file + "</Value>";
  if (!group.empty()) s += "<Group>" + group + "</Group>";
  return s + "</Item>";
}

// The search resumes one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class SoundManager : public servicetest::EngineTest {
 protected:
  // The base SetUp comes first because it resets the file server and starts the engine. The
  // manager itself is left uninitialised; each test calls Init or LoadSettings.
  void SetUp() override {
    EngineTest::SetUp();
    // The game parameters outlive a test, so the defaults are kept here and put back in TearDown.
    savedDefaults = GetGameParams().default_settings;
    ServedFiles& f = ServedFiles::Get();
    // With a constant wave one sample shows the level: 0.5 at volume 80 mixes to 0.4. The menu
    // music and track_a have different values, so their shares in a mix can be told apart.
    f.Put("Sounds/dc.wav", servicetest::ConstantWav(kRate, 0.5f));           // one second
    f.Put("Sounds/short.wav", servicetest::ConstantWav(kRate / 100, 0.5f));  // 10 ms
    f.Put("Music/menu.wav", servicetest::ConstantWav(kRate * 2, 0.25f));
    f.Put("Music/a.wav", servicetest::ConstantWav(kRate * 2, 0.3f));
    f.Put("Music/short_a.wav", servicetest::ConstantWav(kRate / 20, 0.1f));  // 50 ms
    f.Put("Music/short_b.wav", servicetest::ConstantWav(kRate / 20, 0.2f));
    f.Put("Music/short_c.wav", servicetest::ConstantWav(kRate / 20, 0.3f));
    // Several names share one file, so differences between them come from the group alone. The
    // last entries are odd on purpose: a file that isn't served, an item without a name and one
    // without a file.
    servicetest::PutVfsFile(
        kSettings, "<?xml version=\"1.0\" ?>\n<Settings>" + Item("click", "Sounds/dc.wav") +
                       Item("fx", "Sounds/dc.wav", "1") + Item("wind", "Sounds/dc.wav", "2") +
                       Item("voice", "Sounds/dc.wav", "3") + Item("theme", "Sounds/dc.wav", "4") +
                       Item("odd_group", "Sounds/dc.wav", "7") + Item("blip", "Sounds/short.wav") +
                       Item("DefaultBackMusic", "Music/menu.wav", "4") + Item("track_a", "Music/a.wav", "4") +
                       Item("short_a", "Music/short_a.wav", "4") + Item("short_b", "Music/short_b.wav", "4") +
                       Item("short_c", "Music/short_c.wav", "4") + Item("missing", "Sounds/none.wav") +
                       Item("", "Sounds/dc.wav") + Item("no_file", "") + "</Settings>");
    // Effects, environment and voice differ so that a mixed-up group shows in the volume. Music
    // and sound are equal, so these numbers can't tell those two apart.
    profile.options.musicVolume = 80;
    profile.options.soundVolume = 80;
    profile.options.effectsVolume = 50;
    profile.options.environmentVolume = 40;
    profile.options.voiceVolume = 30;
  }
  void TearDown() override {
    // Must come before the base TearDown, which releases the engine. Tests that have already shut
    // the manager down reach this as a second call.
    mgr.Shutdown();
    GetGameParams().default_settings = savedDefaults;
    EngineTest::TearDown();
  }

  void Frame(float dt = 0.1f) {
    // Gives the fake clock and the manager the same step. Adding 0.5 rounds to the nearest
    // millisecond, so 0.1 becomes 100 despite float error.
    RunFrame([&] { mgr.UpdateMusic(dt); }, static_cast<uint32_t>(dt * 1000.0f + 0.5f));
  }
  // Waits (at most ten seconds) for the music thread to play its track.
  bool WaitForMusicThread() {
    // Polls instead of blocking, so a worker that never finishes makes this return false and the
    // calling test fail.
    for (int i = 0; i < 10000 && !mgr.IsMusicThreadDone(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return mgr.IsMusicThreadDone();
  }
  int Volume(int channel) { return eng->Channel_GetVolume(static_cast<ChannelHandle>(channel)); }

  test::FakeProfileService profile;
  test::FakeGuiService gui;
  // Declared after the fake services, so it is destroyed before them.
  CSoundManager mgr;
  TDefSettings savedDefaults;
};

TEST_F(SoundManager, SettingsDeclareNamesWithTheirFilesAndGroups) {
  ASSERT_TRUE(mgr.Init());
  EXPECT_TRUE(mgr.IsLoaded());
  // Init makes the manager the scene's sound player, and Shutdown below takes it back out.
  EXPECT_EQ(GetSceneSoundPlayer(), &mgr);
  EXPECT_STREQ(mgr.FindSoundFile("wind"), "Sounds/dc.wav");
  EXPECT_EQ(mgr.FindSoundFile("no_file"), nullptr);
  EXPECT_EQ(mgr.FindSoundFile(nullptr), nullptr);
  EXPECT_EQ(mgr.GetSoundGroup("click"), SOUND_GROUP_SOUND);
  EXPECT_EQ(mgr.GetSoundGroup("wind"), SOUND_GROUP_ENVIRONMENT);
  EXPECT_EQ(mgr.GetSoundGroup("theme"), SOUND_GROUP_MUSIC);
  // Group 7 is not a known one: the name stays usable as a plain sound, and the log mentions it
  // once.
  EXPECT_EQ(mgr.GetSoundGroup("odd_group"), SOUND_GROUP_SOUND);
  EXPECT_EQ(Count(Log(), "odd_group"), 1);
  // The menu music is loaded with the file, the others on their first play.
  EXPECT_EQ(ServedFiles::Get().Loads("Music/menu.wav"), 1);
  EXPECT_EQ(ServedFiles::Get().Loads("Sounds/dc.wav"), 0);
  EXPECT_GT(mgr.PlaySound("click", false), 0);
  EXPECT_EQ(ServedFiles::Get().Loads("Sounds/dc.wav"), 1);
  // A result of -1 means the name isn't declared. A declared sound that can't be played gives 0
  // instead, as the tests for a missing file and a refused device show.
  for (const char* undeclared : {"nope", "no_file", ""}) EXPECT_EQ(mgr.PlaySound(undeclared, false), -1);
  EXPECT_EQ(mgr.PlaySound(static_cast<const char*>(nullptr), false), -1);
  mgr.Shutdown();
  EXPECT_EQ(GetSceneSoundPlayer(), nullptr);
}

TEST_F(SoundManager, BrokenSettingsFilesDeclareNothingAndSayWhy) {
  struct Case {
    const char* file;
    const char* text;  // null: no such file
  };
  // Covers no file, XML that doesn't close and a wrong root element. The last one holds a valid
  // click item, so the -1 from PlaySound shows that the root is checked before items are taken.
  const Case cases[] = {{"Absent.xml", nullptr},
                        {"Broken.xml", "<Settings><Item>"},
                        {"WrongRoot.xml",
                         "<Sounds>"
                         "<Item><Name>click</Name><Value>Sounds/dc.wav</Value></Item>"
                         "</Sounds>"}};
  for (const Case& c : cases) {
    if (c.text) servicetest::PutVfsFile(c.file, c.text);
    EXPECT_FALSE(mgr.LoadSettings(c.file)) << c.file;
    EXPECT_EQ(mgr.PlaySound("click", false), -1) << c.file;
    EXPECT_EQ(Count(Log(), c.file), 1) << c.file;
  }
  EXPECT_FALSE(mgr.LoadSettings(nullptr));
}

TEST_F(SoundManager, EachGroupIsHeardAtItsVolume) {
  ASSERT_TRUE(mgr.Init());
  // These differ from the profile's 80 and 40, so the expected volume shows which source was used:
  // click gives 80 with a profile and 70 without.
  GetGameParams().default_settings.sound_volume = 70;
  GetGameParams().default_settings.sound_envirinment_volume = 20;
  struct Case {
    const char* name;
    bool profile;
    int environment;  // the profile's environment volume
    int volume;       // expected
  };
  const Case cases[] = {
      {"click", true, 40, 80},  {"fx", true, 40, 50},    {"wind", true, 40, 40},
      {"voice", true, 40, 30},  {"theme", true, 40, 80}, {"odd_group", true, 40, 80},
      {"click", false, 40, 70}, {"wind", false, 40, 20},  // the default settings
      {"wind", true, 150, 100}, {"wind", true, -5, 0},    // clamped
  };
  profile.options.musicVolume = 80;
  for (const Case& c : cases) {
    profile.hasProfile = c.profile;
    profile.options.environmentVolume = c.environment;
    const int channel = mgr.PlaySound(c.name, false);
    ASSERT_GT(channel, 0) << c.name;
    EXPECT_EQ(Volume(channel), c.volume) << c.name;
    const std::vector<float> mix = Mix(64);
    // Index 40 is the left sample of frame 20. For fx at volume 50 it is 0.5 * 50 / 100 = 0.25.
    EXPECT_NEAR(mix[40], 0.5f * static_cast<float>(c.volume) / 100.0f, 1e-5) << c.name;
    // Without this the next case would hear two sounds added together.
    mgr.StopChannel(channel);
  }
}

TEST_F(SoundManager, GroupVolumesReachEveryChannelButTheMusic) {
  ASSERT_TRUE(mgr.Init());
  const int theme = mgr.PlaySound("theme", true);
  const int wind = mgr.PlaySound("wind", true);
  const int fx = mgr.PlaySound("fx", false);
  const int voice = mgr.PlaySound("voice", false);
  // Played at a volume of its own, 66, so that a group change reaching it would show.
  const int menu = mgr.PlaySoundEx(CSoundManager::kMenuMusicName, true, 66, true);
  // Being registered as the menu music is what exempts this channel; theme is in the music group
  // too, but isn't registered and is changed.
  mgr.SetMenuMusicChannel(menu);
  // The order is sound, effects, environment, voice, as the checks below bear out.
  mgr.SetGroupVolumes(25, 11, 12, 13);
  EXPECT_EQ(Volume(theme), 25);  // music outside the music channels takes the sound volume
  EXPECT_EQ(Volume(fx), 11);
  EXPECT_EQ(Volume(wind), 12);
  EXPECT_EQ(Volume(voice), 13);
  EXPECT_EQ(Volume(menu), 66);
}

TEST_F(SoundManager, BusyPlaybacksAreTakenOverRatherThanSkipped) {
  ASSERT_TRUE(mgr.Init());
  std::vector<int> channels;
  // Looped, so none of the ten ends by itself and all are still busy when the eleventh asks.
  for (int i = 0; i < 10; ++i) channels.push_back(mgr.PlaySound("click", true));
  for (int c : channels) ASSERT_GT(c, 0);
  const int eleventh = mgr.PlaySound("click", true);
  EXPECT_GT(eleventh, 0);
  EXPECT_FALSE(mgr.IsChannelPlaying(channels[0]));  // the oldest gave way
  EXPECT_TRUE(mgr.IsChannelPlaying(eleventh));
  EXPECT_TRUE(mgr.IsSoundPlaying("click"));
  EXPECT_FALSE(mgr.IsSoundPlaying("wind"));
}

TEST_F(SoundManager, AMissingSoundFileIsLoggedOnceAndTheRestPlays) {
  ASSERT_TRUE(mgr.Init());
  EXPECT_EQ(mgr.PlaySound("missing", false), 0);
  // The second try gives 0 again without another load or log line: a failed load is remembered.
  EXPECT_EQ(mgr.PlaySound("missing", true), 0);
  EXPECT_EQ(ServedFiles::Get().Loads("Sounds/none.wav"), 1);
  EXPECT_EQ(Count(Log(), "Sounds/none.wav"), 1);
  EXPECT_FALSE(mgr.IsSoundPlaying("missing"));
  EXPECT_GT(mgr.PlaySound("click", false), 0);
}

TEST_F(SoundManager, ChannelsAreKnownByNameUntilTheyEndOrStop) {
  ASSERT_TRUE(mgr.Init());
  const int blip = mgr.PlaySound("blip", false);
  const int click = mgr.PlaySound("click", true);
  EXPECT_EQ(mgr.FindNameOfChannel(blip), "blip");
  EXPECT_EQ(mgr.FindNameOfChannel(click), "click");
  // A quarter of a second: past the end of the 10 ms blip, and 25 percent into the one-second
  // click.
  Mix(kRate / 4);
  EXPECT_NEAR(mgr.GetChannelProgress(click), 25.0f, 0.01f);
  EXPECT_EQ(mgr.GetChannelProgress(-1), -1.0f);
  Frame();  // the ended one-shot is swept
  EXPECT_EQ(mgr.FindNameOfChannel(blip), "");
  EXPECT_EQ(mgr.FindNameOfChannel(click), "click");
  mgr.StopChannel(click);
  // No frame has run since the stop: StopChannel forgets the name at once, while a sound that ends
  // by itself keeps it until the next sweep.
  EXPECT_EQ(mgr.FindNameOfChannel(click), "");
  EXPECT_FALSE(mgr.IsChannelPlaying(click));
  EXPECT_FALSE(mgr.IsChannelPlaying(-1));
}

TEST_F(SoundManager, AReloadFreesTheOldSamplesOnceTheyAreSilent) {
  ASSERT_TRUE(mgr.Init());
  audio::AudioSystem* library = EngineTestAccess::SoundLibrary(eng);
  ASSERT_NE(library, nullptr);
  // Asks only whether the handle is still valid, so a false result means the sample was freed.
  const auto loaded = [&](EffectHandle sample) { return library->SampleGetInfo(sample, nullptr); };
  const int loop = mgr.PlaySound("click", true);
  const int blip = mgr.PlaySound("blip", false);  // 10 ms
  // Played and stopped at once, which leaves fx loaded but silent when the settings are read
  // again.
  mgr.StopChannel(mgr.PlaySound("fx", false));
  const EffectHandle menu = mgr.GetSampleHandle("DefaultBackMusic"), click = mgr.GetSampleHandle("click"),
                     blipSample = mgr.GetSampleHandle("blip"), fx = mgr.GetSampleHandle("fx");
  for (EffectHandle sample : {menu, click, blipSample, fx}) ASSERT_TRUE(loaded(sample));

  ASSERT_TRUE(mgr.LoadSettings(kSettings));
  // What nobody hears goes at once; the new settings load their own.
  EXPECT_FALSE(loaded(menu));
  EXPECT_FALSE(loaded(fx));
  EXPECT_NE(mgr.GetSampleHandle("DefaultBackMusic"), 0u);
  // Zero means not loaded yet: click is declared again, but its old sample no longer belongs to
  // the name and the new one waits for a first play.
  EXPECT_EQ(mgr.GetSampleHandle("click"), 0u);
  // What is heard plays on, and goes once it has ended or is stopped.
  EXPECT_TRUE(mgr.IsChannelPlaying(loop));
  EXPECT_TRUE(loaded(click));
  // Mixes 20 ms, enough to end the 10 ms blip; the frame after it does the freeing.
  Mix(kRate / 50);
  Frame();
  EXPECT_FALSE(mgr.IsChannelPlaying(blip));
  EXPECT_FALSE(loaded(blipSample));
  EXPECT_TRUE(loaded(click));
  mgr.StopChannel(loop);
  Frame();
  EXPECT_FALSE(loaded(click));
  EXPECT_GT(mgr.PlaySound("click", true), 0);  // loaded again under the new settings
  // Once for Init and once for the reload.
  EXPECT_EQ(ServedFiles::Get().Loads("Music/menu.wav"), 2);
}

TEST_F(SoundManager, ShutdownFreesWhatAReloadKept) {
  ASSERT_TRUE(mgr.Init());
  const int loop = mgr.PlaySound("click", true);
  const EffectHandle click = mgr.GetSampleHandle("click");
  // The reload keeps the old click sample because its loop is still heard. Shutdown must free it
  // as well, although the name no longer leads to it.
  ASSERT_TRUE(mgr.LoadSettings(kSettings));
  ASSERT_TRUE(mgr.IsChannelPlaying(loop));
  mgr.Shutdown();
  EXPECT_FALSE(EngineTestAccess::SoundLibrary(eng)->SampleGetInfo(click, nullptr));
}

TEST_F(SoundManager, AStoppedSceneLoopFadesOutAtFiftyASecond) {
  ASSERT_TRUE(mgr.Init());
  // Set to the profile's environment volume, so both passes start at 40 and share the expected
  // numbers.
  GetGameParams().default_settings.sound_envirinment_volume = 40;
  for (bool withProfile : {true, false}) {
    profile.hasProfile = withProfile;
    TSoundDesc sound;
    sound.name = "wind";
    sound.loop = true;
    sound.Start();
    const int channel = sound.loopChannel;
    ASSERT_GT(channel, 0);
    EXPECT_EQ(Volume(channel), 40);
    EXPECT_EQ(sound.StopLoop(true), 0);
    // The description lets go of the channel at once, while the manager keeps it playing until the
    // fade is over.
    EXPECT_EQ(sound.loopChannel, TSoundDesc::kNoChannel);
    // Fifty a second is 5 per 0.1 s frame: 40 falls to 5 after seven frames, and the eighth
    // reaches 0, where the channel is stopped and forgotten.
    for (int frame = 1; frame <= 7; ++frame) {
      Frame();
      EXPECT_NEAR(Volume(channel), 40 - 5 * frame, 1) << frame;  // truncated
      EXPECT_TRUE(mgr.IsChannelPlaying(channel));
    }
    Frame();
    EXPECT_FALSE(mgr.IsChannelPlaying(channel)) << "with profile " << withProfile;
    EXPECT_EQ(mgr.FindNameOfChannel(channel), "");
  }
}

TEST_F(SoundManager, CrossFadeMovesTheMusicVolumeBetweenTheTwoMusicChannels) {
  ASSERT_TRUE(mgr.Init());
  const int menu = mgr.PlaySoundEx(CSoundManager::kMenuMusicName, true, 0, true);
  const int level = mgr.PlaySoundEx("track_a", true, 0, true);
  mgr.SetMenuMusicChannel(menu);
  mgr.SetMusicChannel(level);
  // Five frames of 3 bring the cross-fade to 15. The menu channel gets that value and the level
  // channel the rest of the music volume, 80 - 15 = 65.
  for (int frame = 1; frame <= 5; ++frame) Frame();  // 30 a second towards the music volume
  EXPECT_FLOAT_EQ(mgr.GetCrossFade(), 15.0f);
  EXPECT_EQ(Volume(menu), 15);
  EXPECT_EQ(Volume(level), 65);
  // Run from the scene manager as well, it moves twice in a frame.
  RunFrame([&] {
    mgr.UpdateMusic(0.1f);
    mgr.UpdateMusicFade(0.1f);
  });
  EXPECT_FLOAT_EQ(mgr.GetCrossFade(), 21.0f);
  gui.topModal = "setting_dialog";  // ten times faster under the settings
  // Ten times the speed is 30 in this frame: 21 becomes 51.
  Frame();
  EXPECT_FLOAT_EQ(mgr.GetCrossFade(), 51.0f);
  gui.topModal.clear();
  mgr.SetMenuMusicFlag(false);  // a level's music takes over
  // Clearing the flag only turns the direction round, at normal speed again: 51 becomes 48.
  Frame();
  EXPECT_FLOAT_EQ(mgr.GetCrossFade(), 48.0f);
  EXPECT_EQ(Volume(menu) + Volume(level), 80);
  // Without a profile nothing moves.
  profile.hasProfile = false;
  Frame();
  EXPECT_FLOAT_EQ(mgr.GetCrossFade(), 48.0f);
}

TEST_F(SoundManager, ALocationTrackStartsSilentAndIsFadedIn) {
  ASSERT_TRUE(mgr.Init());
  const int menu = mgr.PlaySoundEx(CSoundManager::kMenuMusicName, true, 0, true);
  mgr.SetMenuMusicChannel(menu);
  // Forty steps of 3 would make 120, so the check for 80 also shows that the fade stops at the
  // music volume.
  for (int i = 0; i < 40; ++i) Frame();
  ASSERT_FLOAT_EQ(mgr.GetCrossFade(), 80.0f);

  test::FakeMusicTracks tracks;
  tracks.tracks = {{"track_a", 5.0f}};
  mgr.SetMenuMusicFlag(false);
  // The worker waits inside the load until this frame is over.
  ServedFiles::Get().Hold("Music/a.wav");
  Frame();
  ASSERT_TRUE(ServedFiles::Get().WaitUntilHeldLoadStarts());
  // The name is set as soon as the track is chosen, but the channel stays 0 until the worker has
  // loaded and started it.
  EXPECT_EQ(mgr.GetCurrentMusicName(), "track_a");
  EXPECT_EQ(mgr.GetMusicChannel(), 0);
  ServedFiles::Get().Release();
  ASSERT_TRUE(WaitForMusicThread());
  const int level = mgr.GetMusicChannel();
  ASSERT_GT(level, 0);
  // The track starts at 0 because the fade hands out volumes only in a frame; starting louder
  // would be heard as a jump.
  EXPECT_EQ(Volume(level), 0);
  EXPECT_NEAR(Mix(64)[40], 0.25f * Volume(menu) / 100.0f, 1e-5);  // only the menu music is heard

  Frame();
  EXPECT_FALSE(mgr.HasMusicThread());  // it ended and was forgotten
  const int menuShare = Volume(menu);
  // One frame ran before the load was released and one after it, so the fade went from 80 to 77 to
  // 74.
  EXPECT_NEAR(menuShare, 74, 1);
  EXPECT_EQ(Volume(level), 80 - menuShare);
  // With shares of 74 and 6 the sample is 0.25 * 0.74 + 0.3 * 0.06 = 0.203.
  EXPECT_NEAR(Mix(64)[40], 0.25f * menuShare / 100.0f + 0.3f * (80 - menuShare) / 100.0f, 1e-5);
}

TEST_F(SoundManager, ASingleTrackRepeatsAfterItsPause) {
  ASSERT_TRUE(mgr.Init());
  mgr.SetMenuMusicFlag(false);
  test::FakeMusicTracks tracks;
  // The second value is the pause in seconds after the track.
  tracks.tracks = {{"short_a", 0.25f}};
  Frame();
  ASSERT_TRUE(WaitForMusicThread());
  EXPECT_EQ(tracks.asked, 1);
  ASSERT_GT(mgr.GetMusicChannel(), 0);
  // Mixes 100 ms, past the end of the 50 ms track. The pause is counted down by frames and not by
  // mixing, so 0.25 s needs three of them.
  Mix(kRate / 10);  // the track ends
  Frame();          // 0.15 s of the pause left
  Frame();          // 0.05 s
  EXPECT_EQ(tracks.asked, 1);
  Frame();
  EXPECT_EQ(tracks.asked, 2);
  ASSERT_TRUE(WaitForMusicThread());
  EXPECT_EQ(tracks.given, std::vector<std::string>({"short_a", "short_a"}));
  EXPECT_TRUE(mgr.IsChannelPlaying(mgr.GetMusicChannel()));
  // The track was freed as the old music and read again.
  EXPECT_EQ(ServedFiles::Get().Loads("Music/short_a.wav"), 2);
}

TEST_F(SoundManager, SeveralTracksNeverPlayTwiceInARow) {
  ASSERT_TRUE(mgr.Init());
  // A fixed seed makes the same random choices in every run.
  eng->Random_Seed(1234);
  mgr.SetMenuMusicFlag(false);
  test::FakeMusicTracks tracks;
  // With no pause, the first frame after a track has ended asks for the next one.
  tracks.tracks = {{"short_a", 0.0f}, {"short_b", 0.0f}, {"short_c", 0.0f}};
  for (int i = 0; i < 10; ++i) {
    Frame();
    ASSERT_TRUE(WaitForMusicThread());
    ASSERT_EQ(tracks.given.size(), static_cast<size_t>(i + 1));
    EXPECT_EQ(mgr.GetCurrentMusicName(), tracks.given.back());
    EXPECT_TRUE(mgr.IsChannelPlaying(mgr.GetMusicChannel()));
    // Plays for 100 ms so that the 50 ms track is over before the next frame; otherwise that frame
    // would not ask and the count above would fall behind.
    Mix(kRate / 10);
  }
  for (size_t i = 1; i < tracks.given.size(); ++i) EXPECT_NE(tracks.given[i], tracks.given[i - 1]) << i;
}

TEST_F(SoundManager, MainThreadCallsGoOnWhileTheWorkerDecodes) {
  ASSERT_TRUE(mgr.Init());
  test::FakeMusicTracks tracks;
  tracks.tracks = {{"track_a", 1.0f}};
  ServedFiles::Get().Hold("Music/a.wav");
  Frame();
  ASSERT_TRUE(ServedFiles::Get().WaitUntilHeldLoadStarts());
  // Calls that take the sound mutex finish while the worker is inside the load.
  auto calls = std::async(std::launch::async, [&] {
    const int channel = mgr.PlaySound("click", false);
    mgr.PauseMusic();
    return channel > 0 && mgr.GetMusicChannel() == 0 && mgr.IsSoundPlaying("click");
  });
  const bool finished = calls.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  // Released before the check: a failed ASSERT leaves the function, and the future's destructor
  // would then wait for calls that may depend on this load.
  ServedFiles::Get().Release();
  ASSERT_TRUE(finished);
  EXPECT_TRUE(calls.get());
  ASSERT_TRUE(WaitForMusicThread());
  EXPECT_GT(mgr.GetMusicChannel(), 0);
}

TEST_F(SoundManager, MusicStoppedWhileItLoadsIsNotPlayed) {
  ASSERT_TRUE(mgr.Init());
  test::FakeMusicTracks tracks;
  tracks.tracks = {{"track_a", 100.0f}};
  ServedFiles::Get().Hold("Music/a.wav");
  Frame();
  ASSERT_TRUE(ServedFiles::Get().WaitUntilHeldLoadStarts());
  // Comes after the track was chosen but before it is loaded. The worker still finishes its load,
  // and must then notice the stop and not start the track.
  mgr.StopCurrentMusic();  // the menu comes back meanwhile
  ServedFiles::Get().Release();
  ASSERT_TRUE(WaitForMusicThread());
  EXPECT_EQ(mgr.GetMusicChannel(), 0);
  EXPECT_EQ(mgr.GetCurrentMusicName(), "");
  EXPECT_FALSE(mgr.IsSoundPlaying("track_a"));
  EXPECT_TRUE(servicetest::LeftRms(Mix(256)) == 0.0);
}

TEST_F(SoundManager, ShutdownWaitsForTheWorker) {
  ASSERT_TRUE(mgr.Init());
  test::FakeMusicTracks tracks;
  tracks.tracks = {{"track_a", 1.0f}};
  ServedFiles::Get().Hold("Music/a.wav");
  Frame();
  ASSERT_TRUE(ServedFiles::Get().WaitUntilHeldLoadStarts());
  // Shutdown blocks this thread until the worker ends, so the release has to come from another
  // one.
  std::thread release([] { ServedFiles::Get().Release(); });
  mgr.Shutdown();
  // True only if the load had finished by the time Shutdown returned.
  EXPECT_TRUE(ServedFiles::Get().HeldLoadReturned());
  EXPECT_FALSE(mgr.HasMusicThread());
  // Only EXPECT checks stand before this. An ASSERT that failed would leave with the thread still
  // joinable, and its destructor would end the program.
  release.join();
  EXPECT_TRUE(servicetest::LeftRms(Mix(256)) == 0.0);  // every sample was freed
}

TEST_F(SoundManager, TheInGameMenuHoldsTheFadesAndTheSweep) {
  ASSERT_TRUE(mgr.Init());
  test::FakeMusicTracks tracks;
  tracks.tracks = {{"track_a", 0.0f}};
  gui.currentPage = 2;
  // Page 2 is the current page, and the last flag is all that differs from the second half: true
  // holds the manager's work, false lets it go on.
  gui.Put(2, "menu_dialog", true, true);
  const int blip = mgr.PlaySound("blip", false);
  const int wind = mgr.PlaySound("wind", true);
  // Hands the channel to the fade-out, which would take 5 in a frame: it stays at 40 under the
  // menu and drops to 35 afterwards.
  mgr.RegisterChannelVolume(wind);
  Mix(kRate / 10);
  Frame();
  EXPECT_EQ(mgr.GetCrossFade(), 0.0f);
  EXPECT_EQ(Volume(wind), 40);
  // The blip has ended in the mix, but its name remains because the sweep is held too.
  EXPECT_EQ(mgr.FindNameOfChannel(blip), "blip");
  EXPECT_EQ(tracks.asked, 0);
  gui.Put(2, "menu_dialog", true, false);
  Frame();
  EXPECT_EQ(mgr.GetCrossFade(), 3.0f);
  EXPECT_EQ(Volume(wind), 35);
  EXPECT_EQ(mgr.FindNameOfChannel(blip), "");
  EXPECT_EQ(tracks.asked, 1);
}

TEST_F(SoundManager, SwitchMusicPausesTheLastChannelAndResumesTheNew) {
  ASSERT_TRUE(mgr.Init());
  const int first = mgr.PlaySound("theme", true);
  const int second = mgr.PlaySound("track_a", true);
  // Set before the load, since loading these settings takes the current music channel as the one
  // to switch away from.
  mgr.SetMusicChannel(first);
  servicetest::PutVfsFile("Switch.xml", "<Settings>" + Item("DefaultBackMusic2", "Music/a.wav") +
                                            Item("theme", "Sounds/dc.wav", "4") + "</Settings>");
  ASSERT_TRUE(mgr.LoadSettings("Switch.xml"));
  EXPECT_EQ(mgr.GetSwitchedMusicChannel(), first);
  // Paused first, so that finding it playing afterwards proves SwitchMusic resumed it.
  mgr.PauseChannel(second);
  mgr.SwitchMusic(second);
  EXPECT_TRUE(mgr.IsChannelPaused(first));
  EXPECT_TRUE(mgr.IsChannelPlaying(second));
  // With -1 the last channel is paused and nothing is resumed; second stays remembered as the last
  // one.
  mgr.SwitchMusic(-1);
  EXPECT_TRUE(mgr.IsChannelPaused(second));
  EXPECT_EQ(mgr.GetSwitchedMusicChannel(), second);
}

// Runs on an engine whose output refuses to open. The engine must still initiate, since the base
// SetUp asserts that it does.
class SilentSoundManager : public SoundManager {
 protected:
  SilentSoundManager() { refuseDevice = true; }
};

TEST_F(SilentSoundManager, WithoutADeviceEverythingRunsAndNothingPlays) {
  ASSERT_TRUE(mgr.Init());
  // The name is declared, so the answer is 0 and not -1.
  EXPECT_EQ(mgr.PlaySound("click", false), 0);
  EXPECT_FALSE(mgr.IsSoundPlaying("click"));
  test::FakeMusicTracks tracks;
  tracks.tracks = {{"short_a", 0.0f}, {"short_b", 0.0f}};
  for (int i = 0; i < 3; ++i) {
    // No channel ever plays, so each track counts as over at once and every frame asks for
    // another: three frames, three requests.
    Frame();
    ASSERT_TRUE(WaitForMusicThread());
    EXPECT_EQ(mgr.GetMusicChannel(), 0);
  }
  EXPECT_EQ(tracks.asked, 3);
}

// The demo's own settings and sounds, read from the demo tree.
TEST_F(SoundManager, EveryDemoSoundLoadsAndPlays) {
  const std::filesystem::path demo(ENG_DEMO_DIR);
  // Sounds still come through the load hook, so the disk files are put into the server under the
  // Data/Sounds/ path.
  for (const auto& entry : std::filesystem::directory_iterator(demo / "Data" / "Sounds"))
    ServedFiles::Get().Put("Data/Sounds/" + entry.path().filename().string(),
                           test::ReadWholeFile(entry.path().string()));
  servicetest::ClearVfsFiles();  // read from the disk, as the game does without a pack
  ASSERT_TRUE(mgr.LoadSettings((demo / kSettings).string().c_str()));
  EXPECT_EQ(mgr.GetSoundGroup("DefaultBackMusic"), SOUND_GROUP_MUSIC);
  const std::string music = mgr.FindSoundFile("DefaultBackMusic");
  EXPECT_EQ(music.substr(music.size() - 4), ".ogg");
  for (const char* name : {"DefaultBackMusic", "GameStart", "button_click", "change_profile", "splash_apear",
                           "splash_disapear", "menu_btn_press", "menu_btn_rollover"}) {
    const int channel = mgr.PlaySound(name, false);
    EXPECT_GT(channel, 0) << name;
    // Each sound must be audible within its first 50 ms; stopping it afterwards keeps it out of
    // the next measurement.
    EXPECT_GT(servicetest::LeftRms(Mix(kRate / 20)), 0.001) << name;
    mgr.StopChannel(channel);
  }
  // Catches failures that are only logged; the whole log is printed if one is found.
  EXPECT_EQ(Log().find("Can't"), std::string::npos) << Log();
}

}  // namespace
