// The demo's animations, lights and winds, read from the demo folder as the
// game reads them: every named animation loads all its parts and plays (the
// button's glow round and round, the inventory's opening to its end), the
// "ThunderStorm" light has its sprite, and "leafs1" and "ice1" have their
// pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/gfx/animation.h"
#include "engine/gfx/sprite.h"
#include "engine/resources/image_codec.h"
#include "engine/resources/vfs_files.h"
#include "media/animation_manager.h"
#include "media/lights.h"
#include "media/wind.h"
#include "tests/support/anim_engine_fixture.h"
#include "tests/support/test_paths.h"

namespace {

class DemoMediaTest : public animtest::MediaEngineTest {
 protected:
  void SetUp() override {
    MediaEngineTest::SetUp();
    // The demo folder's files as the pack gives them, through both readers.
    animtest::Resources().ServeDemoFolder(true);
  }
};

TEST_F(DemoMediaTest, EveryAnimationLoadsItsPartsAndPlays) {
  CAnimationManager animations;
  ASSERT_TRUE(animations.Load());
  struct Case {
    const char* name;
    int parts;
    bool loops;
  };
  for (const Case& c : {Case{"button_glow", 1, true}, Case{"inventory_open", 2, false},
                        Case{"inventory_close", 1, false}, Case{"loading", 1, true}}) {
    SCOPED_TRACE(c.name);
    int id = animations.CreateInstance(c.name);
    ASSERT_NE(id, -1);
    for (int n = 0; n < c.parts; ++n) {
      CEngAnimation* part = animations.GetPartAnimation(c.name, n);
      ASSERT_NE(part, nullptr) << n;
      EXPECT_NE(part->quad.tex, nullptr) << n;
      EXPECT_GT(part->frameCount, 1) << n;
      // The frames lie within the picture.
      EXPECT_LE(part->texX + part->width, static_cast<float>(eng->Texture_GetWidth(part->quad.tex, true)));
      EXPECT_LE(part->texY + part->height, static_cast<float>(eng->Texture_GetHeight(part->quad.tex, true)));
    }
    EXPECT_EQ(animations.GetPartAnimation(c.name, c.parts), nullptr);
    ASSERT_TRUE(animations.Play(id));
    int ends = 0;
    for (int i = 0; i < 60; ++i)
      Frame(100, [&] {
        animations.Update(id, eng->Timer_GetDelta(0));
        ends += animations.LastUpdateEnded ? 1 : 0;
      });
    if (c.loops) {
      EXPECT_GE(ends, 2) << "round and round";
    } else {
      EXPECT_TRUE(animations.IsFinished(id)) << "played once to its end";
    }
    EXPECT_EQ(DrawFrame([&] { animations.Render(id, 512, 384); }).size(), 1u);
    animations.ReleaseInstance(id, true);
  }
  EXPECT_EQ(Log().find("declares no animation"), std::string::npos) << Log();
}

TEST_F(DemoMediaTest, TheThunderStormLightHasItsSprite) {
  CLightsManager lights;
  ASSERT_TRUE(lights.Load());
  CLightInstance* storm = lights.CreateLight("ThunderStorm", 512, 120);
  ASSERT_NE(storm, nullptr);
  ASSERT_NE(storm->GetSprite(), nullptr);
  EXPECT_NE(storm->GetSprite()->quad.tex, nullptr);
  EXPECT_EQ(storm->GetDescription()->Ability, 0) << "it flashes";
  EXPECT_GT(storm->GetDescription()->MaxLightDensity, 15) << "bright enough for its highlight";
  lights.ReleaseLight(storm);
}

// The flash is added to the screen and the glow blended round a button:
// light left at a frame's edge would draw the frame's rectangle.
TEST(DemoMediaPictures, TheFlashAndTheGlowFadeOutBeforeTheirFramesEdges) {
  const struct {
    const char* file;
    int frameWidth, frameHeight;
  } pictures[] = {{"Data/Sprites/Lighting/thunder.png", 384, 192},
                  {"Data/Sprites/Animations/button_glow.png", 224, 80}};
  for (const auto& p : pictures) {
    SCOPED_TRACE(p.file);
    const std::string bytes = test::ReadWholeFile(std::string(ENG_DEMO_DIR) + "/" + p.file);
    DecodedImage image;
    ASSERT_TRUE(DecodeImage(bytes.data(), bytes.size(), &image, nullptr));
    ASSERT_EQ(image.width % p.frameWidth, 0);
    ASSERT_EQ(image.height % p.frameHeight, 0);
    uint32_t brightest = 0;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) {
        const int fx = x % p.frameWidth, fy = y % p.frameHeight;
        const bool edge = fx == 0 || fy == 0 || fx == p.frameWidth - 1 || fy == p.frameHeight - 1;
        if (edge) brightest = std::max(brightest, image.argb[static_cast<size_t>(y) * image.width + x] >> 24);
      }
    EXPECT_LE(brightest, 2u);
  }
}

TEST_F(DemoMediaTest, TheMenuWindsHaveTheirPictures) {
  CWindManager winds;
  ASSERT_TRUE(winds.Load());
  for (const char* name : {"leafs1", "ice1"}) {
    SCOPED_TRACE(name);
    auto wind = winds.CreateInstance(name);
    ASSERT_NE(wind, nullptr);
    EXPECT_GE(wind->SpriteCount(), 1u);
    EXPECT_FALSE(wind->GetDrifters().empty());
    wind->Clear();
  }
  EXPECT_EQ(winds.CreateInstance("ice1")->SpriteCount(), 2u);
}

}  // namespace
