// The shell's profiles and the movies' music volume answered by the profile
// manager.
#include "scenes/shell_profiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "profiles/profile.h"
#include "schema/game_params.h"
#include "services/game_context.h"
#include "tests/support/served_files.h"
#include "tests/support/test_paths.h"

namespace {

class ShellProfilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_DATA_HOME", test::MakeTempFolder("shell_profiles_" + test::CurrentTestFileStem()).c_str(), 1);
    saved = GetGameParams();
    GetGameParams().default_player_name = "Player";
    GameContext().Reset();
    test::FileServer::Get().Reset();
    test::FileServer::Get().Put("Data/Scripts/Game/RankProfiles.xml",
                                "<Ranks><Rank><Name>Seeker</Name><MinScores>10</MinScores></Rank>"
                                "<Rank><Name>Recruit</Name><MinScores>0</MinScores></Rank></Ranks>");
    test::FileServer::InstallVfs();
  }
  void TearDown() override {
    test::FileServer::UninstallVfs();
    GameContext().Reset();
    GetGameParams() = saved;
  }
  TGameParams saved;
};

TEST_F(ShellProfilesTest, TheMenuSeesTheManagersCurrentPlayer) {
  CShellProfileManager& shell = ShellProfileManager();
  EXPECT_FALSE(shell.HasCurrentProfile());
  int volume = -1;
  EXPECT_FALSE(ProfileMovieHooks().GetMusicVolume(&volume));

  shell.Init();
  ASSERT_TRUE(shell.HasCurrentProfile());
  EXPECT_EQ(shell.GetCurrentProfileName(), L"Player");
  EXPECT_EQ(shell.GetCurrentProfileRank(), "Recruit");
  EXPECT_EQ(shell.GetFirstRankTitle(), "Recruit");
  EXPECT_TRUE(shell.IsNoProfileFlagRaised());

  // Taken ignoring case, or not a folder name: refused.
  EXPECT_FALSE(shell.CreateProfile(L"PLAYER", "Recruit"));
  EXPECT_FALSE(shell.CreateProfile(L"a/b", "Recruit"));
  EXPECT_TRUE(shell.CreateProfile(L"Anna", "Recruit"));
  shell.SelectProfile(L"Anna");
  EXPECT_EQ(shell.GetCurrentProfileName(), L"Anna");

  ProfileMovieHooks().SetMusicVolume(250);
  ASSERT_TRUE(ProfileMovieHooks().GetMusicVolume(&volume));
  EXPECT_EQ(volume, 100);
  TProfileOptions options;
  ASSERT_TRUE(shell.GetCurrentProfileOptions(&options));
  EXPECT_EQ(options.musicVolume, 100u);

  // Settings changed through the shell outlive the game.
  options.difficulty = 2;
  ASSERT_TRUE(shell.SetCurrentProfileOptions(options));
  GameContext().Reset();
  GetProfileManager().Init();
  EXPECT_EQ(shell.GetCurrentProfileName(), L"Anna");
  ASSERT_TRUE(shell.GetCurrentProfileOptions(&options));
  EXPECT_EQ(options.difficulty, 2u);
  EXPECT_FALSE(shell.IsNoProfileFlagRaised());
}

}  // namespace
