// A frame of 1,000 instances of one named animation advanced and drawn
// through the animation manager (each instance's play state swapped in and
// out of the one shared engine animation), beside 1,000 engine animations of
// their own advanced and drawn directly. Prints the time of each and the
// ratio at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/animation.h"
#include "engine/resources/image_codec.h"
#include "engine/resources/resource_manager.h"
#include "engine/resources/vfs_files.h"
#include "media/animation_manager.h"
#include "bench/bench_support.h"

namespace {

constexpr int kInstances = 1000;
constexpr float kFrame = 1.0f / 60;

ENG* g_eng = nullptr;


bool Setup() {
  g_eng = bench::NewWindowedEngine();
  if (!bench::StartEngine(g_eng)) return false;
  // Eight 16 x 16 frames side by side.
  std::vector<uint32_t> strip(128 * 16);
  for (size_t i = 0; i < strip.size(); ++i) strip[i] = 0xFF000000u | static_cast<uint32_t>(i % 128 * 2) << 8;
  bench::MemoryFiles()["strip.png"] = EncodePng(strip.data(), 128, 16);
  bench::MemoryFiles()["bench.res"] =
      "Texture tex_strip { filename = strip.png }\n"
      "Animation anim_strip { texture = tex_strip rect = 0, 0, 16, 16 hotspot = 8, 8 frames = 8 fps = 24 "
      "mode = FORWARD, LOOP }\n";
  bench::MemoryFiles()["strip.xml"] =
      "<Animation><Resource path=\"bench.res\"><part><name>anim_strip</name></part></Resource></Animation>";
  bench::MemoryFiles()["list.xml"] =
      "<Animations><Animation><name>strip</name><path>strip.xml</path></Animation></Animations>";
  g_eng->System_SetLoadHook(HOOK_RESOURCE_LOAD, bench::ServeMemoryFile);
  g_eng->System_SetFreeHook(HOOK_RESOURCE_FREE, bench::FreeMemoryFile);
  SetVfsFileOperations(bench::ServeMemoryFile, bench::FreeMemoryFileVfs);
  return true;
}

float X(int i) { return static_cast<float>(16 + i % 40 * 25); }
float Y(int i) { return static_cast<float>(16 + i / 40 * 30); }

void ManagerInstances(benchmark::State& state) {
  CAnimationManager manager;
  if (!manager.LoadDescriptions("list.xml")) {
    state.SkipWithError("no animation list");
    return;
  }
  std::vector<int> ids;
  for (int i = 0; i < kInstances; ++i) {
    ids.push_back(manager.CreateInstance("strip"));
    manager.Play(ids.back());
    // Each at its own place in the strip.
    for (int k = 0; k < i % 8; ++k) manager.Update(ids.back(), 1.0f / 24);
  }
  for (auto _ : state) {
    for (int id : ids) manager.Update(id, kFrame);
    g_eng->Gfx_BeginScene(nullptr);
    for (int i = 0; i < kInstances; ++i) manager.Render(ids[static_cast<size_t>(i)], X(i), Y(i));
    g_eng->Gfx_EndScene();
  }
  state.SetItemsProcessed(state.iterations() * kInstances);
}

// The peer: every instance an engine animation of its own.
void OwnAnimations(benchmark::State& state) {
  CEngResourceManager resources("bench.res");
  CEngAnimation* source = resources.GetAnimation("anim_strip");
  if (!source) {
    state.SkipWithError("no animation");
    return;
  }
  std::vector<std::unique_ptr<CEngAnimation>> own;
  for (int i = 0; i < kInstances; ++i) {
    own.push_back(std::make_unique<CEngAnimation>(*source));
    own.back()->Play();
    for (int k = 0; k < i % 8; ++k) own.back()->Update(1.0f / 24);
  }
  for (auto _ : state) {
    for (auto& a : own) a->Update(kFrame);
    g_eng->Gfx_BeginScene(nullptr);
    for (int i = 0; i < kInstances; ++i) {
      CEngAnimation& a = *own[static_cast<size_t>(i)];
      a.SetColor(0xFFFFFFFFu, -1);
      a.RenderTransformed(X(i), Y(i), 0.0f, 1.0f, 1.0f);
    }
    g_eng->Gfx_EndScene();
  }
  state.SetItemsProcessed(state.iterations() * kInstances);
}

BENCHMARK(ManagerInstances)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(OwnAnimations)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The two frame times side by side.
void PrintRatio(const bench::TimeKeepingReporter& reporter) {
  const double shared = reporter.RealTime("ManagerInstances"), own = reporter.RealTime("OwnAnimations");
  if (shared > 0 && own > 0)
    std::printf("\n%d instances a frame: through the manager %.1f us, own animations %.1f us, ratio %.2f\n",
                kInstances, shared, own, shared / own);
}

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBenchmarks(argc, argv, g_eng, Setup, PrintRatio, [] {
    SetVfsFileOperations(nullptr, nullptr);
  });
}
