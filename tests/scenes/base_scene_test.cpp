// The base scene: scene animations wait "anim_begin", play their sequence,
// wait "anim_idle" and play again; a placed effect that has died restarts
// after its pause with its sound stopped meanwhile; missing or foreign files
// leave the lists empty; silencing and releasing the particle layers.
#include "scenes/base_scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/animation_manager.h"
#include "schema/sound_desc.h"
#include "tests/support/anim_engine_fixture.h"

namespace {

// Four frames at 8 a second, played once.
constexpr const char* kScript = R"(
Texture tex_grid { filename = grid.png }
Animation seq_a { texture = tex_grid rect = 0, 0, 8, 8 frames = 4 fps = 8 mode = FORWARD, NOLOOP }
)";

std::string AnimationsFile(float begin, float idle) {
  return "<Animations><Objects><object><name>seq</name><position><x>10</x><y>20</y></position>"
         "<rotation>0</rotation><hide>0</hide><type>1</type><anim_idle>" +
         std::to_string(idle) + "</anim_idle><anim_begin>" + std::to_string(begin) +
         "</anim_begin></object>"
         "<object><name>not_listed</name><position><x>0</x><y>0</y></position>"
         "<rotation>0</rotation><hide>0</hide><type>1</type></object></Objects></Animations>";
}

// What the scene's sounds ask of the sound manager.
class RecordingSounds : public ISceneSoundPlayer {
 public:
  RecordingSounds() { SetSceneSoundPlayer(this); }
  ~RecordingSounds() override { SetSceneSoundPlayer(nullptr); }
  int PlaySound(const std::string& name, bool loop) override {
    calls.push_back({time, "play " + name + (loop ? " looped" : "")});
    return 7;
  }
  void FadeOutChannel(int channel) override { calls.push_back({time, "fade " + std::to_string(channel)}); }
  void StopChannel(int channel) override { calls.push_back({time, "stop " + std::to_string(channel)}); }
  bool IsChannelPlaying(int) override { return true; }

  struct Call {
    float time;
    std::string what;
  };
  std::vector<Call> calls;
  float time = 0.0f;
};

class BaseSceneTest : public animtest::MediaEngineTest {
 protected:
  void SetUp() override {
    MediaEngineTest::SetUp();
    Serve("grid.png", animtest::FrameGridPng());
    Serve("seq.res", kScript);
    PutDocument(
        "seq.xml",
        "<Animation><Resource path=\"seq.res\"><part><name>seq_a</name></part></Resource></Animation>");
    PutDocument("list.xml",
                "<Animations><Animation><name>seq</name><path>seq.xml</path></Animation></Animations>");
    ASSERT_TRUE(gAnimationManager.LoadDescriptions("list.xml"));
  }
  void TearDown() override {
    scene.Release();
    gAnimationManager.UnloadAll();
    MediaEngineTest::TearDown();
  }

  CBaseScene scene;
};

TEST_F(BaseSceneTest, AnimationWaitsItsBeginPlaysOnceThenWaitsItsIdleTimeAndPlaysAgain) {
  PutDocument("anims.xml", AnimationsFile(2, 5));
  ASSERT_TRUE(scene.LoadAnimationsFile("anims.xml"));
  ASSERT_EQ(scene.GetSceneAnimations().size(), 1u) << "a name the manager lacks gets no entry";
  EXPECT_EQ(scene.GetPlacements().size(), 2u);

  // The times at which the entry changed state.
  std::vector<std::pair<float, int>> changes;
  int state = scene.GetSceneAnimations()[0].state;
  const float dt = 0.0625f;  // exact in binary: the waits add up without error
  for (int i = 1; i <= 200; ++i) {
    scene.Update(dt);
    const int now = scene.GetSceneAnimations()[0].state;
    if (now != state) changes.emplace_back(i * dt, now);
    state = now;
  }
  ASSERT_GE(changes.size(), 3u);
  EXPECT_EQ(changes[0].second, CBaseScene::SceneAnimation::kPlaying);
  EXPECT_NEAR(changes[0].first, 2.0f, 1e-4f);
  // Four frames at 8 a second, then back to waiting.
  EXPECT_EQ(changes[1].second, CBaseScene::SceneAnimation::kWaiting);
  EXPECT_NEAR(changes[1].first - changes[0].first, 0.55f, 0.11f);
  EXPECT_EQ(changes[2].second, CBaseScene::SceneAnimation::kPlaying);
  EXPECT_NEAR(changes[2].first - changes[1].first, 5.0f, 1e-4f);
  ASSERT_GE(changes.size(), 4u) << "the second round ends too";
  EXPECT_NEAR(changes[3].first - changes[2].first, changes[1].first - changes[0].first, 0.11f);
}

TEST_F(BaseSceneTest, ADeadEffectRestartsAfterItsPauseWithItsSoundStoppedMeanwhile) {
  RecordingSounds sounds;
  // No effect of that name exists, so it is dead from the start: every
  // round is "dead, pause of 3 s, start".
  PutDocument(
      "particles.xml",
      "<ParticlesScene><lower_layer><instance><name>no_such_effect</name><loop>0</loop>"
      "<period_time_min_limit>3</period_time_min_limit><period_time_max_limit>3</period_time_max_limit>"
      "<sound><name>amb</name><loop>1</loop></sound></instance></lower_layer></ParticlesScene>");
  ASSERT_TRUE(scene.LoadParticlesFile("particles.xml"));
  ASSERT_EQ(scene.ParticleLayer(CBaseScene::kLowerLayer).size(), 1u);
  const float dt = 0.125f;  // exact in binary
  for (int i = 1; i <= 70; ++i) {
    sounds.time = i * dt;
    scene.Update(dt);
  }
  std::vector<std::string> what;
  for (const auto& c : sounds.calls) what.push_back(c.what);
  const std::vector<std::string> expected = {"play amb looped", "fade 7",          "play amb looped",
                                             "fade 7",          "play amb looped", "fade 7"};
  ASSERT_EQ(what, expected);
  // Stopped on the first update, started again 3 s of pause later.
  EXPECT_NEAR(sounds.calls[1].time, dt, 1e-4f);
  EXPECT_NEAR(sounds.calls[2].time - sounds.calls[1].time, 3.0f, 1e-4f);
  EXPECT_NEAR(sounds.calls[4].time - sounds.calls[3].time, 3.0f, 1e-4f);

  // Silenced: the loop stops and the sound never plays again.
  scene.SilenceParticleSounds();
  TMagicParticleDescStruct& entry = scene.ParticleLayer(CBaseScene::kLowerLayer)[0];
  EXPECT_TRUE(entry.sound.name.empty());
  EXPECT_GE(entry.sound.timer, 1000000.0f);
}

TEST_F(BaseSceneTest, ReleaseStopsLoopingSoundsAndEmptiesEveryList) {
  RecordingSounds sounds;
  PutDocument("anims.xml", AnimationsFile(0, 0));
  PutDocument("particles.xml",
              "<ParticlesScene><middle_layer><instance><name>x</name><sound><name>amb</name><loop>1</loop>"
              "</sound></instance></middle_layer></ParticlesScene>");
  ASSERT_TRUE(scene.LoadAnimationsFile("anims.xml"));
  ASSERT_TRUE(scene.LoadParticlesFile("particles.xml"));
  scene.Release();
  EXPECT_TRUE(scene.GetSceneAnimations().empty());
  EXPECT_TRUE(scene.ParticleLayer(CBaseScene::kMiddleLayer).empty());
  ASSERT_FALSE(sounds.calls.empty());
  EXPECT_EQ(sounds.calls.back().what, "fade 7") << "a looping sound would outlive its scene";
}

TEST_F(BaseSceneTest, MissingEmptyOrForeignFilesLeaveTheListsEmpty) {
  PutDocument("wrong_root.xml",
              "<MoviesScene><lower_layer><instance><name>x</name></instance></lower_layer>"
              "</MoviesScene>");
  EXPECT_FALSE(scene.LoadParticlesFile("absent.xml"));
  EXPECT_FALSE(scene.LoadParticlesFile(""));
  EXPECT_FALSE(scene.LoadParticlesFile(nullptr));
  EXPECT_FALSE(scene.LoadParticlesFile("wrong_root.xml"));
  EXPECT_FALSE(scene.LoadAnimationsFile("wrong_root.xml"));
  for (int layer = 0; layer < CBaseScene::kLayerCount; ++layer)
    EXPECT_TRUE(scene.ParticleLayer(layer).empty());
  EXPECT_TRUE(scene.GetPlacements().empty());
  // The scene still loads; a null script does not.
  EXPECT_TRUE(scene.Load("no_such_script.res"));
  EXPECT_NE(scene.GetResources(), nullptr);
  EXPECT_FALSE(CBaseScene().Load(nullptr));
}

}  // namespace
