// No seam is left neutral: the real start-up, from the app shell through the
// menu into the demo room with pushed input, looked at on the first frame of
// the splash and again in the room, on a first start and on a second one
// with the profile the first made. Every install function has its seam on
// the list, and no call finds a seam still neutral once start-up has begun
// (the fixture fails any test that starts the shell on such a call).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/helpers/seam_list.h"
#include "profiles/profile.h"
#include "tests/scenes/room_driver.h"

namespace {

using namespace test;

// Every seam, by the name of its interface or function: one per install
// function of the folders below the shell.
const std::vector<std::string> kAllSeams = {
    "CustomDifficultyAccess",
    "FlightTargetFinder",
    "GameControllerAccessor",
    "GlobalResourcesQuery",
    "IDialogServices",
    "IDialogsShell",
    "IEditorListAccess",
    "IEngineGuiHooks",
    "IEngineMediaHooks",
    "IEnginePlayHooks",
    "IEngineProfileHooks",
    "IEngineShellHooks",
    "IGuiMediaHooks",
    "IGuiPlay",
    "IGuiService",
    "IHintEffects",
    "IMiniWindowLink",
    "IMovieHooks",
    "IMusicTrackSelector",
    "IPlayDialogs",
    "IPlayHooks",
    "IPlaySavedGame",
    "IPlayServices",
    "IProfileDialogHooks",
    "IProfilePlay",
    "IProfileRewards",
    "IProfileService",
    "IRecordParticles",
    "ISceneRegistry",
    "ISceneSoundPlayer",
    "IShellDevTools",
    "IShellDialogs",
    "IShellMovies",
    "IShellPlay",
    "IShellProfiles",
    "IToolbarPartAccess",
    "IWorldHooks",
    "MiniGamesSessionFactory",
    "PlaySceneChanger",
    "SceneEditorFactory",
    "ScenePassRenderer",
};

class StartupSeams : public RoomDriverTest {
 protected:
  // One start into the room: the seams still neutral on the splash's first
  // frame and in the room.
  void StartIntoTheRoom(const char* which) {
    std::vector<std::string> onSplash{"(the splash never showed)"}, inRoom{"(the room never started)"};
    bool splashSeen = false;
    gRun.afterFrame = [&] {
      if (splashSeen || GetSceneManager().GetCurrentType() != SCENE_SPLASH) return;
      onSplash = NeutralSeams();
      splashSeen = true;
    };
    gRun.steps = [&] {
      inRoom = NeutralSeams();
      return true;
    };
    Play("novfs", 2500);
    EXPECT_EQ(onSplash, std::vector<std::string>{}) << which << ": on the splash's first frame";
    EXPECT_EQ(inRoom, std::vector<std::string>{}) << which << ": in the room; " << gRun.log;
  }
};

TEST_F(StartupSeams, EverySeamIsListedAndInstalledFromTheSplashOnAlsoOnASecondStart) {
  EXPECT_EQ(RegisteredSeams(), kAllSeams);
  StartIntoTheRoom("first start");
  EndForRestart();
  ASSERT_FALSE(GetProfileManager().GetCurrentProfile()) << "a fresh process knows no player yet";
  StartIntoTheRoom("second start");
  EXPECT_FALSE(gRun.nameSeen) << "the player of the first start is taken up, not made again";
}

}  // namespace
