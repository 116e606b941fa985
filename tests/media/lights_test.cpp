// Flashing lights: the burst of flashes on a seeded generator, lights that
// never flash, the highlight passes, the frame's brightest level, creating
// and releasing, and descriptions with values out of range.
#include "media/lights.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/anim_engine_fixture.h"

namespace {

std::string LightFile(const std::string& sprite, int ability, int peak, int emission, const std::string& p1,
                      const std::string& p2) {
  return "<Light><Sprite>" + sprite + "</Sprite><Ability>" + std::to_string(ability) +
         "</Ability><Receiver>0</Receiver><MaxLightDensity>" + std::to_string(peak) +
         "</MaxLightDensity><TimeFrequency>1</TimeFrequency><Emission>" + std::to_string(emission) +
         "</Emission><Param1>" + p1 + "</Param1><Param2>" + p2 + "</Param2></Light>";
}

class LightsTest : public animtest::MediaEngineTest {
 protected:
  void SetUp() override {
    MediaEngineTest::SetUp();
    Serve("light.png", test::EncodePng(test::Pixels(64, 0xFFFFFFFFu), 8, 8));
    Serve("lights.res",
          "Texture tex_light { filename = light.png }\n"
          "Sprite spt_light { texture = tex_light rect = 0, 0, 8, 8 }\n");
    const std::vector<std::pair<std::string, std::string>> lights = {
        {"storm", LightFile("spt_light", 0, 200, 2, "0", "0")},
        {"low", LightFile("spt_light", 0, 30, 1, "0", "0")},
        {"off", LightFile("spt_light", 1, 200, 1, "0", "0")},
        {"dim", LightFile("spt_light", 0, 15, 3, "0", "0")},
        {"unlit", LightFile("no_sprite", 0, 100, 1, "0", "0")},
        {"glare", LightFile("spt_light", 0, 999, 1000000, "-5", "")},
        {"shy", LightFile("spt_light", 0, -40, -3, "0", "0")},
        {"late", LightFile("spt_light", 0, 200, 1, "100", "100")},
    };
    std::string list = "<LightsManager><Resources>lights.res</Resources><Lights>";
    for (const auto& [name, text] : lights) {
      PutDocument(name + ".xml", text);
      list += "<Light><name>" + name + "</name><path>" + name + ".xml</path></Light>";
    }
    list += "<Light><name>lost</name><path>lost.xml</path></Light>";
    PutDocument("other_root.xml", "<Wind/>");
    list += "<Light><name>alien</name><path>other_root.xml</path></Light>";
    PutDocument("lights.xml", list + "</Lights></LightsManager>");
    manager = std::make_unique<CLightsManager>();
    ASSERT_TRUE(manager->LoadDescriptions("lights.xml"));
  }
  void TearDown() override {
    manager.reset();
    MediaEngineTest::TearDown();
  }

  // One frame of 20 ms in which the manager advances its lights.
  void Tick() {
    Frame(20, [&] { manager->Update(eng->Timer_GetDelta(0)); });
  }
  // The light's levels, before the first frame and after each, through its
  // first burst.
  std::vector<float> Burst(CLightInstance* light, int maxFrames = 400) {
    std::vector<float> levels = {light->GetLevel()};
    bool begun = false;
    for (int i = 0; i < maxFrames; ++i) {
      Tick();
      levels.push_back(light->GetLevel());
      begun = begun || light->GetFlashesLeft() > 0;
      if (begun && light->GetFlashesLeft() == 0) break;
    }
    return levels;
  }
  // The first level, those where the light turns (peaks and troughs), and
  // the last.
  static std::vector<float> TurningPoints(const std::vector<float>& levels) {
    std::vector<float> points = {levels.at(0)};
    int direction = 0;
    for (size_t i = 1; i < levels.size(); ++i) {
      const int d = levels[i] > levels[i - 1] ? 1 : (levels[i] < levels[i - 1] ? -1 : 0);
      if (d == 0) continue;
      if (direction != 0 && d != direction) points.push_back(levels[i - 1]);
      direction = d;
    }
    points.push_back(levels.back());
    return points;
  }
  // A seed with which the light's first burst has the given number of
  // flashes (the draws are: the light's delay, then the burst's delay, rise,
  // fall and count).
  int SeedForFlashes(int flashes) {
    for (int seed = 1; seed < 10000; ++seed) {
      eng->Random_Seed(seed);
      for (int i = 0; i < 4; ++i) eng->Random_Float(0, 1);
      if (eng->Random_Int(1, 3) == flashes) return seed;
    }
    ADD_FAILURE() << "no seed";
    return 1;
  }
  // The quads a light draws, and the alpha of the first; the passes after
  // the sprite itself must add to what is there.
  size_t QuadsDrawn(CLightInstance* light, uint32_t* alpha = nullptr) {
    size_t quads = 0;
    const auto draws = DrawFrame([&] { light->Render(); });
    for (const auto& d : draws) {
      if (alpha && quads == 0 && !d.vertices.empty()) *alpha = d.vertices[0].color >> 24;
      if (quads > 0) {
        EXPECT_EQ(d.destBlend, gpu::BlendFactor::One) << "an additive pass";
      }
      quads += d.vertices.size() / 4;
    }
    return quads;
  }

  std::unique_ptr<CLightsManager> manager;
};

TEST_F(LightsTest, ABurstOfThreeFlashesRisesToThePeakAndDipsFiftyBetween) {
  eng->Random_Seed(SeedForFlashes(3));
  CLightInstance* light = manager->CreateLight("storm", 10, 20);
  ASSERT_NE(light, nullptr);
  const std::vector<float> levels = Burst(light);
  EXPECT_EQ(TurningPoints(levels), (std::vector<float>{0, 200, 150, 200, 150, 200, 0}));
  // The last fall goes at 300 a second: 6 a frame of 20 ms.
  size_t lastPeak = levels.size() - 1;
  while (levels[lastPeak] != 200) --lastPeak;
  EXPECT_NEAR(levels[lastPeak + 1], 194, 0.5);
  EXPECT_EQ(light->GetColour(), 0x00FFFFFFu) << "dark again";
}

TEST_F(LightsTest, PeakLevelsAndLightsThatNeverFlash) {
  // Below a peak of 50 the dips between flashes reach 0.
  eng->Random_Seed(SeedForFlashes(2));
  CLightInstance* low = manager->CreateLight("low", 0, 0);
  EXPECT_EQ(TurningPoints(Burst(low)), (std::vector<float>{0, 30, 0, 30, 0}));
  manager->ReleaseLight(low);

  // "Ability" other than 0: no flashes, by the manager or by itself.
  CLightInstance* off = manager->CreateLight("off", 0, 0);
  for (int i = 0; i < 50; ++i) {
    Tick();
    off->Update(0.02f);
  }
  EXPECT_EQ(off->GetLevel(), 0.0f);
  EXPECT_EQ(off->GetFlashesLeft(), 0);

  // A light still waiting for its first burst stays dark.
  CLightInstance* late = manager->CreateLight("late", 0, 0);
  for (int i = 0; i < 50; ++i) Tick();
  EXPECT_EQ(late->GetLevel(), 0.0f);
}

TEST_F(LightsTest, TheManagerKeepsTheFramesBrightestLevelAndLargestEmission) {
  CLightInstance* storm = manager->CreateLight("storm", 0, 0);
  // A light without its sprite flashes all the same, undrawn.
  CLightInstance* unlit = manager->CreateLight("unlit", 0, 0);
  ASSERT_EQ(unlit->GetSprite(), nullptr);
  float brightest = 0;
  int emission = 0;
  for (int i = 0; i < 20; ++i) {
    Tick();
    EXPECT_EQ(manager->GetBrightestLevel(), std::max(storm->GetLevel(), unlit->GetLevel())) << i;
    brightest = std::max(brightest, manager->GetBrightestLevel());
    emission = std::max(emission, manager->GetLargestEmission());
  }
  EXPECT_EQ(brightest, 200.0f);
  EXPECT_EQ(emission, 2);
  EXPECT_EQ(QuadsDrawn(unlit), 0u);
  // The next frame starts from nothing.
  manager->ReleaseLight(storm);
  manager->ReleaseLight(unlit);
  Tick();
  EXPECT_EQ(manager->GetBrightestLevel(), 0.0f);
  EXPECT_EQ(manager->GetLargestEmission(), 0);
}

TEST_F(LightsTest, HighlightPassesShowAboveLevelFifteenAndValuesAreKeptInRange) {
  struct Case {
    const char* name;
    uint32_t peakAlpha;  // the light's alpha at its peak
    size_t quadsAtPeak;  // the sprite and its additive passes
  };
  for (const Case& c :
       {Case{"storm", 200, 3}, Case{"dim", 15, 1}, Case{"glare", 255, 17}, Case{"shy", 0, 1}}) {
    SCOPED_TRACE(c.name);
    CLightInstance* light = manager->CreateLight(c.name, 0, 0);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(QuadsDrawn(light), 1u) << "dark: no passes";
    for (int i = 0; i < 30 && light->GetPhase() != CLightInstance::kHolding; ++i) Tick();
    ASSERT_EQ(light->GetPhase(), CLightInstance::kHolding);
    uint32_t alpha = 0;
    EXPECT_EQ(QuadsDrawn(light, &alpha), c.quadsAtPeak);
    EXPECT_EQ(alpha, c.peakAlpha);
    manager->ReleaseLight(light);
  }
}

TEST_F(LightsTest, CreatingAndReleasing) {
  EXPECT_EQ(manager->CreateLight(nullptr, 0, 0), nullptr);
  EXPECT_EQ(manager->CreateLight("unknown", 0, 0), nullptr);
  // A file that is missing or has another root is left out.
  EXPECT_FALSE(manager->HasDescription("lost"));
  EXPECT_FALSE(manager->HasDescription("alien"));
  EXPECT_EQ(manager->CreateLight("lost", 0, 0), nullptr);

  CLightInstance* light = manager->CreateLight("storm", 0, 0);
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(manager->LightCount(), 1u);
  manager->ReleaseLight(light);
  EXPECT_EQ(light, nullptr);
  manager->ReleaseLight(light);  // already released: nothing
  // A light of another manager is not this one's to delete.
  CLightsManager other;
  ASSERT_TRUE(other.LoadDescriptions("lights.xml"));
  CLightInstance* foreign = other.CreateLight("storm", 0, 0);
  manager->ReleaseLight(foreign);
  EXPECT_NE(foreign, nullptr);
  EXPECT_EQ(other.LightCount(), 1u);

  // Unloading takes the sprites: the light stays, undrawn.
  CLightInstance* kept = manager->CreateLight("storm", 0, 0);
  manager->Unload();
  EXPECT_EQ(QuadsDrawn(kept), 0u);
  // A missing or wrongly rooted list leaves no descriptions.
  EXPECT_FALSE(manager->LoadDescriptions("absent.xml"));
  EXPECT_EQ(manager->CreateLight("storm", 0, 0), nullptr);
  PutDocument("wrong.xml", "<Lights/>");
  EXPECT_FALSE(manager->LoadDescriptions("wrong.xml"));
  Tick();  // the kept light has lost its description and does nothing
  EXPECT_EQ(kept->GetLevel(), 0.0f);
}

}  // namespace
