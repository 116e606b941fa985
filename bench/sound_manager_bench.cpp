// The sound manager's per-frame cost: 32 channels playing (24 looped, 8 of
// them fading out, and 8 single plays), the menu music cross-fading against
// the location music. "frame_fraction" is the share of a 16.7 ms frame the
// update takes. Peer in the same run: the mixer rendering the same channels
// for one frame's worth of sound (what the audio thread spends per frame).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/eng.h"
#include "tests/support/engine_access.h"
#include "engine/resources/vfs_files.h"
#include "platform/audio/output.h"
#include "platform/gpu/device.h"
#include "services/service_seams.h"
#include "services/sound_manager.h"

namespace {

// Both benchmarks play the same sounds through a CSoundManager on one engine with a null graphics
// device. Setup fills an in-memory file map, routes file reads and the engine's load hook to it,
// and swaps in PulledOutput before the engine is created. One benchmark then times the manager's
// updates; the other leaves the manager alone and pulls samples from the output on its own thread.
// Each ends its manager with Shutdown while the engine still exists, and Teardown releases the
// engine last.
constexpr int kRate = 44100;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kFrameSamples = 735;  // one frame at 60 frames a second

// A 32-bit float WAV of a quiet tone, written by hand.
std::string ToneWav(double seconds, double hz) {
  auto u32 = [](std::string& s, uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](std::string& s, uint16_t v) { s.append(reinterpret_cast<const char*>(&v), 2); };
  const int frames = static_cast<int>(seconds * kRate);
  std::vector<float> samples(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i)
    samples[static_cast<size_t>(i)] = 0.02f * static_cast<float>(std::sin(2 * M_PI * hz * i / kRate));
  const uint32_t bytes = static_cast<uint32_t>(samples.size() * sizeof(float));
  std::string w = "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for
  // the data header make 36. A 2 s tone adds 88,200 * 4 = 352,800 bytes.
  u32(w, 36 + bytes);
  w += "WAVEfmt ";
  u32(w, 16);
  u16(w, 3);
  u16(w, 1);
  u32(w, kRate);
  u32(w, kRate * 4);
  u16(w, 4);
  u16(w, 32);
  w += "data";
  u32(w, bytes);
  w.append(reinterpret_cast<const char*>(samples.data()), bytes);
  return w;
}

std::map<std::string, std::string>& Files() {
  static std::map<std::string, std::string> files;
  return files;
}

void* Read(const char* name, uint32* size) {
  auto it = Files().find(name ? name : "");
  if (it == Files().end()) return nullptr;
  // The extra byte holds a terminator, so the settings text can also be read as a C string; the
  // size reported leaves it out.
  auto* block = new char[it->second.size() + 1];
  std::memcpy(block, it->second.data(), it->second.size());
  block[it->second.size()] = '\0';
  if (size) *size = static_cast<uint32>(it->second.size());
  return block;
}
void FreeBlock(void* data) { delete[] static_cast<char*>(data); }
void FreeVfs(void** data) {
  if (!data) return;
  FreeBlock(*data);
  *data = nullptr;
}

// An output no device pulls; the peer benchmark pulls it.
class PulledOutput final : public audio::Output {
 public:
  bool Open(int, audio::RenderFn render, std::string*) override {
    // Kept until Close; a Pull before Open or after Close leaves the buffer as it was.
    render_ = std::move(render);
    return true;
  }
  void Close() override { render_ = nullptr; }
  std::string Description() const override { return "benchmark output"; }
  void Pull(float* out, int frames) {
    if (render_) render_(out, frames);
  }

 private:
  audio::RenderFn render_;
};

class Profile final : public IProfileService {
 public:
  bool GetCurrentProfileOptions(TProfileOptions* o) override {
    o->musicVolume = 80;
    o->soundVolume = 70;
    o->effectsVolume = 60;
    o->environmentVolume = 50;
    o->voiceVolume = 90;
    return true;
  }
};

ENG* g_eng = nullptr;
// Borrowed: the engine gets the unique_ptr from the factory in Setup, so this is valid only as
// long as that output is kept.
PulledOutput* g_output = nullptr;
Profile g_profile;

bool Setup() {
  Files()["Sounds/loop.wav"] = ToneWav(2.0, 440.0);
  Files()["Sounds/long.wav"] = ToneWav(20.0, 660.0);
  Files()["Music/menu.wav"] = ToneWav(4.0, 220.0);
  Files()["Music/level.wav"] = ToneWav(4.0, 330.0);
  std::string settings = "<Settings>";
  auto item = [&settings](const std::string& name, const std::string& file, int group) {
    settings += "<Item><Name>" + name + "</Name><Value>" + file + "</Value><Group>" + std::to_string(group) +
                "</Group></Item>";
  };
  item("DefaultBackMusic", "Music/menu.wav", 4);
  item("level", "Music/level.wav", 4);
  for (int g = 0; g < 3; ++g) item("loop" + std::to_string(g), "Sounds/loop.wav", g);
  item("single", "Sounds/long.wav", 3);
  settings += "</Settings>";
  Files()[CSoundManager::kSettingsFile] = settings;
  SetVfsFileOperations(&Read, &FreeVfs);

  EnginePlatform p = GetEnginePlatform();
  p.makeDevice = [] { return gpu::CreateNullDevice(); };
  p.makeAudioOutput = []() -> std::unique_ptr<audio::Output> {
    auto out = std::make_unique<PulledOutput>();
    g_output = out.get();
    return out;
  };
  SetEnginePlatform(p);
  g_eng = CreateEngine(ENG_VERSION);
  g_eng->System_SetStateBool(BOOL_WINDOWED, true);
  g_eng->System_SetStateBool(BOOL_SHOW_SPLASH, false);
  g_eng->System_SetLoadHook(HOOK_RESOURCE_LOAD, &Read);
  g_eng->System_SetFreeHook(HOOK_RESOURCE_FREE, &FreeBlock);
  if (!g_eng->System_Initiate()) {
    std::fprintf(stderr, "engine: %s\n", g_eng->System_GetErrorMessage());
    return false;
  }
  SetProfileService(&g_profile);
  // Null here means that no audio output was made through the factory, which would leave the mixer
  // benchmark nothing to pull.
  return g_output != nullptr;
}

void Teardown() {
  SetProfileService(nullptr);
  SetVfsFileOperations(nullptr, nullptr);
  if (g_eng) g_eng->System_Release();
}

// The manager with its 32 channels and both music channels cross-fading.
void StartSounds(CSoundManager& mgr) {
  mgr.Init();
  mgr.SetMenuMusicChannel(mgr.PlaySoundEx("DefaultBackMusic", true, 0, true));
  mgr.SetMusicChannel(mgr.PlaySoundEx("level", true, 0, true));
  // The names rotate through loop0 to loop2, eight channels each. The registered ones are i = 0,
  // 3, 6 and so on to 21, so all eight play loop0.
  for (int i = 0; i < 24; ++i) {
    const int channel = mgr.PlaySound(("loop" + std::to_string(i % 3)).c_str(), true);
    if (i % 3 == 0) mgr.RegisterChannelVolume(channel);
  }
  for (int i = 0; i < 8; ++i) mgr.PlaySound("single", false);
}

// The rate is 1/60 s times the iterations over the elapsed time, and kInvert turns it round into
// time per iteration over 1/60 s: 167 us an iteration gives about 0.01.
void SetFrameCounter(benchmark::State& state) {
  state.counters["frame_fraction"] = benchmark::Counter(
      kFrameSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SoundManagerFrame(benchmark::State& state) {
  CSoundManager mgr;
  StartSounds(mgr);
  bool menu = true;
  // At 240 frames of 1/60 s the fade turns every 4 s of game time: the flag goes to false at frame
  // 240, then back to true at 480.
  int frame = 0;
  for (auto _ : state) {
    // The frame callback's update and the scene manager's fade.
    mgr.UpdateMusic(static_cast<float>(kFrameSeconds));
    mgr.UpdateMusicFade(static_cast<float>(kFrameSeconds));
    // Turn the cross-fade round now and then so that it keeps running.
    if (++frame % 240 == 0) mgr.SetMenuMusicFlag(menu = !menu);
  }
  SetFrameCounter(state);
  mgr.Shutdown();
}
BENCHMARK(BM_SoundManagerFrame);

void BM_MixerFrameOfTheSameChannels(benchmark::State& state) {
  CSoundManager mgr;
  StartSounds(mgr);
  // Two channels of 735 samples make 1,470 floats for each pull.
  std::vector<float> out(kFrameSamples * 2);
  for (auto _ : state) {
    g_output->Pull(out.data(), kFrameSamples);
    benchmark::DoNotOptimize(out.data());
  }
  SetFrameCounter(state);
  mgr.Shutdown();
}
BENCHMARK(BM_MixerFrameOfTheSameChannels);

}  // namespace

int main(int argc, char** argv) {
  // The last argument, 0, keeps a driver the user has already set.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  if (!Setup()) {
    // Teardown also runs after a failed Setup, so it has to cope with an engine that was never
    // made.
    Teardown();
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  Teardown();
  return 0;
}
