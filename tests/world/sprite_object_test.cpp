// Sprite objects: the cross-fade between states, the over sprite's alpha,
// the ways out of the scene, and the state particle of a description that
// two objects share.
#include <gtest/gtest.h>

#include "engine/gfx/sprite.h"
#include "media/curve_fly_effect.h"
#include "media/particle_effects.h"
#include "media/scale_effects.h"
#include "schema/game_params.h"
#include "schema/object_records.h"
#include "services/game_context.h"
#include "services/play_hooks.h"
#include "tests/support/anim_engine_fixture.h"
#include "tests/support/fake_world.h"
#include "tests/support/image_fixtures.h"
#include "world/sprite_cache.h"
#include "world/world_context.h"

namespace {

std::string SolidPng(uint32_t argb) { return test::EncodePng(test::Pixels(64, argb), 8, 8); }

class SpriteObjects : public animtest::MediaEngineTest {
 protected:
  void SetUp() override {
    MediaEngineTest::SetUp();
    GameContext().Reset();
    SetPlayServices(&play);
    SetDialogServices(&dialogs);
    Serve("a.png", SolidPng(0xFFFF0000u));
    Serve("b.png", SolidPng(0xFF00FF00u));
    Serve("over.png", SolidPng(0xFF0000FFu));
  }
  void TearDown() override {
    gParticleEffectManager.Shutdown();
    GameContext().Reset();
    GetGameParams() = TGameParams();
    MediaEngineTest::TearDown();
  }
  // A description of states drawn from the named pictures.
  void Describe(const std::vector<std::string>& sprites) {
    desc.name = desc.type = "thing";
    desc.states.clear();
    for (const std::string& sprite : sprites) {
      TStateHidingObjDesc state;
      state.sprite = sprite;
      state.no_sprite_mask = true;
      desc.states.push_back(state);
    }
  }
  CSpriteWorldObject* Place(float x, float y) {
    auto* object = new CSpriteWorldObject;
    object->InitFromDesc(&desc);
    object->SetPosition(x, y);
    if (!field) field = gWorldObjectRegistry.AddField(test::FieldRecord(0, 0, 800, 600), &game, nullptr);
    WorldRegistryTestAccess::Place(object, field);
    return object;
  }

  test::FakePlayServices play;
  test::FakeDialogServices dialogs;
  test::RecordingGame game;
  SceneField* field = nullptr;
  THidingObjectDesc desc;
};

TEST_F(SpriteObjects, CrossFadeWaitsTheTranslateTimeThenFadesAtThreeHundredASecond) {
  if (!eng) GTEST_SKIP();
  Describe({"a.png", "b.png", "a.png"});
  desc.states[0].translate_time = 0.5f;
  CSpriteWorldObject* object = Place(10, 10);
  LoadDescriptionSprites(&desc);
  CEngSprite* first = desc.states[0].spriteImage;
  CEngSprite* second = desc.states[1].spriteImage;
  ASSERT_NE(first, nullptr);

  object->AdvanceState();
  EXPECT_EQ(object->swapFrom, first);
  EXPECT_EQ(object->swapTo, second);
  const struct {
    float dt;
    float alpha;
    bool swapping;
  } steps[] = {{0.25f, 255, true}, {0.25f, 255, true}, {0.84f, 3, true}, {0.01f, 0, false}};
  for (const auto& s : steps) {
    // A swap of the state's pictures meanwhile changes nothing.
    object->SwapSprite();
    object->Update(s.dt);
    EXPECT_NEAR(object->swapAlpha, s.alpha, 0.01f) << s.dt;
    EXPECT_EQ(object->IsSwapping(), s.swapping) << s.dt;
  }
  EXPECT_EQ(object->showFirstSprite, 1);

  // A leaving state that asks for a fast iteration has no cross-fade.
  desc.states[1].fast_iterate = true;
  object->AdvanceState();
  EXPECT_FALSE(object->IsSwapping());
}

TEST_F(SpriteObjects, OverSpriteScalesWithTheObjectAlpha) {
  if (!eng) GTEST_SKIP();
  Describe({"a.png"});
  desc.states[0].over_sprite = "over.png";
  CSpriteWorldObject* object = Place(100, 100);
  object->alpha = 128.0f;
  object->overAlpha = 255.0f;
  // Outside the main loop no time passes: the over alpha stays.
  std::vector<uint32_t> alphas;
  for (const auto& draw : DrawFrame([&] { object->Render(); }))
    for (const auto& vertex : draw.vertices) alphas.push_back(vertex.color >> 24);
  EXPECT_NE(std::find(alphas.begin(), alphas.end(), 128u), alphas.end());
  // The picture itself gives way to its over sprite.
  EXPECT_EQ(std::find(alphas.begin(), alphas.end(), 255u), alphas.end());
}

TEST_F(SpriteObjects, RemovalFadesInPlaceOrLeavesForTheFlight) {
  if (!eng) GTEST_SKIP();
  Describe({"a.png"});
  CSpriteWorldObject* fading = Place(10, 10);
  fading->BeginRemove();
  EXPECT_EQ(fading->removalMode, 1);
  ASSERT_NE(fading->removeEffect, nullptr);
  EXPECT_FLOAT_EQ(fading->removeEffect->peakPercent, 120.0f);

  // The flight goes to the current game's flights and draws the object,
  // which stays placed until the game's flights are over.
  GetGameParams().hidden_object_fly = true;
  CurrentGame = &game;
  CSpriteWorldObject* flying = Place(20, 20);
  flying->BeginRemove();
  EXPECT_EQ(flying->removalMode, 3);
  ASSERT_EQ(game.flights.size(), 1u);
  EXPECT_NE(dynamic_cast<CSpriteEffectCurveFly*>(game.flights[0]->effect.get()), nullptr);
  EXPECT_EQ(game.flights[0]->itemName, desc.type);
  EXPECT_FALSE(game.flights[0]->addOnArrival) << "a found object is not an inventory item";
  flying->Update(0.1f);
  EXPECT_TRUE(gWorldObjectRegistry.IsObjectPlaced(flying)) << "the flight is still under way";
  game.flights.clear();
  flying->Update(0.1f);
  EXPECT_FALSE(gWorldObjectRegistry.IsObjectPlaced(flying));

  // Without a game to keep the flight the object fades in place.
  CurrentGame = nullptr;
  CSpriteWorldObject* alone = Place(30, 30);
  alone->BeginRemove();
  EXPECT_EQ(alone->removalMode, 1);
}

TEST_F(SpriteObjects, ParticleOfASharedDescriptionOutlivesTheObjectDeleted) {
  if (!eng) GTEST_SKIP();
  animtest::Resources().ServeDemoFolder(true);
  gParticleEffectManager.Init();
  Describe({"a.png"});
  desc.states[0].particle = "dialog_sparkle";
  CSpriteWorldObject* first = Place(10, 10);
  CSpriteWorldObject* second = Place(50, 10);
  first->Update(0.1f);
  const int handle = desc.states[0].particleEmitter.Get();
  ASSERT_NE(handle, -1);
  EXPECT_TRUE(gParticleEffectManager.HasEffect(handle));
  EXPECT_EQ(gParticleEffectManager.GetEffectType(handle), 3);
  // Zero limits: fires at once and keeps firing.
  for (int frame = 0; frame < 3; ++frame) second->Update(0.1f);
  EXPECT_TRUE(gParticleEffectManager.IsAlive(handle));

  delete first;
  EXPECT_EQ(desc.states[0].particleEmitter.Get(), -1);
  EXPECT_FALSE(gParticleEffectManager.HasEffect(handle));
  second->Update(0.1f);  // made again for the one left
  ASSERT_NE(desc.states[0].particleEmitter.Get(), -1);
  DrawFrame([&] { second->Render(); });
  EXPECT_TRUE(gParticleEffectManager.IsAlive(desc.states[0].particleEmitter.Get()));

  // Cleared, the particle stops and, its sparks gone, never fires again.
  second->enabled = 0;
  for (int frame = 0; frame < 50; ++frame) second->Update(0.2f);
  EXPECT_FALSE(gParticleEffectManager.IsAlive(desc.states[0].particleEmitter.Get()));
}

}  // namespace
