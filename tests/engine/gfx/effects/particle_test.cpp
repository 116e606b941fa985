// The engine particle system: the info file's layout and damaged files,
// emission over time driven by the main loop's fake clock, the particle
// limit, dying particles, moving the emitter, and the colours it draws with.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/gfx/particle_system.h"
#include "engine/gfx/sprite.h"
#include "tests/engine/gfx/effects/loop_fixture.h"
#include "tests/support/served_files.h"
#include "tests/support/test_paths.h"

namespace {

using effecttest::ColorNear;
using effecttest::DeviceOf;

// A still particle source: no speed, no forces, a constant white colour.
TEngParticleSystemInfo StillInfo(int emission, float lifetime, float particleLife) {
  TEngParticleSystemInfo info;
  info.emission = emission;
  info.lifetime = lifetime;
  info.particleLifeMin = info.particleLifeMax = particleLife;
  info.sizeStart = info.sizeEnd = 1;
  for (int c = 0; c < 4; ++c) info.colorStart[c] = info.colorEnd[c] = 1;
  return info;
}

// ---- The info file ----

std::map<std::string, std::string>& g_files = test::ServedFiles();
using test::ServeFile;

void PutF32(std::string& b, size_t at, float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<char>(u >> (8 * i));
}

TEST(ParticleInfo, FieldsLieAtTheirOffsetsLittleEndian) {
  std::string b(128, '\0');
  b[0] = 'X';  // the sprite's place is never read
  b[4] = 0x2C;
  b[5] = 0x01;  // emission 300
  b[28] = 1;    // relative
  const std::pair<size_t, float TEngParticleSystemInfo::*> floats[] = {
      {8, &TEngParticleSystemInfo::lifetime},
      {12, &TEngParticleSystemInfo::particleLifeMin},
      {16, &TEngParticleSystemInfo::particleLifeMax},
      {20, &TEngParticleSystemInfo::direction},
      {24, &TEngParticleSystemInfo::spread},
      {32, &TEngParticleSystemInfo::speedMin},
      {36, &TEngParticleSystemInfo::speedMax},
      {40, &TEngParticleSystemInfo::gravityMin},
      {44, &TEngParticleSystemInfo::gravityMax},
      {48, &TEngParticleSystemInfo::radialAccelMin},
      {52, &TEngParticleSystemInfo::radialAccelMax},
      {56, &TEngParticleSystemInfo::tangentialAccelMin},
      {60, &TEngParticleSystemInfo::tangentialAccelMax},
      {64, &TEngParticleSystemInfo::sizeStart},
      {68, &TEngParticleSystemInfo::sizeEnd},
      {72, &TEngParticleSystemInfo::sizeVar},
      {76, &TEngParticleSystemInfo::spinStart},
      {80, &TEngParticleSystemInfo::spinEnd},
      {84, &TEngParticleSystemInfo::spinVar},
      {120, &TEngParticleSystemInfo::colorVar},
      {124, &TEngParticleSystemInfo::alphaVar},
  };
  for (const auto& [offset, member] : floats) PutF32(b, offset, static_cast<float>(offset) + 0.5f);
  for (int c = 0; c < 4; ++c) {
    PutF32(b, 88 + 4 * static_cast<size_t>(c), 0.1f * static_cast<float>(c + 1));
    PutF32(b, 104 + 4 * static_cast<size_t>(c), 0.2f * static_cast<float>(c + 1));
  }
  b += "trailing bytes are not read";

  TEngParticleSystemInfo info;
  ASSERT_TRUE(ReadParticleInfo(b.data(), b.size(), &info));
  EXPECT_EQ(info.sprite, nullptr);
  EXPECT_EQ(info.emission, 300);
  EXPECT_TRUE(info.relative);
  for (const auto& [offset, member] : floats) EXPECT_EQ(info.*member, offset + 0.5f) << offset;
  EXPECT_FLOAT_EQ(info.colorStart[3], 0.4f);
  EXPECT_FLOAT_EQ(info.colorEnd[0], 0.2f);

  // Written back, the same 128 bytes (the sprite's place as zeros).
  const auto written = WriteParticleInfo(info);
  b[0] = 0;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(written.data()), 128), b.substr(0, 128));
  EXPECT_FALSE(ReadParticleInfo(b.data(), 127, &info));
}

TEST(ParticleInfo, ShortOrMissingFilesGiveAnEmptyStoppedSystem) {
  test::ScopedFakePlatform fake;
  ENG* eng = CreateEngine(ENG_VERSION);
  const std::string log = test::MakeTempFolder("ParticleInfoShort") + "engine.log";
  eng->System_SetStateString(STRING_LOG_FILE, log.c_str());
  eng->System_SetLoadHook(HOOK_RESOURCE_LOAD, ServeFile);
  const auto full = WriteParticleInfo(StillInfo(100, -1, 1));
  g_files["short.psi"] = std::string(reinterpret_cast<const char*>(full.data()), 127);
  CEngSprite sprite(nullptr, 0, 0, 4, 4);
  for (const char* name : {"short.psi", "missing.psi"}) {
    CEngParticleSystem ps(name, &sprite);
    EXPECT_EQ(ps.info.sprite, &sprite);
    EXPECT_EQ(ps.info.emission, 0);
    EXPECT_EQ(ps.GetAge(), -2);
    ps.Fire();
    ps.Update(0.5f);
    EXPECT_EQ(ps.GetParticlesAlive(), 0) << name;
  }
  EXPECT_EQ(test::ReadWholeFile(log), "Particle system short.psi is damaged: 127 bytes, 128 expected.\n");
  eng->System_Release();
}

// ---- Emission and particle lives ----

class ParticleLoop : public effecttest::LoopTest {};

TEST_F(ParticleLoop, EmissionFollowsTheClockUntilTheSystemsLifetimeEnds) {
  // 30 a second for half a second; each particle lives 0.3 s.
  auto ps = CEngParticleSystem::CreateFromInfo(StillInfo(30, 0.5f, 0.3f));
  ps->FireAt(50, 50);
  float elapsed = 0;
  std::vector<int> alive;
  std::vector<float> residues;
  Run(
      90, nullptr,
      [&](int) {
        const float dt = eng->Timer_GetDelta(0);
        elapsed += dt;
        ps->Update(dt);
        alive.push_back(ps->GetParticlesAlive());
        residues.push_back(ps->emissionResidue);
      },
      nullptr);
  // A frame is the fake clock's 10 ms.
  ASSERT_NEAR(elapsed, 0.9f, 1e-4f);
  // 0.3 after the first frame, one particle after the fourth.
  EXPECT_NEAR(residues[0], 0.3f, 1e-5f);
  EXPECT_EQ(alive[2], 0);
  EXPECT_EQ(alive[3], 1);
  // Before anything dies, the count follows 30 a second.
  EXPECT_NEAR(alive[19], 6, 1);
  // In steady state 30 x 0.3 s are alive; after the lifetime, emission
  // stops and the last particles die within 0.3 s.
  EXPECT_NEAR(alive[45], 9, 1);
  EXPECT_EQ(ps->GetAge(), -2);
  EXPECT_EQ(alive[89], 0);
}

TEST(Particles, EmissionCarriesTheFraction) {
  test::ScopedFakePlatform fake;
  auto ps = CEngParticleSystem::CreateFromInfo(StillInfo(30, -1, 10));
  ps->Fire();
  EXPECT_EQ(ps->GetAge(), -1);
  ps->Update(0.02f);
  EXPECT_EQ(ps->GetParticlesAlive(), 0);
  EXPECT_NEAR(ps->emissionResidue, 0.6f, 1e-5f);
  ps->Update(0.02f);
  EXPECT_EQ(ps->GetParticlesAlive(), 1);
  EXPECT_NEAR(ps->emissionResidue, 0.2f, 1e-5f);
}

TEST(Particles, FiveHundredAtMostAndTheDeadAreReplacedInTheSameUpdate) {
  test::ScopedFakePlatform fake;
  // An emission from a file can be anything: the count never overflows.
  auto ps = CEngParticleSystem::CreateFromInfo(StillInfo(2000000000, -1, 0.5f));
  ps->Fire();
  ps->Update(0.01f);
  EXPECT_EQ(ps->GetParticlesAlive(), kMaxParticles);
  ps->Update(0.01f);  // full: nothing new
  EXPECT_EQ(ps->GetParticlesAlive(), kMaxParticles);
  EXPECT_FLOAT_EQ(ps->GetParticle(kMaxParticles - 1).age, 0.01f);
  ps->Update(0.5f);  // all die, and new ones take every slot
  EXPECT_EQ(ps->GetParticlesAlive(), kMaxParticles);
  for (int i = 0; i < kMaxParticles; ++i) ASSERT_EQ(ps->GetParticle(i).age, 0) << i;
  ps->Stop(true);
  EXPECT_EQ(ps->GetParticlesAlive(), 0);

  // Three particles 0.1 s apart, living 0.25 s: when the first dies, the
  // last takes its slot and is updated in that same update.
  auto three = CEngParticleSystem::CreateFromInfo(StillInfo(10, -1, 0.25f));
  three->Fire();
  for (int i = 0; i < 3; ++i) three->Update(0.1f);
  ASSERT_EQ(three->GetParticlesAlive(), 3);
  three->Update(0.06f);
  ASSERT_EQ(three->GetParticlesAlive(), 2);
  EXPECT_NEAR(three->GetParticle(0).age, 0.06f, 1e-5f);
  EXPECT_NEAR(three->GetParticle(1).age, 0.16f, 1e-5f);
}

TEST(Particles, MovingTheEmitter) {
  test::ScopedFakePlatform fake;
  const struct {
    bool running;  // moved while running, or while stopped and then fired
    float minX;    // where the new particles lie
    float maxX;
  } cases[] = {
      {false, 198, 202},  // a stopped system's next burst starts at the new place
      {true, -2, 202},    // a running one emits along the way
  };
  for (const auto& c : cases) {
    auto ps = CEngParticleSystem::CreateFromInfo(StillInfo(100000, -1, 10));
    ps->updateBoundingBox = true;
    if (c.running) ps->Fire();
    ps->MoveTo(200, 0);
    ps->Fire();
    ps->Update(0.005f);
    ASSERT_EQ(ps->GetParticlesAlive(), kMaxParticles);
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < kMaxParticles; ++i) {
      lo = std::min(lo, ps->GetParticle(i).x);
      hi = std::max(hi, ps->GetParticle(i).x);
    }
    EXPECT_GE(lo, c.minX) << c.running;
    EXPECT_LE(hi, c.maxX) << c.running;
    if (c.running) {
      EXPECT_LT(lo, 20) << "no trail";
    }
    // The box holds them all, scaled when drawn scaled.
    ps->scale = 2;
    engRect box;
    ps->GetBoundingBox(&box);
    EXPECT_FLOAT_EQ(box.x1, lo * 2);
    EXPECT_FLOAT_EQ(box.x2, hi * 2);

    // Moving with the particles carries them along.
    const float before = ps->GetParticle(7).x;
    ps->MoveTo(210, 0, true);
    EXPECT_FLOAT_EQ(ps->GetParticle(7).x, before + 10);
  }
}

// ---- Drawing ----

class ParticleDraw : public effecttest::DeviceTest {};

TEST_F(ParticleDraw, ColoursAlphaAndTheSpritesOwnColour) {
  CEngSprite sprite(nullptr, 0, 0, 8, 8);
  sprite.hotX = sprite.hotY = 4;
  sprite.SetColor(0xFF00FF00u);

  // Own colours: a half-transparent red; negative red: the sprite's colour
  // with the particle's alpha.
  TEngParticleSystemInfo red = StillInfo(100, -1, 10);
  red.colorStart[0] = red.colorEnd[0] = 1;
  red.colorStart[1] = red.colorEnd[1] = red.colorStart[2] = red.colorEnd[2] = 0;
  red.colorStart[3] = red.colorEnd[3] = 0.5f;
  TEngParticleSystemInfo keep = red;
  keep.colorStart[0] = -1;
  const int zero = 0;
  const struct {
    TEngParticleSystemInfo info;
    const int* alpha;
    uint32_t expected;  // over black
  } cases[] = {
      {red, nullptr, 0xFF7F0000u},
      {keep, nullptr, 0xFF007F00u},
      {red, &zero, 0xFF000000u},
  };
  for (const auto& c : cases) {
    TEngParticleSystemInfo info = c.info;
    info.sprite = &sprite;
    auto ps = CEngParticleSystem::CreateFromInfo(info);
    ps->FireAt(60, 40);
    ps->Update(0.01f);
    ASSERT_EQ(ps->GetParticlesAlive(), 1);
    ps->tx = 100;  // drawn at 2 x (60, 40) + (100, 0)
    ps->scale = 2;
    const uint64_t before = DeviceOf(eng)->Counters().primitives;
    ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
    eng->Gfx_Clear(0xFF000000u);
    ps->Render(c.alpha);
    eng->Gfx_EndScene();
    EXPECT_GT(DeviceOf(eng)->Counters().primitives, before);
    EXPECT_TRUE(ColorNear(Pixel(220, 80) | 0xFF000000u, c.expected));
    EXPECT_TRUE(ColorNear(Pixel(60, 40) | 0xFF000000u, 0xFF000000u));
    for (const TEngVertex& v : sprite.quad.v) EXPECT_EQ(v.col, 0xFF00FF00u);
  }

  // Without a sprite nothing is drawn.
  auto none = CEngParticleSystem::CreateFromInfo(StillInfo(100, -1, 10));
  none->Fire();
  none->Update(0.05f);
  ASSERT_GT(none->GetParticlesAlive(), 0);
  const uint64_t before = DeviceOf(eng)->Counters().primitives;
  ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
  none->Render();
  eng->Gfx_EndScene();
  EXPECT_EQ(DeviceOf(eng)->Counters().primitives, before);
}

}  // namespace
