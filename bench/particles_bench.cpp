// A frame of 10,000 live particles of one effect through the particle-effect
// manager (update and render), beside the same 10,000 quads drawn directly
// through the engine's batch. Prints the time of each, the module's share of a
// 16.7 ms frame and the ratio of the two: what the module costs over the
// drawing it needs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/resources/vfs_files.h"
#include "media/mp_device.h"
#include "media/mp_manager.h"
#include "media/particle_effects.h"
#include "bench/bench_support.h"

namespace {

constexpr int kParticles = 10000;
constexpr float kFrame = 1.0f / 60;

ENG* g_eng = nullptr;

// A warm effect: its first interval of one second fills it to 10,000
// particles, each living a second, before its first frame.
const char* const kEffect =
    "<particle_effects version=\"1\">"
    "<texture name=\"spark\" file=\"spark.dds\" width=\"16\" height=\"16\"/>"
    "<emitter name=\"swarm\"><timeline duration=\"2000\" start=\"1000\" step=\"16.667\"/>"
    "<shape kind=\"rect\" width=\"900\" height=\"600\"/>"
    "<particles texture=\"spark\" blend=\"add\"><emission rate=\"10000\" max=\"10000\"/>"
    "<life min=\"1000\"/><speed min=\"10\" max=\"60\"/><direction spread=\"360\"/><gravity y=\"20\"/>"
    "<rotation max=\"90\" spin_min=\"-90\" spin_max=\"90\"/>"
    "<size><key t=\"0\" value=\"12\"/><key t=\"1\" value=\"4\"/></size>"
    "<color><key t=\"0\" value=\"FFE0A0\"/><key t=\"1\" value=\"FF6020\"/></color>"
    "<alpha><key t=\"0\" value=\"255\"/><key t=\"1\" value=\"0\"/></alpha>"
    "</particles></emitter></particle_effects>";

// A 16 x 16 uncompressed DDS of a soft dot.
std::string SparkDds() {
  std::string d = "DDS ";
  const auto u32 = [&](uint32_t v) { d.append(reinterpret_cast<const char*>(&v), 4); };
  u32(124);
  u32(0x1 | 0x2 | 0x4 | 0x8 | 0x1000);  // caps, height, width, pitch, pixel format
  u32(16);
  u32(16);
  u32(16 * 4);
  u32(0);
  u32(1);
  for (int i = 0; i < 11; ++i) u32(0);
  u32(32);
  u32(0x41);  // RGB with alpha
  u32(0);
  u32(32);
  u32(0x00FF0000);
  u32(0x0000FF00);
  u32(0x000000FF);
  u32(0xFF000000);
  u32(0x1000);
  for (int i = 0; i < 4; ++i) u32(0);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const int dx = x - 8, dy = y - 8;
      const int a = std::max(0, 255 - (dx * dx + dy * dy) * 4);
      u32(static_cast<uint32_t>(a) << 24 | 0xFFFFFFu);
    }
  }
  return d;
}

bool Setup() {
  g_eng = bench::NewWindowedEngine();
  if (!bench::StartEngine(g_eng)) return false;
  bench::MemoryFiles()["Data/Scripts/Particles/magic.xml"] =
      "<magic_particles><array><particle><name>swarm</name><dir>fx/swarm.ptc</dir></particle></array>"
      "</magic_particles>";
  bench::MemoryFiles()["fx/swarm.ptc"] = kEffect;
  bench::MemoryFiles()["Data/Sprites/fx_textures/spark.dds"] = SparkDds();
  g_eng->System_SetLoadHook(HOOK_RESOURCE_LOAD, bench::ServeMemoryFile);
  g_eng->System_SetFreeHook(HOOK_RESOURCE_FREE, bench::FreeMemoryFile);
  SetVfsFileOperations(bench::ServeMemoryFile, bench::FreeMemoryFileVfs);
  gParticleEffectManager.Init();
  return true;
}

// A started copy of the effect, already full.
int WarmSwarm() {
  const int h = gParticleEffectManager.Create("swarm");
  gParticleEffectManager.Start(h);
  gParticleEffectManager.Move(h, engVector(512, 384), true);
  gParticleEffectManager.Update(h, 0);
  return h;
}

void ModuleUpdateRender(benchmark::State& state) {
  int h = WarmSwarm();
  if (h == -1) state.SkipWithError("the effect did not load");
  MP_Manager& mp = MP_Manager::GetInstance();
  int drawn = 0;
  for (auto _ : state) {
    g_eng->Gfx_BeginScene(nullptr);
    gParticleEffectManager.Update(h, kFrame);
    drawn = mp.RenderEmitter(h, nullptr);
    g_eng->Gfx_EndScene();
  }
  state.counters["particles"] = drawn;
  gParticleEffectManager.Destroy(h);
}

// The peer: one frame of the same effect, its quads taken once and drawn as
// they are through the batch.
void PlainQuads(benchmark::State& state) {
  int h = WarmSwarm();
  gParticleEffectManager.Update(h, kFrame);
  MP_Manager& mp = MP_Manager::GetInstance();
  mp.RefreshAtlas();
  std::vector<TEngQuad> quads;
  TMagicRenderList list;
  for (int n = Magic_CreateFirstRenderedParticlesList(h, &list); n > 0;
       n = Magic_CreateNextRenderedParticlesList(&list)) {
    auto* atlas = static_cast<MP_Atlas_WRAP*>(mp.GetAtlas(list.atlas));
    TMagicQuad q;
    while (Magic_GetNextParticleVertexes(&q) == MAGIC_SUCCESS) {
      TEngQuad quad;
      quad.tex = atlas ? atlas->GetTexture() : nullptr;
      quad.blend = BLEND_COLORMUL | BLEND_ALPHAADD;
      for (int i = 0; i < 4; ++i)
        quad.v[i] = {q.corner[i].x, q.corner[i].y, 0.5f, q.color, q.corner[i].u, q.corner[i].v};
      quads.push_back(quad);
    }
  }
  for (auto _ : state) {
    g_eng->Gfx_BeginScene(nullptr);
    for (const TEngQuad& q : quads) g_eng->Gfx_RenderQuad(&q);
    g_eng->Gfx_EndScene();
  }
  state.counters["particles"] = static_cast<double>(quads.size());
  gParticleEffectManager.Destroy(h);
}

BENCHMARK(ModuleUpdateRender)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(PlainQuads)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The module's frame beside the same quads drawn directly, in real and in CPU time.
void PrintSummary(const bench::TimeKeepingReporter& reporter) {
  const double module = reporter.RealTime("ModuleUpdateRender"), plain = reporter.RealTime("PlainQuads");
  const double moduleCpu = reporter.CpuTime("ModuleUpdateRender"), plainCpu = reporter.CpuTime("PlainQuads");
  if (module > 0 && plain > 0 && plainCpu > 0)
    std::printf(
        "\n%d particles: update + render %.1f us a frame (%.0f%% of a 16.7 ms frame), the same quads drawn "
        "directly %.1f us, ratio module/quads %.2f (on this thread's CPU: %.1f us / %.1f us = %.2f)\n",
        kParticles, module, module / 166.67, plain, module / plain, moduleCpu, plainCpu,
        moduleCpu / plainCpu);
}

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBenchmarks(argc, argv, g_eng, Setup, PrintSummary, [] {
    gParticleEffectManager.Shutdown();
    SetVfsFileOperations(nullptr, nullptr);
  });
}
