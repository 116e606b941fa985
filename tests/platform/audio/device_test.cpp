// The real path: the engine opens the SDL audio device (the dummy driver in
// headless runs) and plays a demo sound to its end, watched through the
// channel's state.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "tests/support/engine_access.h"
#include "tests/support/fake_platform.h"
#include "tests/support/test_paths.h"

namespace {

// Serves the demo data tree, as the game's file hooks would.
void* DemoLoad(const char* name, uint32* size) {
  const std::string bytes = test::ReadWholeFile(std::string(ENG_DEMO_DIR) + "/" + name);
  if (bytes.empty()) return nullptr;
  auto* block = new unsigned char[bytes.size()];
  std::memcpy(block, bytes.data(), bytes.size());
  if (size) *size = static_cast<uint32>(bytes.size());
  return block;
}

TEST(SoundDevice, PlaysADemoSoundToItsEnd) {
  test::ScopedFakePlatform fake;         // no audio factory: the SDL output
  ENG* eng = CreateEngine(ENG_VERSION);
  const std::string log = test::MakeTempFolder("sound_device") + "engine.log";
  eng->System_SetStateString(STRING_LOG_FILE, log.c_str());
  eng->System_SetStateBool(BOOL_SHOW_SPLASH, false);
  eng->System_SetLoadHook(HOOK_RESOURCE_LOAD, &DemoLoad);
  ASSERT_TRUE(eng->System_Initiate());
  ASSERT_FALSE(EngineTestAccess::SoundSilent(GetEngine())) << test::ReadWholeFile(log);
  EXPECT_NE(test::ReadWholeFile(log).find("Sound Device: "), std::string::npos);

  const EffectHandle click = eng->Effect_Load("Data/Sounds/click.wav");
  ASSERT_GT(click, 1u);
  const ChannelHandle ch = eng->Effect_Play(click);
  ASSERT_NE(ch, 0u);
  EXPECT_TRUE(eng->Channel_IsPlaying(ch));
  // The device pulls frames on its own thread; wait (boundedly) for the end.
  for (int i = 0; i < 3000 && eng->Channel_IsPlaying(ch); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(eng->Channel_IsPlaying(ch));
  EXPECT_GT(eng->Channel_GetLength(ch), 0.0f);
  EXPECT_EQ(eng->Channel_GetPos(ch), eng->Channel_GetLength(ch));

  // The rest of the demo set loads as well.
  const EffectHandle chime = eng->Effect_Load("Data/Sounds/chime.wav");
  EXPECT_GT(chime, 1u);
  EXPECT_NEAR(eng->Channel_GetLength(eng->Effect_Play(chime)), 1.2f, 0.001f);
  const StreamHandle loop = eng->Stream_Load("Data/Sounds/loop.ogg");
  ASSERT_GT(loop, 1u);
  EXPECT_NEAR(eng->Channel_GetLength(loop), 2.0f, 0.01f);
  EXPECT_EQ(eng->Stream_Play(loop, true, 50), loop);
  eng->System_Shutdown();
}

}  // namespace
