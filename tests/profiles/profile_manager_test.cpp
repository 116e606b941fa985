// The profile manager on a per-user folder of the test's own: ranks, the
// order of names, renames, deletes, start-up and damaged files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "profiles/profile.h"
#include "profiles/profile_files.h"
#include "schema/game_params.h"
#include "services/game_context.h"
#include "tests/support/served_files.h"
#include "tests/support/test_paths.h"

namespace fs = std::filesystem;

namespace {

// Drives the profile manager against real files in a temporary data folder and checks both what it
// holds in memory and the bytes it leaves on disk. The fixture sets the game parameters that make
// up the profiles path and serves the rank table from memory. A test either goes through Restart,
// to see what a start reads back, or calls the manager directly without a start. Resetting the
// game context plays the part of closing the game, so what a test finds after it came from the
// files.
const char* kRanks = "Data/Scripts/Game/RankProfiles.xml";

class ProfileManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dataHome.emplace("profile_manager_" + test::CurrentTestFileStem());
    root = dataHome->Root();
    // The parameters are global, so the whole block is copied before the lines below change it,
    // and TearDown puts it back for later tests.
    savedParams = GetGameParams();
    GetGameParams().publisher = "Demo Studio";
    GetGameParams().company = "Demo Studio";
    GetGameParams().game_tech_name = "demo_adventure";
    GetGameParams().default_player_name = "Player";
    GetGameParams().advertiser_type = 0;
    // Publisher and company are both set to "Demo Studio", hence the doubled folder before the
    // tech name.
    profiles = root + "Demo Studio/Demo Studio/demo_adventure/Profiles";
    GameContext().Reset();
    test::FileServer::Get().Reset();
    // The ranks are out of order on purpose, and one has no MinScores, so the tests can tell
    // sorting and skipping from plain reading.
    test::FileServer::Get().Put(kRanks,
                                "<Ranks>"
                                "<Rank><Name>Sage</Name><MinScores>500</MinScores></Rank>"
                                "<Rank><Name>Recruit</Name><MinScores>0</MinScores></Rank>"
                                "<Rank><Name>No score</Name></Rank>"
                                "<Rank><Name>Scout</Name><MinScores>100</MinScores></Rank>"
                                "</Ranks>");
    test::FileServer::InstallVfs();
  }
  void TearDown() override {
    test::FileServer::UninstallVfs();
    GameContext().Reset();
    GetGameParams() = savedParams;
    dataHome.reset();
  }
  // A second start of the game on the same folder.
  static CProfileManager& Restart() {
    // The reset drops the profiles held in memory, so Init has to rebuild them from the folder.
    // Callers keep using a manager reference taken earlier, which relies on the manager staying
    // the same object through a reset.
    GameContext().Reset();
    GetProfileManager().Init();
    return GetProfileManager();
  }
  std::string Read(const std::string& name) { return test::ReadWholeFile(profiles + "/" + name); }

  std::string root, profiles;
  // Optional because the folder is named after the running test and made in SetUp, then released
  // at a chosen point in TearDown.
  std::optional<test::ScopedDataHome> dataHome;
  TGameParams savedParams;
};

TEST_F(ProfileManagerTest, TheFirstStartMakesThePlayerAndTheSecondSelectsIt) {
  CProfileManager& m = Restart();
  EXPECT_TRUE(FirstStartFlag);
  ASSERT_NE(m.GetCurrentProfile(), nullptr);
  EXPECT_EQ(m.GetCurrentProfile()->name, L"Player");
  EXPECT_EQ(m.GetCurrentProfile()->rankTitle, "Recruit");
  // The stand-in waits for the player's name, written nowhere: a game
  // closed before the name starts afresh and asks it again.
  EXPECT_TRUE(m.GetCurrentProfile()->WriteProfileFile());
  // The write above reports success although this flag holds it back, so a true result does not
  // prove that a file exists. The two checks below look at the disk for that reason.
  EXPECT_TRUE(m.GetCurrentProfile()->awaitsName);
  EXPECT_FALSE(fs::exists(profiles + "/options.cfg"));
  EXPECT_FALSE(fs::exists(profiles + "/Player"));
  Restart();
  EXPECT_TRUE(FirstStartFlag);
  // Kept under that name (the name question's answer): written from now on.
  m.KeepStandIn(L"player");
  EXPECT_FALSE(m.GetCurrentProfile()->awaitsName);
  EXPECT_EQ(Read("options.cfg"), std::string("\x06\0\0\0Player", 10));
  EXPECT_TRUE(fs::is_regular_file(profiles + "/Player/Player.prf"));
  EXPECT_EQ(m.GetCurrentProfileFolder(), fs::path(profiles + "/Player/").wstring());

  ASSERT_TRUE(m.CreateProfile(L"Anna", "Recruit"));
  m.SelectProfile(L"Anna");
  Restart();
  EXPECT_FALSE(FirstStartFlag);
  EXPECT_FALSE(LostProfilesFlag);
  EXPECT_EQ(m.Profiles().size(), 2u);
  // Anna comes back as current because selecting her was recorded in "options.cfg". Alphabetical
  // order alone would give her too, so this line does not tell the two apart.
  EXPECT_EQ(m.CurrentName(), L"Anna");

  // Every profile gone, "options.cfg" still there: the profiles were lost.
  fs::remove_all(profiles + "/Anna");
  fs::remove_all(profiles + "/Player");
  GetGameParams().advertiser_type = 1;  // the player makes the first one
  Restart();
  EXPECT_TRUE(LostProfilesFlag);
  EXPECT_EQ(m.GetCurrentProfile(), nullptr);
}

TEST_F(ProfileManagerTest, RanksAreSortedAndGiveTheTitleOfTheScoreReached) {
  CProfileManager& m = GetProfileManager();
  ASSERT_TRUE(m.LoadRanks(kRanks));
  // Four ranks are served but the one without MinScores is dropped, not read as 0.
  ASSERT_EQ(m.Ranks().size(), 3u);
  EXPECT_EQ(m.Ranks()[0].minScores, 0);
  EXPECT_EQ(m.Ranks()[1].minScores, 100);
  EXPECT_EQ(m.Ranks()[2].minScores, 500);
  struct Case {
    int score;
    const char* title;
  };
  // The title is that of the highest rank whose minimum is at or below the score: 499 passes 0 and
  // 100 but not 500, so Scout. A score of -1 reaches no rank and leaves the title as it was.
  for (const Case& c : {Case{-1, "before"}, Case{0, "Recruit"}, Case{499, "Scout"}, Case{500, "Sage"}}) {
    CProfile p;
    p.rankTitle = "before";
    p.totalScore = c.score;
    p.UpdateRankTitle();
    EXPECT_EQ(p.rankTitle, c.title) << c.score;
  }
  test::FileServer::Get().Put(kRanks, "<Other/>");
  EXPECT_FALSE(m.LoadRanks(kRanks));
  // A failed load empties the list and does not keep the ranks of the earlier successful one.
  EXPECT_TRUE(m.Ranks().empty());
}

// The score lives in the saved game, the title in ".prf": the start-up read
// of ".prf" keeps the title earned, and a read of the save only raises it.
TEST_F(ProfileManagerTest, TheRankEarnedComesBackAtTheNextStartAndAReadNeverLowersIt) {
  struct Case {
    const char* what;
    int32_t score;      // in the saved game
    const char* kept;   // the title ".prf" keeps, or null for the one the save's write gave
    const char* title;  // at start-up, once the save is read too
  };
  const Case cases[] = {
      {"the title the score earned", 150, nullptr, "Scout"},
      {"a title above the save's score", 150, "Sage", "Sage"},
      {"a title below it (written back by a read before)", 600, "Recruit", "Sage"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs an empty folder, or the start would find the Player of the case before.
    fs::remove_all(profiles);
    CProfileManager& m = Restart();  // Player
    m.KeepStandIn(L"Player");
    CProfile* player = m.GetCurrentProfile();
    ASSERT_NE(player, nullptr);
    player->progress.score = c.score;
    player->progress.currentLocationName = "Demo";
    // Writing the save also sets the title from its score: 150 reaches Scout at 100 but not Sage
    // at 500. A case with a kept title overwrites that just below.
    ASSERT_TRUE(player->WriteSave());
    if (c.kept) {
      player->rankTitle = c.kept;
      ASSERT_TRUE(player->WriteProfileFile());
    }
    // Copied as a string because the restart discards the profile that player points to; the
    // pointer is fetched again after it.
    const std::string earned = player->rankTitle;

    player = Restart().GetCurrentProfile();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->rankTitle, earned) << "before the save is read";
    CProfile file;
    // Decodes the file itself, since the title in memory could be right while a lowered one had
    // been written.
    ASSERT_TRUE(DecodeProfileFile(Read("Player/Player.prf"), &file, nullptr));
    EXPECT_EQ(file.rankTitle, earned) << "and not written back lowered";
    ASSERT_TRUE(player->LoadSave());
    EXPECT_EQ(player->totalScore, c.score);
    // Reading a score of 600 raises Recruit to Sage, while 150 would only give Scout and so leaves
    // a kept Sage alone.
    EXPECT_EQ(player->rankTitle, c.title);
  }
}

TEST_F(ProfileManagerTest, NamesSortByCodeAndAreFoundIgnoringCase) {
  CProfileManager& m = GetProfileManager();
  ASSERT_TRUE(m.CreateProfile(L"bob", "r"));
  ASSERT_TRUE(m.CreateProfile(L"Anna", "r"));
  m.SelectProfile(L"");
  // Order goes by character code, so capital A (65) comes before small b (98), though bob was
  // created first.
  EXPECT_EQ(m.GetCurrentProfile()->name, L"Anna");
  EXPECT_EQ(m.CurrentName(), L"Anna");
  ASSERT_NE(m.FindProfile(L"ANNA"), nullptr);
  EXPECT_EQ(m.FindProfile(L"ANNA")->name, L"Anna");
  EXPECT_EQ(m.FindProfile(L"Ann"), nullptr);
  // The dialog checks with FindProfile first; the manager compares exactly.
  ASSERT_TRUE(m.CreateProfile(L"anna", "r"));
  EXPECT_EQ(m.Profiles().size(), 3u);
  // A name no profile has leaves the current one to the first.
  m.SelectProfile(L"nobody");
  EXPECT_EQ(m.CurrentName(), L"");
  EXPECT_EQ(m.GetCurrentProfile()->name, L"Anna");
  // A name becomes a folder and file name, so one with a path separator or the profile file's own
  // ending is refused and adds nothing to the list.
  EXPECT_FALSE(m.CreateProfile(L"a/b", "r"));
  EXPECT_FALSE(m.CreateProfile(L"x.prf", "r"));
  EXPECT_EQ(m.Profiles().size(), 3u);
}

TEST_F(ProfileManagerTest, ARenameCarriesTheSaveAndScreenAndDropsTheOldFolder) {
  CProfileManager& m = GetProfileManager();
  ASSERT_TRUE(m.CreateProfile(L"Anna", "Recruit"));
  ASSERT_TRUE(m.CreateProfile(L"bob", "Recruit"));
  // Changed in memory only. Finding 33 in the renamed file later shows that a rename writes the
  // live profile and does not just move the old file.
  m.FindProfile(L"Anna")->options.musicVolume = 33;
  const std::string save = std::string("SAVE\0\x01\x02", 7);
  test::WriteWholeFile(profiles + "/Anna/Anna.save", save);
  test::WriteWholeFile(profiles + "/Anna/screen", "JPEG");
  m.SelectProfile(L"Anna");

  // Taken before the refused renames, to show that a refusal touches neither the target's file nor
  // the source's save.
  const std::string bobBefore = Read("bob/bob.prf");
  EXPECT_FALSE(m.RenameProfile(L"Anna", L"bob"));  // taken
  EXPECT_FALSE(m.RenameProfile(L"nobody", L"x"));  // unknown
  EXPECT_FALSE(m.RenameProfile(L"Anna", L"a:b"));  // refused
  EXPECT_EQ(Read("bob/bob.prf"), bobBefore);
  EXPECT_EQ(Read("Anna/Anna.save"), save);

  ASSERT_TRUE(m.RenameProfile(L"Anna", L"Anne"));
  EXPECT_FALSE(fs::exists(profiles + "/Anna"));
  EXPECT_EQ(Read("Anne/Anne.save"), save);
  EXPECT_EQ(Read("Anne/screen"), "JPEG");
  CProfile read;
  ASSERT_TRUE(DecodeProfileFile(Read("Anne/Anne.prf"), &read, nullptr));
  EXPECT_EQ(read.name, L"Anne");
  EXPECT_EQ(read.options.musicVolume, 33u);
  EXPECT_EQ(m.FindProfile(L"Anna"), nullptr);
  // The current player stays current under the new name, also for the next
  // start; another player's rename leaves the current one be.
  EXPECT_EQ(m.CurrentName(), L"Anne");
  m.ValidateCurrentName();
  EXPECT_EQ(m.GetCurrentProfile()->name, L"Anne");
  EXPECT_EQ(m.ReadOptionsFile(), L"Anne");
  ASSERT_TRUE(m.RenameProfile(L"bob", L"Bobby"));
  EXPECT_EQ(m.CurrentName(), L"Anne");
  EXPECT_EQ(m.ReadOptionsFile(), L"Anne");
}

TEST_F(ProfileManagerTest, DeletingTheCurrentFallsBackToTheFirstLeft) {
  CProfileManager& m = GetProfileManager();
  ASSERT_TRUE(m.CreateProfile(L"Anna", "r"));
  ASSERT_TRUE(m.CreateProfile(L"bob", "r"));
  ASSERT_TRUE(m.CreateProfile(L"carl", "r"));
  m.SelectProfile(L"Anna");
  ASSERT_TRUE(m.DeleteProfile(L"Anna"));
  EXPECT_FALSE(fs::exists(profiles + "/Anna"));
  // The fallback works even before the stored name is corrected; ValidateCurrentName then brings
  // CurrentName in line with it.
  EXPECT_EQ(m.GetCurrentProfile()->name, L"bob");
  m.ValidateCurrentName();
  EXPECT_EQ(m.CurrentName(), L"bob");
  EXPECT_TRUE(m.DeleteProfile(L"bob"));
  EXPECT_TRUE(m.DeleteProfile(L"carl"));
  EXPECT_FALSE(m.DeleteProfile(L"carl"));
  EXPECT_EQ(m.GetCurrentProfile(), nullptr);
  m.ValidateCurrentName();
  EXPECT_EQ(m.CurrentName(), L"");
}

TEST_F(ProfileManagerTest, DamagedFilesAreSetAsideAndLeftoversRemoved) {
  Restart().KeepStandIn(L"Player");
  // Creates the parent folder first, so a case can plant a file in a profile folder that does not
  // exist yet.
  auto put = [&](const std::string& name, const std::string& bytes) {
    fs::create_directories(fs::path(profiles + "/" + name).parent_path());
    test::WriteWholeFile(profiles + "/" + name, bytes);
  };
  put("Empty/Empty.prf", "");
  // The length says 3 but only two characters follow. The next file is complete, but its name
  // holds a slash, and the one after is a single byte over the size cap.
  put("Cut/Cut.prf", std::string("\x03\0\0\0Cu", 6));
  put("Slash/Slash.prf", std::string("\x03\0\0\0a/b", 7));
  put("Big/Big.prf", std::string(kProfileFileCap + 1, '\0'));
  put("Player/.wtmp-00000000deadbeef", "half");
  put("options.cfg", std::string("\xff\0\0\0", 4));  // damaged: no last player
  CProfileManager& m = Restart();
  EXPECT_EQ(m.Profiles().size(), 1u);
  EXPECT_EQ(m.GetCurrentProfile()->name, L"Player");
  for (const char* name : {"Empty", "Cut", "Slash", "Big"}) {
    const std::string file = std::string(name) + ".prf";
    // A damaged file is moved into a "damaged" folder beside it, so its bytes are kept but later
    // starts no longer find it in its place.
    EXPECT_TRUE(fs::exists(profiles + "/" + name + "/damaged/" + file)) << name;
    EXPECT_FALSE(fs::exists(profiles + "/" + name + "/" + file)) << name;
  }
  // The name "a/b" read from the file must not lead to a folder being made.
  EXPECT_FALSE(fs::exists(profiles + "/a"));
  EXPECT_FALSE(fs::exists(profiles + "/Player/.wtmp-00000000deadbeef"));
  // The damaged file is replaced during the start with the name of the player it fell back to.
  EXPECT_EQ(Read("options.cfg"), std::string("\x06\0\0\0Player", 10));
}

TEST_F(ProfileManagerTest, WithoutAPerUserFolderNothingIsWritten) {
  unsetenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // Copied because unsetenv may invalidate the pointer getenv returned; afterwards home serves
  // only as a was-it-set test.
  const std::string savedHome = home ? home : "";
  unsetenv("HOME");
  // Reset after both variables are gone, so the start below works out its folder without them.
  GameContext().Reset();
  CProfileManager& m = GetProfileManager();
  m.Init();
  m.KeepStandIn(L"Player");
  EXPECT_EQ(GetGamePath(), L"");
  // The player plays, but nothing outlives the game.
  ASSERT_NE(m.GetCurrentProfile(), nullptr);
  EXPECT_EQ(m.GetCurrentProfile()->name, L"Player");
  EXPECT_FALSE(m.WriteOptionsFile());
  EXPECT_FALSE(m.GetCurrentProfile()->WriteProfileFile());
  EXPECT_EQ(m.GetCurrentProfileFolder(), L"");
  if (home) setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
