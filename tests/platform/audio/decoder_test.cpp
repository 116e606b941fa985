// Decoding sound data from memory: the formats libsndfile reads here, channel
// folding, values that are not numbers, and broken data of every kind.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio/audio_system.h"
#include "platform/audio/decoder.h"
#include "tests/support/audio_fixtures.h"

namespace {

// Frames a second. Used as a frame count it stands for one second of sound.
constexpr int kRate = 44100;

// One row of the table below. The name also becomes the test's suffix, so it must be unique and
// made of letters, digits and underscores.
struct FormatCase {
  const char* name;
  int format;
  int channels;
  int rate;
  int frameTolerance;  // lossy coders add delay and padding
  double rmsTolerance;
};

class Formats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Formats, DecodeWholeGivesTheTone) {
  const FormatCase& c = GetParam();
  // The rate is passed as the frame count too, so each tone lasts one second.
  const std::vector<float> tone = audiotest::Sine(c.rate, c.rate, 440.0, 0.5f, c.channels);
  const std::string bytes = audiotest::EncodeSound(tone, c.channels, c.rate, c.format);
  ASSERT_FALSE(bytes.empty()) << c.name;
  audio::PcmData pcm;
  ASSERT_EQ(audio::DecodeWhole(bytes.data(), bytes.size(), audio::kMaxSampleFrames, &pcm),
            audio::Error::kOk)
      << c.name;
  EXPECT_EQ(pcm.rate, c.rate);
  EXPECT_EQ(pcm.channels, c.channels);
  // The tolerance is 0 for the lossless formats, which must give back the exact frame count.
  EXPECT_NEAR(static_cast<double>(pcm.frames), c.rate, c.frameTolerance);
  double sum = 0;
  for (float v : pcm.samples) sum += static_cast<double>(v) * v;
  // samples holds the values of all channels interleaved, and the division counts them all, so
  // mono and stereo give the same figure. A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2),
  // about 0.354.
  const double rms = std::sqrt(sum / static_cast<double>(pcm.samples.size()));
  EXPECT_NEAR(rms, 0.5 / std::sqrt(2.0), c.rmsTolerance) << c.name;

  // The same data plays as a stream.
  audio::Error error = audio::Error::kFormat;
  std::unique_ptr<audio::FrameSource> stream =
      audio::OpenSoundStream(bytes.data(), bytes.size(), &error);
  ASSERT_NE(stream, nullptr);
  // error was set to kFormat before the call, so kOk here proves that a successful open writes it.
  EXPECT_EQ(error, audio::Error::kOk);
  // Read counts in frames, so room for 2048 of them takes 2048 times the channel count in floats.
  std::vector<float> buf(2048 * static_cast<size_t>(c.channels));
  int64_t total = 0;
  for (int64_t n; (n = stream->Read(buf.data(), 2048)) > 0;) total += n;
  // Exact for the lossy formats too: both paths must agree on the length, whatever the coder
  // added.
  EXPECT_EQ(total, pcm.frames);
}

// The 8-bit row allows a wider RMS error because one step is 1/128 of full scale. Opus gets 48000
// because it does not take 44100 as a rate.
INSTANTIATE_TEST_SUITE_P(
    Decoder, Formats,
    ::testing::Values(
        FormatCase{"wav16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, kRate, 0, 0.001},
        FormatCase{"wav8", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 2, 22050, 0, 0.01},
        FormatCase{"wavfloat", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, kRate, 0, 0.001},
        FormatCase{"aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 1, kRate, 0, 0.001},
        FormatCase{"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, kRate, 0, 0.001},
        FormatCase{"vorbis", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, kRate, 3000, 0.03},
        FormatCase{"vorbis2", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, kRate, 3000, 0.03},
        FormatCase{"opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 2, 48000, 3000, 0.03},
        FormatCase{"mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2, kRate, 3000, 0.03}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

TEST(Decoder, MoreThanTwoChannelsFoldIntoStereoAndBadValuesBecomeSilence) {
  std::vector<float> quad;
  // 100 frames of four channels. Channels 0 and 2 are averaged into the left, 1 and 3 into the
  // right.
  for (int i = 0; i < 100; ++i) quad.insert(quad.end(), {0.1f, 0.2f, 0.3f, 0.4f});
  const std::string bytes = audiotest::FloatWav(quad, 4, kRate);
  audio::PcmData pcm;
  ASSERT_EQ(audio::DecodeWhole(bytes.data(), bytes.size(), audio::kMaxSampleFrames, &pcm),
            audio::Error::kOk);
  ASSERT_EQ(pcm.channels, 2);
  EXPECT_NEAR(pcm.samples[0], 0.2f, 1e-6);  // (0.1 + 0.3) / 2
  EXPECT_NEAR(pcm.samples[1], 0.3f, 1e-6);  // (0.2 + 0.4) / 2

  std::vector<float> bad = {0.5f, NAN, INFINITY, -INFINITY, -0.5f};
  const std::string badBytes = audiotest::FloatWav(bad, 1, kRate);
  ASSERT_EQ(audio::DecodeWhole(badBytes.data(), badBytes.size(), audio::kMaxSampleFrames, &pcm),
            audio::Error::kOk);
  // Exact comparison is enough to catch a NaN left in place, since NaN equals nothing. The five
  // values also show that the second decode replaced the earlier contents of pcm.
  EXPECT_EQ(pcm.samples, (std::vector<float>{0.5f, 0.0f, 0.0f, 0.0f, -0.5f}));
}

TEST(Decoder, ASampleLongerThanTheLimitIsRefusedWithoutTrustingTheHeader) {
  const std::string bytes = audiotest::FloatWav(audiotest::Constant(5000, 1, 0.1f), 1, kRate);
  audio::PcmData pcm;
  // 5000 frames against a limit of 4096 are refused; the next call shows that the limit itself is
  // still allowed.
  EXPECT_EQ(audio::DecodeWhole(bytes.data(), bytes.size(), 4096, &pcm), audio::Error::kMemory);
  EXPECT_EQ(audio::DecodeWhole(bytes.data(), bytes.size(), 5000, &pcm), audio::Error::kOk);
}

// ---- Broken data ----

std::string RandomBytes(size_t n, uint32_t seed) {
  std::string s(n, '\0');
  for (char& c : s) {
    // A fixed recurrence on unsigned 32-bit arithmetic, which wraps, so a seed gives the same
    // bytes in each run. The top byte is taken because the low bits of such a sequence repeat
    // soon.
    seed = seed * 1664525u + 1013904223u;
    c = static_cast<char>(seed >> 24);
  }
  return s;
}

// A float WAV whose data chunk claims far more than the file holds.
std::string LyingWav() {
  std::string wav = audiotest::FloatWav(audiotest::Constant(100, 1, 0.25f), 1, kRate);
  // The chunk's size field follows its four-letter tag, hence the + 4. The file really holds 100
  // float frames, 400 bytes. The copy uses the host's byte order, which has to be little-endian to
  // match WAV.
  const size_t data = wav.find("data");
  const uint32_t huge = 0x7FFFFF00u;
  std::memcpy(&wav[data + 4], &huge, 4);
  return wav;
}

// maxFrames is read only where mayPartlyLoad is true, so the rows that must fail leave it at 0.
struct BrokenCase {
  const char* name;
  std::string bytes;
  bool mayPartlyLoad;     // a valid beginning may be kept
  int64_t maxFrames = 0;  // frames a partial load may have at most
};

// Built anew at each call, for the tests as well as for their names and count. The rows must
// therefore come out the same and in the same order each time, as a test knows its row by index
// alone.
std::vector<BrokenCase> BrokenCases() {
  const std::string wav = audiotest::FloatWav(audiotest::Constant(1000, 1, 0.25f), 1, kRate);
  const std::string ogg = audiotest::EncodeSound(audiotest::Sine(kRate, kRate, 440, 0.5f, 1), 1,
                                                 kRate, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
  const std::string mod = audiotest::MakeModule(2);
  std::string oggGarbled = ogg;
  // Overwrites up to 400 bytes from a third of the way in, leaving the beginning of the file as it
  // was.
  for (size_t i = ogg.size() / 3; i < ogg.size() / 3 + 400 && i < ogg.size(); ++i)
    oggGarbled[i] = static_cast<char>(i * 7);
  return {
      {"empty", std::string(), false},
      {"text", "this is not a sound at all, just text in a file\n", false},
      {"random", RandomBytes(4096, 7), false},
      {"wav_header_cut", wav.substr(0, 30), false},
      {"wav_data_cut", wav.substr(0, wav.size() / 2), true, 1000},
      {"wav_lying_size", LyingWav(), true, 100},
      {"ogg_cut", ogg.substr(0, ogg.size() / 2), true, kRate},
      {"ogg_garbled", oggGarbled, true, kRate + 3000},
      {"module_cut", mod.substr(0, 600), false},
  };
}

class Broken : public ::testing::TestWithParam<size_t> {};

TEST_P(Broken, FailsCleanlyOrKeepsOnlyTheValidPart) {
  const BrokenCase c = BrokenCases()[GetParam()];
  SCOPED_TRACE(c.name);
  audio::AudioSystem lib;
  ASSERT_TRUE(lib.Init(nullptr, kRate));
  // The data lives in its own exact-size block, so ASan sees any read past it.
  std::vector<char> block(c.bytes.begin(), c.bytes.end());
  // An empty vector's data() need not be null, so the empty case passes null explicitly.
  const void* data = block.empty() ? nullptr : block.data();

  // Decoded at once, and decoded at first use: data that is no sound fails
  // at load either way; a partial sound keeps only what decodes.
  for (const uint32_t flags : {0u, audio::kFlagDecodeOnFirstUse}) {
    SCOPED_TRACE(flags);
    const audio::Handle sample = lib.SampleLoad(data, block.size(), 4, flags);
    if (!c.mayPartlyLoad) {
      EXPECT_EQ(sample, 0u);
      EXPECT_EQ(audio::LastError(), audio::Error::kFormat);
    } else if (sample) {
      audio::SampleInfo info;
      if (lib.SampleGetInfo(sample, &info)) {
        EXPECT_LE(info.length, c.maxFrames);
      } else {
        // Only a deferred sample may load and then have no info: its decoding fails at first use,
        // and then it must give no channel either.
        EXPECT_EQ(flags, audio::kFlagDecodeOnFirstUse);
        EXPECT_EQ(lib.SampleGetChannel(sample, false), 0u);
      }
    }
  }

  const audio::Handle stream = lib.StreamCreate(data, block.size(), audio::kFlagLoop);
  if (!c.mayPartlyLoad) {
    EXPECT_EQ(stream, 0u);
  }
  if (stream) {
    // Decoding while playing, looped, through the broken part.
    lib.ChannelPlay(stream, true);
    // 163840 frames, about 3.7 s: over three times the longest partial sound allowed, so the loop
    // comes round to the broken part repeatedly.
    for (int i = 0; i < 40; ++i) audiotest::Mix(lib, 4096);
    lib.StreamFree(stream);
  }
  // Holds for each row, including the module that was cut short.
  EXPECT_EQ(lib.MusicLoad(data, block.size(), 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Decoder, Broken, ::testing::Range<size_t>(0, BrokenCases().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           return std::string(BrokenCases()[info.param].name);
                         });

}  // namespace
