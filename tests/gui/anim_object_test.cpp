// The control root: its inclusive hit test, the choice and cut of its frame,
// and what its drawing sends to the device.
#include "gui/anim_object.h"

#include <gtest/gtest.h>

#include "engine/gfx/sprite.h"
#include "tests/support/gui_fixture.h"

namespace {

TEST(AnimObject, HitTestIncludesEveryEdge) {
  CAnimObject object;
  object.x = 10;
  object.y = 10;
  object.size.width = 20;
  object.size.height = 30;
  struct Case {
    float x, y;
    bool hit;
  };
  const Case cases[] = {
      {10, 10, true},     {30, 10, true},      {30, 40, true},      {10, 40, true},    {20, 25, true},
      {9.99f, 20, false}, {30.01f, 20, false}, {20, 40.01f, false}, {20, 9.9f, false},
  };
  for (const Case& c : cases) EXPECT_EQ(object.HitTest(c.x, c.y), c.hit) << c.x << ", " << c.y;
}

TEST(AnimObject, ChoosesAnimationsInRangeAndCutsTheFrameToItsSize) {
  CEngSprite first(nullptr, 0, 0, 64, 64), second(nullptr, 0, 0, 32, 32);
  CAnimObject object;
  EXPECT_EQ(object.GetCurrentSprite(), nullptr);  // no animation
  EXPECT_EQ(object.AddAnimation(nullptr, nullptr), -1);
  EXPECT_EQ(object.AddAnimation(&first, nullptr), 1);
  EXPECT_EQ(object.AddAnimation(&second, nullptr), 2);
  EXPECT_EQ(object.GetCurrentSprite(), nullptr);  // indices still -1
  EXPECT_EQ(object.SetAnimation(1), 1);
  EXPECT_EQ(object.GetCurrentSprite(), &second);
  EXPECT_EQ(object.SetAnimation(5), 1);  // out of range: kept
  EXPECT_EQ(object.SetAnimation(-1), 1);

  // An index beyond the list comes back to 0, and the frame is cut from the
  // texture's top-left corner in the object's size, every update.
  object.currentAnimation = 7;
  object.size.width = 10;
  object.size.height = 12;
  object.Update(0);
  EXPECT_EQ(object.currentAnimation, 0);
  EXPECT_EQ(first.width, 10);
  EXPECT_EQ(first.height, 12);

  // A name that finds no sprite leaves an empty animation (no resources here).
  EXPECT_EQ(object.AddAnimationFromNames({"nothing"}, true, 0.5f), 3);
  EXPECT_TRUE(object.animations.back().frames.empty());

  object.SetSprite(&second);
  ASSERT_EQ(object.animations.size(), 1u);
  EXPECT_EQ(object.size, (TGuiRect{0, 0, 32, 32}));
  object.SetSprite(nullptr);  // nothing
  EXPECT_EQ(object.animations.size(), 1u);
  EXPECT_EQ(object.GetCenter(), engVector(16, 16));
}

class AnimObjectDrawing : public guitest::GuiTest {};

TEST_F(AnimObjectDrawing, DrawsTheFrameWithItsAlphaAndScaleAndRemembersWhere) {
  CEngSprite sprite(nullptr, 0, 0, 16, 8);
  sprite.SetColor(0xFF112233);
  CAnimObject object;
  object.AddAnimation(&sprite, nullptr);
  object.SetAnimation(0);
  object.x = 100;
  object.y = 50;
  object.alpha = 128;
  object.scale = 2;

  const auto draws = DrawFrame([&] { object.Render(); });
  ASSERT_EQ(draws.size(), 1u);
  ASSERT_EQ(draws[0].vertices.size(), 4u);
  const gpu::Vertex* v = draws[0].vertices.data();
  EXPECT_FLOAT_EQ(v[0].x, 100);
  EXPECT_FLOAT_EQ(v[0].y, 50);
  EXPECT_FLOAT_EQ(v[2].x, 132);
  EXPECT_FLOAT_EQ(v[2].y, 66);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i].color, 0x80112233u);
  EXPECT_EQ(sprite.quad.v[0].col, 0xFF112233u);  // the sprite keeps its own colour

  // Without a frame nothing is drawn, but the position is still remembered.
  CAnimObject empty;
  empty.x = 7;
  empty.y = 9;
  EXPECT_TRUE(DrawFrame([&] { empty.Render(); }).empty());
  EXPECT_EQ(empty.lastDrawnX, 7);
  EXPECT_EQ(empty.lastDrawnY, 9);
}

}  // namespace
