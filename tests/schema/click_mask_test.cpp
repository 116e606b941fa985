// Click masks of object states, built from sprites on real textures (the
// engine's device headless): sizes, bit positions, clipping, the lookup.
#include "schema/click_mask.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/eng.h"
#include "engine/gfx/sprite.h"
#include "schema/object_records.h"

namespace {

class ClickMask : public ::testing::Test {
 protected:
  void SetUp() override {
    eng = CreateEngine(ENG_VERSION);
    eng->System_SetStateBool(BOOL_WINDOWED, true);
    eng->System_SetStateBool(BOOL_SHOW_SPLASH, false);
    eng->System_SetStateInt(INT_SCREEN_WIDTH, 64);
    eng->System_SetStateInt(INT_SCREEN_HEIGHT, 64);
    ASSERT_TRUE(eng->System_Initiate()) << eng->System_GetErrorMessage();
  }
  void TearDown() override {
    for (TextureHandle tex : textures_) eng->Texture_Free(tex);
    eng->System_Shutdown();
    eng->System_Release();
  }

  // A texture whose pixels are given row by row.
  TextureHandle MakeTexture(int w, int h, const std::vector<uint32_t>& pixels) {
    TextureHandle tex = eng->Texture_Create(w, h, 0);
    EXPECT_NE(tex, nullptr);
    if (!tex) return nullptr;
    textures_.push_back(tex);
    uint32* p = eng->Texture_Lock(tex, false, 0, 0, 0, 0);
    EXPECT_NE(p, nullptr);
    if (!p) return tex;
    for (int i = 0; i < w * h; ++i) p[i] = pixels[i];
    eng->Texture_Unlock(tex);
    return tex;
  }

  static bool Bit(const TStateHidingObjDesc& s, int n) {
    return (((*s.clickMask.bits)[n / 8] >> (n % 8)) & 1) != 0;
  }

  ENG* eng = nullptr;
  std::vector<TextureHandle> textures_;
};

TEST_F(ClickMask, ATenByThreeSpriteGivesThirtyBitsInFourBytes) {
  // Opaque everywhere but a diagonal of alpha 0 (in bright colours) and one
  // pixel of alpha 1.
  std::vector<uint32_t> pixels(10 * 3, 0xFF000000u);
  for (int i = 0; i < 3; ++i) pixels[i * 10 + i] = 0x00FFFFFFu;
  pixels[2 * 10 + 9] = 0x01000000u;
  CEngSprite sprite(MakeTexture(10, 3, pixels), 0, 0, 10, 3);
  TStateHidingObjDesc state;
  ASSERT_TRUE(state.BuildClickMask(&sprite));
  ASSERT_NE(state.clickMask.bits, nullptr);
  EXPECT_EQ(state.clickMask.byteCount, 4);
  EXPECT_EQ(state.clickMask.bits->size(), 4u);
  EXPECT_FLOAT_EQ(state.clickMask.width, 10.0f);
  EXPECT_FLOAT_EQ(state.clickMask.height, 3.0f);
  for (int n = 0; n < 30; ++n) {
    const bool transparent = n == 0 || n == 11 || n == 22;
    EXPECT_EQ(Bit(state, n), !transparent) << "pixel " << n;
  }
  EXPECT_EQ((*state.clickMask.bits)[0], 0xFE);      // the first pixel is the lowest bit
  EXPECT_EQ((*state.clickMask.bits)[3] & 0xC0, 0);  // the two spare bits

  // The lookup: pixels from the image's top-left.
  struct Probe {
    float x, y;
    bool hit;
  };
  const Probe probes[] = {{0, 0, false},     {1, 0, true},   {1.9f, 1.9f, false}, {9.5f, 2, true},
                          {-0.5f, 0, false}, {10, 0, false}, {0, 3, false},       {3, -1, false}};
  for (const Probe& p : probes) {
    const engVector point(p.x, p.y);
    EXPECT_EQ(MaskPixelHit(&state, &point), p.hit) << p.x << ", " << p.y;
  }
  EXPECT_FALSE(MaskPixelHit(nullptr, nullptr));
  EXPECT_FALSE(MaskPixelHit(&state, nullptr));

  // A second build changes nothing.
  const auto first = state.clickMask.bits;
  CEngSprite other(MakeTexture(2, 2, std::vector<uint32_t>(4, 0u)), 0, 0, 2, 2);
  EXPECT_TRUE(state.BuildClickMask(&other));
  EXPECT_EQ(state.clickMask.bits, first);
  EXPECT_EQ(state.clickMask.byteCount, 4);
}

TEST_F(ClickMask, TheImageIsClippedToItsTextureAndMayLieAnywhereInIt) {
  // A 6 x 4 texture: column 4 and row 2 are opaque, the rest transparent.
  std::vector<uint32_t> pixels(6 * 4, 0u);
  for (int r = 0; r < 4; ++r) pixels[r * 6 + 4] = 0xFF102030u;
  for (int c = 0; c < 6; ++c) pixels[2 * 6 + c] = 0x80000000u;
  const TextureHandle tex = MakeTexture(6, 4, pixels);

  struct Case {
    const char* name;
    float x, y, w, h;
    float maskWidth, maskHeight;
    int bytes;
    std::vector<int> setBits;
  };
  const Case cases[] = {
      // Wider and taller than the texture: cut to 6 x 4.
      {"Larger", 0, 0, 50, 9, 6, 4, 3, {4, 10, 12, 13, 14, 15, 16, 17, 22}},
      // The image at (3, 1), 2 x 2: columns 3..4 of rows 1..2.
      {"Inside", 3, 1, 2, 2, 2, 2, 1, {1, 2, 3}},
      // At (4, 2) reaching out: 2 x 2 are left.
      {"Overhanging", 4.7f, 2.2f, 8, 8, 2, 2, 1, {0, 1, 2}},
  };
  for (const Case& k : cases) {
    CEngSprite sprite(tex, k.x, k.y, k.w, k.h);
    TStateHidingObjDesc state;
    ASSERT_TRUE(state.BuildClickMask(&sprite)) << k.name;
    EXPECT_FLOAT_EQ(state.clickMask.width, k.maskWidth) << k.name;
    EXPECT_FLOAT_EQ(state.clickMask.height, k.maskHeight) << k.name;
    EXPECT_EQ(state.clickMask.byteCount, k.bytes) << k.name;
    std::vector<int> set;
    for (int n = 0; n < k.maskWidth * k.maskHeight; ++n)
      if (Bit(state, n)) set.push_back(n);
    EXPECT_EQ(set, k.setBits) << k.name;
  }
}

TEST_F(ClickMask, NoMaskWithoutASpriteATextureOrALock) {
  TStateHidingObjDesc state;
  EXPECT_FALSE(state.BuildClickMask(nullptr));
  CEngSprite untextured(nullptr, 0, 0, 8, 8);
  EXPECT_FALSE(state.BuildClickMask(&untextured));

  // A render target's texture cannot be locked: the rectangle stays, no bits.
  const TargetHandle target = eng->Target_Create(8, 4, false);
  ASSERT_NE(target, nullptr);
  CEngSprite onTarget(eng->Target_GetTexture(target), 0, 0, 8, 4);
  EXPECT_FALSE(state.BuildClickMask(&onTarget));
  EXPECT_EQ(state.clickMask.bits, nullptr);
  EXPECT_EQ(state.clickMask.byteCount, 0);
  EXPECT_FLOAT_EQ(state.clickMask.width, 8.0f);
  const engVector origin(0, 0);
  EXPECT_FALSE(MaskPixelHit(&state, &origin));
  eng->Target_Free(target);

  // An image that lies outside its texture shows nothing to mask.
  CEngSprite outside(MakeTexture(2, 2, std::vector<uint32_t>(4, 0xFF000000u)), 5, 0, 2, 2);
  EXPECT_FALSE(state.BuildClickMask(&outside));
  EXPECT_EQ(state.clickMask.bits, nullptr);
}

}  // namespace
