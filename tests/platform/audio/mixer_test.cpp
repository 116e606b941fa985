// The mixer through the audio layer's handles, without a device: volume and
// pan laws, pitch, looping, slides, take-over of busy playbacks, pausing of
// all output, and handles that stop working.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio_system.h"
#include "tests/support/audio_fixtures.h"

namespace {

using audio::AudioSystem;
using audio::Handle;
using audiotest::FloatWav;
using audiotest::Mix;

// Most test sounds use this rate too, so one output frame advances them by one source frame and
// positions can be counted in mixed frames.
constexpr int kRate = 44100;

// Each test gets its own initialised layer with no output object. Sound advances only when the
// test calls Mix, which makes every expected position an exact frame count.
class Layer : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so no test runs on a layer that did not
  // start.
  void SetUp() override { ASSERT_TRUE(lib.Init(nullptr, kRate)); }

  // Loads from a copy held in keep, so a caller may pass a temporary such as the result of
  // FloatWav. When keep grows, the strings move but their heap buffers stay at the same address.
  Handle Load(const std::string& bytes, int max = 4, uint32_t flags = 0) {
    keep.push_back(bytes);
    const Handle h = lib.SampleLoad(keep.back().data(), keep.back().size(), max, flags);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a handle. A failed load is recorded and the test goes on with handle
    // 0.
    EXPECT_NE(h, 0u);
    return h;
  }
  // Passes false to SampleGetChannel, so when all playbacks of the sample are busy this takes one
  // over instead of failing. The volume is set before the start, so the first mixed frame already
  // has it.
  Handle Play(Handle sample, int volume = 100) {
    const Handle ch = lib.SampleGetChannel(sample, false);
    EXPECT_NE(ch, 0u);
    lib.ChannelSetAttributes(ch, audio::kKeepFrequency, volume, audio::kKeepPan);
    EXPECT_TRUE(lib.ChannelPlay(ch, true));
    return ch;
  }

  AudioSystem lib;
  std::vector<std::string> keep;
};

// ---- Volume and pan laws ----

struct LawCase {
  int sourceChannels;  // 1: constant 0.5; 2: constant (0.5, -0.25)
  // Volumes are percentages and pan runs from -100 (left) to 100 (right). Some cases go beyond
  // these ranges on purpose.
  int volume, pan, groupVolume;
  float left, right;
};

class Laws : public Layer, public ::testing::WithParamInterface<LawCase> {};

// A balance pan lowers only the side it moves away from. With volume 100, pan 50 and group volume
// 50, a 0.5 source becomes 0.25 on both sides, then the left is halved again to 0.125 while the
// right stays at 0.25.
TEST_P(Laws, GainIsVolumeTimesGroupVolumeWithABalancePan) {
  const LawCase& c = GetParam();
  std::vector<float> frames;
  if (c.sourceChannels == 1) {
    frames = audiotest::Constant(1000, 1, 0.5f);
  } else {
    // Frames are interleaved, left then right. The unequal values and the negative sign would show
    // swapped or merged sides.
    for (int i = 0; i < 1000; ++i) frames.insert(frames.end(), {0.5f, -0.25f});
  }
  const Handle s = Load(FloatWav(frames, c.sourceChannels, kRate));
  lib.SetConfig(audio::kConfigSampleVolume, c.groupVolume);
  const Handle ch = Play(s);
  lib.ChannelSetAttributes(ch, audio::kKeepFrequency, c.volume, c.pan);
  const std::vector<float> out = Mix(lib, 64);
  // The mix is interleaved stereo, so frame f has its left value at 2 * f and its right at 2 * f +
  // 1. The source is constant, so one frame stands for the sound.
  EXPECT_NEAR(out[2 * 10], c.left, 1e-6);
  EXPECT_NEAR(out[2 * 10 + 1], c.right, 1e-6);
}

// The last case traces the stereo law: left is 0.5 * 0.8 * 0.75 = 0.3 and right is -0.25 * 0.8 =
// -0.2, since pan 25 lowers only the left.
INSTANTIATE_TEST_SUITE_P(
    Mixer, Laws,
    ::testing::Values(LawCase{1, 100, 0, 100, 0.5f, 0.5f}, LawCase{1, 50, 0, 100, 0.25f, 0.25f},
                      LawCase{1, 100, -100, 100, 0.5f, 0.0f}, LawCase{1, 100, 100, 100, 0.0f, 0.5f},
                      LawCase{1, 100, -50, 100, 0.5f, 0.25f}, LawCase{1, 100, 50, 50, 0.125f, 0.25f},
                      LawCase{1, 0, 0, 100, 0.0f, 0.0f},
                      // Out of range: clamped to 100 and -100, and the group to 0.
                      LawCase{1, 150, -300, 100, 0.5f, 0.0f}, LawCase{1, 100, 0, -20, 0.0f, 0.0f},
                      LawCase{2, 100, 0, 100, 0.5f, -0.25f}, LawCase{2, 80, 25, 100, 0.3f, -0.2f}));

// ---- Pitch ----

struct PitchCase {
  int sampleRate;
  int frequency;  // 0: the sample's own
  // Source frames advanced per output frame: the playback frequency divided by kRate. A set
  // frequency replaces the sample's own rate, so an 11025 Hz sample played at 44100 advances by
  // 1.0.
  double stepPerFrame;
};

class Pitch : public Layer, public ::testing::WithParamInterface<PitchCase> {};

// On a ramp the output value shows the source position directly, fractions included. At step 0.5,
// repeating the nearest lower frame would be off by 0.00005 on odd output frames, more than the
// 1e-5 allowed.
TEST_P(Pitch, ResamplesByLinearInterpolation) {
  const PitchCase& c = GetParam();
  // The fastest case reads 2.0 * 1000 = 2000 source frames, so 4000 keep the sound from ending
  // within the mix.
  const Handle s = Load(FloatWav(audiotest::Ramp(4000, 0.0001f), 1, c.sampleRate));
  const Handle ch = Play(s);
  lib.ChannelSetAttributes(ch, c.frequency, audio::kKeepVolume, audio::kKeepPan);
  const std::vector<float> out = Mix(lib, 1000);
  // The odd stride visits both even and odd output frames, so whole and in-between source
  // positions are both checked.
  for (int k = 0; k < 1000; k += 37)
    EXPECT_NEAR(out[2 * static_cast<size_t>(k)], 0.0001 * c.stepPerFrame * k, 1e-5) << k;
}

INSTANTIATE_TEST_SUITE_P(Mixer, Pitch,
                         ::testing::Values(PitchCase{44100, 0, 1.0}, PitchCase{44100, 22050, 0.5},
                                           PitchCase{44100, 88200, 2.0},
                                           PitchCase{44100, 33075, 0.75},
                                           PitchCase{22050, 0, 0.5}, PitchCase{11025, 44100, 1.0}));

// ---- Looping and the end of a sound ----

TEST_F(Layer, LoopingWrapsToTheStartAndOtherwiseTheChannelStopsAtTheLastFrame) {
  // Frame k holds k * 0.01, so an output value names the source frame it came from; the last
  // frame, 99, holds 0.99.
  const std::string bytes = FloatWav(audiotest::Ramp(100, 0.01f), 1, kRate);
  const Handle looped = Load(bytes, 1, audio::kFlagLoop);
  const Handle once = Load(bytes, 1, 0);
  const Handle a = Play(looped);
  // Panning the looped playback hard left and the other hard right lets one mix be checked for
  // both, each on its own side.
  lib.ChannelSetAttributes(a, audio::kKeepFrequency, audio::kKeepVolume, -100);
  const Handle b = Play(once);
  lib.ChannelSetAttributes(b, audio::kKeepFrequency, audio::kKeepVolume, 100);
  const std::vector<float> out = Mix(lib, 250);
  EXPECT_NEAR(out[2 * 99], 0.99f, 1e-6);
  // Output frame 100 is source frame 0 again, with no gap or repeated frame at the seam; frame 150
  // is therefore source frame 50.
  EXPECT_NEAR(out[2 * 100], 0.0f, 1e-6);
  EXPECT_NEAR(out[2 * 150], 0.5f, 1e-6);
  EXPECT_NEAR(out[2 * 99 + 1], 0.99f, 1e-6);
  for (size_t f = 100; f < 250; ++f) EXPECT_EQ(out[2 * f + 1], 0.0f) << f;
  EXPECT_EQ(lib.ChannelIsActive(a), audio::kPlaying);
  EXPECT_EQ(lib.ChannelIsActive(b), audio::kStopped);
  // A finished channel reports the sound's length as its position, while the looped one reports
  // 250 - 2 * 100 = 50.
  EXPECT_EQ(lib.ChannelGetPosition(b), 100);
  EXPECT_EQ(lib.ChannelGetPosition(a), 50);
  // Playing a finished channel without restarting starts it again.
  EXPECT_TRUE(lib.ChannelPlay(b, false));
  EXPECT_NEAR(Mix(lib, 2)[1], 0.0f, 1e-6);
  // The first frame of the ramp is 0, the same as silence, so the position is what proves that the
  // channel ran again from the start.
  EXPECT_EQ(lib.ChannelGetPosition(b), 2);
}

// ---- Slides ----

enum class Attribute { kVolume, kPan, kFrequency };

// The frame count is milliseconds * 44100 / 1000 with the fraction dropped: 250 ms gives 11025
// frames, and 1 ms gives 44, not 44.1.
struct SlideCase {
  Attribute attribute;
  int target;
  int milliseconds;
  int64_t frames;  // the slide's length in output frames
};

class Slides : public Layer, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(Slides, ReachTheTargetExactlyAtTheLastFrame) {
  const SlideCase& c = GetParam();
  // One second of sound outlasts the longest slide, 11025 frames, so the channel is still playing
  // when its attributes are read.
  const Handle s = Load(FloatWav(audiotest::Constant(kRate, 1, 0.5f), 1, kRate));
  const Handle ch = Play(s);
  // Only the attribute under test gets a target; the keep values leave the other two out of the
  // slide.
  const int f = c.attribute == Attribute::kFrequency ? c.target : audio::kKeepFrequency;
  const int v = c.attribute == Attribute::kVolume ? c.target : audio::kKeepVolume;
  const int p = c.attribute == Attribute::kPan ? c.target : audio::kKeepPan;
  ASSERT_TRUE(lib.ChannelSlideAttributes(ch, f, v, p, c.milliseconds));
  EXPECT_TRUE(lib.ChannelIsSliding(ch));
  // Stops one frame short of the end, so the checks on both sides of the next single frame pin the
  // slide's length exactly.
  const std::vector<float> first = Mix(lib, static_cast<int>(c.frames - 1));
  EXPECT_TRUE(lib.ChannelIsSliding(ch));
  Mix(lib, 1);
  EXPECT_FALSE(lib.ChannelIsSliding(ch));
  int freq = 0, vol = 0, pan = 0;
  ASSERT_TRUE(lib.ChannelGetAttributes(ch, &freq, &vol, &pan));
  const int value = c.attribute == Attribute::kVolume ? vol : c.attribute == Attribute::kPan ? pan : freq;
  EXPECT_EQ(value, c.target);

  // Each frame of the slide uses start + (target - start) * k / frames.
  const size_t k = static_cast<size_t>(c.frames / 2);
  // The fraction of the slide done at its middle frame. For the pan slide to -100 over 882 frames,
  // k is 441 and t is 0.5, which puts the pan at -50: left stays 0.5 and right drops to 0.25.
  const double t = static_cast<double>(k) / static_cast<double>(c.frames);
  // Volume starts from the 100 that Play sets. Frequency has no branch here, because a constant
  // sound mixes to the same values at any pitch; that case rests on the attribute read back above.
  if (c.attribute == Attribute::kVolume) {
    EXPECT_NEAR(first[2 * k], 0.5 * (1.0 + (c.target / 100.0 - 1.0) * t), 1e-5);
  } else if (c.attribute == Attribute::kPan) {
    const double pn = c.target * t / 100.0;
    EXPECT_NEAR(first[2 * k], 0.5 * std::min(1.0, 1.0 - pn), 1e-5);
    EXPECT_NEAR(first[2 * k + 1], 0.5 * std::min(1.0, 1.0 + pn), 1e-5);
  }
  // After the slide the target holds.
  const std::vector<float> after = Mix(lib, 4);
  if (c.attribute == Attribute::kVolume) {
    EXPECT_NEAR(after[0], 0.5 * c.target / 100.0, 1e-6);
  }
}

INSTANTIATE_TEST_SUITE_P(Mixer, Slides,
                         ::testing::Values(SlideCase{Attribute::kVolume, 0, 10, 441},
                                           SlideCase{Attribute::kVolume, 40, 250, 11025},
                                           SlideCase{Attribute::kPan, -100, 20, 882},
                                           SlideCase{Attribute::kPan, 60, 1, 44},
                                           SlideCase{Attribute::kFrequency, 22050, 100, 4410}));

TEST_F(Layer, ASlideOfNoTimeSetsAtOnceAndADirectChangeEndsTheSlide) {
  const Handle s = Load(FloatWav(audiotest::Constant(1000, 1, 0.5f), 1, kRate));
  const Handle ch = Play(s);
  // With a length of zero the new volume can be read back before anything is mixed.
  lib.ChannelSlideAttributes(ch, audio::kKeepFrequency, 20, audio::kKeepPan, 0);
  EXPECT_FALSE(lib.ChannelIsSliding(ch));
  int vol = 0;
  // Null may be passed for the attributes the caller does not want.
  lib.ChannelGetAttributes(ch, nullptr, &vol, nullptr);
  EXPECT_EQ(vol, 20);
  lib.ChannelSlideAttributes(ch, audio::kKeepFrequency, 100, audio::kKeepPan, 1000);
  // Replaces a slide still at its start, from 20 towards 100. The next frame is 0.5 * 0.7 = 0.35,
  // so nothing of the slide remains.
  lib.ChannelSetAttributes(ch, audio::kKeepFrequency, 70, audio::kKeepPan);
  EXPECT_FALSE(lib.ChannelIsSliding(ch));
  EXPECT_NEAR(Mix(lib, 1)[0], 0.35f, 1e-6);
}

// ---- Take-over of busy playbacks ----

struct TakeOverCase {
  uint32_t flags;
  int volumes[3];  // played in this order
  int taken;       // index of the playback a fourth one takes over
};

class TakeOver : public Layer, public ::testing::WithParamInterface<TakeOverCase> {};

TEST_P(TakeOver, ANewPlaybackTakesTheQuietestOrTheOldest) {
  const TakeOverCase& c = GetParam();
  // The sample allows three playbacks, so a fourth has to take one over. The flags decide which.
  const Handle s = Load(FloatWav(audiotest::Constant(kRate, 1, 0.1f), 1, kRate), 3, c.flags);
  Handle ch[3];
  // The order of play sets the age of each playback, index 0 being the oldest.
  for (int i = 0; i < 3; ++i) ch[i] = Play(s, c.volumes[i]);
  Mix(lib, 10);
  // Asking for a free playback only must fail here without disturbing the three that are running.
  EXPECT_EQ(lib.SampleGetChannel(s, true), 0u);
  EXPECT_EQ(audio::LastError(), audio::Error::kNoChannel);

  const Handle fourth = lib.SampleGetChannel(s, false);
  ASSERT_NE(fourth, 0u);
  for (int i = 0; i < 3; ++i) {
    // The new handle differs even from the one whose playback it took, so a caller holding the old
    // handle cannot control the new sound by mistake.
    EXPECT_NE(fourth, ch[i]);
    if (i == c.taken) {
      // The old handle no longer reaches the playback.
      EXPECT_EQ(lib.ChannelIsActive(ch[i]), audio::kStopped);
      EXPECT_FALSE(lib.ChannelGetAttributes(ch[i], nullptr, nullptr, nullptr));
    } else {
      EXPECT_EQ(lib.ChannelIsActive(ch[i]), audio::kPlaying) << i;
    }
  }
}

// Without the override flag volume plays no part: with volumes 10, 90 and 50 the first goes
// because it is the oldest. With the flag, 80, 20 and 50 give up the one at 20.
INSTANTIATE_TEST_SUITE_P(
    Mixer, TakeOver,
    ::testing::Values(TakeOverCase{audio::kFlagOverrideQuietest, {80, 20, 50}, 1},
                      TakeOverCase{audio::kFlagOverrideQuietest, {50, 90, 10}, 2},
                      // Equally quiet: the older one goes.
                      TakeOverCase{audio::kFlagOverrideQuietest, {70, 30, 30}, 1},
                      TakeOverCase{0, {10, 90, 50}, 0}));

TEST_F(Layer, OnlyNewGetsAFreedPlaybackOnceOneHasStopped) {
  const Handle s = Load(FloatWav(audiotest::Constant(kRate, 1, 0.1f), 1, kRate), 2);
  const Handle a = Play(s);
  const Handle b = Play(s);
  EXPECT_EQ(lib.SampleGetChannel(s, true), 0u);
  lib.ChannelStop(b);
  const Handle c = lib.SampleGetChannel(s, true);
  EXPECT_NE(c, 0u);
  EXPECT_EQ(lib.ChannelIsActive(a), audio::kPlaying);
  // The freed playback now belongs to c, so b's handle no longer reaches it.
  EXPECT_FALSE(lib.ChannelGetAttributes(b, nullptr, nullptr, nullptr));
}

// ---- Output as a whole ----

TEST_F(Layer, PausingAllOutputLeavesChannelStatesAndPositionsAlone) {
  const Handle s = Load(FloatWav(audiotest::Constant(kRate, 1, 0.5f), 1, kRate));
  const Handle a = Play(s);
  const Handle b = Play(s);
  Mix(lib, 100);
  // One channel is paused by itself before the whole output is, to show that the two kinds of
  // pause are kept apart.
  lib.ChannelPause(b);
  ASSERT_TRUE(lib.Pause());
  EXPECT_TRUE(audiotest::Silent(Mix(lib, 500), 0, 500));
  EXPECT_EQ(lib.ChannelIsActive(a), audio::kPlaying);
  EXPECT_EQ(lib.ChannelIsActive(b), audio::kPaused);
  // The 500 silent frames did not move the channel: it is still at the 100 mixed before the pause.
  EXPECT_EQ(lib.ChannelGetPosition(a), 100);
  ASSERT_TRUE(lib.Start());
  // A single 0.5 means only a is heard; b would have added another 0.5 if Start had also resumed
  // paused channels.
  EXPECT_NEAR(Mix(lib, 10)[0], 0.5f, 1e-6);
  EXPECT_EQ(lib.ChannelGetPosition(a), 110);
  // A paused channel resumes where it was.
  EXPECT_EQ(lib.ChannelGetPosition(b), 100);
  lib.ChannelPlay(b, false);
  Mix(lib, 5);
  EXPECT_EQ(lib.ChannelGetPosition(b), 105);
  // Stop stops every channel and pauses the output until Start.
  ASSERT_TRUE(lib.Stop());
  EXPECT_EQ(lib.ChannelIsActive(a), audio::kStopped);
  EXPECT_EQ(lib.ChannelIsActive(b), audio::kStopped);
  // Start reopens the output but does not bring back the channels that Stop ended, so the mix
  // stays silent.
  lib.Start();
  EXPECT_TRUE(audiotest::Silent(Mix(lib, 50), 0, 50));
}

// The sample is panned left and the stream right, so each side shows one group volume. The
// stream's 40 gives 0.5 * 0.4 = 0.2, while the sample stays at 0.5 and the music volume of 0
// touches neither.
TEST_F(Layer, GroupVolumesActOnTheirKindOnly) {
  const std::string wav = FloatWav(audiotest::Constant(kRate, 1, 0.5f), 1, kRate);
  const Handle s = Load(wav);
  const Handle stream = lib.StreamCreate(wav.data(), wav.size(), 0);
  ASSERT_NE(stream, 0u);
  const Handle ch = Play(s);
  lib.ChannelSetAttributes(ch, audio::kKeepFrequency, audio::kKeepVolume, -100);
  // A stream's handle is used directly as a channel handle; unlike a sample, it needs no
  // SampleGetChannel call.
  lib.ChannelSetAttributes(stream, audio::kKeepFrequency, audio::kKeepVolume, 100);
  lib.ChannelPlay(stream, true);
  lib.SetConfig(audio::kConfigStreamVolume, 40);
  lib.SetConfig(audio::kConfigMusicVolume, 0);
  EXPECT_EQ(lib.GetConfig(audio::kConfigStreamVolume), 40);
  const std::vector<float> out = Mix(lib, 4);
  EXPECT_NEAR(out[0], 0.5f, 1e-6);
  EXPECT_NEAR(out[1], 0.2f, 1e-6);
  EXPECT_FALSE(lib.SetConfig(99, 10));
}

// ---- Handles ----

TEST_F(Layer, HandlesOfFreedOrWrongThingsAreIgnored) {
  const Handle s = Load(FloatWav(audiotest::Constant(1000, 1, 0.5f), 1, kRate));
  const Handle ch = Play(s);
  EXPECT_GT(s, 1u);
  EXPECT_GT(ch, 1u);
  EXPECT_NE(s, ch);
  // The third bad handle is a live sample passed where a channel is expected, so the kind of a
  // handle is checked as well as its existence.
  for (Handle bad : {Handle{0}, Handle{1}, s}) {
    EXPECT_FALSE(lib.ChannelPlay(bad, true)) << bad;
    EXPECT_EQ(lib.ChannelIsActive(bad), audio::kStopped);
    EXPECT_EQ(lib.ChannelGetLength(bad), -1);
    // In the round for s the channel is passed instead, since s itself is a valid sample and would
    // really be freed.
    EXPECT_FALSE(lib.SampleFree(bad == s ? ch : bad));
  }
  EXPECT_EQ(lib.MusicGetOrders(s), -1);
  // Freeing the sample also ends its playback: the channel handle stops working and the mix falls
  // silent.
  EXPECT_TRUE(lib.SampleFree(s));
  EXPECT_FALSE(lib.SampleFree(s));
  EXPECT_EQ(lib.ChannelIsActive(ch), audio::kStopped);
  EXPECT_FALSE(lib.ChannelSetAttributes(ch, 0, 50, 0));
  EXPECT_EQ(lib.SampleGetChannel(s, false), 0u);
  EXPECT_EQ(audio::LastError(), audio::Error::kHandle);
  EXPECT_TRUE(audiotest::Silent(Mix(lib, 10), 0, 10));
  // A new sample in the same slot does not revive the old handle.
  const Handle again = Load(FloatWav(audiotest::Constant(1000, 1, 0.5f), 1, kRate));
  EXPECT_NE(again, s);
  EXPECT_FALSE(lib.SampleGetInfo(s, nullptr));
}

// Uses a layer of its own instead of the fixture, whose SetUp would already have called Init.
TEST(LayerLifecycle, NothingWorksBeforeInitOrAfterFree) {
  AudioSystem lib;
  const std::string wav = FloatWav(audiotest::Constant(100, 1, 0.5f), 1, kRate);
  EXPECT_EQ(lib.SampleLoad(wav.data(), wav.size(), 1, 0), 0u);
  EXPECT_EQ(audio::LastError(), audio::Error::kInit);
  EXPECT_FALSE(lib.Start());
  ASSERT_TRUE(lib.Init(nullptr, kRate));
  // A second Init without Free in between is refused, and the running layer goes on working, as
  // the load after it shows.
  EXPECT_FALSE(lib.Init(nullptr, kRate));
  const Handle s = lib.SampleLoad(wav.data(), wav.size(), 1, 0);
  EXPECT_NE(s, 0u);
  lib.Free();
  EXPECT_FALSE(lib.SampleGetInfo(s, nullptr));
  // After Free the error is about the layer not being initialised, not about the old handle.
  EXPECT_EQ(audio::LastError(), audio::Error::kInit);
  // A device that refuses to open leaves the layer stopped.
  std::string reason;
  EXPECT_FALSE(lib.Init(std::make_unique<audiotest::ManualOutput>(true), kRate, &reason));
  EXPECT_EQ(reason, "refused by the test");
  EXPECT_FALSE(lib.IsInitialised());
  // The refused attempt does not block a later one: the same layer can be initialised with another
  // output.
  ASSERT_TRUE(lib.Init(std::make_unique<audiotest::ManualOutput>(), kRate));
  EXPECT_EQ(lib.DeviceDescription(), "manual test output");
}

// ---- Streams ----

TEST_F(Layer, StreamsPlayFromTheCallersMemoryLoopAndSeek) {
  const std::string wav = FloatWav(audiotest::Ramp(3000, 0.0002f), 1, kRate);
  const Handle st = lib.StreamCreate(wav.data(), wav.size(), 0);
  ASSERT_NE(st, 0u);
  EXPECT_EQ(lib.ChannelGetLength(st), 3000);
  ASSERT_TRUE(lib.ChannelPlay(st, true));
  // Mixes 100 frames beyond the 3000 of the stream, to see it fall silent and stop by itself.
  std::vector<float> out = Mix(lib, 3100);
  for (size_t k = 0; k < 3000; k += 211) EXPECT_NEAR(out[2 * k], 0.0002 * k, 1e-6) << k;
  EXPECT_EQ(out[2 * 3000], 0.0f);
  EXPECT_EQ(lib.ChannelIsActive(st), audio::kStopped);

  lib.ChannelSetFlags(st, audio::kFlagLoop);
  ASSERT_TRUE(lib.ChannelPlay(st, true));
  out = Mix(lib, 3500);
  // Output frame 3250 is 250 frames into the second pass, so the ramp has started over.
  EXPECT_NEAR(out[2 * 3250], 0.0002 * 250, 1e-6);
  EXPECT_EQ(lib.ChannelIsActive(st), audio::kPlaying);

  ASSERT_TRUE(lib.ChannelSetPosition(st, 1000));
  EXPECT_EQ(lib.ChannelGetPosition(st), 1000);
  out = Mix(lib, 10);
  // The seek is heard from the very next frame, 1000 * 0.0002 = 0.2, with nothing left over from
  // the old place.
  EXPECT_NEAR(out[0], 0.2f, 1e-6);
  EXPECT_EQ(lib.ChannelGetPosition(st), 1010);
  EXPECT_NEAR(lib.ChannelFramesToSeconds(st, 44100), 1.0, 1e-9);
  EXPECT_EQ(lib.ChannelSecondsToFrames(st, 0.5), 22050);
  EXPECT_TRUE(lib.StreamFree(st));
  EXPECT_FALSE(lib.StreamFree(st));
}


// Just after a looping stream starts again the mixer still holds the end of
// the pass before: its position reads that end until it is heard, then the
// new pass.
TEST_F(Layer, ALoopingStreamsPositionFollowsWhatIsHeardAcrossItsRestart) {
  const std::string wav = FloatWav(audiotest::Ramp(3000, 0.0002f), 1, kRate);
  const Handle st = lib.StreamCreate(wav.data(), wav.size(), audio::kFlagLoop);
  ASSERT_NE(st, 0u);
  ASSERT_TRUE(lib.ChannelPlay(st, true));
  // At half the rate each frame of the sound spans two output frames.
  ASSERT_TRUE(lib.ChannelSetAttributes(st, kRate / 2, audio::kKeepVolume, audio::kKeepPan));
  // At half rate one pass takes 6000 output frames; this stops three short of its end so the loop
  // can step over the restart one frame at a time.
  Mix(lib, 2 * 3000 - 3);
  for (int mixed = 2 * 3000 - 3; mixed < 2 * 3000 + 3; ++mixed) {
    // The expected positions run 2998, 2999, 2999, 0, 0, 1 as mixed goes from 5997 to 6002.
    EXPECT_EQ(lib.ChannelGetPosition(st), (mixed / 2) % 3000) << "after " << mixed << " output frames";
    Mix(lib, 1);
  }
}

// ---- Samples decoded at their first use ----

TEST_F(Layer, ADeferredSampleDecodesFromItsOwnCopyAtFirstUseAndPlaysAsAnEagerOne) {
  const std::vector<float> ramp = audiotest::Ramp(100, 0.01f);
  auto bytes = std::make_unique<std::string>(FloatWav(ramp, 1, kRate));
  const Handle eager = Load(*bytes);
  // Calls SampleLoad directly, because Load would keep a copy of the bytes alive for the whole
  // test and hide a late read of the caller's memory.
  const Handle later = lib.SampleLoad(bytes->data(), bytes->size(), 2, audio::kFlagDecodeOnFirstUse);
  ASSERT_NE(later, 0u);
  // The caller's data is gone before the decode.
  bytes.reset();
  audio::SampleInfo a, b;
  ASSERT_TRUE(lib.SampleGetInfo(eager, &a));
  ASSERT_TRUE(lib.SampleGetInfo(later, &b));
  EXPECT_EQ(b.length, 100);
  EXPECT_EQ(b.frequency, kRate);
  EXPECT_EQ(b.max, 2);
  EXPECT_EQ(b.flags, 0u);  // the load-time flag is not a channel flag
  Play(later, 50);
  const std::vector<float> heard = Mix(lib, 120);
  // The ramp comes out at half its height, since Play set the volume to 50.
  for (int i = 0; i < 100; ++i) ASSERT_FLOAT_EQ(heard[2 * i], ramp[i] * 0.5f) << i;
  EXPECT_TRUE(audiotest::Silent(heard, 101, 120));
  EXPECT_TRUE(lib.SampleDecode(later));  // already done: nothing more
}

TEST_F(Layer, ADeferredSampleFreedOrFailingBeforeItsDecodeLeavesNothingBehind) {
  const std::string wav = FloatWav(audiotest::Constant(1000, 1, 0.5f), 1, kRate);
  const Handle freed = lib.SampleLoad(wav.data(), wav.size(), 1, audio::kFlagDecodeOnFirstUse);
  ASSERT_NE(freed, 0u);
  EXPECT_TRUE(lib.SampleFree(freed));
  EXPECT_FALSE(lib.SampleDecode(freed));
  EXPECT_EQ(audio::LastError(), audio::Error::kHandle);
  // A header that promises sound whose body is cut after one frame decodes
  // to that frame; one whose body has none fails at load.
  const std::string header = wav.substr(0, wav.find("data") + 8);
  EXPECT_EQ(lib.SampleLoad(header.data(), header.size(), 1, audio::kFlagDecodeOnFirstUse), 0u);
  EXPECT_EQ(audio::LastError(), audio::Error::kFormat);
  // Four more bytes are one mono frame of 32-bit float.
  const std::string oneFrame = wav.substr(0, header.size() + 4);
  const Handle cut = lib.SampleLoad(oneFrame.data(), oneFrame.size(), 1, audio::kFlagDecodeOnFirstUse);
  ASSERT_NE(cut, 0u);
  audio::SampleInfo info;
  ASSERT_TRUE(lib.SampleGetInfo(cut, &info));
  // The length is what could be decoded, not the 1000 frames the header still promises.
  EXPECT_EQ(info.length, 1);
}

TEST_F(Layer, TwoThreadsDecodingOneSampleAtOnceBothSeeTheWholeSound) {
  const std::string wav = FloatWav(audiotest::Constant(20000, 2, 0.25f), 2, kRate);
  // A sample is decoded only once, so each round loads a new one to let the two threads meet at a
  // first use again.
  for (int round = 0; round < 20; ++round) {
    const Handle s = lib.SampleLoad(wav.data(), wav.size(), 4, audio::kFlagDecodeOnFirstUse);
    ASSERT_NE(s, 0u);
    audio::SampleInfo info;
    Handle channel = 0;
    // The new thread and this one both make a first use of the sample, through different calls.
    // The channel variable is read only after join, so it needs no lock.
    std::thread other([&] { channel = lib.SampleGetChannel(s, true); });
    const bool got = lib.SampleGetInfo(s, &info);
    other.join();
    // Checked only after join: a failing ASSERT returns from the test, and destroying a thread
    // that is still joinable ends the whole program.
    ASSERT_TRUE(got);
    EXPECT_EQ(info.length, 20000);
    ASSERT_NE(channel, 0u);
    EXPECT_EQ(lib.ChannelGetLength(channel), 20000);
    lib.SampleFree(s);
  }
}

}  // namespace
