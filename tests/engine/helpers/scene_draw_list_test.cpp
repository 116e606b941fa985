// The screen background (its guard, zoom, scroll, alpha and wind), the scene
// draw list and the scroll strip, read back from the quads the device
// receives.
#include "engine/helpers/scene_draw_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/gfx/sprite.h"
#include "engine/helpers/screen_transform.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/fake_engine_hooks.h"

namespace {

using helperstest::RecordedDraw;

// The quads of the draws in order (four vertices each).
std::vector<const gpu::Vertex*> Quads(const std::vector<RecordedDraw>& draws) {
  std::vector<const gpu::Vertex*> out;
  for (const RecordedDraw& d : draws)
    if (d.indexed)
      for (size_t i = 0; i + 4 <= d.vertices.size(); i += 4) out.push_back(&d.vertices[i]);
  return out;
}

// A wind that records what it is asked and the offsets it sees.
class RecordingWind : public IBackgroundWind {
 public:
  void Update(float frameTime) override { updates.push_back(frameTime); }
  void Render() override {
    seenX = GetScreenTransform().offsetX;
    seenY = GetScreenTransform().offsetY;
    ++renders;
  }
  std::vector<float> updates;
  int renders = 0;
  float seenX = 0, seenY = 0;
};

// Puts the background, its globals and the screen offsets back after a test.
class SceneDrawList : public helperstest::EngineFixture {
 protected:
  void TearDown() override {
    gLocationReady = true;
    gBackgroundAlpha = 255.0f;
    gScreenBackground.SetBackSprite(nullptr, &none_);
    gScreenBackground.SetZoom(1.0f);
    gScreenBackground.SetWind(nullptr);
    gScreenBackground.SetTexture(nullptr);
    GetScreenTransform() = CScreenTransform();
    EngineFixture::TearDown();
  }
  const std::vector<CEngSprite*> none_{};
  test::FakeEngineShell shell;  // a 1024 x 768 game space
  test::FakeEnginePlay play;
};

TEST_F(SceneDrawList, SetBackSpriteIsIgnoredWhileALocationLoads) {
  CEngSprite back(nullptr, 0, 0, 64, 64), other(nullptr, 0, 0, 8, 8), extra(nullptr, 0, 0, 4, 4);
  back.hotX = back.hotY = 32;
  other.hotX = other.hotY = 4;
  const std::vector<CEngSprite*> extras = {&extra};

  gScreenBackground.SetBackSprite(&back, &extras);
  EXPECT_EQ(gScreenBackground.GetBackSprite(), &back);
  EXPECT_EQ(back.hotX, 0);  // drawn from its top-left
  EXPECT_EQ(back.hotY, 0);
  EXPECT_EQ(gScreenBackground.GetExtraSprites(), extras);

  gLocationReady = false;
  gScreenBackground.SetBackSprite(&other, &none_);
  EXPECT_EQ(gScreenBackground.GetBackSprite(), &back);
  EXPECT_EQ(gScreenBackground.GetExtraSprites(), extras);
  EXPECT_EQ(other.hotX, 4);
  gLocationReady = true;

  // Null and no list: the back sprite goes, the extra sprites stay.
  gScreenBackground.SetBackSprite(nullptr);
  EXPECT_EQ(gScreenBackground.GetBackSprite(), nullptr);
  EXPECT_EQ(gScreenBackground.GetExtraSprites(), extras);
  gScreenBackground.ClearExtraSprites();
  EXPECT_TRUE(gScreenBackground.GetExtraSprites().empty());
}

TEST_F(SceneDrawList, TheBackgroundIsZoomedAboutTheCentreAndFollowsTheScroll) {
  struct Case {
    const char* name;
    float zoom;
    float offsetX, offsetY;
    bool usesScroll;
    float alpha;
    float x, y;  // where the back sprite's top-left lands
    uint32_t colour;
  };
  const Case cases[] = {
      {"zoom 1, no scroll", 1.0f, 0, 0, true, 255.0f, 0, 0, 0xFFFFFFFFu},
      {"zoom 1.5 keeps the centre", 1.5f, 0, 0, true, 255.0f, -256, -192, 0xFFFFFFFFu},
      {"alpha truncated", 1.0f, 0, 0, true, 127.6f, 0, 0, 0x7FFFFFFFu},
      {"alpha above 255", 1.0f, 0, 0, true, 300.0f, 0, 0, 0xFFFFFFFFu},
      {"alpha below 0", 1.0f, 0, 0, true, -5.0f, 0, 0, 0x00FFFFFFu},
      // The offsets count times the zoom: (150, 30).
      {"scroll of a wide scene", 1.5f, 100, 20, true, 255.0f, -150 - 256, 30 - 192, 0xFFFFFFFFu},
      {"a game that ignores the scroll", 1.5f, 100, 20, false, 255.0f, -256, -192, 0xFFFFFFFFu},
  };
  CEngSprite back(nullptr, 0, 0, 1024, 768), first(nullptr, 0, 0, 64, 32), second(nullptr, 0, 0, 16, 16);
  const std::vector<CEngSprite*> extras = {&first, &second};
  gScreenBackground.SetBackSprite(&back, &extras);
  RecordingWind wind;
  gScreenBackground.SetWind(&wind);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gScreenBackground.SetZoom(c.zoom);
    gBackgroundAlpha = c.alpha;
    play.usesSceneScroll = c.usesScroll;
    GetScreenTransform().offsetX = c.offsetX;
    GetScreenTransform().offsetY = c.offsetY;

    const auto draws = DrawFrame([] { gScreenBackground.Render(); });
    const auto quads = Quads(draws);

    ASSERT_EQ(quads.size(), 3u);
    const float sizes[3][2] = {{1024, 768}, {64, 32}, {16, 16}};  // back, then extras in order
    for (size_t q = 0; q < 3; ++q) {
      EXPECT_FLOAT_EQ(quads[q][0].x, c.x) << q;
      EXPECT_FLOAT_EQ(quads[q][0].y, c.y) << q;
      EXPECT_FLOAT_EQ(quads[q][2].x, c.x + sizes[q][0] * c.zoom) << q;
      EXPECT_FLOAT_EQ(quads[q][2].y, c.y + sizes[q][1] * c.zoom) << q;
      EXPECT_EQ(quads[q][0].color, c.colour) << q;
    }
    // The wind draws last and sees the multiplied offsets; they come back.
    EXPECT_FLOAT_EQ(wind.seenX, c.offsetX * c.zoom);
    EXPECT_FLOAT_EQ(wind.seenY, c.offsetY * c.zoom);
    EXPECT_FLOAT_EQ(GetScreenTransform().offsetX, c.offsetX);
    EXPECT_FLOAT_EQ(GetScreenTransform().offsetY, c.offsetY);
    // The sprites keep their own colour.
    EXPECT_EQ(back.quad.v[0].col, 0xFFFFFFFFu);
  }
  EXPECT_EQ(wind.renders, static_cast<int>(std::size(cases)));
}

TEST_F(SceneDrawList, TheWindAdvancesOnUpdateAndOnceMoreWithSetTexture) {
  RecordingWind wind;
  TextureHandle texture = eng->Texture_Create(4, 4);
  gScreenBackground.SetTexture(&texture);  // no wind yet: only recorded
  EXPECT_EQ(gScreenBackground.GetTexture(), texture);
  gScreenBackground.SetWind(&wind);
  RunFrame(20, [&] {
    gScreenBackground.Update();
    gScreenBackground.SetTexture(&texture);
  });
  ASSERT_EQ(wind.updates.size(), 2u);
  EXPECT_FLOAT_EQ(wind.updates[0], 0.02f);
  EXPECT_FLOAT_EQ(wind.updates[1], 0.02f);
  EXPECT_EQ(wind.renders, 0);
  gScreenBackground.SetWind(nullptr);
  eng->Texture_Free(texture);
}

TEST_F(SceneDrawList, TheDrawListDrawsOnlyTheManagersAnimations) {
  test::FakeEngineMedia media;
  CEngSprite back(nullptr, 0, 0, 32, 32);
  gScreenBackground.SetBackSprite(&back);
  const auto draws = DrawFrame([] {
    gSceneDrawList.AdvanceAnimations(0.5f);
    gSceneDrawList.Render();
    gSceneDrawList.RenderIfEnabled();
  });
  EXPECT_TRUE(draws.empty());
  EXPECT_TRUE(gSceneDrawList.IsEnabled());
  EXPECT_EQ(media.autoRenders, 2);
}

TEST_F(SceneDrawList, TheScrollStripClosesItsGapAndStartsAgain) {
  CEngSprite strip(nullptr, 0, 0, 2048, 64);
  CScrollStrip s;
  EXPECT_TRUE(DrawFrame([&] { s.Render(); }).empty());  // no sprite
  s.SetSprite(&strip);
  struct Case {
    float offset;
    std::vector<float> xs;
  };
  const Case cases[] = {
      {-1500, {-1500, 548}}, {-900, {-900}}, {0, {0}}, {-1024, {-1024}}, {-2047, {-2047, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    s.SetOffset(c.offset);
    const auto draws = DrawFrame([&] { s.Render(); });
    const auto quads = Quads(draws);
    ASSERT_EQ(quads.size(), c.xs.size());
    for (size_t i = 0; i < quads.size(); ++i) EXPECT_FLOAT_EQ(quads[i][0].x, c.xs[i]);
  }

  // 30 units a second on timer 0: frames of 0.1 s move it by 3; the 683rd
  // frame (68.3 s) passes -2048 and starts it again at 0.
  s.SetOffset(0);
  s.SetPaused(true);
  RunFrame(100, [&] { s.Update(0); });
  EXPECT_FLOAT_EQ(s.GetOffset(), 0);
  s.SetPaused(false);
  int frames = 0;
  float before = 0;
  while (frames < 1000) {
    before = s.GetOffset();
    RunFrame(100, [&] { s.Update(0); });
    ++frames;
    if (s.GetOffset() == 0) break;
  }
  EXPECT_EQ(frames, 683);
  EXPECT_NEAR(before, -2046, 0.05);
}

}  // namespace
