// The demo room loaded through the registry and drawn headless: the apple
// lights up under the pointer, the cup answers only inside its mask, and the
// curtain cross-fades to its open picture.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/gfx/sprite.h"
#include "media/movie_manager.h"
#include "schema/object_records.h"
#include "schema/scene_document.h"
#include "services/game_context.h"
#include "services/loading_progress.h"
#include "services/play_hooks.h"
#include "tests/support/anim_engine_fixture.h"
#include "tests/support/fake_world.h"
#include "world/sprite_cache.h"
#include "world/world_install.h"

namespace {

class DemoRoomDraw : public animtest::MediaEngineTest {
 protected:
  void SetUp() override {
    MediaEngineTest::SetUp();
    GameContext().Reset();
    ResetLoadingProgress();
    SetPlayServices(&play);
    SetDialogServices(&dialogs);
    if (!eng) return;
    animtest::Resources().ServeDemoFolder(true);
    InstallWorldRegistry();
    gWorldObjectRegistry.LoadMapObjects("Data/Maps/Demo/Objects.xml", "Data/Maps/Demo/Objects.res");
    loaded = LoadHOSceneFile("Data/Maps/Demo/Subs/sub0/game0.xml", nullptr, &game);
  }
  void TearDown() override {
    GameContext().Reset();
    ResetLoadingProgress();
    MediaEngineTest::TearDown();
  }

  CSpriteWorldObject* Object(const std::string& name) {
    for (const auto& [id, field] : gWorldObjectRegistry.Fields())
      for (CWorldObject* object : field.objects)
        if (object->desc && object->desc->name == name) return dynamic_cast<CSpriteWorldObject*>(object);
    return nullptr;
  }
  // The picture's texel (x, y), ARGB, counted from its top-left corner.
  uint32_t Texel(const CEngSprite* sprite, int x, int y) {
    const int stride = eng->Texture_GetWidth(sprite->quad.tex);
    const uint32* px = eng->Texture_Lock(sprite->quad.tex, true, 0, 0, 0, 0);
    if (!px) return 0;
    const uint32_t texel = px[y * stride + x];
    eng->Texture_Unlock(sprite->quad.tex);
    return texel;
  }
  int TexelAlpha(const CEngSprite* sprite, int x, int y) { return static_cast<int>(Texel(sprite, x, y) >> 24); }
  int TexelRed(const CEngSprite* sprite, int x, int y) { return static_cast<int>(Texel(sprite, x, y) >> 16 & 0xFF); }
  // The alphas of the quads the object draws in one frame.
  std::vector<uint32_t> DrawnAlphas(CSpriteWorldObject* object) {
    std::vector<uint32_t> alphas;
    for (const auto& draw : DrawFrame([&] { object->Render(); }))
      for (size_t i = 0; i < draw.vertices.size(); i += 4) alphas.push_back(draw.vertices[i].color >> 24);
    std::sort(alphas.begin(), alphas.end());
    return alphas;
  }
  engVector At(const CSpriteWorldObject* object, float x, float y) {
    const CEngSprite* sprite = object->GetHitSprite();
    return engVector(object->position.x - sprite->hotX + x, object->position.y - sprite->hotY + y);
  }

  test::FakePlayServices play;
  test::FakeDialogServices dialogs;
  test::RecordingGame game;
  bool loaded = false;
};

TEST_F(DemoRoomDraw, TheAppleLightsUpUnderThePointer) {
  if (!eng) GTEST_SKIP();
  ASSERT_TRUE(loaded);
  CSpriteWorldObject* apple = Object("apple");
  ASSERT_NE(apple, nullptr);
  LoadDescriptionSprites(apple->desc);
  const TStateHidingObjDesc& state = apple->desc->states[0];
  ASSERT_NE(state.spriteImage, nullptr);
  ASSERT_NE(state.overSpriteImage, nullptr);

  // Away from the pointer the apple is drawn once, whole.
  const engVector away = At(apple, -200, -200);
  eng->Input_SetMousePos(away.x, away.y);
  EXPECT_EQ(DrawnAlphas(apple), std::vector<uint32_t>{255});
  EXPECT_FLOAT_EQ(apple->overAlpha, 0.0f);

  // Under the pointer the lit twin fades in at 400 a second as the picture
  // fades out; the loop's frames are 10 ms apart.
  const engVector middle = At(apple, 32, 38);
  fake.os.QueueMouse(plat::OsEventType::MouseMove, static_cast<int>(middle.x), static_cast<int>(middle.y));
  // The alphas drawn in the last of n frames.
  auto frames = [&](int n) {
    std::vector<uint32_t> alphas;
    for (int frame = 0; frame < n; ++frame) Frame(10, [&] { alphas = DrawnAlphas(apple); });
    return alphas;
  };
  EXPECT_EQ(frames(32), (std::vector<uint32_t>{127, 128}));
  EXPECT_FLOAT_EQ(apple->overAlpha, 128.0f);
  EXPECT_EQ(frames(32), (std::vector<uint32_t>{0, 255}));
  EXPECT_FLOAT_EQ(apple->overAlpha, 255.0f);
  // The twin is the lit one.
  EXPECT_GT(TexelRed(state.overSpriteImage, 32, 38), TexelRed(state.spriteImage, 32, 38));
}

TEST_F(DemoRoomDraw, TheCupAnswersOnlyInsideItsMask) {
  if (!eng) GTEST_SKIP();
  ASSERT_TRUE(loaded);
  CSpriteWorldObject* cup = Object("cup");
  ASSERT_NE(cup, nullptr);
  LoadDescriptionSprites(cup->desc);
  const TStateHidingObjDesc& state = cup->desc->states[0];
  ASSERT_NE(state.clickMask.bits, nullptr);
  EXPECT_NE(state.mask_sprite.find("cup-mask.png"), std::string::npos);

  const struct {
    int x, y;
    bool hit;
  } probes[] = {{30, 36, true}, {52, 32, false}, {60, 32, false}, {2, 2, false}};
  for (const auto& p : probes) {
    SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
    EXPECT_EQ(cup->HitTest(At(cup, p.x, p.y)), p.hit);
  }
  // The handle is opaque in the picture, yet lies outside the mask.
  EXPECT_EQ(TexelAlpha(state.spriteImage, 52, 32), 255);
}

TEST_F(DemoRoomDraw, TheCurtainCrossFadesToItsOpenPicture) {
  if (!eng) GTEST_SKIP();
  ASSERT_TRUE(loaded);
  CSpriteWorldObject* curtain = Object("curtain");
  ASSERT_NE(curtain, nullptr);
  LoadDescriptionSprites(curtain->desc);
  ASSERT_EQ(curtain->desc->states.size(), 2u);
  // A ".bin" beside the picture: no mask, the picture's own pixels answer.
  EXPECT_EQ(curtain->desc->states[0].clickMask.bits, nullptr);
  EXPECT_TRUE(curtain->HitTest(At(curtain, 80, 160)));

  // The cross-fade alone: the movie the curtain plays as it opens (drawn
  // over it when the movies are loaded) is taken off here.
  TStateHidingObjDesc& closed = curtain->desc->states[0];
  if (closed.transitionMovieInstance) gMovieManager.Release(closed.transitionMovieInstance);
  closed.transitionMovieInstance = nullptr;
  closed.translate_movie.clear();
  curtain->AdvanceState();
  ASSERT_TRUE(curtain->IsSwapping());
  EXPECT_EQ(curtain->swapTo, curtain->desc->states[1].spriteImage);
  curtain->Update(0.5f);  // the wait
  EXPECT_EQ(DrawnAlphas(curtain), (std::vector<uint32_t>{0, 255}));
  curtain->Update(0.25f);  // 75 of the 255 faded
  EXPECT_EQ(DrawnAlphas(curtain), (std::vector<uint32_t>{75, 180}));
  curtain->Update(1.0f);
  EXPECT_FALSE(curtain->IsSwapping());
  EXPECT_EQ(DrawnAlphas(curtain), std::vector<uint32_t>{255});
}

}  // namespace
