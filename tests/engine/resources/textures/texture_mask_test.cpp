// Alpha masks: their bit layout, hit tests and overlap tests.
#include <gtest/gtest.h>

#include "tests/engine/resources/textures/texture_fixture.h"

namespace textest {
namespace {

// A picture transparent everywhere (colour kept) but at the given pixels.
Pixels OpaqueAt(int w, int h, std::initializer_list<std::pair<int, int>> points,
                uint32_t alpha = 0xFF) {
  Pixels px(static_cast<size_t>(w) * h, 0x00FFFFFFu);
  for (auto [x, y] : points) px[static_cast<size_t>(y) * w + x] = alpha << 24 | 0x336699u;
  return px;
}

class MaskTest : public TextureTest {
 protected:
  // Loaded by name and brought in by a lock, so that its mask exists.
  TextureHandle LoadMasked(const std::string& name, const Pixels& px, int w, int h) {
    Write(name, EncodePng(px, w, h));
    TextureHandle tex = eng->Texture_Load(name.c_str(), 0, false);
    EXPECT_NE(tex, nullptr) << eng->System_GetErrorMessage();
    if (tex) {
      EXPECT_FALSE(LockAll(tex).empty());
    }
    return tex;
  }
};

TEST_F(MaskTest, MaskBitsRunRowByRowMostSignificantBitFirst) {
  Pixels px = OpaqueAt(10, 10, {{0, 0}, {7, 0}, {8, 0}, {3, 5}, {9, 9}});
  px[5 * 10 + 5] = 0x01000000u;  // the faintest alpha counts
  TextureHandle tex = LoadMasked("mask.png", px, 10, 10);
  ASSERT_NE(tex, nullptr);
  // Pixel i = x + y * 10 is bit 7 - i % 8 of byte i / 8: (9, 9) is bit 4 of
  // byte 12; (3, 5) and (5, 5) are bits 2 and 0 of byte 6.
  const std::vector<uint8_t> expected = {0x81, 0x80, 0, 0, 0, 0, 0x05, 0, 0, 0, 0, 0, 0x10};
  EXPECT_EQ(tex->alphaMask, expected);
  EXPECT_EQ(EngineTestAccess::MaskBuilds(eng), 1u);
}

struct HitCase {
  int x, y;
  bool boundsOnly;
  bool hit;
};

TEST_F(MaskTest, HitTestsReadTheMaskWithinTheImage) {
  TextureHandle tex = LoadMasked("hit.png", OpaqueAt(10, 10, {{0, 0}, {9, 9}}), 10, 10);
  ASSERT_NE(tex, nullptr);
  const HitCase cases[] = {
      {0, 0, false, true},   {1, 0, false, false},  {9, 9, false, true},
      {10, 0, false, false}, {0, 10, false, false}, {-1, 0, false, false},
      {1, 0, true, true},    {0, 0, true, true},    {10, 0, true, false},
  };
  for (const HitCase& c : cases)
    EXPECT_EQ(eng->Texture_HitTest(tex, c.x, c.y, c.boundsOnly), c.hit)
        << c.x << ", " << c.y << (c.boundsOnly ? " bounds only" : "");
  EXPECT_FALSE(eng->Texture_HitTest(nullptr, 0, 0, true));
}

TEST_F(MaskTest, OverlapNeedsBothMasksAndTwoOpaquePixelsInOnePlace) {
  TextureHandle a = LoadMasked("a.png", OpaqueAt(4, 4, {{0, 0}}), 4, 4);
  TextureHandle b = LoadMasked("b.png", OpaqueAt(4, 4, {{3, 3}}), 4, 4);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  struct Case {
    int bx, by;
    bool rectanglesOnly;
    bool overlap;
  };
  const Case cases[] = {
      {10, 0, true, false},  // apart
      {4, 0, true, false},   // edges touch
      {1, 1, true, true},    // rectangles overlap
      {1, 1, false, false},  // but b's opaque pixel lies outside a
      {-3, -3, false, true}, // both opaque pixels at (0, 0)
      {-2, -3, false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(eng->Texture_MasksOverlap(a, 0, 0, b, c.bx, c.by, c.rectanglesOnly), c.overlap)
        << c.bx << ", " << c.by << (c.rectanglesOnly ? " rectangles only" : "");

  // A texture without a mask never overlaps; textures placed apart are not
  // loaded for their masks.
  TextureHandle created = MakeTexture(4, 4, {0xFFFFFFFFu});
  EXPECT_FALSE(eng->Texture_MasksOverlap(a, 0, 0, created, 0, 0, true));
  Write("c.png", EncodePng(OpaqueAt(4, 4, {{0, 0}}), 4, 4));
  Write("d.png", EncodePng(OpaqueAt(4, 4, {{0, 0}}), 4, 4));
  TextureHandle c = eng->Texture_Load("c.png", 0, false);
  TextureHandle d = eng->Texture_Load("d.png", 0, false);
  EXPECT_FALSE(eng->Texture_MasksOverlap(c, 0, 0, d, 100, 0, false));
  EXPECT_FALSE(eng->Texture_MasksOverlap(c, 0, 0, d, 0, 0, true));
  EXPECT_EQ(c->deviceTexture, nullptr);
  EXPECT_EQ(d->deviceTexture, nullptr);
  EXPECT_FALSE(eng->Texture_MasksOverlap(nullptr, 0, 0, a, 0, 0, true));
}

}  // namespace
}  // namespace textest
