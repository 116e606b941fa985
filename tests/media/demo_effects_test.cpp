// The demo's particle effects as the game loads them: every registered effect
// loads from its file without a complaint, the click effect is the game
// parameter's, "find_object" lights the screen where it is drawn, and the
// hint's light, aimed from the hint button, reaches any place of the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/gfx/particle_system.h"
#include "media/particle_effects.h"
#include "media/particle_pool.h"
#include "platform/gpu/device.h"
#include "schema/game_params.h"
#include "tests/media/particle_fixture.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/test_paths.h"

namespace {

using mediatest::ParticleTest;

CParticleEffectManager& pm = gParticleEffectManager;

class DemoEffects : public ParticleTest {};

TEST_F(DemoEffects, EveryRegisteredEffectLoadsAndTheClickEffectIsNamed) {
  pm.Init();  // the demo's registry
  for (const char* name :
       {"find_object", "void_click", "dialog_sparkle", "menu_embers", "Get_Hint", "Get_Hint_Move"}) {
    int h = pm.Create(name);
    EXPECT_NE(h, -1) << name;
    pm.Start(h);
    pm.Update(h, 0.2f);
    EXPECT_TRUE(pm.IsAlive(h)) << name;
    pm.Destroy(h);
  }
  EXPECT_EQ(Log().find("Particle"), std::string::npos) << Log();

  ASSERT_TRUE(LoadGameParams(ENG_DEMO_DIR "/Data/Game_Param.xml"));
  EXPECT_EQ(GetGameParams().void_click_fx, "void_click");
  EXPECT_TRUE(pm.HasEffect(GetGameParams().void_click_fx.c_str()));

  gEngParticlePool.Load();
  EXPECT_NE(gEngParticlePool.GetResources(), nullptr);
  // The pool deletes a system it does not hold (the leak checker sees it go).
  CEngParticleSystem* system = CEngParticleSystem::CreateFromInfo(TEngParticleSystemInfo{}).release();
  gEngParticlePool.Release(system);
  EXPECT_EQ(system, nullptr);
  gEngParticlePool.Release(system);
  gEngParticlePool.Unload();
  EXPECT_EQ(gEngParticlePool.GetResources(), nullptr);
  EXPECT_EQ(Log().find("not found"), std::string::npos) << Log();
}

TEST_F(DemoEffects, FindObjectLightsTheScreenWhereItIsDrawn) {
  pm.Init();
  int h = pm.Create("find_object");
  ASSERT_NE(h, -1);
  pm.Move(h, engVector(100, 120), true);
  pm.Start(h);
  pm.Update(h, 0.15f);
  DrawFrame([&] { pm.Render(h, nullptr, false); });

  int lit = 0;
  for (int y = 80; y <= 160; y += 4)
    for (int x = 60; x <= 140; x += 4)
      if ((Pixel(x, y) & 0xFFFFFF) != 0) ++lit;
  EXPECT_GT(lit, 100) << "of 441 probes about the effect";
  EXPECT_EQ(Pixel(280, 30) & 0xFFFFFF, 0u) << "far from it the screen stays black";
  EXPECT_EQ(Pixel(100, 230) & 0xFFFFFF, 0u);
  pm.Destroy(h);

  // The frame, for a person to look at.
  std::vector<uint32_t> frame;
  auto* device = static_cast<gpu::Device*>(eng->Gfx_GetDevice());
  ASSERT_TRUE(device->ReadBackBuffer(0, 0, kWidth, kHeight, &frame));
  for (uint32_t& px : frame) px |= 0xFF000000u;
  test::WriteWholeFile(test::OutputFolder() + "particles_find_object.png",
                       test::EncodePng(frame, kWidth, kHeight));
}

TEST_F(DemoEffects, TheHintsLightReachesEveryCornerFromTheHintButton) {
  pm.Init();
  ASSERT_TRUE(LoadGameParams(ENG_DEMO_DIR "/Data/Game_Param.xml"));
  const float radius = GetGameParams().hint_radius;
  const engVector button(928, 48);  // the demo's hint button, top right
  const engVector targets[] = {{40, 40}, {40, 740}, {1000, 740}, {500, 400}, {1010, 400}};
  for (const engVector& target : targets) {
    int h = pm.Create("Get_Hint_Move");
    ASSERT_NE(h, -1);
    pm.Move(h, button, true);
    // Counter-clockwise degrees with y down the screen, as the flight turns it.
    pm.SetDirection(h, std::atan2(button.y - target.y, target.x - button.x) * 57.2957763671875f);
    pm.Start(h);
    int arrived = 0;
    for (int frame = 0; frame < 80 && !arrived; ++frame) {
      pm.Update(h, 0.05f);
      arrived = pm.MoveLiveParticles(h, [&](const engVector& at, engVector*) {
        return std::fabs(at.x - target.x) <= radius && std::fabs(at.y - target.y) <= radius;
      });
    }
    EXPECT_GT(arrived, 0) << "to " << target.x << "," << target.y;
    pm.Destroy(h);
  }
}

}  // namespace
