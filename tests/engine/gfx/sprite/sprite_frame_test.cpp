// One frame on the real device (headless): a sprite of a patterned texture,
// frame 2 of an animation strip and "Hello €" in the demo font, loaded by
// name from the demo folder. The back buffer is probed and written to
// sprite_frame.png in the test output folder for a person to look at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gfx/animation.h"
#include "engine/gfx/font.h"
#include "engine/gfx/sprite.h"
#include "tests/support/gfx_fixture.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/test_paths.h"

namespace {

using gfxtest::ColorNear;

constexpr uint32_t kBackground = 0xFF203040u;
// The sprite's quarters: red, green over blue, yellow.
constexpr uint32_t kQuarters[4] = {0xFFE02020u, 0xFF20C040u, 0xFF2040E0u, 0xFFF0D020u};
// The animation's frames, each with as many white bars as its number.
constexpr uint32_t kFrames[4] = {0xFF00B0B0u, 0xFFB000B0u, 0xFFFF8000u, 0xFF8040FFu};

class SpriteFrameTest : public gfxtest::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    if (HasFatalFailure()) return;
    EngineTestAccess::SetProgramFolder(eng, ENG_DEMO_DIR);
  }

  TextureHandle PatternTexture() {
    std::vector<uint32_t> px(32 * 32);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) px[y * 32 + x] = kQuarters[(y >= 16) * 2 + (x >= 16)];
    return MakeTexture(32, 32, px);
  }

  // Four 32 x 32 frames side by side; frame i has i + 1 white bars in its
  // lower part.
  TextureHandle StripTexture() {
    std::vector<uint32_t> px(128 * 32);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 128; ++x) {
        const int frame = x / 32, fx = x % 32;
        const int bar = (fx - 4) / 5;
        const bool white = y >= 18 && y < 28 && fx >= 4 && (fx - 4) % 5 < 3 && bar <= frame;
        px[y * 128 + x] = white ? 0xFFFFFFFFu : kFrames[frame];
      }
    return MakeTexture(128, 32, px);
  }

  bool IsBackground(int x, int y) { return ColorNear(Pixel(x, y), kBackground, 8); }
};

TEST_F(SpriteFrameTest, ASpriteAnAnimationFrameAndTextInTheDemoFont) {
  CEngSprite sprite(PatternTexture(), 0, 0, 32, 32);
  EXPECT_EQ(sprite.texWidth, 32);
  sprite.scaleX = sprite.scaleY = 3;

  CEngAnimation anim(StripTexture(), 4, 10.0f, 0, 0, 32, 32);
  EXPECT_EQ(anim.imageWidth, 128);
  anim.scaleX = anim.scaleY = 3;
  anim.SetFrame(2);

  CEngFont font("Data/Fonts/sans24.fnt");
  ASSERT_EQ(font.GlyphCount(), 218u);
  ASSERT_NE(font.GetTexture(), nullptr);
  EXPECT_EQ(font.GetTexture()->name, "Data/Fonts/sans24.png");
  EXPECT_EQ(font.GetTexture()->deviceTexture, nullptr);  // loaded when first drawn
  font.scale = 2;
  const wchar_t* text = L"Hello \u20AC";
  const float textX = 40, textY = 200;
  const int textW = static_cast<int>(font.GetStringWidth(text));
  const int textH = static_cast<int>(font.GetHeight() * font.scale);
  ASSERT_GT(textW, 0);

  ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
  eng->Gfx_Clear(kBackground);
  sprite.Render(40, 40);
  anim.Render(200, 40);
  font.Render(textX, textY, ENG_ALIGN_LEFT, text);
  eng->Gfx_EndScene();

  std::vector<uint32_t> frame;
  ASSERT_TRUE(dev->ReadBackBuffer(0, 0, gfxtest::kWidth, gfxtest::kHeight, &frame));
  test::WriteWholeFile(test::OutputFolder() + "sprite_frame.png",
                       test::EncodePng(frame, gfxtest::kWidth, gfxtest::kHeight));

  // The sprite: 96 x 96 from (40, 40), one colour per quarter.
  EXPECT_TRUE(ColorNear(Pixel(64, 64), kQuarters[0]));
  EXPECT_TRUE(ColorNear(Pixel(112, 64), kQuarters[1]));
  EXPECT_TRUE(ColorNear(Pixel(64, 112), kQuarters[2]));
  EXPECT_TRUE(ColorNear(Pixel(112, 112), kQuarters[3]));
  EXPECT_TRUE(IsBackground(140, 64));
  // The animation shows frame 2: its colour, and three bars below.
  EXPECT_TRUE(ColorNear(Pixel(248, 64), kFrames[2]));
  int bars = 0;
  bool inBar = false;
  for (int x = 200; x < 296; ++x) {
    const bool white = ColorNear(Pixel(x, 40 + 23 * 3), 0xFFFFFFFFu, 16);
    if (white && !inBar) ++bars;
    inBar = white;
  }
  EXPECT_EQ(bars, 3);

  // The text: ink inside its box, in the euro sign too, and none around it.
  ASSERT_NE(font.GetTexture()->deviceTexture, nullptr);
  std::vector<TFontGlyphDraw> glyphs;
  font.Layout(textX, textY, ENG_ALIGN_LEFT, text, nullptr, nullptr, nullptr, nullptr, &glyphs);
  ASSERT_EQ(glyphs.size(), 7u);
  const int euroX = static_cast<int>(glyphs.back().x);
  int ink = 0, euroInk = 0;
  for (int y = static_cast<int>(textY); y < textY + textH; ++y)
    for (int x = static_cast<int>(textX); x < textX + textW; ++x) {
      const uint32_t p = frame[static_cast<size_t>(y) * gfxtest::kWidth + x];
      if (ColorNear(p, kBackground, 8)) continue;
      ++ink;
      if (x >= euroX) ++euroInk;
    }
  EXPECT_GT(ink, textW * textH / 10) << "of " << textW * textH;
  EXPECT_GT(euroInk, 40);
  for (int x = static_cast<int>(textX) - 10; x < textX + textW + 10; x += 3) {
    EXPECT_TRUE(IsBackground(x, static_cast<int>(textY) - 4)) << x;
    EXPECT_TRUE(IsBackground(x, static_cast<int>(textY) + textH + 4)) << x;
  }
  for (int y = static_cast<int>(textY); y < textY + textH; y += 3)
    EXPECT_TRUE(IsBackground(static_cast<int>(textX) + textW + 6, y)) << y;
}

}  // namespace
