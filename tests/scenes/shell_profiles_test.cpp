// The shell's profiles and the movies' music volume answered by the profile
// manager.
#include "scenes/shell_profiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "profiles/profile.h"
#include "schema/game_params.h"
#include "services/game_context.h"
#include "tests/support/served_files.h"
#include "tests/support/test_paths.h"

namespace {

// Each test runs against its own data folder, a known default player name and two served ranks.
// The game context is reset before and after, so no profile manager state passes from one test to
// the next.
class ShellProfilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_DATA_HOME", test::MakeTempFolder("shell_profiles_" + test::CurrentTestFileStem()).c_str(), 1);
    // GetGameParams() hands out the shared parameters by reference, so this copy must be taken
    // before the name below is changed; TearDown writes it back.
    saved = GetGameParams();
    GetGameParams().default_player_name = "Player";
    GameContext().Reset();
    test::FileServer::Get().Reset();
    // The higher rank is listed first on purpose: a new player with 0 points misses Seeker's 10
    // and meets Recruit's 0, so the rank has to come from the scores and not from the order in the
    // file.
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

  // With nothing stored, Init makes a profile from default_player_name and raises the no-profile
  // flag. After the restart below stored profiles are found, and the flag stays down.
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
  // Creating a profile does not make it current; that takes this separate call.
  shell.SelectProfile(L"Anna");
  EXPECT_EQ(shell.GetCurrentProfileName(), L"Anna");

  // Volumes are capped at 100, so 250 is stored as 100, and the hook and the shell's options both
  // read that one value.
  ProfileMovieHooks().SetMusicVolume(250);
  ASSERT_TRUE(ProfileMovieHooks().GetMusicVolume(&volume));
  EXPECT_EQ(volume, 100);
  TProfileOptions options;
  ASSERT_TRUE(shell.GetCurrentProfileOptions(&options));
  EXPECT_EQ(options.musicVolume, 100u);

  // Settings changed through the shell outlive the game.
  options.difficulty = 2;
  ASSERT_TRUE(shell.SetCurrentProfileOptions(options));
  // Dropping the context forces the next Init to read from disk. Getting Anna back, not Player,
  // shows that the selection is stored too.
  GameContext().Reset();
  GetProfileManager().Init();
  EXPECT_EQ(shell.GetCurrentProfileName(), L"Anna");
  ASSERT_TRUE(shell.GetCurrentProfileOptions(&options));
  EXPECT_EQ(options.difficulty, 2u);
  EXPECT_FALSE(shell.IsNoProfileFlagRaised());
}

// The palette sees the lists the room's palette actions write into the
// current profile; its first appearance goes back into the profile.
TEST_F(ShellProfilesTest, ThePaletteSeesTheCurrentProfilesPaletteLists) {
  CShellProfileManager& shell = ShellProfileManager();
  EXPECT_EQ(shell.GetPaletteProgress(), nullptr);
  shell.Init();
  ASSERT_TRUE(shell.CreateProfile(L"Anna", "Recruit"));
  CProfile* player = GetProfileManager().GetCurrentProfile();
  ASSERT_NE(player, nullptr);
  const TPaletteProgress* view = shell.GetPaletteProgress();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->created);
  EXPECT_TRUE(view->brushes.empty() && view->paints.empty());

  // A reference into the profile itself, so the flagB checks below read what was really written
  // back.
  TProgressFlagLists& lists = player->progress.flagLists;
  lists.flagA = 1;
  lists.listA = {1};
  lists.listB = {2, 1};
  // Each call refreshes the view from the profile: flagA gives created, listA the brushes, and
  // listB the paints in their stored order, 2 before 1.
  TPaletteProgress* palette = shell.GetPaletteProgress();
  EXPECT_TRUE(palette->created);
  EXPECT_FALSE(palette->shown);
  EXPECT_EQ(palette->brushes, std::vector<int>{1});
  EXPECT_EQ(palette->paints, (std::vector<int>{2, 1}));

  palette->shown = true;  // as the palette's first appearance ends
  // Setting shown changes only the view; the next GetPaletteProgress() call carries it into flagB.
  EXPECT_EQ(lists.flagB, 0u);
  palette = shell.GetPaletteProgress();
  EXPECT_EQ(lists.flagB, 1u);
  EXPECT_TRUE(palette->shown);

  // Another player: that player's lists, and the first one's mark stays its own.
  shell.SelectProfile(L"Anna");
  CProfile* anna = GetProfileManager().GetCurrentProfile();
  ASSERT_NE(anna, player);
  // The view still holds shown from Player when this call switches to Anna, and it must not be
  // written into her lists.
  palette = shell.GetPaletteProgress();
  EXPECT_FALSE(palette->created || palette->shown);
  EXPECT_TRUE(palette->paints.empty());
  EXPECT_EQ(anna->progress.flagLists.flagB, 0u);
}

}  // namespace
