// Scene sounds played through a recording sound player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/eng.h"
#include "schema/sound_desc.h"
#include "tests/support/fake_platform.h"

namespace {

// Channels count up from 10, which keeps them apart from 0 and -1, both of which have a meaning in
// these tests. A channel once played counts as playing for good, since fading and stopping are
// only logged and do not take it off the list.
struct RecordingPlayer : ISceneSoundPlayer {
  std::vector<std::string> calls;
  int nextChannel = 10;
  std::vector<int> playing;

  int PlaySound(const std::string& name, bool loop) override {
    calls.push_back((loop ? "loop " : "once ") + name);
    playing.push_back(nextChannel);
    return nextChannel++;
  }
  void FadeOutChannel(int channel) override { calls.push_back("fade " + std::to_string(channel)); }
  void StopChannel(int channel) override { calls.push_back("stop " + std::to_string(channel)); }
  bool IsChannelPlaying(int channel) override {
    for (int c : playing)
      if (c == channel) return true;
    return false;
  }
};

class SceneSound : public ::testing::Test {
 protected:
  void SetUp() override {
    eng = CreateEngine(ENG_VERSION);
    SetSceneSoundPlayer(&player);
  }
  void TearDown() override {
    // The player is a member of the fixture, so it must be detached before the fixture goes away,
    // or the scene sounds would keep a dangling pointer.
    SetSceneSoundPlayer(nullptr);
    eng->System_Release();
  }
  test::ScopedFakePlatform fake;
  ENG* eng = nullptr;
  RecordingPlayer player;
};

TEST_F(SceneSound, SingleSoundPlaysOnceAfterItsWait) {
  TSoundDesc sound;
  sound.name = "bird";
  // Equal bounds fix the wait at exactly 2 seconds: 1.5 is too early, and another 0.5 reaches it.
  sound.period_min = sound.period_max = 2.0f;
  sound.Start();
  EXPECT_TRUE(sound.started);
  sound.Update(1.5f);
  EXPECT_TRUE(player.calls.empty());
  sound.Update(0.5f);
  ASSERT_EQ(player.calls, (std::vector<std::string>{"once bird"}));
  EXPECT_EQ(sound.oneShotChannel, 10);
  EXPECT_TRUE(sound.IsPlaying());
  sound.Update(5.0f);  // without "period" it played once
  EXPECT_EQ(player.calls.size(), 1u);
}

TEST_F(SceneSound, PeriodicSoundRepeatsAndLoopStartsOnce) {
  TSoundDesc periodic;
  periodic.name = "drip";
  periodic.period = true;
  periodic.period_min = periodic.period_max = 1.0f;
  periodic.Start();
  for (int i = 0; i < 3; ++i) periodic.Update(1.0f);
  EXPECT_EQ(player.calls.size(), 3u);

  TSoundDesc looped;
  looped.name = "wind";
  looped.loop = true;
  looped.Start();
  looped.Start();  // the channel is open: nothing more
  looped.Update(100.0f);
  EXPECT_EQ(player.calls.back(), "loop wind");
  // Three drips and one loop make 4; the second Start and the long Update add nothing.
  EXPECT_EQ(player.calls.size(), 4u);
}

TEST_F(SceneSound, StoppingChannels) {
  TSoundDesc sound;
  EXPECT_EQ(sound.StopLoop(true), -1);  // nothing open
  sound.name = "wind";
  sound.loop = true;
  sound.Start();
  const int channel = sound.loopChannel;
  // StopLoop returns 0 when it closed a channel and -1 when none was open. Its argument picks a
  // fade (true) or a hard stop (false), as it does for StopOneShot.
  EXPECT_EQ(sound.StopLoop(true), 0);
  EXPECT_EQ(player.calls.back(), "fade " + std::to_string(channel));
  EXPECT_EQ(sound.loopChannel, TSoundDesc::kNoChannel);
  EXPECT_FLOAT_EQ(sound.timer, TSoundDesc::kStoppedWait);

  sound.oneShotChannel = 42;
  sound.timer = 3.0f;
  sound.StopOneShot(false);
  EXPECT_EQ(player.calls.back(), "stop 42");
  // Unlike StopLoop, which sets the timer to kStoppedWait, stopping the one-shot leaves the
  // running wait as it was.
  EXPECT_FLOAT_EQ(sound.timer, 3.0f);
  EXPECT_FALSE(sound.IsPlaying());  // -1 never plays
}

TEST_F(SceneSound, WithoutAPlayerNothingPlays) {
  SetSceneSoundPlayer(nullptr);
  TSoundDesc sound;
  sound.name = "bird";
  sound.Start();
  sound.Update(1.0f);
  // With no player to ask, IsPlaying goes by the channel number alone, so kNoChannel must give
  // false.
  EXPECT_EQ(sound.oneShotChannel, TSoundDesc::kNoChannel);
  EXPECT_FALSE(sound.IsPlaying());
  sound.oneShotChannel = 0;  // a channel of 0 counts as playing
  EXPECT_TRUE(sound.IsPlaying());
}

}  // namespace
