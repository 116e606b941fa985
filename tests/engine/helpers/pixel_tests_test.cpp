// The pixel tests over generated textures with transparent corners, the
// colour key, loading from memory, and region maps cut from generated masks:
// which pieces there are, what their texels hold, and the bad inputs.
#include "engine/helpers/pixel_tests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/gfx/sprite.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/engine_access.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/served_files.h"

namespace {

// 8 x 8, opaque but for the 2 x 2 corners.
test::Pixels CornersPattern() {
  // The corners differ from the rest in alpha alone, so a test that tells them apart must be
  // reading the alpha.
  test::Pixels px(64, 0xFF808080u);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      if ((x < 2 || x >= 6) && (y < 2 || y >= 6)) px[static_cast<size_t>(y) * 8 + x] = 0x00808080u;
  return px;
}

// Packs the channels with alpha in the top byte. Nothing is masked, so each argument has to lie in
// 0..255 or it spills into the next channel.
uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

// Shares one texture with transparent corners among the tests and owns the textures they create.
// Handles in made and the corners texture are freed in TearDown, so a test must not free them
// itself.
class PixelTests : public helperstest::EngineFixture {
 protected:
  // The base class goes first because the lines after it already use eng.
  void SetUp() override {
    EngineFixture::SetUp();
    // The hook answers Texture_Load from the ServedFiles map, so no image has to exist on disk.
    eng->System_SetLoadHook(HOOK_RESOURCE_LOAD, test::ServeFile);
    // Loaded by name: the texture gets its alpha mask.
    test::ServedFiles()["corners.png"] = test::EncodePng(CornersPattern(), 8, 8);
    corners = eng->Texture_Load("corners.png");
    ASSERT_NE(corners, nullptr);
    // As if drawn once: its pixels, and with them its mask, are loaded.
    ASSERT_NE(eng->Texture_Lock(corners, true), nullptr);
    // Each lock in these tests is closed by an unlock before the texture is used again.
    eng->Texture_Unlock(corners);
  }
  // Textures go back while eng is still in use, and the hook is removed before the base class
  // tears down.
  void TearDown() override {
    for (TextureHandle t : made) eng->Texture_Free(t);
    eng->Texture_Free(corners);
    eng->System_SetLoadHook(HOOK_RESOURCE_LOAD, nullptr);
    EngineFixture::TearDown();
  }

  // A texture of w x h texels of one colour, written through a lock.
  TextureHandle Filled(int w, int h, uint32_t colour) {
    TextureHandle t = eng->Texture_Create(w, h);
    // Locked with false for writing; Texels passes true as it only reads. The loop treats the
    // texels as one run of w * h, so the rows must follow each other without padding.
    uint32* px = eng->Texture_Lock(t, false);
    for (int i = 0; i < w * h; ++i) px[i] = colour;
    eng->Texture_Unlock(t);
    // Registered here for TearDown, so callers can drop the handle.
    made.push_back(t);
    return t;
  }

  // Copies the texels out row by row, as the locked pointer must not be used after the unlock.
  // Texel (x, y) is at y * width + x.
  std::vector<uint32_t> Texels(TextureHandle t) {
    const int w = eng->Texture_GetWidth(t), h = eng->Texture_GetHeight(t);
    const uint32* px = eng->Texture_Lock(t, true);
    std::vector<uint32_t> out(px, px + static_cast<size_t>(w) * h);
    eng->Texture_Unlock(t);
    return out;
  }

  // Freed on its own in TearDown; adding it to made would free it twice.
  TextureHandle corners = nullptr;
  std::vector<TextureHandle> made;
};

TEST_F(PixelTests, SpritePixelHitTestsTheTexelUnderThePoint) {
  CEngSprite sprite(corners, 0, 0, 8, 8);
  struct Case {
    float x, y;
    bool boundsOnly, hit;
  };
  // Coordinates are truncated to a texel: 1.9 falls in the transparent corner, 2 is the first
  // opaque texel. Truncation goes toward zero, so -0.5 becomes column 0 and hits, while -1 is
  // outside. The right edge is exclusive: 8 misses even when only the bounds are asked for.
  const Case cases[] = {
      {0, 0, false, false},   {0, 0, true, true},     {1.9f, 1.9f, false, false}, {2, 2, false, true},
      {7.9f, 4, false, true}, {8, 4, false, false},   {8, 4, true, false},        {-0.5f, 4, false, true},
      {-1, 4, false, false},  {3, 7.5f, false, true}, {6, 7, false, false},
  };
  for (const Case& c : cases) {
    const engVector p(c.x, c.y);
    EXPECT_EQ(SpritePixelHit(&sprite, &p, 1.0f, 0.1f, c.boundsOnly), c.hit)
        << c.x << ", " << c.y << (c.boundsOnly ? " bounds" : "");
  }
  const engVector p(3, 3);
  // A missing sprite or texture gives no hit even with boundsOnly, where a point inside the
  // rectangle would otherwise be enough.
  CEngSprite untextured(nullptr, 0, 0, 8, 8);
  EXPECT_FALSE(SpritePixelHit(nullptr, &p, 1, 0.1f, true));
  EXPECT_FALSE(SpritePixelHit(&untextured, &p, 1, 0.1f, true));
}

TEST_F(PixelTests, SpritesOverlapOnlyWhereBothAreOpaque) {
  CEngSprite a(corners, 0, 0, 8, 8), b(corners, 0, 0, 8, 8);
  struct Case {
    const char* name;
    float bx, by;
    bool rectanglesOnly, overlap;
  };
  // At offset 6 the shared 2 x 2 area is a corner of both sprites, so no opaque texels meet. 5.9
  // is truncated to 5, which makes the area 3 x 3: there a's texel (5, 7) lies on b's (0, 2), both
  // opaque.
  const Case cases[] = {
      {"transparent corner on transparent corner", 6, 6, false, false},
      {"... as rectangles", 6, 6, true, true},
      {"opaque texels meet", 4, 4, false, true},
      {"edges touch", 8, 0, false, false},
      {"apart", 20, 20, true, false},
      {"a fraction truncated", 5.9f, 5.9f, false, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SpritesOverlap(&a, 0, 0, &b, c.bx, c.by, 20, 0, nullptr, c.rectanglesOnly), c.overlap)
        << c.name;
  // With rectanglesOnly set no texel is needed, yet a null sprite on either side still means no
  // overlap.
  EXPECT_FALSE(SpritesOverlap(nullptr, 0, 0, &b, 0, 0, 20, 0, nullptr, true));
  EXPECT_FALSE(SpritesOverlap(&a, 0, 0, nullptr, 0, 0, 20, 0, nullptr, true));
}

TEST_F(PixelTests, SpriteQuadsIntersectCountsTexelsMoreOpaqueThanTheThreshold) {
  struct Case {
    const char* name;
    uint32_t alphaA, alphaB;
    float ax, ay, bx, by;
    bool touch;
  };
  // Both texels have to pass the threshold: 50 / 255 is about 0.196, and one such sprite is enough
  // to prevent a touch. 51 is the border, as 0.2 x 255 = 51, and counts as passing. A shared edge
  // has no area, but half a texel of overlap does.
  const Case cases[] = {
      {"alpha 51 lies above 0.2", 51, 51, 0, 0, 2, 2, true},
      {"alpha 50 does not (a)", 50, 255, 0, 0, 2, 2, false},
      {"alpha 50 does not (b)", 255, 50, 0, 0, 2, 2, false},
      {"edges touch only", 255, 255, 0, 0, 4, 0, false},
      {"corners touch only", 255, 255, 0, 0, 4, 4, false},
      {"half a texel of overlap", 255, 255, 0, 0, 3.5f, 0, true},
      {"b upper left of a", 255, 255, 10, 10, 7, 8, true},
      {"far apart", 255, 255, 0, 0, 100, 0, false},
  };
  for (const Case& c : cases) {
    // Only the alpha varies; the colour is white throughout. Each sprite gets a texture of its own
    // here, unlike the pair below.
    CEngSprite a(Filled(4, 4, c.alphaA << 24 | 0xFFFFFF), 0, 0, 4, 4);
    CEngSprite b(Filled(4, 4, c.alphaB << 24 | 0xFFFFFF), 0, 0, 4, 4);
    EXPECT_EQ(SpriteQuadsIntersect(&a, c.ax, c.ay, &b, c.bx, c.by, 0.0f, 0.2f, 0), c.touch) << c.name;
  }
  // One texture for both: locked once.
  CEngSprite a(corners, 0, 0, 8, 8), b(corners, 0, 0, 8, 8);
  EXPECT_TRUE(SpriteQuadsIntersect(&a, 0, 0, &b, 4, 4, 0, 0.2f, 0));
  // Only the transparent corners lie on each other at this offset.
  EXPECT_FALSE(SpriteQuadsIntersect(&a, 0, 0, &b, 6, 6, 0, 0.2f, 0));
  CEngSprite untextured(nullptr, 0, 0, 8, 8);
  EXPECT_FALSE(SpriteQuadsIntersect(&a, 0, 0, &untextured, 0, 0, 0, 0.2f, 0));
  EXPECT_FALSE(SpriteQuadsIntersect(nullptr, 0, 0, &b, 0, 0, 0, 0.2f, 0));
}

TEST_F(PixelTests, TextureColorKeyClearsExactMatchesWhateverTheirAlpha) {
  // The key 1, 1, 1 is white. The second and fifth texels differ from it in alpha alone and are
  // cleared; the third misses by one step of red and stays.
  const std::vector<uint32_t> before = {0xFFFFFFFFu, 0x10FFFFFFu, 0xFFFEFFFFu, 0xFF000000u, 0x00FFFFFFu};
  TextureHandle t = Filled(5, 1, 0);
  uint32* px = eng->Texture_Lock(t, false);
  std::copy(before.begin(), before.end(), px);
  eng->Texture_Unlock(t);

  TextureColorKey(&t, 1, 1, 1);
  EXPECT_EQ(Texels(t), (std::vector<uint32_t>{0, 0, 0xFFFEFFFFu, 0xFF000000u, 0}));
  // The opaque black texel now matches; the others that match are already 0 and stay so.
  TextureColorKey(&t, 0, 0, 0);  // the cleared texels are black now, too
  EXPECT_EQ(Texels(t), (std::vector<uint32_t>{0, 0, 0xFFFEFFFFu, 0, 0}));

  // Both a null handle and a null pointer to one have to be accepted without effect.
  TextureHandle none = nullptr;
  TextureColorKey(&none, 1, 1, 1);
  TextureColorKey(nullptr, 1, 1, 1);
}

TEST_F(PixelTests, GetEngTextureFromMemoryLoadsWithoutAName) {
  const std::string png = test::EncodePng(CornersPattern(), 8, 8);
  // Each call prints one line, the refused one with null data included, so two lines are expected.
  // The capture has to start before the first call.
  testing::internal::CaptureStdout();
  TEngImageInfo info;
  TextureHandle t = GetEngTextureFromMemory(png.data(), static_cast<uint32>(png.size()), &info, nullptr);
  EXPECT_EQ(GetEngTextureFromMemory(nullptr, 10, nullptr, nullptr), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "GetEngTextureFromMemory_TODO\nGetEngTextureFromMemory_TODO\n");
  ASSERT_NE(t, nullptr);
  // The caller owns the loaded texture; made hands it to TearDown.
  made.push_back(t);
  EXPECT_EQ(info.width, 8u);
  EXPECT_EQ(info.height, 8u);
  EXPECT_EQ(Texels(t), CornersPattern());
}

// A mask of three coloured areas side by side (10, 9 and 9 columns) split by
// dark lines at x = 10 and x = 20, 12 rows high; a picture whose texel
// (x, y) is opaque with red x and green y.
constexpr int kMaskW = 30, kMaskH = 12;
test::Pixels ThreeAreas() {
  test::Pixels px(static_cast<size_t>(kMaskW) * kMaskH);
  // The dark columns are picked out first, then x / 10 gives the area: 0..9 is 0, 11..19 is 1 and
  // 21..29 is 2.
  const uint32_t colours[3] = {Argb(255, 255, 64, 64), Argb(255, 64, 255, 64), Argb(255, 64, 64, 255)};
  for (int y = 0; y < kMaskH; ++y)
    for (int x = 0; x < kMaskW; ++x)
      px[static_cast<size_t>(y) * kMaskW + x] = x == 10 || x == 20 ? 0xFF000000u : colours[x / 10];
  return px;
}
// Each texel carries its own position, so a test can tell where a piece was cut: red 115 and green
// 106 mean texel (15, 6). The sizes have to stay small enough for 100 + x and 100 + y to fit in a
// byte.
test::Pixels Picture(int w, int h) {
  test::Pixels px(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px[static_cast<size_t>(y) * w + x] = Argb(255, 100 + x, 100 + y, 50);
  return px;
}

// Takes the texel by value and returns the changed copy, so that expected values go through
// BrightenPixel's own rounding. That rounding is pinned down separately in the last test.
uint32_t Brightened(uint32_t c, float delta) {
  region_detail::BrightenPixel(&c, delta);
  return c;
}

TEST_F(PixelTests, RegionMapsCutOnePiecePerColouredArea) {
  const std::string mask = test::EncodePng(ThreeAreas(), kMaskW, kMaskH);
  const std::string picture = test::EncodePng(Picture(kMaskW, kMaskH), kMaskW, kMaskH);
  TRegionMap pieces;
  ASSERT_TRUE(LoadRegionMaps(mask.data(), static_cast<uint32>(mask.size()), picture.data(),
                             static_cast<uint32>(picture.size()), nullptr, 0, &pieces));
  // Each piece keeps the dark line beside it: boxes 0-10, 10-20 and 20-29.
  struct Expected {
    int x, textureWidth;
  };
  // Columns 10 and 20 belong to two boxes each, so the widths add up to 32 for a mask of 30.
  const Expected expected[] = {{0, 11}, {10, 11}, {20, 10}};
  // Has to stop the test on a mismatch, since the loop indexes expected by the number of pieces.
  ASSERT_EQ(pieces.size(), 3u);
  size_t i = 0;
  // The key is the box's upper left corner in the mask. The comparison relies on the map yielding
  // its keys by rising x.
  for (const auto& [key, sprite] : pieces) {
    SCOPED_TRACE(key.x);
    EXPECT_EQ(key.x, expected[i].x);
    EXPECT_EQ(key.y, 0);
    TextureHandle t = sprite->quad.tex;
    EXPECT_EQ(eng->Texture_GetWidth(t), expected[i].textureWidth);
    EXPECT_EQ(eng->Texture_GetHeight(t), kMaskH);
    // The sprite leaves out the outer texel ring.
    EXPECT_FLOAT_EQ(sprite->texX, 1);
    // One texel is left out on either side: a texture 11 wide gives a sprite 9 wide.
    EXPECT_FLOAT_EQ(sprite->width, static_cast<float>(expected[i].textureWidth - 2));
    EXPECT_FLOAT_EQ(sprite->height, kMaskH - 2);
    ++i;
  }

  // The middle piece: the picture inside; without a shade, the first texels
  // inside the left and top edges lighter by 0.2, the last ones darker.
  const auto& middle = pieces.at(TRegionPoint{10, 0});
  const std::vector<uint32_t> texels = Texels(middle->quad.tex);
  // The row length 11 is the texture's width, not the sprite's 9, so the outer ring is counted in
  // x and y.
  const auto texel = [&](int x, int y) { return texels[static_cast<size_t>(y) * 11 + x]; };
  const auto picturePixel = [](int x, int y) { return Argb(255, 100 + x, 100 + y, 50); };
  // The piece starts at mask column 10, so its texel (5, 6) shows picture texel (15, 6).
  EXPECT_EQ(texel(5, 6), picturePixel(15, 6));
  EXPECT_EQ(texel(1, 6), Brightened(picturePixel(11, 6), 0.2f));
  // Column 9 is the last inside the ring, as column 10 is the next dark line; likewise row 10 of
  // 12 below.
  EXPECT_EQ(texel(9, 6), Brightened(picturePixel(19, 6), -0.2f));
  EXPECT_EQ(texel(5, 1), Brightened(picturePixel(15, 1), 0.2f));
  EXPECT_EQ(texel(5, 10), Brightened(picturePixel(15, 10), -0.2f));
  EXPECT_EQ(texel(0, 6), picturePixel(10, 6));  // the line itself, outside the sprite
}

TEST_F(PixelTests, AShadeGivesThePiecesTheirAlphaAndTheirLight) {
  // Two areas split by a line at x = 8; the shade: red 128 (the alpha),
  // opaque.
  test::Pixels maskPx(16 * 10, Argb(255, 200, 200, 200));
  // The line falls into both boxes: 0..8 is 9 wide and 8..15 is 8 wide.
  for (int y = 0; y < 10; ++y) maskPx[static_cast<size_t>(y) * 16 + 8] = 0xFF000000u;
  const std::string mask = test::EncodePng(maskPx, 16, 10);
  const std::string picture = test::EncodePng(Picture(16, 10), 16, 10);
  const std::string shade = test::EncodePng(test::Pixels(16 * 10, Argb(255, 128, 0, 0)), 16, 10);
  TRegionMap pieces;
  ASSERT_TRUE(LoadRegionMaps(mask.data(), static_cast<uint32>(mask.size()), picture.data(),
                             static_cast<uint32>(picture.size()), shade.data(),
                             static_cast<uint32>(shade.size()), &pieces));
  ASSERT_EQ(pieces.size(), 2u);
  const std::vector<uint32_t> texels = Texels(pieces.at(TRegionPoint{0, 0})->quad.tex);  // 9 x 10
  const auto texel = [&](int x, int y) { return texels[static_cast<size_t>(y) * 9 + x]; };
  // The alpha comes from the shade's red, not from the picture, whose texels are opaque.
  const auto withAlpha = [](uint32_t c) { return (c & 0xFFFFFF) | 128u << 24; };
  // The lift is what red lacks to full: 127 / 255, about 0.498.
  const float lift = 1 - 128.0f / 255;  // the upper half, where the shade is not white
  // Upper half: lifted, and the top edge's 0.2 on top; lower half: as is.
  EXPECT_EQ(texel(4, 2), Brightened(withAlpha(Argb(255, 104, 102, 50)), lift));
  // The two steps are applied one after the other, each with its own rounding and clamping. Red
  // goes 104 + 127 = 231, then + 51 is held at 255; blue goes 50 + 127 = 177, then 228.
  EXPECT_EQ(texel(4, 1), Brightened(Brightened(withAlpha(Argb(255, 104, 101, 50)), lift), 0.2f));
  // Row 7 of 10 is in the lower half, so the shade changes nothing but the alpha.
  EXPECT_EQ(texel(4, 7), withAlpha(Argb(255, 104, 107, 50)));
  EXPECT_EQ(texel(4, 8), Brightened(withAlpha(Argb(255, 104, 108, 50)), -0.2f));
}

TEST_F(PixelTests, APieceOfFiveTexelsOrLessAcrossIsDropped) {
  // One coloured texel in the middle of a dark 5 x 5 mask.
  test::Pixels maskPx(25, 0xFF000000u);
  // Index 12 is 2 * 5 + 2, the centre (2, 2).
  maskPx[12] = Argb(255, 255, 255, 255);
  region_detail::TRegion region;
  std::vector<uint8_t> visited(25, 0);
  // The search starts on the coloured texel and takes in the dark ones next to it without going on
  // from them. Diagonal neighbours are not reached, or there would be nine points.
  region_detail::CollectRegion(2, 2, 5, 5, 5, maskPx.data(), &region, &visited);
  EXPECT_EQ(region.points.size(), 5u);  // itself and its four dark neighbours
  EXPECT_EQ(region.minX, 1);
  EXPECT_EQ(region.minY, 1);
  // w and h are the distance from the first to the last texel, 3 - 1 = 2, one less than the number
  // of texels across.
  EXPECT_EQ(region.w, 2);  // a 3 x 3 box
  EXPECT_EQ(region.h, 2);

  const std::string mask = test::EncodePng(maskPx, 5, 5);
  const std::string picture = test::EncodePng(Picture(5, 5), 5, 5);
  TRegionMap pieces;
  // Dropping a piece that is too small is no failure: the call succeeds with an empty map.
  EXPECT_TRUE(LoadRegionMaps(mask.data(), static_cast<uint32>(mask.size()), picture.data(),
                             static_cast<uint32>(picture.size()), nullptr, 0, &pieces));
  EXPECT_TRUE(pieces.empty());
}

TEST_F(PixelTests, RegionMapsRefuseBadInputAndLeaveTheMapAlone) {
  const std::string mask = test::EncodePng(ThreeAreas(), kMaskW, kMaskH);
  const std::string picture = test::EncodePng(Picture(kMaskW, kMaskH), kMaskW, kMaskH);
  // One column or two rows short is enough for a refusal, as the picture must match the mask in
  // both directions.
  const std::string smaller = test::EncodePng(Picture(kMaskW - 1, kMaskH), kMaskW - 1, kMaskH);
  const std::string shorter = test::EncodePng(Picture(kMaskW, kMaskH - 2), kMaskW, kMaskH - 2);
  const std::string junk = "not an image at all";
  const auto size = [](const std::string& s) { return static_cast<uint32>(s.size()); };
  struct Case {
    const char* name;
    const std::string* mask;
    const std::string* picture;
  };
  const Case cases[] = {
      {"no mask", nullptr, &picture},         {"no picture", &mask, nullptr},
      {"mask not an image", &junk, &picture}, {"picture not an image", &mask, &junk},
      {"picture narrower", &mask, &smaller},  {"picture shorter", &mask, &shorter},
  };
  for (const Case& c : cases) {
    TRegionMap pieces;
    // An entry put in beforehand shows whether a refused call cleared the map or added to it.
    pieces[TRegionPoint{7, 7}] = nullptr;
    EXPECT_FALSE(LoadRegionMaps(c.mask ? c.mask->data() : nullptr, c.mask ? size(*c.mask) : 0,
                                c.picture ? c.picture->data() : nullptr, c.picture ? size(*c.picture) : 0,
                                nullptr, 0, &pieces))
        << c.name;
    EXPECT_EQ(pieces.size(), 1u) << c.name;
  }
  // A shade of another size is not used: the pieces come without it.
  TRegionMap pieces;
  EXPECT_TRUE(LoadRegionMaps(mask.data(), size(mask), picture.data(), size(picture), smaller.data(),
                             size(smaller), &pieces));
  ASSERT_EQ(pieces.size(), 3u);
  // The alpha is still 255. Had the shade been used, it would have come from the shade's red,
  // which is below 130 throughout.
  EXPECT_EQ(Texels(pieces.at(TRegionPoint{10, 0})->quad.tex)[6 * 11 + 5], Argb(255, 115, 106, 50));
}

TEST(BrightenPixel, ClampsRoundsAndKeepsTheAlpha) {
  struct Case {
    uint32_t pixel;
    float delta;
    uint32_t result;
  };
  // delta is a share of 255 added to each colour channel, not a factor, so black gets lighter too.
  // Halves round up, and a texel with alpha 0 keeps its colour whatever the delta.
  const Case cases[] = {
      {0x00808080u, 0.5f, 0x00808080u},   // transparent: untouched
      {0x80808080u, 0.0f, 0x80808080u},   // nothing added
      {0xFF000000u, 0.2f, 0xFF333333u},   // 0.2 x 255 = 51
      {0xFFFF0080u, 0.2f, 0xFFFF33B3u},   // red clamped to 255; 128/255 + 0.2 = 178.5 -> 179
      {0x40FFFFFFu, -0.3f, 0x40B3B3B3u},  // 255 - 76.5 = 178.5 -> 179
      {0xFF102030u, -1.0f, 0xFF000000u},  // clamped to 0
      {0xFF102030u, 2.0f, 0xFFFFFFFFu},
  };
  for (const Case& c : cases) {
    // BrightenPixel works in place, so it gets a copy and the table row stays intact for the
    // message.
    uint32_t p = c.pixel;
    region_detail::BrightenPixel(&p, c.delta);
    EXPECT_EQ(p, c.result) << std::hex << c.pixel << " " << c.delta;
  }
}

}  // namespace
