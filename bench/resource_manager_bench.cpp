// Resolving 1,000 sprite names of a loaded resource script through the
// resource manager, beside a plain std::unordered_map lookup of the same
// names; and a frame of the engine particle system updating and drawing
// 1,000 particles, beside the same 1,000 sprites drawn alone. Prints the time
// of each and the ratios at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/gfx/particle_system.h"
#include "engine/gfx/sprite.h"
#include "engine/resources/resource_manager.h"
#include "bench/bench_support.h"

namespace {

// Setup starts one engine and writes a resource script, which ServeScript hands to the resource
// manager. The lookup pair walks the same shuffled name list, once through the manager and once
// through a hash map. The particle pair starts from WarmSystems: one side keeps updating and
// rendering the systems, while the other copies their particles into fixed quads and replays them.
// PrintRatios divides the two times of each pair.
constexpr int kNames = 1000;
constexpr int kSystems = 2;  // of 500 particles each
constexpr float kFrame = 1.0f / 60;

ENG* g_eng = nullptr;
std::string g_script;

// Answers for bench.res alone and gives null for other names. Each call makes a new[] copy that
// passes to the caller, and no terminator is added, so the size is the only bound on the text.
void* ServeScript(const char* name, uint32* size) {
  if (!name || std::strcmp(name, "bench.res") != 0) return nullptr;
  auto* block = new unsigned char[g_script.size()];
  std::memcpy(block, g_script.data(), g_script.size());
  if (size) *size = static_cast<uint32>(g_script.size());
  return block;
}

const std::vector<std::string>& Names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (int i = 0; i < kNames; ++i) {
      char name[32];
      // 7919 shares no factor with 1000, so the products modulo 1000 hit each number from 0 to 999
      // once: i = 1 gives spt_0919, i = 2 gives spt_0838.
      std::snprintf(name, sizeof name, "spt_%04d", (i * 7919) % kNames);  // not in order
      n.push_back(name);
    }
    return n;
  }();
  return names;
}

bool Setup() {
  g_eng = bench::NewWindowedEngine();
  if (!bench::StartEngine(g_eng)) return false;
  for (int i = 0; i < kNames; ++i) {
    char line[96];
    // The name format must match the one in Names, or the lookups would fail. Heights run from 8
    // to 12: i = 7 gives 8 + 2 = 10.
    std::snprintf(line, sizeof line, "Sprite spt_%04d { rect = 0, 0, 8, %d hotspot = 4, 4 }\n", i, 8 + i % 5);
    g_script += line;
  }
  return true;
}

// ---- Names ----

void ManagerGetSprite(benchmark::State& state) {
  // The hook is in place only while the constructor runs, so the manager has to read its script
  // there.
  g_eng->System_SetLoadHook(HOOK_RESOURCE_LOAD, ServeScript);
  CEngResourceManager mgr("bench.res");
  g_eng->System_SetLoadHook(HOOK_RESOURCE_LOAD, nullptr);
  const std::vector<std::string>& names = Names();
  // Made once: the loop measures the lookups.
  for (const std::string& n : names)
    if (!mgr.GetSprite(n.c_str())) state.SkipWithError("a name did not resolve");
  for (auto _ : state) {
    for (const std::string& n : names) benchmark::DoNotOptimize(mgr.GetSprite(n.c_str()));
  }
  state.SetItemsProcessed(state.iterations() * kNames);
}

void UnorderedMapFind(benchmark::State& state) {
  // The vector owns the sprites and the map only borrows them; growing the vector moves the
  // unique_ptrs, not the sprites, so the stored pointers stay valid.
  std::vector<std::unique_ptr<CEngSprite>> sprites;
  std::unordered_map<std::string, CEngSprite*> map;
  for (const std::string& n : Names()) {
    sprites.push_back(std::make_unique<CEngSprite>(nullptr, 0.0f, 0.0f, 8.0f, 8.0f));
    map[n] = sprites.back().get();
  }
  const std::vector<std::string>& names = Names();
  for (auto _ : state) {
    for (const std::string& n : names) {
      auto it = map.find(n);
      benchmark::DoNotOptimize(it == map.end() ? nullptr : it->second);
    }
  }
  state.SetItemsProcessed(state.iterations() * kNames);
}

BENCHMARK(ManagerGetSprite)->Unit(benchmark::kMicrosecond);
BENCHMARK(UnorderedMapFind)->Unit(benchmark::kMicrosecond);

// ---- Particles ----

// Sparks that live 0.5 to 1 s at 1,000 a second: always full, always dying
// and being born.
TEngParticleSystemInfo Sparks(CEngSprite* sprite) {
  TEngParticleSystemInfo info;
  info.sprite = sprite;
  // Even if every spark lived only 0.5 s, 1,000 a second would keep 500 alive, which is all one
  // system holds; longer lives push against that cap.
  info.emission = 1000;
  info.lifetime = -1;
  info.particleLifeMin = 0.5f;
  info.particleLifeMax = 1.0f;
  info.spread = 6.28f;
  info.speedMin = 20;
  info.speedMax = 120;
  info.gravityMin = 10;
  info.gravityMax = 40;
  info.radialAccelMin = -20;
  info.radialAccelMax = 20;
  info.tangentialAccelMin = -10;
  info.tangentialAccelMax = 10;
  info.sizeStart = 1;
  info.sizeEnd = 0.2f;
  info.spinStart = 0;
  info.spinEnd = 3;
  const float start[4] = {1, 0.8f, 0.4f, 1}, end[4] = {1, 0.3f, 0.1f, 0};
  for (int c = 0; c < 4; ++c) {
    info.colorStart[c] = start[c];
    info.colorEnd[c] = end[c];
  }
  return info;
}

// Two systems in their steady state, drawing with the sprite.
std::vector<std::unique_ptr<CEngParticleSystem>> WarmSystems(CEngSprite* sprite) {
  std::vector<std::unique_ptr<CEngParticleSystem>> systems;
  for (int i = 0; i < kSystems; ++i) {
    systems.push_back(CEngParticleSystem::CreateFromInfo(Sparks(sprite)));
    systems.back()->FireAt(300.0f + 400.0f * static_cast<float>(i), 380);
  }
  // 120 frames of 1/60 s are 2 s, twice the longest life, so the sparks of the first second are
  // gone before anything is timed.
  for (int f = 0; f < 120; ++f)
    for (auto& s : systems) s->Update(kFrame);
  return systems;
}

void ParticleUpdateRender(benchmark::State& state) {
  // Declared before the systems, which draw through its address, so it is destroyed after them.
  CEngSprite sprite(nullptr, 0, 0, 8, 8);
  sprite.hotX = sprite.hotY = 4;
  auto systems = WarmSystems(&sprite);
  int alive = 0;
  for (auto _ : state) {
    g_eng->Gfx_BeginScene(nullptr);
    alive = 0;
    for (auto& s : systems) {
      s->Update(kFrame);
      s->Render();
      alive += s->GetParticlesAlive();
    }
    g_eng->Gfx_EndScene();
  }
  state.counters["particles"] = alive;
}

// The peer: the same quads as one frame of the systems (place, turn, size
// and colour of every particle), drawn with the sprite directly.
void SpritesAlone(benchmark::State& state) {
  CEngSprite sprite(nullptr, 0, 0, 8, 8);
  sprite.hotX = sprite.hotY = 4;
  struct Quad {
    float x, y, rotation, size;
    uint32 color;
  };
  std::vector<Quad> quads;
  for (auto& s : WarmSystems(&sprite)) {
    for (int i = 0; i < s->GetParticlesAlive(); ++i) {
      const TEngParticle& p = s->GetParticle(i);
      // Alpha goes from a float to a byte: 0.5 gives 127, and with the fixed red, green and blue
      // the colour is 0x7FFFC080. Negative values become 0 first, since converting them to
      // unsigned can be undefined.
      const uint32 a = static_cast<uint32>(p.color[3] > 0 ? p.color[3] * 255 : 0) & 0xFF;
      quads.push_back({p.x, p.y, p.spin * p.age, p.size, a << 24 | 0xFFC080u});
    }
  }
  for (auto _ : state) {
    g_eng->Gfx_BeginScene(nullptr);
    for (const Quad& q : quads) {
      sprite.SetColor(q.color);
      sprite.RenderTransformed(q.x, q.y, q.rotation, q.size);
    }
    g_eng->Gfx_EndScene();
  }
  state.counters["particles"] = static_cast<double>(quads.size());
}

BENCHMARK(ParticleUpdateRender)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(SpritesAlone)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Each measurement beside its peer.
void PrintRatios(const bench::TimeKeepingReporter& reporter) {
  // The checks for more than zero below leave out a pair without both times and keep the division
  // defined.
  const double mgr = reporter.RealTime("ManagerGetSprite"), map = reporter.RealTime("UnorderedMapFind");
  if (mgr > 0 && map > 0)
    std::printf("\n%d names: resource manager %.1f us, unordered_map %.1f us, ratio manager/map %.2f\n",
                kNames, mgr, map, mgr / map);
  const double ps = reporter.RealTime("ParticleUpdateRender"), spr = reporter.RealTime("SpritesAlone");
  if (ps > 0 && spr > 0)
    std::printf(
        "%d particles: update + render %.1f us a frame, the same sprites alone %.1f us, ratio %.2f\n",
        kSystems * kMaxParticles, ps, spr, ps / spr);
}

}  // namespace

int main(int argc, char** argv) { return bench::RunBenchmarks(argc, argv, g_eng, Setup, PrintRatios); }
