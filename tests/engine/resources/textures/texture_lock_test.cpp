// Locking DXT textures, filling textures from bitmaps and video frames, and
// copying one texture into another.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/engine/resources/textures/texture_fixture.h"

namespace textest {
namespace {

// A 16 x 16 picture whose alpha and colours change across it.
Pixels Gradient() {
  // 256 is 16 * 16, one element for each pixel, stored row by row.
  Pixels px(256);
  // Alpha and red grow by 16 a column, green by 16 a row, and blue stays at 0x40. Pixel (3, 2) is
  // 0x30302040, and the whole first column has alpha 0.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      px[y * 16 + x] = uint32_t(x * 16) << 24 | uint32_t(x * 16) << 16 | uint32_t(y * 16) << 8 |
                       0x40u;
  return px;
}

// The expected texels come from DxtRoundTrip rather than from the picture, because DXT5 loses
// detail in compression. The test locks a part for writing, clears it, and then compares both the
// engine's view and the device's pixels with the unchanged round trip.
TEST_F(TextureTest, ARectangleOfADxt5TextureIsDecompressedAndNotWrittenBack) {
  Pixels picture = Gradient();
  // This block covers x and y from 0 to 3, outside the rectangle locked below, so it can show on
  // its own whether red and blue keep their places.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) picture[y * 16 + x] = 0xFFFF0000u;  // one pure red block
  Write("t.dds", EncodeDds(picture, 16, 16, DdsKind::kDxt5));
  const Pixels want = DxtRoundTrip(picture, 16, 16, DdsKind::kDxt5);
  TextureHandle tex = eng->Texture_Load("t.dds", 0, false);
  ASSERT_NE(tex, nullptr) << eng->System_GetErrorMessage();

  // The second argument is false, so this is a lock for writing. The rectangle starts at (4, 4)
  // and is 8 by 8, which lines up with the 4 x 4 blocks of the format.
  uint32* p = eng->Texture_Lock(tex, false, 4, 4, 8, 8);
  ASSERT_NE(p, nullptr);
  // The lock hands out 32-bit pixels, yet the record keeps its compressed format.
  EXPECT_EQ(tex->format, ENG_FMT_DXT5);
  // 64 pixels, rows the texture's width apart.
  int checked = 0;
  // The pointer starts at the rectangle's own corner, but a step down is 16 elements and not 8. So
  // p[0] matches want[68], which is (4, 4), and p[16] matches want[84], which is (4, 5).
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x, ++checked)
      ASSERT_EQ(p[y * 16 + x], want[(4 + y) * 16 + 4 + x]) << x << ", " << y;
  EXPECT_EQ(checked, 64);
  // Zeros differ from the round trip, so a write that reached the texture would show in the
  // comparisons after the unlock.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) p[y * 16 + x] = 0;
  EXPECT_EQ(EngineTestAccess::OpenLocks(eng), 1u);
  eng->Texture_Unlock(tex);
  EXPECT_TRUE(EngineTestAccess::OpenLocks(eng) == 0);

  // Nothing changed: neither the blocks nor what the device draws.
  const Pixels whole = LockAll(tex);
  EXPECT_EQ(whole, want);
  EXPECT_EQ(whole[0], 0xFFFF0000u);  // red stays red
  // Reading back from the device checks its copy separately from the pixels that a lock returns.
  std::vector<uint32_t> drawn;
  ASSERT_TRUE(dev->ReadTexture(tex->deviceTexture, 0, 0, 16, 16, &drawn));
  EXPECT_EQ(drawn, want);
}

// A packed 24-bit bitmap: a 40-byte header, then rows bottom-up.
std::string Bitmap(int headerSize, int32_t w, int32_t h, const std::vector<uint32_t>& rgbTopDown) {
  // At least 12 bytes are reserved whatever size is declared, since the three 4-byte fields below
  // end at byte 12. The rest of the header stays zero.
  std::string b(static_cast<size_t>(std::max(headerSize, 12)), '\0');
  const uint32_t size = static_cast<uint32_t>(headerSize);
  std::memcpy(&b[0], &size, 4);
  std::memcpy(&b[4], &w, 4);
  std::memcpy(&b[8], &h, 4);
  // The row count comes from the pixels and not from h, so a negative height still gets its data.
  // The lower limit of 1 keeps a width of 0 from dividing by zero.
  const int rows = static_cast<int>(rgbTopDown.size()) / std::max(w, 1);
  for (int r = rows - 1; r >= 0; --r)
    for (int c = 0; c < w; ++c) {
      const uint32_t p = rgbTopDown[static_cast<size_t>(r) * w + c];
      // The bytes go out as blue, green, red. Rows get no padding: a row of 3 pixels takes 9
      // bytes, not 12.
      b += static_cast<char>(p);
      b += static_cast<char>(p >> 8);
      b += static_cast<char>(p >> 16);
    }
  return b;
}

// The bitmap is filled in twice: first with opaque alpha, then with alpha taken from a second
// block of pixels. The expected values are in top-down order, so a missing row flip would fail
// both.
TEST_F(TextureTest, FillRgbTurnsABottomUpBitmapIntoTexelsWithAlpha) {
  TextureHandle tex = MakeTexture(3, 2, {0});
  const std::vector<uint32_t> rgb = {0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0, 0x010203};
  const std::string bmp = Bitmap(40, 3, 2, rgb);
  EXPECT_EQ(eng->Texture_FillRGB(bmp.data(), tex, true, nullptr), ENG_OK);
  std::vector<uint32_t> px;
  ASSERT_TRUE(dev->ReadTexture(tex->deviceTexture, 0, 0, 3, 2, &px));
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(px[i], 0xFF000000u | rgb[i]) << i;

  // Alpha from the first byte of the matching 3-byte pixel.
  const std::vector<uint32_t> alphaRgb = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
  // The alpha argument points straight at pixel bytes, so the 40-byte header is cut off. The rows
  // stay bottom-up like those of the colour bitmap. Each value's low byte comes first in its
  // pixel, which makes texel 0 equal to 0x11102030.
  const std::string alpha = Bitmap(40, 3, 2, alphaRgb).substr(40);
  EXPECT_EQ(eng->Texture_FillRGB(bmp.data(), tex, false, alpha.data()), ENG_OK);
  ASSERT_TRUE(dev->ReadTexture(tex->deviceTexture, 0, 0, 3, 2, &px));
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(px[i], alphaRgb[i] << 24 | rgb[i]) << i;
}

TEST_F(TextureTest, FillRgbRefusesBitmapsThatDoNotFitTheTexture) {
  TextureHandle tex = MakeTexture(3, 2, {0xFF123456u});
  const std::vector<uint32_t> big(4 * 3, 0xFFFFFF);
  struct Case {
    const char* label;
    std::string bitmap;
  };
  // Each bitmap has one thing wrong for a 3 x 2 texture. The first two differ only in the declared
  // header size, the others in width or height.
  const Case cases[] = {
      {"header too small", Bitmap(12, 3, 2, std::vector<uint32_t>(6))},
      {"header too large", Bitmap(4000, 3, 2, std::vector<uint32_t>(6))},
      {"wider", Bitmap(40, 4, 2, std::vector<uint32_t>(8))},
      {"taller", Bitmap(40, 3, 3, std::vector<uint32_t>(9))},
      {"no width", Bitmap(40, 0, 2, {})},
      {"top-down", Bitmap(40, 3, -2, std::vector<uint32_t>(6))},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(eng->Texture_FillRGB(c.bitmap.data(), tex, false, nullptr), ENG_E_FAIL) << c.label;
  }
  EXPECT_NE(Log().find("Texture_FillRGB: a bitmap"), std::string::npos);
  // The refused fills, some of them with white or black data of a fitting row length, must leave
  // the old texel in place.
  EXPECT_EQ(TexturePixel(tex, 0, 0), 0xFF123456u);
  const std::string ok = Bitmap(40, 3, 2, std::vector<uint32_t>(6));
  EXPECT_EQ(eng->Texture_FillRGB(nullptr, tex, false, nullptr), ENG_E_FAIL);
  EXPECT_EQ(eng->Texture_FillRGB(ok.data(), nullptr, false, nullptr), ENG_E_FAIL);
  // A texture by name that is not loaded has no device texture yet.
  Write("lazy.png", EncodePng(Pixels(6, 0xFF000000u), 3, 2));
  // Loading by name reads only the size, and the fill does not bring the pixels in by itself.
  TextureHandle lazy = eng->Texture_Load("lazy.png", 0, false);
  EXPECT_EQ(eng->Texture_FillRGB(ok.data(), lazy, false, nullptr), ENG_E_FAIL);
}

TEST_F(TextureTest, WriteFrameCopiesRowsAndTakesAlphaFromTheRedOfAnAlphaTexture) {
  TextureHandle tex = MakeTexture(4, 2, {0xFF000000u});
  const Pixels frame = {0x11000001, 0x22000002, 0x33000003, 0x44000004,
                        0x55000005, 0x66000006, 0x77000007, 0x88000008};
  // Without an alpha texture the frame's own alpha bytes are copied too, hence the different top
  // byte in each pixel.
  EXPECT_TRUE(eng->Texture_WriteFrame(4, 2, frame.data(), tex, nullptr));
  EXPECT_EQ(LockAll(tex), frame);

  TextureHandle alpha = MakeTexture(4, 2, {0xFF000000u, 0xFF100000u, 0xFF200000u, 0xFF300000u,
                                           0xFF400000u, 0xFF500000u, 0xFF600000u, 0xFF700000u});
  // Now the frame's alpha is replaced by the red of the texel at the same place. For i = 3, red
  // 0x30 and colour 0x000004 give 0x30000004.
  EXPECT_TRUE(eng->Texture_WriteFrame(4, 2, frame.data(), tex, alpha));
  const Pixels got = LockAll(tex);
  for (size_t i = 0; i < 8; ++i)
    EXPECT_EQ(got[i], (frame[i] & 0xFFFFFFu) | uint32_t(i * 0x10) << 24) << i;

  // A smaller frame fills the top-left corner only.
  const Pixels small = {0xFFABCDEFu, 0xFFABCDEFu};
  EXPECT_TRUE(eng->Texture_WriteFrame(2, 1, small.data(), tex, nullptr));
  EXPECT_EQ(TexturePixel(tex, 1, 0), 0xFFABCDEFu);
  // Column 2 lies just outside the 2 x 1 frame and keeps the value of the previous write.
  EXPECT_EQ(TexturePixel(tex, 2, 0), got[2]);
}

TEST_F(TextureTest, WriteFrameRefusesFramesLargerThanItsTextures) {
  TextureHandle tex = MakeTexture(4, 2, {0xFF000000u});
  TextureHandle narrowAlpha = MakeTexture(2, 2, {0xFFFF0000u});
  // 15 pixels are enough for the largest size tried here, 4 x 3, so only the stated sizes are at
  // fault.
  const Pixels frame(5 * 3, 0xFFFFFFFFu);
  EXPECT_FALSE(eng->Texture_WriteFrame(5, 2, frame.data(), tex, nullptr));
  EXPECT_FALSE(eng->Texture_WriteFrame(4, 3, frame.data(), tex, nullptr));
  EXPECT_FALSE(eng->Texture_WriteFrame(0, 2, frame.data(), tex, nullptr));
  // The frame fits its target here; the alpha texture, 2 wide, is what refuses it.
  EXPECT_FALSE(eng->Texture_WriteFrame(4, 2, frame.data(), tex, narrowAlpha));
  EXPECT_FALSE(eng->Texture_WriteFrame(4, 2, nullptr, tex, nullptr));
  EXPECT_FALSE(eng->Texture_WriteFrame(4, 2, frame.data(), nullptr, nullptr));
  EXPECT_EQ(TexturePixel(tex, 0, 0), 0xFF000000u);
  const std::string log = Log();
  EXPECT_NE(log.find("Texture_WriteFrame: a frame of 5 x 2 does not fit the texture"),
            std::string::npos);
  EXPECT_NE(log.find("does not fit the alpha texture"), std::string::npos);
}

TEST_F(TextureTest, UploadCopiesATextureIntoOneOfTheSameSize) {
  TextureHandle source = MakeTexture(4, 4, {0xFF00FF00u});
  TextureHandle target = eng->Texture_Create(4, 4, 2);
  TextureHandle other = eng->Texture_Create(8, 4, 2);
  EXPECT_EQ(eng->Texture_Upload(source, target), ENG_OK);
  EXPECT_EQ(TexturePixel(target, 3, 3), 0xFF00FF00u);
  // The heights are equal, so a difference in width alone is enough to refuse the copy.
  EXPECT_EQ(eng->Texture_Upload(source, other), ENG_E_INVALIDCALL);
  EXPECT_EQ(eng->Texture_Upload(nullptr, target), ENG_E_INVALIDCALL);
  EXPECT_EQ(eng->Texture_Upload(source, nullptr), ENG_E_INVALIDCALL);
  Write("lazy.png", EncodePng(Pixels(16, 0xFF000000u), 4, 4));
  TextureHandle lazy = eng->Texture_Load("lazy.png", 0, false);
  // The size matches the target, so the refusal comes from the source having no device texture: it
  // was neither drawn nor locked.
  EXPECT_EQ(eng->Texture_Upload(lazy, target), ENG_E_INVALIDCALL);
}

TEST_F(TextureTest, LockRectanglesOutsideTheTextureFail) {
  TextureHandle tex = MakeTexture(4, 4, {0xFF000000u});
  // Each entry is x, y, width, height. {3, 3, 2, 2} starts inside but ends at 5, past the edge at
  // 4.
  const int rects[][4] = {{-1, 0, 2, 2}, {0, -1, 2, 2}, {0, 0, 5, 1}, {3, 3, 2, 2},
                          {0, 0, -1, 2}, {4, 0, 1, 1}};
  for (const auto& r : rects) {
    EXPECT_EQ(eng->Texture_Lock(tex, true, r[0], r[1], r[2], r[3]), nullptr)
        << r[0] << ", " << r[1] << ", " << r[2] << ", " << r[3];
    EXPECT_STREQ(eng->System_GetErrorMessage(), "Can't lock texture");
  }
  // A failed lock must not count as open, as the caller has no pointer and will not unlock it.
  EXPECT_TRUE(EngineTestAccess::OpenLocks(eng) == 0);
  // The last pixel alone ends exactly at the edge, 3 + 1 = 4, and is still accepted.
  EXPECT_NE(eng->Texture_Lock(tex, true, 3, 3, 1, 1), nullptr);
  eng->Texture_Unlock(tex);
}

}  // namespace
}  // namespace textest
