// CEngSprite: texture coordinates, flips, colours, and the corners that each
// way of drawing places. Without a drawing frame Gfx_RenderQuad does nothing,
// so the placed quad is read back from the sprite itself. Textures are loaded
// by name, which gives their size without a drawing device.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "engine/gfx/sprite.h"
#include "tests/engine/gfx/sprite/served_textures.h"
#include "tests/support/engine_access.h"
#include "tests/support/fake_platform.h"

namespace {

using test::ScopedFakePlatform;

// Sets up sprites, draws them, and compares the four corners left in the sprite's quad with
// positions and texture coordinates worked out by hand. Positions are placed by the draw call,
// while texture coordinates come from the texture rectangle, the texture's size and the flips, so
// a test must draw before it checks a quad. A parameterised suite runs each way of drawing on a 40
// x 20 texture; the single tests cover defaults, engine references, changes of rectangle or
// texture, and per-corner colour and depth.
constexpr float kPi = 3.14159265f;

// The expected state of one quad corner: x and y on the screen, u and v in the texture.
struct Corner {
  float x, y, u, v;
};

// Corners run clockwise from the top-left, in the order of quad.v. The names describe the
// unrotated sprite: after a turn, "top-left" is still corner 0, wherever it lies on the screen.
void ExpectQuad(const CEngSprite& s, const Corner (&c)[4], const std::string& what) {
  const char* names[] = {"top-left", "top-right", "bottom-right", "bottom-left"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(s.quad.v[i].x, c[i].x, 1e-4f) << what << " " << names[i] << " x";
    EXPECT_NEAR(s.quad.v[i].y, c[i].y, 1e-4f) << what << " " << names[i] << " y";
    EXPECT_NEAR(s.quad.v[i].tx, c[i].u, 1e-6f) << what << " " << names[i] << " u";
    EXPECT_NEAR(s.quad.v[i].ty, c[i].v, 1e-6f) << what << " " << names[i] << " v";
  }
}

class SpriteTest : public ::testing::Test {
 protected:
  // Declared before the textures so that it is built first and destroyed last: the engine held by
  // textures_ is created and released while the fake platform is in place.
  ScopedFakePlatform fake_;
  test::ServedTextures textures_;
};

TEST_F(SpriteTest, DefaultsAndATextureOfNoneCountingAsOneTexel) {
  CEngSprite s(nullptr, 8, 4, 40, 20);
  EXPECT_EQ(s.quad.tex, nullptr);
  EXPECT_EQ(s.quad.blend, 2);
  EXPECT_EQ(s.texWidth, 1);
  EXPECT_EQ(s.texHeight, 1);
  EXPECT_EQ(s.scaleX, 1);
  EXPECT_EQ(s.scaleY, 1);
  EXPECT_EQ(s.hotX, 0);
  EXPECT_EQ(s.hotY, 0);
  EXPECT_FALSE(s.xFlip);
  EXPECT_FALSE(s.yFlip);
  EXPECT_FALSE(s.insetOn);
  EXPECT_EQ(s.inset, 0);
  for (const TEngVertex& v : s.quad.v) {
    EXPECT_EQ(v.col, 0xFFFFFFFFu);
    EXPECT_EQ(v.z, 0.5f);
  }
  // Texture coordinates equal the rectangle in texels.
  s.Render(0, 0);
  // With a texture size of 1 x 1 the division changes nothing: the rectangle at (8, 4), 40 x 20,
  // runs to 8 + 40 = 48 and 4 + 20 = 24.
  ExpectQuad(s, {{0, 0, 8, 4}, {40, 0, 48, 4}, {40, 20, 48, 24}, {0, 20, 8, 24}}, "untextured");
}

TEST_F(SpriteTest, EachSpriteHoldsItsOwnEngineReference) {
  ENG* eng = CreateEngine(ENG_VERSION);
  // The fixture's textures and this test already hold references, so counts are compared with this
  // base rather than with fixed numbers.
  const int base = EngineTestAccess::ReferenceCount();
  {
    CEngSprite a(nullptr, 0, 0, 4, 4);
    a.hotX = 2;
    a.SetColor(0x80FF0000);
    a.SetFlip(true, false);
    EXPECT_EQ(EngineTestAccess::ReferenceCount(), base + 1);
    // The copy constructor must take a reference of its own, because both sprites give one back
    // when they are destroyed.
    CEngSprite b(a);
    EXPECT_EQ(EngineTestAccess::ReferenceCount(), base + 2);
    EXPECT_EQ(b.hotX, 2);
    EXPECT_TRUE(b.xFlip);
    EXPECT_EQ(b.quad.v[3].col, 0x80FF0000u);
    EXPECT_EQ(b.quad.v[0].tx, a.quad.v[0].tx);
    CEngSprite c(nullptr, 1, 1, 1, 1);
    // c took its reference when constructed, so copying into it must not add another: three
    // sprites, three references. Its 1 x 1 size and its flips are replaced by those of a.
    c.CopyFrom(a);
    EXPECT_EQ(EngineTestAccess::ReferenceCount(), base + 3);
    EXPECT_EQ(c.width, 4);
    EXPECT_TRUE(c.xFlip);
  }
  EXPECT_EQ(EngineTestAccess::ReferenceCount(), base);
  eng->System_Release();
}

// One way of setting a sprite up and drawing it, and the corners it must
// place.
struct DrawCase {
  const char* name;
  // Sets the sprite up and ends with a single draw call, whose corners are then compared.
  std::function<void(CEngSprite&)> draw;
  Corner corners[4];
};

// GoogleTest finds this function by its name and parameter types and uses it to show the case's
// name in its output.
void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }

class SpriteDrawTest : public ::testing::TestWithParam<DrawCase> {
 protected:
  ScopedFakePlatform fake_;
  test::ServedTextures textures_;
};

TEST_P(SpriteDrawTest, PlacesCornersAndTextureCoordinates) {
  const DrawCase& c = GetParam();
  // The whole of a 40 x 20 texture: coordinates 0..1.
  CEngSprite s(textures_.Get(40, 20), 0, 0, 40, 20);
  // Stops here if loading failed: without a texture the size counts as 1 x 1 and every coordinate
  // below would be wrong for an unrelated reason.
  ASSERT_NE(s.quad.tex, nullptr);
  EXPECT_EQ(s.texWidth, 40);
  EXPECT_EQ(s.texHeight, 20);
  c.draw(s);
  ExpectQuad(s, c.corners, c.name);
}

const DrawCase kDrawCases[] = {
    {"ScaleAndHotSpot",
     [](CEngSprite& s) {
       s.scaleX = 2;
       s.scaleY = 0.5f;
       // The hot spot is scaled with the sprite: left is 100 - 10 * 2 = 80, top is 100 - 10 * 0.5
       // = 95.
       s.hotX = s.hotY = 10;
       s.Render(100, 100);
     },
     {{80, 95, 0, 0}, {160, 95, 1, 0}, {160, 105, 1, 1}, {80, 105, 0, 1}}},
    {"HorizontalFlipMirrorsOnlyTheCoordinates",
     [](CEngSprite& s) {
       // The hot spot is not mirrored: the left edge is 10 - 10 = 0, where a mirrored one at 30
       // would give -20.
       s.hotX = 10;
       s.SetFlip(true, false);
       s.Render(10, 0);
     },
     {{0, 0, 1, 0}, {40, 0, 0, 0}, {40, 20, 0, 1}, {0, 20, 1, 1}}},
    {"VerticalFlip",
     [](CEngSprite& s) {
       s.SetFlip(false, true);
       s.Render(0, 0);
     },
     {{0, 0, 0, 1}, {40, 0, 1, 1}, {40, 20, 1, 0}, {0, 20, 0, 0}}},
    {"BothFlipsAndBackToOne",
     [](CEngSprite& s) {
       s.SetFlip(true, true);
       s.SetFlip(true, true);  // the same flags change nothing
       s.SetFlip(false, true);
       s.Render(0, 0);
     },
     {{0, 0, 0, 1}, {40, 0, 1, 1}, {40, 20, 1, 0}, {0, 20, 0, 0}}},
    {"TransformedWithoutRotation",
     [](CEngSprite& s) {
       s.hotX = 20;
       s.hotY = 10;
       s.scaleX = 2;
       s.scaleY = 3;
       // The given scales multiply the sprite's own: 2 * 0.5 = 1 across and 3 * 0.5 = 1.5 down, so
       // left is 100 - 20 = 80 and top is 50 - 15 = 35.
       s.RenderTransformed(100, 50, 0, 0.5f, 0.5f);
     },
     {{80, 35, 0, 0}, {120, 35, 1, 0}, {120, 65, 1, 1}, {80, 65, 0, 1}}},
    {"TransformedVerticalScaleZeroTakesTheHorizontal",
     [](CEngSprite& s) {
       s.scaleX = 2;
       s.scaleY = 5;  // not applied when the vertical scale is 0
       // Both axes use 2 * 1.5 = 3, which makes 40 x 20 into 120 x 60.
       s.RenderTransformed(0, 0, 0, 1.5f, 0);
     },
     {{0, 0, 0, 0}, {120, 0, 1, 0}, {120, 60, 1, 1}, {0, 60, 0, 1}}},
    {"TransformedRotatesAboutTheHotSpot",
     [](CEngSprite& s) {
       s.hotX = 20;
       s.hotY = 10;
       // The top-left corner is (-20, -10) from the hot spot; a quarter turn makes that (10, -20),
       // hence (110, 80).
       s.RenderTransformed(100, 100, kPi / 2, 1, 1);
     },
     // A quarter turn clockwise on the screen: top-left goes to top-right.
     {{110, 80, 0, 0}, {110, 120, 1, 0}, {90, 120, 1, 1}, {90, 80, 0, 1}}},
    {"StretchedIgnoresHotSpotAndScale",
     [](CEngSprite& s) {
       s.hotX = s.hotY = 7;
       s.scaleX = s.scaleY = 3;
       s.RenderStretched(10, 20, 30, 60);
     },
     {{10, 20, 0, 0}, {30, 20, 1, 0}, {30, 60, 1, 1}, {10, 60, 0, 1}}},
    {"CornersAsGiven",
     [](CEngSprite& s) {
       s.hotX = 5;
       s.RenderCorners(1, 2, 3, 4, 5, 6, 7, 8);
     },
     {{1, 2, 0, 0}, {3, 4, 1, 0}, {5, 6, 1, 1}, {7, 8, 0, 1}}},
    {"InsetShrinksEveryDrawAlongTheScreenAxes",
     [](CEngSprite& s) {
       s.insetOn = true;
       s.inset = 1;
       s.hotX = 20;
       s.hotY = 10;
       // The inset is added after the turn, by corner and not by where the corner ends up: corner
       // 0 moves by (1, 1) from (110, 80) to (111, 81), corner 1 by (-1, 1) from (110, 120) to
       // (109, 121).
       s.RenderTransformed(100, 100, kPi / 2, 1, 1);
     },
     // Coordinates keep the rectangle set before the inset was on.
     {{111, 81, 0, 0}, {109, 121, 1, 0}, {89, 119, 1, 1}, {91, 79, 0, 1}}},
    {"InsetOnStretched",
     [](CEngSprite& s) {
       s.insetOn = true;
       s.inset = 2;
       s.RenderStretched(0, 0, 40, 20);
     },
     {{2, 2, 0, 0}, {38, 2, 1, 0}, {38, 18, 1, 1}, {2, 18, 0, 1}}},
};

// Test names may hold only letters and digits and must be unique, so the names in the table have
// to be written that way.
INSTANTIATE_TEST_SUITE_P(Sprite, SpriteDrawTest, ::testing::ValuesIn(kDrawCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpriteTest, InsetTrimsTheRectangleAndTheQuad) {
  CEngSprite s(textures_.Get(256, 256), 0, 0, 32, 32);
  EXPECT_EQ(s.texWidth, 256);
  s.insetOn = true;
  s.inset = 0.5f;
  // The inset has to be set before this call, which works out the coordinates: left becomes (64 +
  // 0.5) / 256 and right (64 + 32 - 0.5) / 256.
  s.SetTextureRect(64, 0, 32, 32);
  s.Render(0, 0);
  ExpectQuad(s,
             {{0.5f, 0.5f, 64.5f / 256, 0.5f / 256},
              {31.5f, 0.5f, 95.5f / 256, 0.5f / 256},
              {31.5f, 31.5f, 95.5f / 256, 31.5f / 256},
              {0.5f, 31.5f, 64.5f / 256, 31.5f / 256}},
             "inset 0.5");
}

TEST_F(SpriteTest, SetTextureRectKeepsFlipsAndCanKeepTheSize) {
  CEngSprite s(textures_.Get(100, 100), 0, 0, 10, 10);
  s.SetFlip(true, false);
  // Across, the texels 20 to 50 of 100 give 0.2 and 0.5; the flip set earlier must still apply, so
  // the left corners get 0.5.
  s.SetTextureRect(20, 40, 30, 10, false);
  EXPECT_TRUE(s.xFlip);
  EXPECT_EQ(s.texX, 20);
  EXPECT_EQ(s.texY, 40);
  EXPECT_EQ(s.width, 10);  // size kept; the coordinates take the given one
  EXPECT_EQ(s.height, 10);
  s.Render(0, 0);
  ExpectQuad(s,
             {{0, 0, 0.5f, 0.4f}, {10, 0, 0.2f, 0.4f}, {10, 10, 0.2f, 0.5f}, {0, 10, 0.5f, 0.5f}},
             "flipped, size kept");
  // Without the last argument the sprite takes the rectangle's size as well.
  s.SetTextureRect(0, 0, 50, 50);
  EXPECT_EQ(s.width, 50);
  EXPECT_EQ(s.quad.v[0].tx, 0.5f);
  EXPECT_EQ(s.quad.v[1].tx, 0.0f);
}

TEST_F(SpriteTest, SetTextureOfAnotherSizeKeepsTheTexelRectangleAndFlips) {
  CEngSprite s(textures_.Get(256, 128), 0, 0, 32, 16);
  EXPECT_EQ(s.texWidth, 256);
  EXPECT_EQ(s.texHeight, 128);
  s.SetTextureRect(64, 32, 32, 16);
  s.SetFlip(false, true);
  TextureHandle square = textures_.Get(64, 64);
  // The rectangle stays at texels 64 to 96 by 32 to 48. Divided by 64 instead of 256 and 128, that
  // is 1 to 1.5 across and 0.5 to 0.75 down, beyond the texture's edge across; the vertical flip
  // puts 0.75 at the top.
  s.SetTexture(square);
  EXPECT_EQ(s.quad.tex, square);
  EXPECT_EQ(s.texWidth, 64);
  EXPECT_EQ(s.texHeight, 64);
  EXPECT_TRUE(s.yFlip);
  s.Render(0, 0);
  ExpectQuad(s, {{0, 0, 1, 0.75f}, {32, 0, 1.5f, 0.75f}, {32, 16, 1.5f, 0.5f}, {0, 16, 1, 0.5f}},
             "on a 64 x 64 texture");
  // Texture 0 reports 1 x 1: the coordinates become texels.
  s.SetTexture(nullptr);
  EXPECT_EQ(s.texWidth, 1);
  EXPECT_EQ(s.texHeight, 1);
  EXPECT_TRUE(s.yFlip);
  s.Render(0, 0);
  ExpectQuad(s, {{0, 0, 64, 48}, {32, 0, 96, 48}, {32, 16, 96, 32}, {0, 16, 64, 32}},
             "after SetTexture");
}

TEST_F(SpriteTest, SetColorAndSetZTouchOneCornerOrAll) {
  CEngSprite s(nullptr, 0, 0, 1, 1);
  s.SetColor(0xFF00FF00, 2);
  EXPECT_EQ(s.quad.v[0].col, 0xFFFFFFFFu);
  EXPECT_EQ(s.quad.v[1].col, 0xFFFFFFFFu);
  EXPECT_EQ(s.quad.v[2].col, 0xFF00FF00u);
  EXPECT_EQ(s.quad.v[3].col, 0xFFFFFFFFu);
  s.SetColor(0x12345678);
  for (const TEngVertex& v : s.quad.v) EXPECT_EQ(v.col, 0x12345678u);
  s.SetZ(0.25f, 0);
  EXPECT_EQ(s.quad.v[0].z, 0.25f);
  EXPECT_EQ(s.quad.v[1].z, 0.5f);
  s.SetZ(0.75f);
  for (const TEngVertex& v : s.quad.v) EXPECT_EQ(v.z, 0.75f);
  // A corner out of range changes nothing.
  s.SetColor(0, 4);
  // A negative index other than the default must not be taken to mean all corners.
  s.SetColor(0, -2);
  s.SetZ(0, 7);
  for (const TEngVertex& v : s.quad.v) {
    EXPECT_EQ(v.col, 0x12345678u);
    EXPECT_EQ(v.z, 0.75f);
  }
}

TEST_F(SpriteTest, DrawingChangesOnlyTheCornerPositions) {
  CEngSprite s(nullptr, 0, 0, 10, 10);
  s.SetColor(0x80808080);
  s.SetZ(0.1f);
  // Differs from the default blend of 2, so a draw that reset the mode would show.
  s.quad.blend = BLEND_COLORADD | BLEND_ALPHABLEND;
  // A copy of the whole quad, taken after the setup. Only x and y are left out of the comparison
  // below, since drawing is meant to change them.
  const TEngQuad before = s.quad;
  s.RenderTransformed(5, 5, 1.0f, 2.0f);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(s.quad.v[i].col, before.v[i].col);
    EXPECT_EQ(s.quad.v[i].z, before.v[i].z);
    EXPECT_EQ(s.quad.v[i].tx, before.v[i].tx);
    EXPECT_EQ(s.quad.v[i].ty, before.v[i].ty);
  }
  EXPECT_EQ(s.quad.blend, 3);
}

}  // namespace
