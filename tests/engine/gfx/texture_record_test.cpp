// Texture records as the device needs them: creation, reference counts,
// locking pixels in and the device copy that follows them.
#include "tests/support/gfx_fixture.h"

namespace gfxtest {
namespace {

TEST_F(GfxTest, CreatedTexturesAreCountedAndFreedWithTheirLastReference) {
  TextureHandle tex = eng->Texture_Create(16, 8, 3);
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->references, 1);
  EXPECT_EQ(eng->Texture_GetWidth(tex, true), 16);
  EXPECT_EQ(eng->Texture_GetHeight(tex, false), 8);
  // A holder's reference keeps the texture after its owner's free.
  EXPECT_TRUE(eng->Texture_AddRef(tex));
  EXPECT_EQ(tex->references, 2);
  eng->Texture_Free(tex, 0);
  EXPECT_TRUE(EngineTestAccess::IsTextureListed(eng, tex));
  eng->Texture_Free(tex, 0);
  EXPECT_FALSE(EngineTestAccess::IsTextureListed(eng, tex));
  eng->Texture_Free(tex, 0);  // no longer listed: ignored
  EXPECT_FALSE(eng->Texture_AddRef(tex));
  EXPECT_FALSE(eng->Texture_AddRef(nullptr));
  EXPECT_EQ(eng->Texture_GetWidth(tex, true), 1);
  EXPECT_EQ(eng->Texture_GetWidth(nullptr, false), 1);
}

TEST_F(GfxTest, TextureCreationFailsForSizesTheDeviceCannotMake) {
  for (auto [w, h] : {std::pair{0, 16}, std::pair{16, -1}, std::pair{1 << 20, 4}}) {
    EXPECT_EQ(eng->Texture_Create(w, h, 0), nullptr) << w << " x " << h;
    EXPECT_STREQ(eng->System_GetErrorMessage(), "Can't create static texture ");
  }
}

// A lock points at the rectangle's first pixel; rows lie the texture's width
// apart, so callers that step by the texture's width stay inside it.
TEST_F(GfxTest, ALockedRectangleKeepsTheTexturesRows) {
  TextureHandle tex = MakeTexture(8, 8, {0xFF000000u});
  uint32* p = eng->Texture_Lock(tex, false, 2, 3, 4, 2);
  ASSERT_NE(p, nullptr);
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 4; ++col)
      p[row * 8 + col] = 0xFF000000u | static_cast<uint32>(row * 4 + col + 1);
  eng->Texture_Unlock(tex);
  std::vector<uint32_t> px;
  ASSERT_TRUE(dev->ReadTexture(tex->deviceTexture, 0, 0, 8, 8, &px));
  EXPECT_EQ(px[3 * 8 + 2], 0xFF000001u);
  EXPECT_EQ(px[3 * 8 + 5], 0xFF000004u);
  EXPECT_EQ(px[4 * 8 + 2], 0xFF000005u);
  EXPECT_EQ(px[4 * 8 + 6], 0xFF000000u);

  // A read-only lock reads the same pixels and leaves the device copy as
  // it is; rectangles outside fail.
  ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
  Quad(0, 0, 8, 8, 0xFFFFFFFFu, tex);
  eng->Gfx_EndScene();
  EXPECT_FALSE(tex->deviceTexture->dirty);
  p = eng->Texture_Lock(tex, true, 2, 3, 1, 1);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[0], 0xFF000001u);
  EXPECT_EQ(p[8], 0xFF000005u);
  eng->Texture_Unlock(tex);
  EXPECT_FALSE(tex->deviceTexture->dirty);
  EXPECT_EQ(eng->Texture_Lock(tex, false, 6, 6, 4, 4), nullptr);
  EXPECT_STREQ(eng->System_GetErrorMessage(), "Can't lock texture");
  EXPECT_EQ(eng->Texture_Lock(nullptr, false, 0, 0, 0, 0), nullptr);
}

TEST_F(GfxTest, RenderTargetTexturesCannotBeLocked) {
  TargetHandle target = eng->Target_Create(8, 8, false, false);
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(eng->Texture_Lock(eng->Target_GetTexture(target), true, 0, 0, 0, 0), nullptr);
}

TEST_F(GfxTest, ChangedPixelsAreDrawnFromTheNextDrawOn) {
  TextureHandle tex = MakeTexture(4, 4, {0xFFFF0000u});
  for (uint32_t colour : {0xFFFF0000u, 0xFF00FF00u}) {
    uint32* p = eng->Texture_Lock(tex, false, 0, 0, 0, 0);
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 16; ++i) p[i] = colour;
    eng->Texture_Unlock(tex);
    ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
    Quad(10, 10, 20, 20, 0xFFFFFFFFu, tex);
    eng->Gfx_EndScene();
    EXPECT_TRUE(ColorNear(Pixel(20, 20), colour, 0));
  }
}

TEST_F(GfxTest, ATextureFreedWhileBatchedIsDrawnFirstAndUnbound) {
  TextureHandle a = MakeTexture(4, 4, {0xFFFF0000u});
  TextureHandle b = MakeTexture(4, 4, {0xFF0000FFu});
  ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
  eng->Gfx_Clear(0xFF000000u);
  Quad(10, 10, 20, 20, 0xFFFFFFFFu, a);
  eng->Texture_Free(a, 0);
  Quad(40, 10, 20, 20, 0xFFFFFFFFu, b);
  eng->Gfx_EndScene();
  EXPECT_TRUE(ColorNear(Pixel(20, 20), 0xFFFF0000u, 0));
  EXPECT_TRUE(ColorNear(Pixel(50, 20), 0xFF0000FFu, 0));
  EXPECT_EQ(EngineTestAccess::BoundTexture(eng), b);
}

}  // namespace
}  // namespace gfxtest
