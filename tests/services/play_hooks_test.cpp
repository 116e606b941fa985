// The play seam: neutral answers until the play controller installs its
// hooks, and the current location's resource manager deleted exactly once.
#include "services/play_hooks.h"

#include <gtest/gtest.h>

namespace {

int gDestroyed = 0;
void CountDestroy(CEngResourceManager*) { ++gDestroyed; }

// Stands in for a location's resource manager: only its address is used.
CEngResourceManager* FakeList(int* storage) { return reinterpret_cast<CEngResourceManager*>(storage); }

TEST(PlayHooks, NeutralUntilInstalledAndAgainAfterwards) {
  struct Tutorial : IPlayHooks {
    bool AllowsButtonClick(const CBaseGui*) override { return false; }
    int GetGameState(int game) override { return game * 10; }
  } tutorial;
  EXPECT_TRUE(PlayHooks().AllowsButtonClick(nullptr));
  EXPECT_EQ(PlayHooks().GetGameState(3), -1);
  EXPECT_EQ(PlayHooks().GetCurrentStep(), nullptr);
  SetPlayHooks(&tutorial);
  EXPECT_FALSE(PlayHooks().AllowsButtonClick(nullptr));
  EXPECT_EQ(PlayHooks().GetGameState(3), 30);
  EXPECT_FALSE(PlayHooks().IsMenuDialogOpen());  // what it does not override stays neutral
  SetPlayHooks(nullptr);
  EXPECT_TRUE(PlayHooks().AllowsButtonClick(nullptr));
}

TEST(PlayHooks, TheLocationsResourceListIsDeletedOnceAndForgotten) {
  int first = 0, second = 0;
  gDestroyed = 0;
  ReleaseSceneResourceList();  // none: nothing happens
  EXPECT_EQ(gDestroyed, 0);
  SetSceneResourceList(FakeList(&first), CountDestroy);
  SetSceneResourceList(FakeList(&first), CountDestroy);  // the same list again: kept
  EXPECT_EQ(gDestroyed, 0);
  SetSceneResourceList(FakeList(&second), CountDestroy);  // a new location: the old list goes
  EXPECT_EQ(gDestroyed, 1);
  EXPECT_EQ(GetSceneResourceList(), FakeList(&second));
  ReleaseSceneResourceList();
  ReleaseSceneResourceList();
  EXPECT_EQ(gDestroyed, 2);
  EXPECT_EQ(GetSceneResourceList(), nullptr);
}

}  // namespace
