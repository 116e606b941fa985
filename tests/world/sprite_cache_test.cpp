// The counted pictures of object descriptions, the click masks found beside
// a state's image, and which pixels of a sprite object answer a click.
#include <gtest/gtest.h>

#include "engine/gfx/sprite.h"
#include "schema/object_records.h"
#include "services/game_context.h"
#include "tests/support/anim_engine_fixture.h"
#include "tests/support/fake_world.h"
#include "tests/support/image_fixtures.h"
#include "world/sprite_cache.h"

namespace {

// Follows pictures from served files through LoadDescriptionSprites into the counted cache, and on
// into the hit test of a sprite object. Loading fills a description's sprite pointers, click masks
// and mask names, and raises the counts; ReleaseDescriptionSprites gives them back, so each load
// has to be paired with a release for the counts to reach 0. Small images made in memory keep the
// pixel positions easy to check. The tests are skipped when there is no engine to hold textures.
constexpr uint32_t kOpaque = 0xFF808080u;
constexpr uint32_t kClear = 0x00000000u;

// An 8 x 4 image, opaque everywhere.
std::string OpaquePng() { return test::EncodePng(test::Pixels(32, kOpaque), 8, 4); }

// An 8 x 4 image whose only opaque pixel is (0, 0).
test::Pixels CornerOnly() {
  // 8 x 4 gives 32 pixels, so index 0 is the corner (0, 0).
  test::Pixels pixels(32, kClear);
  pixels[0] = kOpaque;
  return pixels;
}

class SpriteCache : public animtest::MediaEngineTest {
 protected:
  void SetUp() override {
    MediaEngineTest::SetUp();
    GameContext().Reset();
  }
  void TearDown() override {
    // The context is reset while the engine is still up, in the reverse order of SetUp.
    GameContext().Reset();
    MediaEngineTest::TearDown();
  }
};

TEST_F(SpriteCache, DescriptionsNamingOneFileShareItsTexture) {
  if (!eng) GTEST_SKIP();
  Serve("room/apple.png", OpaquePng());
  THidingObjectDesc first, second;
  first.sprite = second.sprite = "room/apple.png";
  // The first load makes the entry, the second only raises both counts to 2 and hands out the same
  // pointer.
  LoadDescriptionSprites(&first);
  LoadDescriptionSprites(&second);
  ASSERT_NE(first.descSpriteImage, nullptr);
  EXPECT_EQ(first.descSpriteImage, second.descSpriteImage);
  EXPECT_EQ(CachedSpriteCount("room/apple.png"), 2);
  EXPECT_EQ(CachedTextureCount("room/apple.png"), 2);
  EXPECT_EQ(first.descSpriteImage->width, 8.0f);

  // One count goes and only this description's pointer is cleared; the texture has to stay, since
  // second still draws from it.
  ReleaseDescriptionSprites(&first);
  EXPECT_EQ(first.descSpriteImage, nullptr);
  ASSERT_NE(second.descSpriteImage, nullptr);
  EXPECT_NE(second.descSpriteImage->quad.tex, nullptr);
  EXPECT_EQ(CachedTextureCount("room/apple.png"), 1);
  ReleaseDescriptionSprites(&second);
  EXPECT_EQ(CachedSpriteCount("room/apple.png"), 0);
  EXPECT_EQ(CachedTextureCount("room/apple.png"), 0);

  // A name the cache does not hold only clears the slot; a missing file
  // leaves it alone.
  CEngSprite stray(nullptr, 0, 0, 1, 1);
  // The slot points at a sprite on the stack which the cache does not own, so the release may
  // clear the pointer but must not delete what it points at.
  CEngSprite* slot = &stray;
  ReleaseCachedSprite("room/unknown.png", &slot);
  EXPECT_EQ(slot, nullptr);
  EXPECT_FALSE(AcquireCachedSprite("room/missing.png", &slot, false));
  EXPECT_EQ(slot, nullptr);
}

TEST_F(SpriteCache, MaskCompanionsOfTheStateImage) {
  if (!eng) GTEST_SKIP();
  // Only the last dot is cut at, so the one in the folder name stays. A name without a dot gives
  // an empty base, not the name itself.
  EXPECT_EQ(StripExtension("a/b.c/cup.png"), "a/b.c/cup");
  EXPECT_EQ(StripExtension("cup"), "");
  const std::string cornerPng = test::EncodePng(CornerOnly(), 8, 4);
  const struct {
    std::string sprite;
    std::string companion;
    std::string bytes;
    bool hasMask;
    std::string maskName;
  } cases[] = {
      {"room/cup.png", "room/cup.bin", "x", false, ""},
      {"room/cup.png", "room/cup-mask.dds", test::EncodeDds(CornerOnly(), 8, 4, test::DdsKind::kA8R8G8B8), true,
       "room/cup-mask.dds"},
      {"room/cup.png", "room/cup-mask.png", cornerPng, true, "room/cup-mask.png"},
      {"room/cup.png", "", "", true, ""},                    // the sprite's own alpha
      {"cupfile", "-mask.png", cornerPng, true, "-mask.png"},  // no ".": the empty base
  };
  for (const auto& c : cases) {
    // Without this a companion served for an earlier case would still be found beside
    // room/cup.png.
    animtest::Resources().files.clear();
    GameContext().Reset();
    Serve(c.sprite, OpaquePng());
    if (!c.companion.empty()) Serve(c.companion, c.bytes);
    THidingObjectDesc desc;
    desc.states.resize(1);
    desc.states[0].sprite = c.sprite;
    LoadDescriptionSprites(&desc);
    const TStateHidingObjDesc& state = desc.states[0];
    ASSERT_NE(state.spriteImage, nullptr) << c.companion;
    EXPECT_EQ(state.clickMask.bits != nullptr, c.hasMask) << c.companion;
    EXPECT_EQ(state.mask_sprite, c.maskName) << c.companion;

    // The picture is opaque everywhere; only the mask decides.
    CSpriteWorldObject object;
    object.InitFromDesc(&desc);
    object.SetPosition(100, 50);
    // Bits alone do not tell the cases apart, as the sprite's own alpha also makes a mask; a mask
    // name is there only when a companion was used.
    const bool companionMask = !c.maskName.empty();
    EXPECT_TRUE(object.HitTest({100, 50})) << c.companion;  // (0, 0): the lowest bit
    // One pixel to the right of the corner, (1, 0), is clear in the companion masks but opaque in
    // the picture.
    EXPECT_EQ(object.HitTest({101, 50}), !companionMask) << c.companion;
    EXPECT_EQ(object.HitTest({103, 52}), !companionMask) << c.companion;
    // The right and bottom edges are outside: 8 x 4 at (100, 50) covers x 100 to 107 and y 50 to
    // 53.
    EXPECT_FALSE(object.HitTest({108, 50})) << c.companion;  // x = width
    EXPECT_FALSE(object.HitTest({99, 50})) << c.companion;
    EXPECT_FALSE(object.HitTest({100, 54})) << c.companion;
    ReleaseDescriptionSprites(&desc);
    EXPECT_EQ(CachedSpriteCount(c.sprite), 0);
  }
}

}  // namespace
