// Tracker music through the audio layer: a tiny module built by the test,
// its orders and rows, its end and its loop, and the channel, instrument and
// amplification controls that the module player offers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/audio_system.h"
#include "tests/support/audio_fixtures.h"

namespace {

using audio::Handle;
using audiotest::Mix;
using audiotest::Rms;

// Renders audio by calling Mix and judges it by loudness (Rms) and by the position the player
// reports, so time in these tests advances by the frames asked for. The fixture gives each of its
// tests its own audio layer with a two-order module loaded but not yet playing. Frame counts
// derive from the pattern length, 44100 * 128 / 100 = 56448, which must match what MakeModule
// builds. The last test leaves the fixture out because it destroys the module bytes after loading.
constexpr int kRate = 44100;
constexpr int kPatternFrames = kRate * 128 / 100;  // 64 rows of 20 ms

class Music : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(lib.Init(nullptr, kRate));
    module = audiotest::MakeModule(2);
    music = lib.MusicLoad(module.data(), module.size(), 0);
    ASSERT_NE(music, 0u);
  }
  audio::AudioSystem lib;
  std::string module;
  Handle music = 0;
};

TEST_F(Music, OrdersRowsAndLength) {
  EXPECT_EQ(lib.MusicGetOrders(music), 2);
  EXPECT_EQ(lib.MusicGetOrderPosition(music), 0u);
  ASSERT_TRUE(lib.MusicSetOrderPosition(music, 1, 10));
  // One number packs both parts: the order in the low 16 bits and the row above them, so order 1,
  // row 10 reads 1 + 10 * 65536 = 655361.
  EXPECT_EQ(lib.MusicGetOrderPosition(music), 1u | (10u << 16));
  EXPECT_FALSE(lib.MusicSetOrderPosition(music, 2, 0));
  EXPECT_FALSE(lib.MusicSetOrderPosition(music, -1, 0));
  // Two patterns of 1.28 s make the expected 2.56 s.
  const double seconds = lib.ChannelFramesToSeconds(music, lib.ChannelGetLength(music));
  EXPECT_NEAR(seconds, 2.56, 0.05);
  audio::ChannelInfo info;
  ASSERT_TRUE(lib.ChannelGetInfo(music, &info));
  EXPECT_EQ(info.frequency, kRate);
  EXPECT_EQ(info.channels, 2);
}

TEST_F(Music, PlaysThroughItsOrdersAndStopsAtTheEndUnlessLooped) {
  ASSERT_TRUE(lib.ChannelPlay(music, true));
  std::vector<float> out = Mix(lib, kPatternFrames / 2);
  EXPECT_GT(Rms(out, -1, 0, out.size() / 2), 0.01);
  EXPECT_EQ(lib.MusicGetOrderPosition(music) & 0xFFFF, 0u);
  // Half a pattern is already played, so this reaches 1.5 patterns, inside order 1. The next mix
  // would reach 2.5, past the end at 2.
  Mix(lib, kPatternFrames);
  EXPECT_EQ(lib.MusicGetOrderPosition(music) & 0xFFFF, 1u);
  Mix(lib, kPatternFrames);
  EXPECT_EQ(lib.ChannelIsActive(music), audio::kStopped);

  lib.ChannelSetFlags(music, audio::kFlagLoop);
  ASSERT_TRUE(lib.ChannelPlay(music, true));
  // With the loop flag set, 2.5 patterns are two orders and half of order 0 again.
  Mix(lib, kPatternFrames * 5 / 2);
  EXPECT_EQ(lib.ChannelIsActive(music), audio::kPlaying);
  EXPECT_EQ(lib.MusicGetOrderPosition(music) & 0xFFFF, 0u);  // round again
}

TEST_F(Music, ChannelAndInstrumentVolumesAndAmplification) {
  lib.ChannelPlay(music, true);
  // This is the reference for the later comparisons, which return to order 0, row 0 and measure
  // the same frames.
  const double full = Rms(Mix(lib, 4000), -1, 1000, 4000);
  ASSERT_GT(full, 0.01);

  ASSERT_TRUE(lib.MusicSetAttribute(music, audio::kMusicAttribChannelVolume + 0, 0));
  EXPECT_EQ(lib.MusicGetAttribute(music, audio::kMusicAttribChannelVolume + 0), 0);
  // Measuring from frame 2000, about 45 ms in, leaves room for the sound already under way to die
  // down.
  EXPECT_LT(Rms(Mix(lib, 4000), -1, 2000, 4000), 1e-4);
  lib.MusicSetAttribute(music, audio::kMusicAttribChannelVolume + 0, 100);
  EXPECT_EQ(lib.MusicGetAttribute(music, audio::kMusicAttribChannelVolume + 0), 100);
  EXPECT_FALSE(lib.MusicSetAttribute(music, audio::kMusicAttribChannelVolume + 4, 50));
  // A channel the module lacks reads -1, which keeps it apart from a muted one at 0.
  EXPECT_EQ(lib.MusicGetAttribute(music, audio::kMusicAttribChannelVolume + 4), -1);

  // Instruments can only be muted: 0 silences its next notes, any other
  // volume plays in full.
  ASSERT_TRUE(lib.MusicSetAttribute(music, audio::kMusicAttribInstrumentVolume + 0, 0));
  // Going back to the first row starts the notes again, as the mute acts on notes that start after
  // it.
  lib.MusicSetOrderPosition(music, 0, 0);
  EXPECT_LT(Rms(Mix(lib, 4000), -1, 2000, 4000), 1e-4);
  ASSERT_TRUE(lib.MusicSetAttribute(music, audio::kMusicAttribInstrumentVolume + 0, 50));
  EXPECT_EQ(lib.MusicGetAttribute(music, audio::kMusicAttribInstrumentVolume + 0), 50);
  lib.MusicSetOrderPosition(music, 0, 0);
  EXPECT_NEAR(Rms(Mix(lib, 4000), -1, 1000, 4000), full, full * 0.02);
  EXPECT_EQ(lib.MusicGetAttribute(music, audio::kMusicAttribInstrumentVolume + 999), -1);

  // Amplification 50 is unity gain, 100 doubles; the music group volume
  // scales music only.
  EXPECT_EQ(lib.MusicGetAttribute(music, audio::kMusicAttribAmplify), 50);
  lib.MusicSetAttribute(music, audio::kMusicAttribAmplify, 100);
  EXPECT_EQ(lib.MusicGetAttribute(music, audio::kMusicAttribAmplify), 100);
  lib.SetConfig(audio::kConfigMusicVolume, 25);
  lib.MusicSetOrderPosition(music, 0, 0);
  // Doubled by the amplification and quartered by the group volume, the result is half of the
  // reference.
  EXPECT_NEAR(Rms(Mix(lib, 4000), -1, 1000, 4000), full * 2 * 0.25, full * 0.02);
  lib.MusicSetAttribute(music, audio::kMusicAttribAmplify, 250);  // clamped
  EXPECT_EQ(lib.MusicGetAttribute(music, audio::kMusicAttribAmplify), 100);

  EXPECT_TRUE(lib.MusicFree(music));
  EXPECT_EQ(lib.MusicGetOrders(music), -1);
  EXPECT_EQ(lib.ChannelIsActive(music), audio::kStopped);
}

TEST(MusicData, TheLayerKeepsItsOwnCopyOfTheModule) {
  audio::AudioSystem lib;
  ASSERT_TRUE(lib.Init(nullptr, kRate));
  std::string module = audiotest::MakeModule(1);
  const Handle music = lib.MusicLoad(module.data(), module.size(), 0);
  ASSERT_NE(music, 0u);
  // Overwriting comes before releasing, as freed memory might still hold the old bytes and let a
  // layer that kept only the pointer pass.
  module.assign(module.size(), '\x55');
  module.clear();
  module.shrink_to_fit();
  lib.ChannelPlay(music, true);
  EXPECT_GT(Rms(Mix(lib, 4000), -1, 1000, 4000), 0.01);
}

}  // namespace
