// The mixer's cost: one second of 32 simultaneous voices at 44.1 kHz stereo,
// mixed in device-sized blocks. The "rt_fraction" counter is the share of
// real time the mix takes (CPU seconds per second of sound). Peers in the
// same run: the same voices without pitch changes or slides, and one decoded
// Ogg Vorbis stream.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/audio_system.h"

namespace {

// Builds looping test tones as in-memory WAV files, loads them into an audio system created for
// each benchmark, starts the voices, and then times how long rendering one second of sound takes.
// Loading and starting happen before the timed loop, so only the mixing and, in the first
// benchmark, the calls that begin the slides are measured. Every voice loops, so the work does not
// run out however many iterations are run.
constexpr int kRate = 44100;
constexpr int kBlock = 1024;
constexpr int kVoices = 32;

// A 32-bit float WAV, written by hand.
std::string FloatWav(const std::vector<float>& samples, int channels) {
  // Appends the value's bytes as they lie in memory, which matches WAV's little-endian fields only
  // on a little-endian host.
  auto u32 = [](std::string& s, uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](std::string& s, uint16_t v) { s.append(reinterpret_cast<const char*>(&v), 2); };
  const uint32_t bytes = static_cast<uint32_t>(samples.size() * sizeof(float));
  std::string w = "RIFF";
  // The RIFF size leaves out its own 8-byte start: the 44-byte header less 8 gives 36, plus the
  // samples.
  u32(w, 36 + bytes);
  w += "WAVEfmt ";
  u32(w, 16);
  u16(w, 3);  // IEEE float
  u16(w, static_cast<uint16_t>(channels));
  u32(w, kRate);
  u32(w, kRate * channels * 4);
  u16(w, static_cast<uint16_t>(channels * 4));
  u16(w, 32);
  w += "data";
  u32(w, bytes);
  w.append(reinterpret_cast<const char*>(samples.data()), bytes);
  return w;
}

// One second of sine per channel. A whole number of hertz ends on a full cycle, so the loop joins
// without a jump; the second channel runs 7 samples ahead, so the two sides differ.
std::string Tone(int channels, double hz) {
  std::vector<float> v(static_cast<size_t>(kRate * channels));
  for (int i = 0; i < kRate; ++i)
    for (int c = 0; c < channels; ++c)
      v[static_cast<size_t>(i * channels + c)] =
          0.05f * static_cast<float>(std::sin(2 * M_PI * hz * (i + 7 * c) / kRate));
  return FloatWav(v, channels);
}

void MixOneSecond(audio::AudioSystem& lib, std::vector<float>& out) {
  // 44100 frames take 44 calls: 43 full blocks make 44032, and the last renders 68. Each call
  // reuses the start of the buffer, which must hold two floats for each of kBlock frames.
  for (int done = 0; done < kRate; done += kBlock) {
    const int n = std::min(kBlock, kRate - done);
    lib.Render(out.data(), n);
  }
  benchmark::DoNotOptimize(out.data());
}

void SetRealTimeCounter(benchmark::State& state) {
  // The rate is iterations over CPU seconds, and inverting it gives seconds per iteration: 100
  // iterations in 2 s give 50, then 0.02. This is a share of real time only because each iteration
  // renders exactly one second.
  state.counters["rt_fraction"] = benchmark::Counter(
      1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Mix32Voices(benchmark::State& state) {
  audio::AudioSystem lib;
  lib.Init(nullptr, kRate);
  const std::string mono = Tone(1, 440.0);
  const std::string stereo = Tone(2, 330.0);
  const audio::Handle a = lib.SampleLoad(mono.data(), mono.size(), kVoices, audio::kFlagLoop);
  const audio::Handle b = lib.SampleLoad(stereo.data(), stereo.size(), kVoices, audio::kFlagLoop);
  std::vector<audio::Handle> channels;
  for (int i = 0; i < kVoices; ++i) {
    // Even voices take the stereo sample and odd ones the mono, so the slides below, which step by
    // two, fall on the stereo voices alone.
    const audio::Handle ch = lib.SampleGetChannel(i % 2 ? a : b, false);
    // Pitches from 0.68 to 1.38, volumes and pans spread out.
    lib.ChannelSetAttributes(ch, 30000 + 1000 * i, 60 + i, -100 + 6 * i);
    lib.ChannelPlay(ch, true);
    channels.push_back(ch);
  }
  std::vector<float> out(2 * kBlock);
  bool up = true;
  for (auto _ : state) {
    // Half the voices slide volume, pan and pitch across the whole second.
    for (int i = 0; i < kVoices; i += 2)
      lib.ChannelSlideAttributes(channels[static_cast<size_t>(i)], up ? 50000 : 30000,
                                 up ? 90 : 40, up ? 50 : -50, 1000);
    // Swapping the targets gives the next second's slides somewhere to go; with fixed targets they
    // would start where they end.
    up = !up;
    MixOneSecond(lib, out);
  }
  SetRealTimeCounter(state);
}

void BM_Mix32VoicesUnityPitch(benchmark::State& state) {
  audio::AudioSystem lib;
  lib.Init(nullptr, kRate);
  const std::string mono = Tone(1, 440.0);
  const audio::Handle a = lib.SampleLoad(mono.data(), mono.size(), kVoices, audio::kFlagLoop);
  for (int i = 0; i < kVoices; ++i) lib.ChannelPlay(lib.SampleGetChannel(a, false), true);
  std::vector<float> out(2 * kBlock);
  for (auto _ : state) MixOneSecond(lib, out);
  SetRealTimeCounter(state);
}

void BM_MixOneOggStream(benchmark::State& state) {
  // Found from this source file's path, two levels up, so the source tree must still be there at
  // run time.
  const std::filesystem::path file =
      std::filesystem::path(__FILE__).parent_path().parent_path() / "demo/Data/Sounds/loop.ogg";
  std::ifstream in(file, std::ios::binary);
  const std::string ogg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  audio::AudioSystem lib;
  lib.Init(nullptr, kRate);
  const audio::Handle s = lib.StreamCreate(ogg.data(), ogg.size(), audio::kFlagLoop);
  if (!s) {
    state.SkipWithError("demo/Data/Sounds/loop.ogg not readable");
    return;
  }
  lib.ChannelPlay(s, true);
  std::vector<float> out(2 * kBlock);
  for (auto _ : state) MixOneSecond(lib, out);
  SetRealTimeCounter(state);
}

}  // namespace

BENCHMARK(BM_Mix32Voices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mix32VoicesUnityPitch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixOneOggStream)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
