// Particle layers: an effect that dies waits its drawn time in silence and
// starts again with its sound; releasing gives every effect back.
#include "media/particle_layer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/mp_manager.h"
#include "media/particle_effects.h"
#include "schema/media_records.h"
#include "tests/media/particle_fixture.h"

namespace {

using mediatest::Files;
using mediatest::OneEmitter;
using mediatest::ParticleTest;
using mediatest::Registry;

CParticleEffectManager& pm = gParticleEffectManager;

// Opens a channel per looping play and records what is done with it.
class LoopPlayer : public ISceneSoundPlayer {
 public:
  LoopPlayer() { SetSceneSoundPlayer(this); }
  ~LoopPlayer() override { SetSceneSoundPlayer(nullptr); }
  int PlaySound(const std::string& name, bool loop) override {
    log.push_back("play " + name + (loop ? " looped" : ""));
    return ++channels;
  }
  void FadeOutChannel(int channel) override { log.push_back("fade " + std::to_string(channel)); }
  void StopChannel(int channel) override { log.push_back("stop " + std::to_string(channel)); }
  bool IsChannelPlaying(int) override { return true; }
  std::vector<std::string> log;
  int channels = 0;
};

class ParticleLayer : public ParticleTest {};

TEST_F(ParticleLayer, ADeadEffectWaitsSilentlyThenStartsAgainWithItsSound) {
  // One second of puffs living 300 ms, not looping: dead after 1.3 s.
  Files::Put("fx/puffs.ptc", OneEmitter("<timeline duration=\"1000\" step=\"100\"/>",
                                        "<emission rate=\"10\"/><life min=\"300\"/>"));
  InitManager(Registry({{"puffs", "<dir>fx/puffs.ptc</dir><loop>0</loop>"}}));
  LoopPlayer player;

  std::vector<TMagicParticleDescStruct> layer(2);
  layer[0].name = "puffs";
  layer[0].loop = false;
  layer[0].position = engVector(40, 50);
  layer[0].period_time_min_limit = layer[0].period_time_max_limit = 3.0f;
  layer[0].sound.name = "hum";
  layer[0].sound.loop = true;
  layer[1].name = "no_such_effect";  // goes along without an effect
  StartParticleLayer(layer);
  const int handle = layer[0].emitter.Get();
  ASSERT_NE(handle, -1);
  EXPECT_EQ(layer[1].emitter.Get(), -1);
  EXPECT_TRUE(pm.IsAlive(handle));
  EXPECT_EQ(player.log, (std::vector<std::string>{"play hum looped"}));

  int seconds10 = 0;  // tenths of a second run
  while (pm.IsAlive(handle) && seconds10 < 50) {
    UpdateParticleLayer(layer, 0.1f);
    ++seconds10;
  }
  EXPECT_EQ(seconds10, 13);
  EXPECT_TRUE(layer[0].runtimeFlag) << "waiting";
  EXPECT_EQ(player.log.back(), "fade 1") << "silent while dead";

  for (int i = 0; i < 11; ++i) UpdateParticleLayer(layer, 0.25f);
  EXPECT_FALSE(pm.IsAlive(handle)) << "2.75 s of the 3 s wait";
  UpdateParticleLayer(layer, 0.25f);
  EXPECT_TRUE(pm.IsAlive(handle)) << "started again after 3 s";
  EXPECT_FALSE(layer[0].runtimeFlag);
  EXPECT_EQ(player.log.back(), "play hum looped");

  // A copy of the layer shares the effect; releasing either gives it back once.
  std::vector<TMagicParticleDescStruct> copy = layer;
  DrawFrame([&] { RenderParticleLayer(copy); });
  ReleaseParticleLayer(layer);
  EXPECT_TRUE(layer.empty());
  EXPECT_EQ(MP_Manager::GetInstance().GetEmitter(handle), nullptr);
  EXPECT_EQ(copy[0].emitter.Get(), -1);
  ReleaseParticleLayer(copy);
}

}  // namespace
