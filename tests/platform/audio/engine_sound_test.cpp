// The engine's sound operations over the audio layer, mixed without a
// device: start-up and silent mode, effects, samples, music and streams, the
// channel operations, global volumes, and broken sound data.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/audio_system.h"
#include "tests/support/audio_fixtures.h"
#include "tests/support/engine_access.h"
#include "tests/support/fake_platform.h"
#include "tests/support/test_paths.h"

namespace {

// Also the length of Sounds/dc.wav in frames, which makes that sound exactly one second long.
constexpr int kRate = 44100;

// Files served by the load hook, and the blocks it handed out.
struct HookFiles {
  std::map<std::string, std::string> files;
  // Raised by LoadHook and lowered by FreeHook. 0 means the engine has given back each block it
  // was handed.
  int outstanding = 0;
};
// Shared by the plain-function hooks, which cannot reach the fixture. SetUp replaces the contents,
// so no test sees another's files or count.
HookFiles& Files() {
  static HookFiles f;
  return f;
}

void* LoadHook(const char* name, uint32* size) {
  // A null name is looked up as an empty one, which no test registers, so it ends as a missing
  // file.
  auto it = Files().files.find(name ? name : "");
  if (it == Files().files.end()) return nullptr;
  auto* block = new unsigned char[it->second.size() + 1];
  std::memcpy(block, it->second.data(), it->second.size());
  // Reports the file's own length, without the extra byte allocated above.
  if (size) *size = static_cast<uint32>(it->second.size());
  ++Files().outstanding;
  return block;
}

void FreeHook(void* data) {
  // Null is left out of the count, which would otherwise drop below the number of blocks really
  // handed out.
  if (!data) return;
  --Files().outstanding;
  delete[] static_cast<unsigned char*>(data);
}

class EngineSound : public ::testing::Test {
 protected:
  // Prepares the engine but does not start it: a test can still change the rate, the volumes or
  // the device before it calls Start. The output factory and the hooks have to be in place by
  // then.
  void SetUp() override {
    Files() = HookFiles();
    // A constant 0.5 makes gains readable in the mix: at volume 50 a frame comes out as 0.25,
    // whatever the position in the sound.
    Files().files["Sounds/dc.wav"] = audiotest::FloatWav(audiotest::Constant(kRate, 1, 0.5f), 1, kRate);
    Files().files["Sounds/bad.wav"] = "RIFF but nothing that follows makes a sound";
    Files().files["Music/tune.mod"] = audiotest::MakeModule(2);
    EnginePlatform p = GetEnginePlatform();
    // Captures the fixture and reads refuseDevice when the output is made, not here, so a test may
    // still set it before Start.
    p.makeAudioOutput = [this] { return std::make_unique<audiotest::ManualOutput>(refuseDevice); };
    SetEnginePlatform(p);
    eng = CreateEngine(ENG_VERSION);
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    logPath = test::MakeTempFolder("sound_" + name) + "engine.log";
    eng->System_SetStateString(STRING_LOG_FILE, logPath.c_str());
    eng->System_SetStateBool(BOOL_SHOW_SPLASH, false);
    eng->System_SetLoadHook(HOOK_RESOURCE_LOAD, &LoadHook);
    eng->System_SetFreeHook(HOOK_RESOURCE_FREE, &FreeHook);
  }

  bool Start() { return eng->System_Initiate(); }
  // Returns interleaved stereo: frame n has its left value at 2n and its right value at 2n + 1.
  std::vector<float> Mix(int frames) {
    return audiotest::Mix(*EngineTestAccess::SoundLibrary(GetEngine()), frames);
  }
  std::string Log() const { return test::ReadWholeFile(logPath); }
  float FramesToSeconds(int frames) const { return static_cast<float>(frames) / kRate; }

  test::ScopedFakePlatform fake;
  bool refuseDevice = false;
  ENG* eng = nullptr;
  std::string logPath;
};

TEST_F(EngineSound, StartingSoundLogsTheDeviceAndTheRate) {
  // Has to come before Start; the end of the test shows that a later change is ignored.
  eng->System_SetStateInt(INT_SAMPLE_RATE, 22050);
  ASSERT_TRUE(Start());
  EXPECT_NE(Log().find("Sound Device: manual test output\n"), std::string::npos);
  EXPECT_NE(Log().find("Sample rate: 22050\n"), std::string::npos);
  EXPECT_EQ(Log().find("could not start"), std::string::npos);
  EXPECT_EQ(EngineTestAccess::SoundLibrary(GetEngine())->OutputRate(), 22050);
  // The rate is taken only while sound is not started.
  eng->System_SetStateInt(INT_SAMPLE_RATE, 48000);
  EXPECT_EQ(eng->System_GetStateInt(INT_SAMPLE_RATE), 22050);
}

TEST_F(EngineSound, WithoutADeviceTheEngineRunsSilentOnDummyHandles) {
  refuseDevice = true;
  ASSERT_TRUE(Start());
  EXPECT_NE(Log().find("The sound output could not start, using no sound\n"), std::string::npos);
  EXPECT_TRUE(EngineTestAccess::SoundSilent(GetEngine()));
  // 1 is the dummy handle of silent mode. Tests of real loading therefore ask for a handle greater
  // than 1, not merely a nonzero one.
  EXPECT_EQ(eng->Effect_Load("Sounds/dc.wav"), 1u);
  EXPECT_EQ(eng->Sample_Load("Sounds/dc.wav"), 1u);
  EXPECT_EQ(eng->Stream_Load("Sounds/dc.wav"), 1u);
  EXPECT_EQ(Files().outstanding, 0);
  // The dummy is accepted but starts nothing: the play calls return 0, and the channel queries
  // answer as for a channel that does not exist.
  EXPECT_EQ(eng->Effect_Play(1), 0u);
  EXPECT_EQ(eng->Effect_PlayWithSettings(1, 100, 0, 1.0f, true), 0u);
  EXPECT_EQ(eng->Sample_Play(1, false, 100, false), 0u);
  EXPECT_EQ(eng->Stream_Play(1, true, 100), 0u);
  EXPECT_FALSE(eng->Channel_IsPlaying(1));
  EXPECT_EQ(eng->Channel_GetLength(1), -1.0f);
  eng->Channel_SetVolume(1, 50);
  eng->Stream_Free(1);
  eng->Effect_Free(1);
  // Music has no dummy: it loads for real on the no-sound device.
  const MusicHandle mus = eng->Music_Load("Music/tune.mod");
  EXPECT_GT(mus, 1u);
  EXPECT_EQ(eng->Music_GetLength(mus), 2);
}

TEST_F(EngineSound, SoundSwitchedOffDoesNothingUntilSwitchedOn) {
  eng->System_SetStateBool(BOOL_USE_SOUND, false);
  ASSERT_TRUE(Start());
  EXPECT_EQ(Log().find("Sound Device"), std::string::npos);
  // 0 and not the dummy 1: sound that is switched off differs from sound whose device failed.
  EXPECT_EQ(eng->Effect_Load("Sounds/dc.wav"), 0u);
  EXPECT_EQ(eng->Music_Load("Music/tune.mod"), 0u);
  EXPECT_EQ(eng->Music_GetAmplify(5), -1);
  EXPECT_EQ(eng->Channel_GetVolume(5), -1);
  EXPECT_EQ(eng->Channel_GetPos(5), -1.0f);
  EXPECT_FALSE(eng->Music_GetPos(5, nullptr, nullptr));
  // Takes effect on the running engine: the library is loaded at once and released again when the
  // switch goes back, with no restart.
  eng->System_SetStateBool(BOOL_USE_SOUND, true);
  EXPECT_TRUE(EngineTestAccess::SoundLibraryLoaded(GetEngine()));
  EXPECT_NE(eng->Effect_Load("Sounds/dc.wav"), 0u);
  eng->System_SetStateBool(BOOL_USE_SOUND, false);
  EXPECT_FALSE(EngineTestAccess::SoundLibraryLoaded(GetEngine()));
}

TEST_F(EngineSound, EffectsPlayWithVolumePanPitchAndLoop) {
  ASSERT_TRUE(Start());
  const EffectHandle eff = eng->Effect_Load("Sounds/dc.wav");
  ASSERT_GT(eff, 1u);
  EXPECT_EQ(Files().outstanding, 0);  // the effect's data is given back at once
  // Volume 50, panned fully left, at half speed, not looped.
  const ChannelHandle a = eng->Effect_PlayWithSettings(eff, 50, -100, 0.5f, false);
  ASSERT_NE(a, 0u);
  EXPECT_EQ(eng->Channel_GetVolume(a), 50);
  std::vector<float> out = Mix(1000);
  // Index 20 is the left value of frame 10: 0.5 at volume 50 gives 0.25. Index 21 is the right
  // value of the same frame, silent because of the panning.
  EXPECT_NEAR(out[20], 0.25f, 1e-6);
  EXPECT_EQ(out[21], 0.0f);
  // 1000 frames mixed at half speed use up 500 frames of the sound.
  EXPECT_NEAR(eng->Channel_GetPos(a), FramesToSeconds(500), 1e-6);
  EXPECT_NEAR(eng->Channel_GetLength(a), 1.0f, 1e-6);

  const ChannelHandle looped = eng->Effect_PlayWithSettings(eff, 100, 0, 1.0f, true);
  const ChannelHandle once = eng->Effect_Play(eff);
  // One and a half times the sound's length, so the playback without a loop must have ended while
  // the looped one is in its second round.
  Mix(kRate * 3 / 2);
  EXPECT_TRUE(eng->Channel_IsPlaying(looped));
  EXPECT_FALSE(eng->Channel_IsPlaying(once));

  // Data given by the caller stays the caller's.
  const std::string wav = audiotest::FloatWav(audiotest::Constant(100, 2, 0.1f), 2, kRate);
  const EffectHandle fromData = eng->Effect_Load(wav.data(), static_cast<uint32>(wav.size()));
  EXPECT_GT(fromData, 1u);
  eng->Effect_Free(fromData);
  // A freed effect's handle is refused, not played.
  EXPECT_EQ(eng->Effect_Play(fromData), 0u);
}

TEST_F(EngineSound, EffectPlayTakesOverTheQuietestOfFourPlaybacks) {
  ASSERT_TRUE(Start());
  const EffectHandle eff = eng->Effect_Load("Sounds/dc.wav");
  // The quietest is neither the first nor the last started, so a choice made by age would take a
  // different one and fail.
  const int volumes[4] = {90, 10, 60, 40};
  ChannelHandle ch[4];
  for (int i = 0; i < 4; ++i) {
    ch[i] = eng->Effect_Play(eff);
    eng->Channel_SetVolume(ch[i], volumes[i]);
  }
  const ChannelHandle fifth = eng->Effect_Play(eff);
  ASSERT_NE(fifth, 0u);
  // The channel that was taken over loses its old handle: volume queries on it give -1 instead of
  // the new playback's volume.
  EXPECT_EQ(eng->Channel_GetVolume(ch[1]), -1);
  EXPECT_FALSE(eng->Channel_IsPlaying(ch[1]));
  for (int i : {0, 2, 3}) EXPECT_TRUE(eng->Channel_IsPlaying(ch[i])) << i;
  // The new playback starts at its own full volume and does not inherit the 10 of the one it
  // replaced.
  EXPECT_EQ(eng->Channel_GetVolume(fifth), 100);
}

TEST_F(EngineSound, SamplePlayWithOnlyNewRefusesWhenAllTenPlaybacksAreBusy) {
  ASSERT_TRUE(Start());
  const EffectHandle s = eng->Sample_Load("Sounds/dc.wav");
  ASSERT_GT(s, 1u);
  EXPECT_EQ(Files().outstanding, 0);
  std::vector<ChannelHandle> ch;
  for (int i = 0; i < 10; ++i) {
    // Volumes run from 100 down to 91, so the oldest playback is also the loudest and the newest
    // the quietest. Which one disappears below tells the two rules apart.
    ch.push_back(eng->Sample_Play(s, true, 100 - i, true));
    ASSERT_NE(ch.back(), 0u) << i;
    // Mixing a little after each start gives the playbacks different ages.
    Mix(10);
  }
  // With the last argument true a busy sample gives 0 and leaves the ten playbacks alone.
  EXPECT_EQ(eng->Sample_Play(s, false, 100, true), 0u);
  // Without only-new the oldest playback is taken over (not the quietest).
  const ChannelHandle taken = eng->Sample_Play(s, false, 30, false);
  ASSERT_NE(taken, 0u);
  EXPECT_FALSE(eng->Channel_IsPlaying(ch[0]));
  EXPECT_TRUE(eng->Channel_IsPlaying(ch[9]));
  EXPECT_EQ(eng->Channel_GetVolume(taken), 30);
  // Looped playbacks outlive the sound's length; the other one ends.
  Mix(kRate + 100);
  EXPECT_TRUE(eng->Channel_IsPlaying(ch[5]));
  // Played without a loop, it is over after one second plus 100 frames.
  EXPECT_FALSE(eng->Channel_IsPlaying(taken));
}

TEST_F(EngineSound, ChannelOperationsInSecondsWithClampedValues) {
  ASSERT_TRUE(Start());
  const EffectHandle eff = eng->Effect_Load("Sounds/dc.wav");
  const ChannelHandle ch = eng->Effect_Play(eff);
  eng->Channel_SetVolume(ch, 150);
  EXPECT_EQ(eng->Channel_GetVolume(ch), 100);
  eng->Channel_SetVolume(ch, -20);
  EXPECT_EQ(eng->Channel_GetVolume(ch), 0);
  eng->Channel_SetVolume(ch, 100);
  // Clamped to 100, fully right: the left value is exactly 0 and the right one keeps the whole
  // 0.5.
  eng->Channel_SetPanning(ch, 400);
  std::vector<float> out = Mix(10);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_NEAR(out[1], 0.5f, 1e-6);
  eng->Channel_SetPanning(ch, 0);

  eng->Channel_SetPos(ch, 0.25f);
  EXPECT_NEAR(eng->Channel_GetPos(ch), 0.25f, 1e-6);
  eng->Channel_SetPitch(ch, 2.0f);
  Mix(100);
  // At pitch 2.0 the 100 mixed frames advance the sound by 200.
  EXPECT_NEAR(eng->Channel_GetPos(ch), 0.25f + FramesToSeconds(200), 1e-6);

  eng->Channel_Pause(ch);
  EXPECT_TRUE(eng->Channel_IsPaused(ch));
  // Paused and playing exclude each other for a single channel, unlike Channel_PauseAll, which
  // leaves its channels reported as playing.
  EXPECT_FALSE(eng->Channel_IsPlaying(ch));
  const float paused = eng->Channel_GetPos(ch);
  Mix(100);
  EXPECT_EQ(eng->Channel_GetPos(ch), paused);
  eng->Channel_Resume(ch);
  EXPECT_TRUE(eng->Channel_IsPlaying(ch));
  eng->Channel_Rewind(ch);
  EXPECT_EQ(eng->Channel_GetPos(ch), 0.0f);
  eng->Channel_Stop(ch);
  EXPECT_FALSE(eng->Channel_IsPlaying(ch));
  // Stopping is not pausing: both queries are false afterwards.
  EXPECT_FALSE(eng->Channel_IsPaused(ch));
  // Times that are not numbers change nothing harmful.
  eng->Channel_SetPos(ch, -3.0f);
  eng->Channel_SetPos(ch, NAN);
  // The rewind left the position at 0, and neither the negative time nor NaN moves it.
  EXPECT_EQ(eng->Channel_GetPos(ch), 0.0f);
}

TEST_F(EngineSound, ChannelSlideLastsItsTimeAndKeepsWhatItIsNotGiven) {
  ASSERT_TRUE(Start());
  const EffectHandle eff = eng->Effect_Load("Sounds/dc.wav");
  const ChannelHandle ch = eng->Effect_Play(eff);
  eng->Channel_SetPitch(ch, 2.0f);
  eng->Channel_SetVolume(ch, 30);
  // Only time and volume are given. The defaults lie outside the valid ranges, so they can mean
  // "leave as it is".
  eng->Channel_Slide(ch, 0.25f, 80);  // pan -101 and pitch -1: kept
  EXPECT_TRUE(eng->Channel_IsSliding(ch));
  // 0.25 s times 44100 is 11025 frames. Stopping one short and then mixing a single frame pins the
  // end of the slide to the exact frame.
  Mix(11024);  // 250 ms at 44.1 kHz is 11025 frames
  EXPECT_TRUE(eng->Channel_IsSliding(ch));
  Mix(1);
  EXPECT_FALSE(eng->Channel_IsSliding(ch));
  EXPECT_EQ(eng->Channel_GetVolume(ch), 80);
  // The frequency stayed at twice the default all along.
  EXPECT_NEAR(eng->Channel_GetPos(ch), FramesToSeconds(2 * 11025), 1e-6);

  // The other way round: volume -1 and pan -101 are kept while the pitch goes to 0.5. 0.01 s is
  // 441 frames, so the next mix covers the slide exactly.
  eng->Channel_Slide(ch, 0.01f, -1, -101, 0.5f);
  Mix(441);
  EXPECT_FALSE(eng->Channel_IsSliding(ch));
  EXPECT_EQ(eng->Channel_GetVolume(ch), 80);
  const float before = eng->Channel_GetPos(ch);
  Mix(1000);
  // At pitch 0.5 the 1000 mixed frames use 500 of the sound. It is still well before its end here,
  // so the position is not cut short.
  EXPECT_NEAR(eng->Channel_GetPos(ch) - before, FramesToSeconds(500), 1e-6);
}

TEST_F(EngineSound, PauseResumeAndStopOfAllOutput) {
  ASSERT_TRUE(Start());
  const EffectHandle eff = eng->Effect_Load("Sounds/dc.wav");
  const ChannelHandle ch = eng->Effect_Play(eff);
  eng->Channel_PauseAll();
  EXPECT_TRUE(audiotest::Silent(Mix(100), 0, 100));
  // The pause holds the whole output and not the channel, whose own state stays playing while its
  // position stands still.
  EXPECT_TRUE(eng->Channel_IsPlaying(ch));
  EXPECT_EQ(eng->Channel_GetPos(ch), 0.0f);
  eng->Channel_ResumeAll();
  EXPECT_NEAR(Mix(10)[0], 0.5f, 1e-6);
  // Ends the channels without leaving the output held, as the next playback shows.
  eng->Channel_StopAll();
  EXPECT_FALSE(eng->Channel_IsPlaying(ch));
  // Output runs again for what plays next.
  eng->Effect_Play(eff);
  EXPECT_NEAR(Mix(10)[0], 0.5f, 1e-6);
}

TEST_F(EngineSound, GlobalVolumesApplyAtStartAndAtOnce) {
  // Set before there is a library, so the value must be remembered and applied at the start.
  eng->System_SetStateInt(INT_FX_VOLUME, 50);
  ASSERT_TRUE(Start());
  audio::AudioSystem* lib = EngineTestAccess::SoundLibrary(GetEngine());
  EXPECT_EQ(lib->GetConfig(audio::kConfigSampleVolume), 50);
  EXPECT_EQ(lib->GetConfig(audio::kConfigMusicVolume), 100);
  const EffectHandle eff = eng->Effect_Load("Sounds/dc.wav");
  const StreamHandle stream = eng->Stream_Load("Sounds/dc.wav");
  // The effect is panned left and the stream right, so a single mix shows each kind's global
  // volume in a channel of its own.
  eng->Channel_SetPanning(eng->Effect_Play(eff), -100);
  ASSERT_EQ(eng->Stream_Play(stream, false, 100), stream);
  eng->Channel_SetPanning(stream, 100);
  std::vector<float> out = Mix(4);
  // 0.5 at a global effect volume of 50 gives 0.25, while the stream on the right is untouched at
  // 0.5.
  EXPECT_NEAR(out[0], 0.25f, 1e-6);
  EXPECT_NEAR(out[1], 0.5f, 1e-6);
  eng->System_SetStateInt(INT_STREAM_VOLUME, 20);
  eng->System_SetStateInt(INT_FX_VOLUME, 100);
  eng->System_SetStateInt(INT_MUSIC_VOLUME, 70);
  EXPECT_EQ(lib->GetConfig(audio::kConfigMusicVolume), 70);
  out = Mix(4);
  EXPECT_NEAR(out[0], 0.5f, 1e-6);
  // 0.5 at a stream volume of 20 gives 0.1. The change reaches a stream that is already playing.
  EXPECT_NEAR(out[1], 0.1f, 1e-6);
}

TEST_F(EngineSound, StreamsKeepTheEnginesDataUntilFreedOrSoundStops) {
  ASSERT_TRUE(Start());
  const StreamHandle a = eng->Stream_Load("Sounds/dc.wav");
  const StreamHandle b = eng->Stream_Load("Sounds/dc.wav");
  ASSERT_GT(a, 1u);
  ASSERT_GT(b, 1u);
  // Effects give their block back at loading, but a stream reads from it while it plays, so each
  // of the two holds one until it is freed.
  EXPECT_EQ(Files().outstanding, 2);
  EXPECT_EQ(eng->Stream_Play(a, true, 60), a);
  EXPECT_EQ(eng->Channel_GetVolume(a), 60);
  Mix(kRate + 500);
  EXPECT_TRUE(eng->Channel_IsPlaying(a));  // looped
  EXPECT_NEAR(eng->Channel_GetLength(a), 1.0f, 1e-6);
  eng->Stream_Free(a);
  EXPECT_EQ(Files().outstanding, 1);
  EXPECT_FALSE(eng->Channel_IsPlaying(a));
  // Mixing goes on after the stream's block was given back, so nothing may still read from it.
  Mix(100);

  // A stream of the caller's data: the caller keeps it (and must keep it alive).
  const std::string wav = Files().files["Sounds/dc.wav"];
  const StreamHandle c = eng->Stream_Load(wav.data(), static_cast<uint32>(wav.size()));
  ASSERT_GT(c, 1u);
  // Still 1, for stream b: the caller's data does not pass through the load hook and is not
  // counted.
  EXPECT_EQ(Files().outstanding, 1);
  eng->Stream_Play(c, false, 100);
  Mix(100);
  eng->Stream_Free(c);

  // Stream b was not freed by the test; the shutdown has to return its block.
  eng->System_Shutdown();
  EXPECT_EQ(Files().outstanding, 0);
}

TEST_F(EngineSound, BrokenOrMissingSoundsFailWithTheirMessages) {
  ASSERT_TRUE(Start());
  EXPECT_EQ(eng->Effect_Load("Sounds/bad.wav"), 0u);
  EXPECT_STREQ(eng->System_GetErrorMessage(), "Can't create sound effect");
  // The log line names the file and the reason, while the error message says just which kind of
  // load failed.
  EXPECT_NE(Log().find("Sound: Sounds/bad.wav: unknown, corrupt or empty sound data"),
            std::string::npos);
  EXPECT_EQ(eng->Stream_Load("Sounds/bad.wav"), 0u);
  EXPECT_STREQ(eng->System_GetErrorMessage(), "Can't load stream");
  EXPECT_EQ(eng->Music_Load("Sounds/bad.wav"), 0u);
  EXPECT_STREQ(eng->System_GetErrorMessage(), "Can't load music");
  EXPECT_EQ(eng->Sample_Load("Sounds/bad.wav"), 0u);
  // The hook did deliver the bad file each time, so the failing paths must give the blocks back
  // too.
  EXPECT_EQ(Files().outstanding, 0);

  // Data without a file name is logged as "(data in memory)". The conversion marks in it would
  // show if the bytes were ever used as a format string.
  const std::string garbage = "%s%s%n not a sound";
  EXPECT_EQ(eng->Effect_Load(garbage.data(), static_cast<uint32>(garbage.size())), 0u);
  EXPECT_NE(Log().find("Sound: (data in memory): "), std::string::npos);

  // The cast gives both list entries the same type; a bare nullptr would keep the list from being
  // deduced.
  for (const char* missing : {"Sounds/none.wav", static_cast<const char*>(nullptr)}) {
    EXPECT_EQ(eng->Effect_Load(missing), 0u);
    EXPECT_EQ(eng->Sample_Load(missing), 0u);
    EXPECT_EQ(eng->Stream_Load(missing), 0u);
    EXPECT_EQ(eng->Music_Load(missing), 0u);
  }
}

// The longest sample the tests let the layer hold, and an 8-bit mono WAV of
// one frame more (the real bound takes gigabytes to pass).
constexpr int64_t kTestMaxFrames = 50000;
std::string TooLongWav() {
  // 50001 frames, one past the limit. At one byte a frame this is the size of the data chunk as
  // well.
  const uint32_t frames = static_cast<uint32_t>(kTestMaxFrames) + 1;
  std::string wav = "RIFF....WAVEfmt ";
  // The fmt chunk as 32-bit little-endian words: its length 16; format 1 (PCM) with 1 channel; the
  // rate; bytes a second, equal to the rate at one byte a frame; a block size of 1 with 8 bits a
  // sample.
  const uint32_t fmt[] = {16, 0x00010001, kRate, kRate, 0x00080001};
  wav.append(reinterpret_cast<const char*>(fmt), sizeof fmt);
  wav += "data";
  wav.append(reinterpret_cast<const char*>(&frames), 4);
  // The RIFF size leaves out its own 8-byte header. 44 bytes are written so far, so it is 44 - 8 +
  // 50001 = 50037, put over the four dots.
  const uint32_t riff = static_cast<uint32_t>(wav.size() - 8 + frames);
  std::memcpy(&wav[4], &riff, 4);
  // 0x80 is the middle of unsigned 8-bit sound, so the frames are silence.
  wav.append(frames, '\x80');
  return wav;
}

TEST_F(EngineSound, AnEffectTooLongToHoldReportsNotEnoughMemory) {
  ASSERT_TRUE(Start());
  // Lowers only the frame limit and keeps the usual byte threshold, so the small file above is
  // enough to go over it.
  EngineTestAccess::SoundLibrary(eng)->SetSampleLimits(audio::kWholeSampleBytes, kTestMaxFrames);
  const std::string wav = TooLongWav();
  EXPECT_EQ(eng->Effect_Load(wav.data(), static_cast<uint32>(wav.size())), 0u);
  EXPECT_STREQ(eng->System_GetErrorMessage(), "Can't create sound effect: Not enough memory");
}

TEST_F(EngineSound, ADeferredSampleDecodesAtItsFirstPlayAndABadOneIsLoggedOnce) {
  ASSERT_TRUE(Start());
  // Deferring puts off the decoding but not the check of the data: what is no sound at all still
  // fails at loading.
  EXPECT_EQ(eng->Sample_LoadDeferred("Sounds/bad.wav"), 0u);
  EXPECT_EQ(eng->Sample_LoadDeferred("Sounds/none.wav"), 0u);
  EXPECT_EQ(eng->Sample_LoadDeferred(nullptr), 0u);
  const EffectHandle s = eng->Sample_LoadDeferred("Sounds/dc.wav");
  ASSERT_GT(s, 1u);
  // The block goes back at once although nothing is decoded yet, so the sample cannot depend on it
  // at its first play.
  EXPECT_EQ(Files().outstanding, 0);
  const ChannelHandle ch = eng->Sample_Play(s, false, 50, true);
  ASSERT_NE(ch, 0u);
  // Index 40 is the left value of frame 20: 0.5 at volume 50.
  EXPECT_NEAR(Mix(100)[40], 0.25f, 1e-5);
  EXPECT_NEAR(eng->Channel_GetLength(ch), 1.0f, 1e-4);

  // One frame more than a sample may hold: its start is fine, so the load
  // succeeds and the first play finds it too long.
  EngineTestAccess::SoundLibrary(eng)->SetSampleLimits(audio::kWholeSampleBytes, kTestMaxFrames);
  Files().files["Sounds/long.wav"] = TooLongWav();
  const EffectHandle tooLong = eng->Sample_LoadDeferred("Sounds/long.wav");
  ASSERT_GT(tooLong, 1u);
  // With the file gone, the play below has to work from what the load kept.
  Files().files.erase("Sounds/long.wav");
  EXPECT_EQ(eng->Sample_Play(tooLong, false, 100, false), 0u);
  // A second try fails in the same way but must not add a second log line, which the search past
  // the first match checks.
  EXPECT_EQ(eng->Sample_Play(tooLong, true, 100, false), 0u);
  const std::string log = Log();
  const size_t first = log.find("sound too large");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(log.find("sound too large", first + 1), std::string::npos);
  eng->Sample_Free(tooLong);
  eng->System_Shutdown();
  EXPECT_EQ(Files().outstanding, 0);
}

TEST_F(EngineSound, MusicPositionsVolumesAndPlayThatContinues) {
  ASSERT_TRUE(Start());
  const std::string& module = Files().files["Music/tune.mod"];
  const MusicHandle mus = eng->Music_Load(module.data(), static_cast<uint32>(module.size()));
  ASSERT_GT(mus, 1u);
  EXPECT_EQ(eng->Music_GetLength(mus), 2);
  // Position is order and row; it can be set and read back before the music has played.
  eng->Music_SetPos(mus, 1, 5);
  int order = -1, row = -1;
  ASSERT_TRUE(eng->Music_GetPos(mus, &order, &row));
  EXPECT_EQ(order, 1);
  EXPECT_EQ(row, 5);

  EXPECT_EQ(eng->Music_Play(mus, false, 80, 0, 10), mus);
  EXPECT_EQ(eng->Channel_GetVolume(mus), 80);
  // Half a second moves playback past its starting row 10, so the paused position differs from the
  // one given to Music_Play.
  Mix(kRate / 2);
  eng->Channel_Pause(mus);
  ASSERT_TRUE(eng->Music_GetPos(mus, &order, &row));
  const int pausedOrder = order, pausedRow = row;
  EXPECT_GT(pausedRow, 10);
  // Order and row -1: continue where the music was paused.
  EXPECT_EQ(eng->Music_Play(mus, false, 100, -1, -1), mus);
  ASSERT_TRUE(eng->Music_GetPos(mus, &order, &row));
  EXPECT_EQ(order, pausedOrder);
  // Nothing is mixed between the pause and this check, so the position must match exactly.
  EXPECT_EQ(row, pausedRow);
  EXPECT_TRUE(eng->Channel_IsPlaying(mus));
  // A row of -1 keeps the current row with a new order.
  eng->Music_Play(mus, false, 100, 1, -1);
  ASSERT_TRUE(eng->Music_GetPos(mus, &order, &row));
  EXPECT_EQ(order, 1);
  EXPECT_EQ(row, pausedRow);

  eng->Music_SetAmplify(mus, 80);
  EXPECT_EQ(eng->Music_GetAmplify(mus), 80);
  eng->Music_SetChannelVolume(mus, 0, 30);
  EXPECT_EQ(eng->Music_GetChannelVolume(mus, 0), 30);
  // The module has no channel 300: setting its volume is ignored, and reading it gives -1.
  eng->Music_SetChannelVolume(mus, 300, 30);
  EXPECT_EQ(eng->Music_GetChannelVolume(mus, 300), -1);
  eng->Music_SetInstrumentVolume(mus, 0, 0);
  EXPECT_EQ(eng->Music_GetInstrumentVolume(mus, 0), 0);
  EXPECT_EQ(eng->Music_GetInstrumentVolume(mus, -1), -1);
  EXPECT_NEAR(eng->Channel_GetLength(mus), 2.56f, 0.05f);

  eng->Music_Free(mus);
  // After the free the handle is dead: the length is -1, the position query fails and playing
  // returns 0.
  EXPECT_EQ(eng->Music_GetLength(mus), -1);
  EXPECT_FALSE(eng->Music_GetPos(mus, &order, &row));
  EXPECT_EQ(eng->Music_Play(mus, true, 100, 0, 0), 0u);
}

}  // namespace
