// The memory a music track costs while it plays, and the time its first play
// takes: a generated 10-second and a 10-minute Ogg Vorbis track, each loaded
// as the game loads its music (a sample decoded at its first play), played
// and mixed for three seconds. Counters: the resident memory the track adds,
// its compressed size, the size it would take decoded whole, and the
// milliseconds the first play's call takes on the calling thread (the game's
// main thread, when the menu's music starts). The 10-second track is the
// peer: the longer one should add no more than it plus 1 MiB.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/audio_system.h"
#include "tests/support/audio_fixtures.h"

namespace {

constexpr int kRate = 44100;
constexpr int kBlock = 1024;

// The process's resident set in MiB.
double ResidentMiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      double kb = 0;
      status >> kb;
      return kb / 1024.0;
    }
    status.ignore(4096, '\n');
  }
  return 0;
}

// A tune of `seconds`, mono at 44.1 kHz: a voice gliding between notes with
// no jumps, encoded as Ogg Vorbis at a low quality. The layer keeps these
// bytes while the track plays (10 minutes: 0.8 MiB; a game's music takes a
// few times more for its length); what it adds besides them does not grow
// with the length.
std::string Track(int seconds) {
  std::vector<float> tune(static_cast<size_t>(kRate) * static_cast<size_t>(seconds));
  double phase = 0;
  for (size_t i = 0; i < tune.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    phase += 2 * M_PI * 220.0 * std::pow(2.0, std::sin(t * 0.7) * 0.5) / kRate;
    tune[i] = static_cast<float>(0.2 * std::sin(phase));
  }
  return audiotest::EncodeSound(tune, 1, kRate, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0.0);
}

// MiB added and compressed, and the first play's milliseconds, by the
// track's seconds.
std::map<int, double> g_added, g_compressed, g_firstPlay;

void BM_MusicTrackWhilePlaying(benchmark::State& state) {
  const int seconds = static_cast<int>(state.range(0));
  const std::string ogg = Track(seconds);
  if (ogg.empty()) {
    state.SkipWithError("the track could not be encoded");
    return;
  }
  std::vector<float> out(2 * kBlock);
  for (auto _ : state) {
    audio::AudioSystem lib;
    lib.Init(nullptr, kRate);
    malloc_trim(0);
    const double before = ResidentMiB();
    const audio::Handle sample =
        lib.SampleLoad(ogg.data(), ogg.size(), 10, audio::kFlagDecodeOnFirstUse | audio::kFlagLoop);
    const auto start = std::chrono::steady_clock::now();
    const audio::Handle channel = sample ? lib.SampleGetChannel(sample, false) : 0;
    if (!channel) {
      state.SkipWithError("the track does not play");
      return;
    }
    lib.ChannelPlay(channel, true);
    const double firstPlay =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    for (int done = 0; done < 3 * kRate; done += kBlock) lib.Render(out.data(), kBlock);
    benchmark::DoNotOptimize(out.data());
    const double added = ResidentMiB() - before;
    audio::SampleInfo info;
    lib.SampleGetInfo(sample, &info);
    state.counters["added_MiB"] = added;
    state.counters["compressed_MiB"] = static_cast<double>(ogg.size()) / 1048576.0;
    state.counters["whole_decode_MiB"] = static_cast<double>(info.length * info.channels * 4) / 1048576.0;
    state.counters["first_play_ms"] = firstPlay;
    g_added[seconds] = added;
    g_firstPlay[seconds] = firstPlay;
    g_compressed[seconds] = static_cast<double>(ogg.size()) / 1048576.0;
    lib.SampleFree(sample);
  }
}

}  // namespace

BENCHMARK(BM_MusicTrackWhilePlaying)->Arg(10)->Arg(600)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (g_added.count(10) && g_added.count(600))
    std::printf(
        "\nresident memory a playing track adds: 10 seconds %.2f MiB (its compressed data %.2f), 10 minutes "
        "%.2f MiB (%.2f);\nthe longer one adds %.2f MiB more (goal 1 MiB at most)\n",
        g_added[10], g_compressed[10], g_added[600], g_compressed[600], g_added[600] - g_added[10]);
  if (g_firstPlay.count(10) && g_firstPlay.count(600))
    std::printf("the first play's call: 10 seconds %.2f ms, 10 minutes %.2f ms\n", g_firstPlay[10], g_firstPlay[600]);
  return 0;
}
