// What the shell answers the engine's helpers: the dispatcher's string
// arguments while an event that carries text is fired, the game-space size
// of the screen layout, and the one loading flag under both its names.
#include "services/engine_hooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/helpers/event_accessors.h"
#include "engine/helpers/scene_draw_list.h"
#include "engine/helpers/upper_hooks.h"
#include "services/event_dispatcher.h"
#include "services/screen_layout.h"
#include "services/service_seams.h"
#include "tests/support/fake_services.h"

namespace {

class EngineHooks : public ::testing::Test {
 protected:
  void SetUp() override { InstallEngineShellHooks(); }
  void TearDown() override { SetEngineShellHooks(nullptr); }
};

std::vector<std::string>* gSeen = nullptr;
void OnResourceSpent(void*, void*) { *gSeen = GetEventStringArguments(); }

TEST_F(EngineHooks, TheSpentResourceNameIsReadableOnlyWhileItsEventIsFired) {
  std::vector<std::string> seen = {"stale"};
  gSeen = &seen;
  int owner = 0;
  gEventDispatcher.SubscribeAny(EVENT_KIND_GAME, GAME_RESOURCE_SPENT, &owner, OnResourceSpent, false);
  EXPECT_TRUE(GetEventStringArguments().empty());
  // The poster: add, fire, clear.
  gEventDispatcher.AddStringArgument("gold");
  gEventDispatcher.Fire(TGuiEvent{EVENT_KIND_GAME, GAME_RESOURCE_SPENT, kNoSenderObject});
  gEventDispatcher.ClearStringArguments();
  EXPECT_EQ(seen, std::vector<std::string>{"gold"});
  EXPECT_TRUE(GetEventStringArguments().empty());
  gEventDispatcher.RemoveOwner(&owner);
  gSeen = nullptr;
}

TEST_F(EngineHooks, TheGameSpaceIsTheProfilesGameSizeOrTheLastLayouts) {
  int w = 0, h = 0;
  EngineShellHooks().GetGameSpaceSize(&w, &h);
  EXPECT_EQ(w, static_cast<int>(GetScreenLayout().lastGameWidth));
  EXPECT_EQ(h, static_cast<int>(GetScreenLayout().lastGameHeight));
  test::FakeProfileService profile;
  profile.options.wideScreen = true;
  EngineShellHooks().GetGameSpaceSize(&w, &h);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 800);
}

TEST_F(EngineHooks, LoadingFinishedIsTheBackgroundsLocationFlag) {
  LoadingFinished = false;
  EXPECT_FALSE(gLocationReady);
  gLocationReady = true;
  EXPECT_TRUE(LoadingFinished);
}

}  // namespace
