// Loading textures: by name (shared records, the header only, the pixels at
// the first use, every image kind), from memory (at once, with the image
// information), and from a pack onto the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "tests/engine/resources/textures/texture_fixture.h"
#include "tools/make_pack/pack_writer.h"

namespace textest {
namespace {

TEST_F(TextureTest, TheSameNameSharesOneRecordUntilItsLastReference) {
  Write("a.png", EncodePng(QuarterPattern(8, 4), 8, 4));
  TextureHandle first = eng->Texture_Load("a.png", 0, false);
  ASSERT_NE(first, nullptr) << eng->System_GetErrorMessage();
  TextureHandle second = eng->Texture_Load("a.png", 0, false);
  EXPECT_EQ(second, first);
  EXPECT_EQ(first->references, 2);
  EXPECT_EQ(first->flags & 1, 1);
  EXPECT_EQ(first->name, "a.png");

  // Names are compared exactly: another spelling of the same file is a
  // record of its own.
  TextureHandle other = eng->Texture_Load("A.PNG", 0, false);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, first);

  eng->Texture_Free(first, 0);
  EXPECT_TRUE(EngineTestAccess::IsTextureListed(eng, first));
  EXPECT_EQ(first->references, 1);
  eng->Texture_Free(first, 0);
  EXPECT_FALSE(EngineTestAccess::IsTextureListed(eng, first));
  EXPECT_TRUE(EngineTestAccess::IsTextureListed(eng, other));
  eng->Texture_Free(other, 0);
}

TEST_F(TextureTest, ATextureByNameHasItsSizeAtOnceAndItsPixelsAtTheFirstDrawOrLock) {
  const Pixels picture = QuarterPattern(16, 8);
  Write("drawn.png", EncodePng(picture, 16, 8));
  Write("locked.png", EncodePng(picture, 16, 8));
  TextureHandle drawn = eng->Texture_Load("drawn.png", 0, false);
  TextureHandle locked = eng->Texture_Load("locked.png", 0, false);
  ASSERT_NE(drawn, nullptr);
  ASSERT_NE(locked, nullptr);
  for (bool imageSize : {true, false}) {
    EXPECT_EQ(eng->Texture_GetWidth(drawn, imageSize), 16);
    EXPECT_EQ(eng->Texture_GetHeight(drawn, imageSize), 8);
  }
  EXPECT_EQ(drawn->deviceTexture, nullptr);
  EXPECT_EQ(locked->deviceTexture, nullptr);
  EXPECT_EQ(EngineTestAccess::MaskBuilds(eng), 0u);

  ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
  eng->Gfx_Clear(0xFF000000u);
  Quad(100, 100, 16, 8, 0xFFFFFFFFu, drawn);
  eng->Gfx_EndScene();
  ASSERT_NE(drawn->deviceTexture, nullptr);
  EXPECT_EQ(locked->deviceTexture, nullptr);
  EXPECT_EQ(drawn->alphaMask.size(), 17u);  // 16 * 8 / 8 + 1
  EXPECT_TRUE(gfxtest::ColorNear(Pixel(103, 101), 0xFFFF0000u));
  EXPECT_TRUE(gfxtest::ColorNear(Pixel(111, 101), 0xFF00FF00u));
  EXPECT_TRUE(gfxtest::ColorNear(Pixel(103, 106), 0xFF0000FFu));
  EXPECT_TRUE(gfxtest::ColorNear(Pixel(112, 106), 0xFFFFFFFFu));

  EXPECT_EQ(LockAll(locked), picture);
  EXPECT_NE(locked->deviceTexture, nullptr);
  EXPECT_EQ(EngineTestAccess::MaskBuilds(eng), 2u);
}

// Load and free hooks that read the test's folder and count their calls; the
// free hook then runs g_onFree when set.
std::string g_hookFolder;
int g_hookLoads = 0, g_hookFrees = 0;
std::function<void()> g_onFree;
void* CountingLoad(const char* name, uint32* size) {
  ++g_hookLoads;
  const std::string bytes = test::ReadWholeFile(g_hookFolder + name);
  if (bytes.empty()) return nullptr;
  char* block = new char[bytes.size()];
  std::copy(bytes.begin(), bytes.end(), block);
  if (size) *size = static_cast<uint32>(bytes.size());
  return block;
}
void CountingFree(void* data) {
  ++g_hookFrees;
  delete[] static_cast<char*>(data);
  if (g_onFree) g_onFree();
}

TEST_F(TextureTest, AFileIsReadOnceFromItsLoadByNameToItsFirstUse) {
  const Pixels picture = QuarterPattern(16, 8);
  Write("used.png", EncodePng(picture, 16, 8));
  Write("unused.png", EncodePng(picture, 16, 8));
  g_hookFolder = folder;
  g_hookLoads = g_hookFrees = 0;
  eng->System_SetLoadHook(HOOK_RESOURCE_LOAD, CountingLoad);
  eng->System_SetFreeHook(HOOK_RESOURCE_FREE, CountingFree);

  TextureHandle used = eng->Texture_Load("used.png", 0, false);
  TextureHandle unused = eng->Texture_Load("unused.png", 0, false);
  ASSERT_NE(used, nullptr);
  ASSERT_NE(unused, nullptr);
  EXPECT_EQ(g_hookLoads, 2);
  // The first use decodes the bytes the load read: no second read.
  EXPECT_EQ(LockAll(used), picture);
  EXPECT_EQ(g_hookLoads, 2);
  EXPECT_EQ(g_hookFrees, 1);
  // A texture freed unused gives its bytes back.
  eng->Texture_Free(unused, 0);
  EXPECT_EQ(g_hookFrees, 2);
  EXPECT_EQ(EngineTestAccess::PendingTextureBytes(eng), 0u);
  // Once the cache gave the pixels back, the next use reads the file again.
  EngineTestAccess::ReleaseDeviceTexture(eng, used);
  EXPECT_EQ(LockAll(used), picture);
  EXPECT_EQ(g_hookLoads, 3);
  EXPECT_EQ(g_hookFrees, 3);
  eng->Texture_Free(used, 0);
  eng->System_SetLoadHook(HOOK_RESOURCE_LOAD, nullptr);
  eng->System_SetFreeHook(HOOK_RESOURCE_FREE, nullptr);
}

// Once drawn, a texture loaded by name holds its pixels in the device only;
// locks and copies read them from the file again, a lock keeps them until its
// unlock, and pixels written by a lock stay in memory.
TEST_F(TextureTest, ADrawnTextureByNameKeepsNoPixelsAndReadsItsFileAgainWhenAsked) {
  const Pixels picture = QuarterPattern(16, 8);
  for (const char* name : {"a.png", "b.png", "c.png", "gone.png"}) Write(name, EncodePng(picture, 16, 8));
  TextureHandle a = eng->Texture_Load("a.png", 0, false);
  TextureHandle b = eng->Texture_Load("b.png", 0, false);
  TextureHandle c = eng->Texture_Load("c.png", 0, false);
  TextureHandle gone = eng->Texture_Load("gone.png", 0, false);
  ASSERT_TRUE(a && b && c && gone);
  const auto draw = [&](TextureHandle tex) {
    ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
    eng->Gfx_Clear(0xFF000000u);
    Quad(100, 100, 16, 8, 0xFFFFFFFFu, tex);
    eng->Gfx_EndScene();
  };
  const auto inMemory = [](TextureHandle tex) { return !tex->deviceTexture->pixels.empty(); };
  for (TextureHandle tex : {a, b, gone}) {
    draw(tex);
    EXPECT_FALSE(inMemory(tex));
  }
  EXPECT_EQ(a->alphaMask.size(), 17u);

  // A read-only lock has the file's pixels again.
  EXPECT_EQ(LockAll(a), picture);
  EXPECT_FALSE(inMemory(a));
  // A lock taken before the first draw keeps them through it, until the
  // unlock.
  const uint32* held = eng->Texture_Lock(c, true, 0, 0, 0, 0);
  ASSERT_NE(held, nullptr);
  draw(c);
  EXPECT_TRUE(gfxtest::ColorNear(Pixel(103, 101), 0xFFFF0000u));
  EXPECT_EQ(Pixels(held, held + picture.size()), picture);
  eng->Texture_Unlock(c);
  EXPECT_FALSE(inMemory(c));

  // A copy from it reads them too.
  TextureHandle copy = eng->Texture_Create(16, 8, 0);
  EXPECT_EQ(eng->Texture_Upload(b, copy), ENG_OK);
  EXPECT_EQ(LockAll(copy), picture);
  EXPECT_FALSE(inMemory(b));

  // Pixels a lock wrote are the texture's own: drawn, and not read again.
  uint32* px = eng->Texture_Lock(a, false, 0, 0, 0, 0);
  ASSERT_NE(px, nullptr);
  px[0] = 0xFF204060u;
  eng->Texture_Unlock(a);
  draw(a);
  EXPECT_TRUE(inMemory(a));
  EXPECT_TRUE(gfxtest::ColorNear(Pixel(100, 100), 0xFF204060u));
  EXPECT_EQ(LockAll(a)[0], 0xFF204060u);

  // A file gone since fails the lock, with a line in the log.
  std::remove((folder + "gone.png").c_str());
  EXPECT_EQ(eng->Texture_Lock(gone, true, 0, 0, 0, 0), nullptr);
  EXPECT_NE(Log().find("gone.png: the file can't be read again"), std::string::npos);
  for (TextureHandle tex : {a, b, c, gone, copy}) eng->Texture_Free(tex, 0);
}

TEST_F(TextureTest, ALoadWhileAFreedTexturesBytesGoBackMakesATextureOfItsOwn) {
  // The free hook runs without the engine lock, so another thread may load
  // the same name meanwhile; here the hook itself does. The texture being
  // freed must be gone from the list by then, or the load would hand it out.
  const Pixels picture = QuarterPattern(16, 8);
  Write("shared.png", EncodePng(picture, 16, 8));
  g_hookFolder = folder;
  eng->System_SetLoadHook(HOOK_RESOURCE_LOAD, CountingLoad);
  eng->System_SetFreeHook(HOOK_RESOURCE_FREE, CountingFree);
  TextureHandle first = eng->Texture_Load("shared.png", 0, false);
  ASSERT_NE(first, nullptr);
  TextureHandle during = nullptr;
  g_onFree = [&] {
    if (!during) during = eng->Texture_Load("shared.png", 0, false);
  };
  eng->Texture_Free(first, 0);
  g_onFree = nullptr;
  ASSERT_NE(during, nullptr);
  ASSERT_TRUE(EngineTestAccess::IsTextureListed(eng, during));
  EXPECT_EQ(LockAll(during), picture);
  eng->Texture_Free(during, 0);
  EXPECT_EQ(EngineTestAccess::PendingTextureBytes(eng), 0u);
  eng->System_SetLoadHook(HOOK_RESOURCE_LOAD, nullptr);
  eng->System_SetFreeHook(HOOK_RESOURCE_FREE, nullptr);
}

enum class Kind { kPng, kJpeg, kDxt1, kDxt3, kDxt5, kDdsArgb, kDdsXrgb, kDdsR5G6B5 };

struct KindCase {
  const char* label;
  Kind kind;
  int format;  // as the record holds it once loaded
};

class ImageKinds : public TextureTest, public ::testing::WithParamInterface<KindCase> {};

std::string Encode(Kind kind, const Pixels& px, int w, int h) {
  switch (kind) {
    case Kind::kPng: return EncodePng(px, w, h);
    case Kind::kJpeg: return EncodeJpeg(px, w, h);
    case Kind::kDxt1: return EncodeDds(px, w, h, DdsKind::kDxt1);
    case Kind::kDxt3: return EncodeDds(px, w, h, DdsKind::kDxt3);
    case Kind::kDxt5: return EncodeDds(px, w, h, DdsKind::kDxt5);
    case Kind::kDdsArgb: return EncodeDds(px, w, h, DdsKind::kA8R8G8B8);
    case Kind::kDdsXrgb: return EncodeDds(px, w, h, DdsKind::kX8R8G8B8);
    case Kind::kDdsR5G6B5: return EncodeDds(px, w, h, DdsKind::kR5G6B5);
  }
  return {};
}

// What the engine should hold for the picture; JPEG is compared loosely.
Pixels Expected(Kind kind, const Pixels& px, int w, int h) {
  switch (kind) {
    case Kind::kPng:
    case Kind::kDdsArgb: return px;
    case Kind::kDxt1: return DxtRoundTrip(px, w, h, DdsKind::kDxt1);
    case Kind::kDxt3: return DxtRoundTrip(px, w, h, DdsKind::kDxt3);
    case Kind::kDxt5: return DxtRoundTrip(px, w, h, DdsKind::kDxt5);
    default: {
      Pixels opaque = px;
      for (uint32_t& p : opaque) p |= 0xFF000000u;
      return opaque;
    }
  }
}

TEST_P(ImageKinds, LoadByNameAndDecodeAtTheFirstLock) {
  constexpr int kW = 16, kH = 8;
  const KindCase& c = GetParam();
  const Pixels picture = QuarterPattern(kW, kH);
  Write("picture.img", Encode(c.kind, picture, kW, kH));
  TextureHandle tex = eng->Texture_Load("picture.img", 0, false);
  ASSERT_NE(tex, nullptr) << eng->System_GetErrorMessage();
  EXPECT_EQ(eng->Texture_GetWidth(tex, true), kW);
  EXPECT_EQ(eng->Texture_GetHeight(tex, true), kH);
  EXPECT_EQ(tex->deviceTexture, nullptr);

  const Pixels got = LockAll(tex);
  ASSERT_EQ(got.size(), picture.size()) << eng->System_GetErrorMessage();
  EXPECT_EQ(tex->format, c.format);
  const Pixels want = Expected(c.kind, picture, kW, kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const size_t i = static_cast<size_t>(y) * kW + x;
      if (c.kind == Kind::kJpeg) {
        // Colours bleed across the quarters' edges; their middles hold.
        const int qx = x % (kW / 2), qy = y % (kH / 2);
        if (qx < 2 || qx > kW / 2 - 3 || qy < 1 || qy > kH / 2 - 2) continue;
        EXPECT_TRUE(Near(got[i], want[i], 40)) << x << ", " << y;
      } else {
        EXPECT_EQ(got[i], want[i]) << x << ", " << y;
      }
    }
  }
  // The mask follows the alpha that was loaded.
  EXPECT_TRUE(eng->Texture_HitTest(tex, 0, 0, false));
  EXPECT_EQ(eng->Texture_HitTest(tex, kW - 1, 0, false), (want[kW - 1] >> 24) != 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ImageKinds,
    ::testing::Values(KindCase{"Png", Kind::kPng, ENG_FMT_A8R8G8B8},
                      KindCase{"Jpeg", Kind::kJpeg, ENG_FMT_A8R8G8B8},
                      KindCase{"Dxt1", Kind::kDxt1, ENG_FMT_DXT1},
                      KindCase{"Dxt3", Kind::kDxt3, ENG_FMT_DXT3},
                      KindCase{"Dxt5", Kind::kDxt5, ENG_FMT_DXT5},
                      KindCase{"DdsArgb", Kind::kDdsArgb, ENG_FMT_A8R8G8B8},
                      KindCase{"DdsXrgb", Kind::kDdsXrgb, ENG_FMT_X8R8G8B8},
                      // No device format for it: loaded again as A8R8G8B8.
                      KindCase{"DdsR5G6B5", Kind::kDdsR5G6B5, ENG_FMT_A8R8G8B8}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.label); });

TEST_F(TextureTest, ATextureFromMemoryIsMadeAtOnceWithItsImageInformation) {
  const Pixels picture = QuarterPattern(8, 4);
  const std::string png = EncodePng(picture, 8, 4);

  TextureHandle plain = eng->Texture_Load(png.data(), static_cast<uint32>(png.size()), false);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(plain->deviceTexture, nullptr);
  EXPECT_EQ(plain->flags, 0);
  EXPECT_TRUE(plain->name.empty());
  EXPECT_TRUE(plain->alphaMask.empty());
  EXPECT_EQ(LockAll(plain), picture);
  // Without a mask a hit test reads the pixels.
  EXPECT_TRUE(eng->Texture_HitTest(plain, 0, 0, false));
  EXPECT_FALSE(eng->Texture_HitTest(plain, 7, 0, false));

  TEngImageInfo info;
  TextureHandle named = eng->Texture_LoadFromMemory(png.data(), static_cast<uint32>(png.size()),
                                                    &info, "mem.png");
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(info.width, 8u);
  EXPECT_EQ(info.height, 4u);
  EXPECT_EQ(info.format, ENG_FMT_A8R8G8B8);
  EXPECT_EQ(info.fileFormat, ENG_IFF_PNG);
  EXPECT_EQ(named->name, "mem.png");
  EXPECT_EQ(named->flags, 0);
  // The name finds it again, from memory and by name.
  TEngImageInfo again;
  EXPECT_EQ(eng->Texture_LoadFromMemory(png.data(), static_cast<uint32>(png.size()), &again,
                                        "mem.png"),
            named);
  EXPECT_EQ(again.width, 8u);
  EXPECT_EQ(eng->Texture_Load("mem.png", 0, false), named);
  EXPECT_EQ(named->references, 3);

  // Without a name no search is made and the record stays unnamed.
  const std::string jpeg = EncodeJpeg(picture, 8, 4);
  TextureHandle unnamed = eng->Texture_LoadFromMemory(
      jpeg.data(), static_cast<uint32>(jpeg.size()), &info, nullptr);
  ASSERT_NE(unnamed, nullptr);
  EXPECT_TRUE(unnamed->name.empty());
  EXPECT_EQ(info.format, ENG_FMT_X8R8G8B8);
  EXPECT_EQ(info.fileFormat, ENG_IFF_JPG);

  const std::string dds = EncodeDds(picture, 8, 4, DdsKind::kDxt5);
  TextureHandle dxt =
      eng->Texture_LoadFromMemory(dds.data(), static_cast<uint32>(dds.size()), &info, nullptr);
  ASSERT_NE(dxt, nullptr);
  EXPECT_EQ(info.format, ENG_FMT_DXT5);
  EXPECT_EQ(info.fileFormat, ENG_IFF_DDS);
  EXPECT_EQ(dxt->format, ENG_FMT_DXT5);
}

TEST_F(TextureTest, APngFromAPackIsDrawnOnTheScreen) {
  const Pixels picture = QuarterPattern(32, 16);
  ASSERT_TRUE(tools::WritePack(folder + "pack.zip",
                               {{"Data/Tex/Logo.png", EncodePng(picture, 32, 16), "", true}}));
  ASSERT_TRUE(eng->Resource_AddPack("pack.zip", nullptr));
  TextureHandle tex = eng->Texture_Load("data\\tex\\LOGO.PNG", 0, false);
  ASSERT_NE(tex, nullptr) << eng->System_GetErrorMessage();
  EXPECT_EQ(eng->Texture_GetWidth(tex, true), 32);

  ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
  eng->Gfx_Clear(0xFF000000u);
  Quad(200, 150, 32, 16, 0xFFFFFFFFu, tex);
  eng->Gfx_EndScene();
  EXPECT_TRUE(gfxtest::ColorNear(Pixel(205, 153), 0xFFFF0000u));
  EXPECT_TRUE(gfxtest::ColorNear(Pixel(225, 153), 0xFF00FF00u));
  EXPECT_TRUE(gfxtest::ColorNear(Pixel(205, 162), 0xFF0000FFu));
  EXPECT_TRUE(gfxtest::ColorNear(Pixel(225, 162), 0xFFFFFFFFu));
  // The transparent last column shows the background.
  EXPECT_TRUE(gfxtest::ColorNear(Pixel(231, 153), 0xFF000000u));
  EXPECT_TRUE(gfxtest::ColorNear(Pixel(240, 153), 0xFF000000u));
}

}  // namespace
}  // namespace textest
