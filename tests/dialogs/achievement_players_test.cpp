// The achievement table counts for the player selected: a switch of player
// takes up the new player's counts and keeps nothing of the one before.
#include <gtest/gtest.h>

#include "dialogs/achievement_table.h"
#include "dialogs/dialogs_provider.h"
#include "profiles/profile.h"
#include "tests/support/gui_fixture.h"
#include "tests/support/served_files.h"

namespace {

class AchievementPlayers : public guitest::GuiTest {
 protected:
  // The served files are reset before the server is installed, so a test starts without files left
  // by another one. TearDown undoes the steps in reverse, with the base last.
  void SetUp() override {
    GuiTest::SetUp();
    test::FileServer::Get().Reset();
    test::FileServer::Install(eng);
    test::FileServer::InstallVfs();
    InstallDialogs();
  }
  void TearDown() override {
    test::FileServer::UninstallVfs();
    test::FileServer::Uninstall(eng);
    test::FileServer::Get().Reset();
    GuiTest::TearDown();
  }
};

TEST_F(AchievementPlayers, ASwitchOfPlayerTakesUpTheNewPlayersCountsOnly) {
  CProfileManager& profiles = GetProfileManager();
  ASSERT_TRUE(profiles.CreateProfile(L"Ann", "rank"));
  ASSERT_TRUE(profiles.CreateProfile(L"Bob", "rank"));
  // Only Ann gets counts. Bob's stay unset, so a 1 or a 3 read later can come from her profile
  // alone.
  profiles.FindProfile(L"Ann")->progress.achievements = {{"once", 1}, {"again", 3}};
  // "again" has text_parts and may be received repeatedly; "once" has none, so its second award to
  // the same player is refused.
  test::FileServer::Get().Put("ach.xml",
                              "<Achievements><Resources>none.res</Resources>"
                              "<achievement><name>once</name></achievement>"
                              "<achievement><name>again</name><text_parts>x %d</text_parts></achievement>"
                              "</Achievements>");
  ASSERT_TRUE(AchievementTable().Load("ach.xml"));
  CAchievementTable& table = AchievementTable();

  // Nothing reloads or refreshes the table by hand between the switches: selecting a profile must
  // be enough for the counts to follow.
  profiles.SelectProfile(L"Ann");
  EXPECT_EQ(table.GetReceivedCount("once"), 1);
  EXPECT_EQ(table.GetReceivedCount("again"), 3);
  profiles.SelectProfile(L"Bob");
  EXPECT_EQ(table.GetReceivedCount("once"), 0) << "nothing of the player before";
  EXPECT_EQ(table.GetReceivedCount("again"), 0);
  EXPECT_TRUE(table.Award("once")) << "the new player may earn it";
  // Bob's award of "once" must not reach Ann: her count is still 1, not 2, and that 1 is why her
  // own award is refused.
  profiles.SelectProfile(L"Ann");
  EXPECT_EQ(table.GetReceivedCount("once"), 1);
  EXPECT_FALSE(table.Award("once")) << "received before";
}

}  // namespace
