// The drawing helpers, read back from the draw calls the device receives:
// what each pass draws, its colours and blend, the lines of a thick line, and
// the game-space conversions of the screen variants.
#include "engine/helpers/draw_helpers.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>
#include <vector>

#include "engine/gfx/sprite.h"
#include "engine/helpers/screen_transform.h"
#include "tests/support/engine_fixture.h"

namespace {

using helperstest::RecordedDraw;

// Puts a zoom and scroll on the global screen transform for one test.
class ScopedScreen {
 public:
  ScopedScreen(float scale, float offsetX, float offsetY) : saved_(GetScreenTransform()) {
    GetScreenTransform().scale = scale;
    GetScreenTransform().offsetX = offsetX;
    GetScreenTransform().offsetY = offsetY;
  }
  ~ScopedScreen() { GetScreenTransform() = saved_; }

 private:
  CScreenTransform saved_;
};

// The quads of the draws in order, as (draw index, first vertex).
struct Quad {
  size_t draw;
  const gpu::Vertex* v;
};
std::vector<Quad> Quads(const std::vector<RecordedDraw>& draws) {
  std::vector<Quad> out;
  for (size_t d = 0; d < draws.size(); ++d)
    if (draws[d].indexed)
      for (size_t i = 0; i + 4 <= draws[d].vertices.size(); i += 4) out.push_back({d, &draws[d].vertices[i]});
  return out;
}

class DrawHelpers : public helperstest::EngineFixture {};

TEST_F(DrawHelpers, AColourAndAHighlightLeaveTheSpriteAsItWas) {
  CEngSprite s(nullptr, 0, 0, 16, 16);
  const uint32_t corners[4] = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0};
  for (int i = 0; i < 4; ++i) s.SetColor(corners[i], i);
  const uint32_t override = 0x80FF0000;
  TSpriteHighlight glow;
  glow.count = 2;
  glow.alpha = 127.9f;
  glow.colour = 0xAB123456;  // the top byte is not used

  const auto draws = DrawFrame([&] { RenderSprite(&s, 50, 60, 0, 1, 0, &override, &glow); });

  const std::vector<Quad> quads = Quads(draws);
  ASSERT_EQ(quads.size(), 3u);
  // The coloured pass in the sprite's own (alpha-blended) mode...
  EXPECT_EQ(draws[quads[0].draw].destBlend, gpu::BlendFactor::InvSrcAlpha);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(quads[0].v[i].color, override) << i;
  EXPECT_FLOAT_EQ(quads[0].v[0].x, 50);
  EXPECT_FLOAT_EQ(quads[0].v[0].y, 60);
  // ...then two additive passes with the truncated alpha and the glow's RGB.
  for (size_t q = 1; q < 3; ++q) {
    EXPECT_EQ(draws[quads[q].draw].destBlend, gpu::BlendFactor::One) << q;
    EXPECT_EQ(draws[quads[q].draw].colorOp, gpu::TextureOp::Modulate) << q;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(quads[q].v[i].color, 0x7F123456u) << q << " " << i;
    EXPECT_FLOAT_EQ(quads[q].v[0].x, 50);
  }
  // Every corner keeps its own colour, and the blend mode is back.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(s.quad.v[i].col, corners[i]) << i;
  EXPECT_EQ(s.quad.blend, BLEND_DEFAULT);
}

TEST_F(DrawHelpers, HighlightCountsAndAlphasAsTheTableSays) {
  struct Case {
    int count;
    float alpha;
    size_t quads;
    uint32_t passAlpha;
  };
  const Case cases[] = {
      {0, 200, 1, 0}, {-3, 200, 1, 0}, {1, 0.5f, 2, 0}, {1, 255, 2, 255}, {1, 300, 2, 255}, {1, -7, 2, 0},
  };
  CEngSprite s(nullptr, 0, 0, 8, 8);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "count " << c.count << " alpha " << c.alpha);
    TSpriteHighlight glow;
    glow.count = c.count;
    glow.alpha = c.alpha;
    glow.colour = 0x00FF00;
    const auto draws = DrawFrame([&] { RenderSprite(&s, 0, 0, 0, 1, 0, nullptr, &glow); });
    const std::vector<Quad> quads = Quads(draws);
    ASSERT_EQ(quads.size(), c.quads);
    EXPECT_EQ(quads[0].v[0].color, 0xFFFFFFFFu);
    if (c.quads > 1) {
      EXPECT_EQ(quads[1].v[0].color, (c.passAlpha << 24) | 0x00FF00u);
    }
    EXPECT_EQ(s.quad.v[0].col, 0xFFFFFFFFu);
  }
}

TEST_F(DrawHelpers, ScreenVariantsConvertGameSpace) {
  const ScopedScreen screen(2.0f, 10.0f, 5.0f);
  CEngSprite s(nullptr, 0, 0, 10, 4);
  const uint32_t red = 0xFFFF0000;
  TEngQuad quad;
  const float xs[4] = {0, 10, 10, 0}, ys[4] = {0, 0, 10, 10};
  for (int i = 0; i < 4; ++i) quad.v[i] = TEngVertex{xs[i], ys[i], 0.5f, 0xFFFFFFFF, 0, 0};

  const auto draws = DrawFrame([&] {
    RenderSpriteScreen(&s, 5, 5, 0, 1, 0, &red);
    RenderQuadScreen(quad);
  });

  const std::vector<Quad> quads = Quads(draws);
  ASSERT_EQ(quads.size(), 2u);
  // The sprite: at (5 * 2 - 10, 5 * 2 + 5), both scales doubled.
  const float sprite[4][2] = {{0, 15}, {20, 15}, {20, 23}, {0, 23}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(quads[0].v[i].x, sprite[i][0]) << i;
    EXPECT_FLOAT_EQ(quads[0].v[i].y, sprite[i][1]) << i;
    EXPECT_EQ(quads[0].v[i].color, red);
  }
  EXPECT_EQ(s.quad.v[0].col, 0xFFFFFFFFu);
  // The quad: each corner converted.
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(quads[1].v[i].x, xs[i] * 2 - 10) << i;
    EXPECT_FLOAT_EQ(quads[1].v[i].y, ys[i] * 2 + 5) << i;
  }
}

struct LineCase {
  const char* name;
  float x1, y1, x2, y2;
  float width, cap, scale;
  std::vector<std::array<float, 4>> lines;  // x1, y1, x2, y2 of each line in order
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class ThickLine : public helperstest::EngineFixture, public ::testing::WithParamInterface<LineCase> {};

TEST_P(ThickLine, DrawsItsOutlineAsTheTableSays) {
  const LineCase& c = GetParam();
  const ScopedScreen screen(c.scale, 0, 0);
  const auto draws = DrawFrame([&] { DrawThickLine(c.x1, c.y1, c.x2, c.y2, 0xFF00FF00, c.width, c.cap); });
  ASSERT_EQ(draws.size(), 1u);
  ASSERT_EQ(draws[0].type, gpu::Primitive::LineList);
  const std::vector<gpu::Vertex>& v = draws[0].vertices;
  ASSERT_EQ(v.size(), c.lines.size() * 2);
  // The offsets come from the fast inverse square root: a little short.
  for (size_t i = 0; i < c.lines.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(v[2 * i].x, c.lines[i][0], 0.01f);
    EXPECT_NEAR(v[2 * i].y, c.lines[i][1], 0.01f);
    EXPECT_NEAR(v[2 * i + 1].x, c.lines[i][2], 0.01f);
    EXPECT_NEAR(v[2 * i + 1].y, c.lines[i][3], 0.01f);
    EXPECT_EQ(v[2 * i].color, 0xFF00FF00u);
    EXPECT_FLOAT_EQ(v[2 * i].z, 0.5f);
  }
}

// A horizontal line from (10, 20) to (110, 20): its normal points down (+y).
// Half of 4 units is 2, and half of 6 is 3; the fast root makes them 1.997
// and 2.995.
INSTANTIATE_TEST_SUITE_P(
    Table, ThickLine,
    ::testing::Values(LineCase{"Plain", 10, 20, 110, 20, 0, 0, 1, {{10, 20, 110, 20}}},
                      LineCase{"NegativeBoth", 10, 20, 110, 20, -1, -1, 1, {{10, 20, 110, 20}}},
                      LineCase{"SidesAndCaps",
                               10,
                               20,
                               110,
                               20,
                               4,
                               6,
                               1,
                               {{10, 21.997f, 110, 21.997f},
                                {10, 18.003f, 110, 18.003f},
                                {10, 22.995f, 10, 17.005f},
                                {110, 22.995f, 110, 17.005f}}},
                      LineCase{"SidesOnly",
                               10,
                               20,
                               110,
                               20,
                               4,
                               0,
                               1,
                               {{10, 21.997f, 110, 21.997f}, {10, 18.003f, 110, 18.003f}}},
                      LineCase{"CentreAndCaps",
                               10,
                               20,
                               110,
                               20,
                               0,
                               6,
                               1,
                               {{10, 20, 110, 20}, {10, 22.995f, 10, 17.005f}, {110, 22.995f, 110, 17.005f}}},
                      LineCase{"NegativeWidthCapsOnly",
                               10,
                               20,
                               110,
                               20,
                               -2,
                               6,
                               1,
                               {{10, 22.995f, 10, 17.005f}, {110, 22.995f, 110, 17.005f}}},
                      LineCase{"WidthsScaleWithTheScreen",
                               10,
                               20,
                               110,
                               20,
                               4,
                               0,
                               2,
                               {{10, 23.994f, 110, 23.994f}, {10, 16.006f, 110, 16.006f}}},
                      LineCase{"EqualPointsGivePoints",
                               7,
                               7,
                               7,
                               7,
                               1,
                               1,
                               1,
                               {{7, 7, 7, 7}, {7, 7, 7, 7}, {7, 7, 7, 7}, {7, 7, 7, 7}}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; });

TEST_F(DrawHelpers, ASpriteSegmentIsCutToTheDistanceAndPointsAlongIt) {
  CEngSprite s(nullptr, 2, 1, 32, 8);
  const uint32_t blue = 0xFF0000FF;
  const auto draws = DrawFrame([&] { DrawSpriteSegment(&s, 10, 10, 10, 30, &blue); });

  const std::vector<Quad> quads = Quads(draws);
  ASSERT_EQ(quads.size(), 1u);
  // 20 long (not 32), turned a quarter from +x to +y about the first point.
  const float corners[4][2] = {{10, 10}, {10, 30}, {2, 30}, {2, 10}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(quads[0].v[i].x, corners[i][0], 1e-4f) << i;
    EXPECT_NEAR(quads[0].v[i].y, corners[i][1], 1e-4f) << i;
    EXPECT_EQ(quads[0].v[i].color, blue);
  }
  // The image is cut: the right texture edge lies 20 texels from the left.
  EXPECT_FLOAT_EQ(quads[0].v[1].u - quads[0].v[0].u, 20);
  // The sprite gets its own rectangle and colour back.
  EXPECT_FLOAT_EQ(s.texX, 2);
  EXPECT_FLOAT_EQ(s.texY, 1);
  EXPECT_FLOAT_EQ(s.width, 32);
  EXPECT_FLOAT_EQ(s.height, 8);
  EXPECT_FLOAT_EQ(s.quad.v[1].tx, 34);
  EXPECT_EQ(s.quad.v[0].col, 0xFFFFFFFFu);
}

TEST_F(DrawHelpers, ANullSpriteDrawsNothing) {
  const TSpriteHighlight glow{2, 100, 0xFFFFFF};
  const auto draws = DrawFrame([&] {
    RenderSprite(nullptr, 0, 0, 0, 1, 0, nullptr, &glow);
    RenderSpriteScreen(nullptr, 0, 0);
    DrawSpriteSegment(nullptr, 0, 0, 5, 5);
  });
  EXPECT_TRUE(draws.empty());
}

}  // namespace
