// Long samples decoded as they play: they hold their compressed data only,
// and everything a caller hears or reads (loops, playbacks, volume, pause,
// positions, lengths, damaged data) is what the same sample decoded whole
// gives.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/audio/audio_system.h"
#include "platform/audio/decoder.h"
#include "tests/support/audio_fixtures.h"

namespace {

using audio::AudioSystem;
using audio::Handle;

constexpr int kRate = 44100;
// A little over the decoded size that is held whole (stereo floats).
constexpr int kLongFrames = static_cast<int>(audio::kWholeSampleBytes / 8) + 9000;

// A stereo signal that changes everywhere, so that a sample out of place
// shows: a sine on the left, a slower one with a ramp on the right.
std::vector<float> LongSignal(int frames) {
  std::vector<float> v(static_cast<size_t>(frames) * 2);
  for (int i = 0; i < frames; ++i) {
    v[2 * i] = 0.4f * static_cast<float>(std::sin(i * 0.031));
    v[2 * i + 1] = 0.3f * static_cast<float>(std::sin(i * 0.0071)) + 0.2f * (i % 997) / 997.0f;
  }
  return v;
}

struct Encoded {
  const char* name;
  int format;
};
const Encoded kFormats[] = {
    {"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
    {"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
    {"wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT},
};

std::string Encode(const Encoded& f, int frames = kLongFrames) {
  return audiotest::EncodeSound(LongSignal(frames), 2, kRate, f.format);
}

// The same steps on a layer that decodes long samples as they play and on
// one that decodes every sample whole; each step's mixed frames and what the
// channels read must match exactly.
class AsWhole : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(streaming.Init(nullptr, kRate));
    ASSERT_TRUE(whole.Init(nullptr, kRate));
    whole.SetSampleLimits(std::numeric_limits<size_t>::max(), audio::kMaxSampleFrames);
  }

  // Runs `step` on both layers (with the matching handles) and compares.
  void Both(const std::function<void(AudioSystem&, std::vector<Handle>&)>& step, int mixFrames,
            const char* what) {
    SCOPED_TRACE(what);
    step(streaming, streamingHandles);
    step(whole, wholeHandles);
    ASSERT_EQ(streamingHandles.size(), wholeHandles.size());
    for (size_t i = 0; i < streamingHandles.size(); ++i) {
      EXPECT_EQ(streamingHandles[i] != 0, wholeHandles[i] != 0) << "handle " << i;
      EXPECT_EQ(streaming.ChannelGetPosition(streamingHandles[i]), whole.ChannelGetPosition(wholeHandles[i]))
          << "handle " << i;
      EXPECT_EQ(streaming.ChannelGetLength(streamingHandles[i]), whole.ChannelGetLength(wholeHandles[i]))
          << "handle " << i;
      EXPECT_EQ(streaming.ChannelIsActive(streamingHandles[i]), whole.ChannelIsActive(wholeHandles[i]))
          << "handle " << i;
    }
    if (mixFrames <= 0) return;
    const std::vector<float> a = audiotest::Mix(streaming, mixFrames);
    const std::vector<float> b = audiotest::Mix(whole, mixFrames);
    size_t differ = 0, first = a.size();
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i] != b[i]) {
        ++differ;
        first = std::min(first, i);
      }
    EXPECT_EQ(differ, 0u) << "first at float " << first << " of " << a.size();
  }

  AudioSystem streaming, whole;
  std::vector<Handle> streamingHandles, wholeHandles;
};

TEST_F(AsWhole, ALongLoopingSampleHoldsItsCompressedDataAndLoopsWithoutASeam) {
  for (const Encoded& f : kFormats) {
    for (const uint32_t loadFlags : {0u, audio::kFlagDecodeOnFirstUse}) {
      SCOPED_TRACE(std::string(f.name) + (loadFlags ? ", decoded at first use" : ", decoded at load"));
      const std::string bytes = Encode(f);
      ASSERT_FALSE(bytes.empty());
      streamingHandles.clear();
      wholeHandles.clear();
      // h[0] is the sample, h[1] its playback.
      Both(
          [&](AudioSystem& lib, std::vector<Handle>& h) {
            h.push_back(lib.SampleLoad(bytes.data(), bytes.size(), 2, loadFlags | audio::kFlagLoop));
            h.push_back(lib.SampleGetChannel(h[0], false));
            lib.ChannelPlay(h[1], true);
          },
          0, "loaded");
      audio::SampleInfo a, b;
      ASSERT_TRUE(streaming.SampleGetInfo(streamingHandles[0], &a));
      ASSERT_TRUE(whole.SampleGetInfo(wholeHandles[0], &b));
      EXPECT_EQ(a.length, b.length);
      EXPECT_EQ(a.channels, b.channels);
      EXPECT_EQ(a.frequency, b.frequency);
      const audio::SampleMemory held = streaming.SampleMemoryInUse();
      EXPECT_EQ(held.decodedBytes, 0u);
      EXPECT_EQ(held.compressedBytes, bytes.size());
      EXPECT_GT(whole.SampleMemoryInUse().decodedBytes, audio::kWholeSampleBytes);

      const int64_t length = whole.ChannelGetLength(wholeHandles[1]);
      ASSERT_GT(length, kLongFrames - 2000);
      // Up to just before the loop point, then across it in an odd-sized
      // step, reading the position just after the restart.
      Both([](AudioSystem&, std::vector<Handle>&) {}, static_cast<int>(length) - 700, "to the loop point");
      Both([](AudioSystem&, std::vector<Handle>&) {}, 1001, "across the loop point");
      EXPECT_EQ(streaming.ChannelGetPosition(streamingHandles[1]), 301);
      Both([](AudioSystem&, std::vector<Handle>&) {}, 50000, "into the second pass");
      Both([](AudioSystem& lib, std::vector<Handle>& h) { lib.SampleFree(h[0]); }, 0, "freed");
    }
  }
}

TEST_F(AsWhole, PlaybacksVolumePausePitchAndPositionsOfALongSample) {
  for (const Encoded& f : kFormats) {
    SCOPED_TRACE(f.name);
    const std::string bytes = Encode(f);
    streamingHandles.clear();
    wholeHandles.clear();
    // h[0] is the sample; the channels follow.
    Both([&](AudioSystem& lib,
             std::vector<Handle>& h) { h.push_back(lib.SampleLoad(bytes.data(), bytes.size(), 10, 0)); },
         0, "loaded");
    ASSERT_NE(streamingHandles[0], 0u);
    EXPECT_EQ(streaming.SampleMemoryInUse().decodedBytes, 0u);
    const Handle sampleS = streamingHandles[0], sampleW = wholeHandles[0];
    streamingHandles.clear();
    wholeHandles.clear();
    auto sampleOf = [&](AudioSystem& lib) { return &lib == &streaming ? sampleS : sampleW; };

    Both(
        [&](AudioSystem& lib, std::vector<Handle>& h) {
          h.push_back(lib.SampleGetChannel(sampleOf(lib), false));
          lib.ChannelSetAttributes(h[0], audio::kKeepFrequency, 60, -30);
          lib.ChannelPlay(h[0], true);
        },
        7000, "one playback at volume 60, pan -30");
    Both(
        [&](AudioSystem& lib, std::vector<Handle>& h) {
          h.push_back(lib.SampleGetChannel(sampleOf(lib), false));
          lib.ChannelSetAttributes(h[1], kRate * 3 / 2, 40, 50);
          lib.ChannelPlay(h[1], true);
          lib.ChannelSlideAttributes(h[0], audio::kKeepFrequency, 10, audio::kKeepPan, 100);
        },
        9000, "a second one, faster, while the first fades");
    Both([&](AudioSystem& lib, std::vector<Handle>& h) { lib.ChannelPause(h[0]); }, 3000, "the first paused");
    Both([&](AudioSystem& lib, std::vector<Handle>& h) { lib.ChannelPlay(h[0], false); }, 3000,
         "and resumed where it was");
    Both([&](AudioSystem& lib, std::vector<Handle>& h) { lib.ChannelSetPosition(h[1], 100000); }, 4000,
         "the second moved on");
    Both([&](AudioSystem& lib, std::vector<Handle>& h) { lib.ChannelPlay(h[1], true); }, 4000,
         "and restarted from the start");
    Both(
        [&](AudioSystem& lib, std::vector<Handle>& h) {
          for (int i = 0; i < 8; ++i) {
            h.push_back(lib.SampleGetChannel(sampleOf(lib), true));
            lib.ChannelPlay(h.back(), true);
          }
          h.push_back(lib.SampleGetChannel(sampleOf(lib), true));  // all ten are busy
        },
        2000, "ten playbacks");
    EXPECT_EQ(streamingHandles.back(), 0u);
    Both(
        [&](AudioSystem& lib, std::vector<Handle>& h) {
          // Taking over the oldest gives it back from the start.
          h.back() = lib.SampleGetChannel(sampleOf(lib), false);
          lib.ChannelPlay(h.back(), true);
        },
        2000, "one taken over");
    Both([&](AudioSystem& lib, std::vector<Handle>&) { lib.SampleFree(sampleOf(lib)); }, 1000,
         "freed while playing");
    EXPECT_EQ(streaming.SampleMemoryInUse().samples, 0u);
  }
}

// A long sample whose header gives its length (Ogg Vorbis here) takes it
// from there, without decoding it to count it; one whose header does not
// (FLAC's may be wrong) is counted. Damage in the middle tells them apart:
// the Ogg track still reads its header's length and plays silence for the
// frames its data lacks, the FLAC track reads what decodes. Whole or as it
// plays, a sample reads the same.
TEST_F(AsWhole, ALongSampleTakesItsLengthFromItsHeaderWhereTheFormatGivesIt) {
  for (const Encoded& f : {kFormats[0], kFormats[1]}) {
    SCOPED_TRACE(f.name);
    std::string bytes = Encode(f, kLongFrames * 3);
    for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 64; ++i) bytes[i] = static_cast<char>(~bytes[i]);
    const bool header = f.format == (SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    for (AudioSystem* lib : {&streaming, &whole}) {
      const Handle sample = lib->SampleLoad(bytes.data(), bytes.size(), 1, 0);
      ASSERT_NE(sample, 0u);
      audio::SampleInfo info;
      ASSERT_TRUE(lib->SampleGetInfo(sample, &info));
      if (header)
        EXPECT_EQ(info.length, kLongFrames * 3);
      else
        EXPECT_LT(info.length, kLongFrames * 3) << "what decodes of the damaged track";
      if (header) {
        // Played through, it ends with silence where the data gave out.
        const Handle channel = lib->SampleGetChannel(sample, false);
        ASSERT_TRUE(lib->ChannelPlay(channel, true));
        const std::vector<float> heard = audiotest::Mix(*lib, static_cast<int>(info.length) + 100);
        EXPECT_EQ(lib->ChannelIsActive(channel), audio::kStopped);
        const auto tail = heard.end() - 2 * 1100;
        EXPECT_TRUE(std::all_of(tail, heard.end(), [](float v) { return v == 0.0f; }));
        EXPECT_TRUE(std::any_of(heard.end() - 2 * 40000, tail, [](float v) { return v != 0.0f; }));
      }
      lib->SampleFree(sample);
    }
  }
}

// An Ogg Vorbis file whose last page claims `claimed` frames: its granule
// position rewritten and the page's checksum made again, so that the page
// reads as intact.
std::string WithClaimedLength(std::string ogg, int64_t claimed) {
  const size_t at = ogg.rfind("OggS");
  if (at == std::string::npos || at + 27 > ogg.size()) return {};
  auto* page = reinterpret_cast<unsigned char*>(ogg.data() + at);
  size_t length = 27 + page[26];
  for (size_t i = 0; i < page[26]; ++i) length += page[27 + i];
  for (int i = 0; i < 8; ++i) page[6 + i] = static_cast<unsigned char>(static_cast<uint64_t>(claimed) >> (8 * i));
  for (int i = 22; i < 26; ++i) page[i] = 0;
  uint32_t crc = 0;
  for (size_t i = 0; i < length; ++i) {
    crc ^= static_cast<uint32_t>(page[i]) << 24;
    for (int bit = 0; bit < 8; ++bit) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  for (int i = 0; i < 4; ++i) page[22 + i] = static_cast<unsigned char>(crc >> (8 * i));
  return ogg;
}

// A long track (3 s) whose last page claims 10 minutes plays to its real
// end and, looping, starts again at once. Whole or as it plays, it reads
// the same.
TEST_F(AsWhole, AnOggWhoseLastPageClaimsMoreThanItHoldsPlaysToItsRealEndAndLoops) {
  constexpr int kReal = kLongFrames;
  const std::string honest = Encode(kFormats[0], kReal);
  const std::string lying = WithClaimedLength(honest, int64_t{600} * kRate);
  ASSERT_FALSE(lying.empty());
  for (const uint32_t loadFlags : {0u, audio::kFlagDecodeOnFirstUse}) {
    SCOPED_TRACE(loadFlags ? "decoded at first use" : "decoded at load");
    streamingHandles.clear();
    wholeHandles.clear();
    Both(
        [&](AudioSystem& lib, std::vector<Handle>& h) {
          h.push_back(lib.SampleLoad(lying.data(), lying.size(), 1, loadFlags | audio::kFlagLoop));
          h.push_back(lib.SampleGetChannel(h[0], false));
          lib.ChannelPlay(h[1], true);
        },
        0, "loaded");
    audio::SampleInfo info;
    ASSERT_TRUE(streaming.SampleGetInfo(streamingHandles[0], &info));
    // The decoder may give the last block whole: up to one block more.
    EXPECT_GE(info.length, kReal);
    EXPECT_LE(info.length, kReal + 4096);
    EXPECT_EQ(streaming.SampleMemoryInUse().decodedBytes, 0u) << "decoded as it plays";
    Both([](AudioSystem&, std::vector<Handle>&) {}, kReal - 500, "to the real end");
    const std::vector<float> across = audiotest::Mix(streaming, kRate);
    EXPECT_EQ(across, audiotest::Mix(whole, kRate)) << "a second across the loop point";
    Both([](AudioSystem&, std::vector<Handle>&) {}, 0, "after it");
    // No stretch of a tenth of a second is silent: the loop starts at once.
    size_t quiet = 0, longest = 0;
    for (size_t i = 0; i + 1 < across.size(); i += 2) {
      quiet = across[i] == 0.0f && across[i + 1] == 0.0f ? quiet + 1 : 0;
      longest = std::max(longest, quiet);
    }
    EXPECT_LT(longest, static_cast<size_t>(kRate / 10));
    Both([](AudioSystem& lib, std::vector<Handle>& h) { lib.SampleFree(h[0]); }, 0, "freed");
  }
}

TEST_F(AsWhole, DamagedLongDataLoadsAndPlaysAsTheWholeDecodeWouldOrFailsAlike) {
  for (const Encoded& f : kFormats) {
    // Long enough that what is left of it is still decoded as it plays.
    const std::string good = Encode(f, kLongFrames * 3);
    struct Damage {
      const char* what;
      std::string bytes;
      bool streams;  // what is left is surely long enough to be decoded as it plays
    };
    std::string flipped = good;
    for (size_t i = flipped.size() / 2; i < flipped.size() / 2 + 64; ++i)
      flipped[i] = static_cast<char>(~flipped[i]);
    const Damage damages[] = {
        {"cut at two thirds", good.substr(0, good.size() * 2 / 3), true},
        {"cut after its first bytes", good.substr(0, 600), false},
        {"bytes overwritten in the middle", flipped, false},
        {"garbage after a good start", good.substr(0, good.size() / 3) + std::string(good.size(), '\x5a'),
         false},
    };
    for (const Damage& d : damages) {
      for (const uint32_t loadFlags : {0u, audio::kFlagDecodeOnFirstUse}) {
        SCOPED_TRACE(std::string(f.name) + ", " + d.what + (loadFlags ? ", decoded at first use" : ""));
        streamingHandles.clear();
        wholeHandles.clear();
        std::vector<audio::Error> errors;
        Both(
            [&](AudioSystem& lib, std::vector<Handle>& h) {
              h.push_back(lib.SampleLoad(d.bytes.data(), d.bytes.size(), 1, loadFlags | audio::kFlagLoop));
              h.push_back(h[0] ? lib.SampleGetChannel(h[0], false) : 0);
              errors.push_back(h[1] ? audio::Error::kOk : audio::LastError());
              lib.ChannelPlay(h[1], true);
            },
            40000, "played");
        EXPECT_EQ(errors[0], errors[1]);
        if (d.streams) {
          EXPECT_EQ(streaming.SampleMemoryInUse().decodedBytes, 0u);
        }
        Both([](AudioSystem&, std::vector<Handle>&) {}, 150000, "looped");
        Both([](AudioSystem& lib, std::vector<Handle>& h) { lib.SampleFree(h[0]); }, 0, "freed");
      }
    }
  }
}

}  // namespace
