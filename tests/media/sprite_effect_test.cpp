// The sprite-effect base and the blinking effect: the blink between its two
// alphas at its speed, the base render's alpha cap and placement, and what
// Assign copies.
#include "media/sprite_effect.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/gfx/sprite.h"
#include "tests/support/engine_fixture.h"

namespace {

class SpriteEffects : public helperstest::EngineFixture {
 protected:
  // The sprite is made once the engine exists: it draws through it.
  void SetUp() override {
    EngineFixture::SetUp();
    held = std::make_unique<CEngSprite>(nullptr, 0.0f, 0.0f, 16.0f, 16.0f);
  }
  void TearDown() override {
    held.reset();
    EngineFixture::TearDown();
  }
  // The alpha of the sprite's colour after each 100 ms frame.
  std::vector<int> Blink(CWinkingEffect& effect, int frames) {
    std::vector<int> alphas;
    for (int i = 0; i < frames; ++i) {
      RunFrame(100, [&] { effect.Update(0.1f); });
      alphas.push_back(static_cast<int>(held->quad.v[0].col >> 24));
    }
    return alphas;
  }

  std::unique_ptr<CEngSprite> held;
};

TEST_F(SpriteEffects, TheBlinkRunsBetweenItsTwoAlphasHalfASecondEachWay) {
  CEngSprite& sprite = *held;
  sprite.SetColor(0xFF102030u);
  CWinkingEffect effect(&sprite, 50.0f, 200.0f, 300.0f);
  // From 0 up to the first target (50), then 200, 50, 200 at 30 a frame.
  const std::vector<int> alphas = Blink(effect, 14);
  const std::vector<int> expected = {30, 50, 80, 110, 140, 170, 200, 170, 140, 110, 80, 50, 80, 110};
  ASSERT_EQ(alphas.size(), expected.size());
  for (size_t i = 0; i < alphas.size(); ++i)
    EXPECT_LE(std::abs(alphas[i] - expected[i]), 1) << "frame " << i;  // truncated steps
  EXPECT_EQ(sprite.quad.v[0].col & 0x00FFFFFFu, 0x102030u) << "only the alpha changes";
  EXPECT_TRUE(effect.IsFinished());

  CWinkingEffect none(nullptr, 50.0f, 200.0f, 300.0f);
  RunFrame(100, [&] { none.Update(0.1f); });
  EXPECT_EQ(none.Alpha(), 0.0f);
}

TEST_F(SpriteEffects, TheBaseRenderLowersTheSpritesAlphaAndReportsWhereItDrew) {
  CEngSprite& sprite = *held;
  sprite.SetColor(0xC0FFFFFFu);
  CSpriteEffect effect(&sprite);
  TSpriteEffectPlacement placed;
  const auto draws = DrawFrame([&] { effect.Render(12.0f, 34.0f, 0.5f, &placed, 1.0f, 300.0f); });
  EXPECT_EQ(draws.size(), 1u);
  EXPECT_EQ(sprite.quad.v[0].col >> 24, 0xC0u) << "a higher alpha leaves the sprite alone";
  DrawFrame([&] { effect.Render(12.0f, 34.0f, 0.5f, &placed, 1.0f, 64.9f); });
  EXPECT_EQ(sprite.quad.v[0].col >> 24, 64u) << "the change stays on the sprite";
  EXPECT_EQ(placed.x, 12.0f);
  EXPECT_EQ(placed.y, 34.0f);
  EXPECT_EQ(placed.rotation, 0.5f);
  EXPECT_EQ(placed.color, 0x40FFFFFFu);

  CSpriteEffect empty;
  EXPECT_TRUE(DrawFrame([&] { empty.Render(0, 0, 0, nullptr, 1.0f, 255.0f); }).empty());
}

TEST_F(SpriteEffects, AssignCopiesTheFieldsNotTheKind) {
  CEngSprite& sprite = *held;
  CWinkingEffect blink(&sprite, 10.0f, 20.0f, 30.0f);
  blink.name = "rope";
  blink.x = 5.0f;
  blink.secondFlag = true;
  CWinkingEffect held;
  held.Assign(blink);
  EXPECT_EQ(held.name, "rope");
  EXPECT_EQ(held.x, 5.0f);
  EXPECT_TRUE(held.secondFlag);
  EXPECT_EQ(held.sprite, &sprite);
  EXPECT_EQ(held.FirstTarget(), 10.0f);
  EXPECT_EQ(held.SecondTarget(), 20.0f);
  EXPECT_EQ(held.Speed(), 30.0f);
}

}  // namespace
