// The records table and the continue question on the demo's menu page: the
// columns' texts, the order by score, the snapshot scaled into its control
// and freed at every show, the files that give no picture, and the buttons
// of a completed game.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <tuple>
#include <string>

#include "tests/profiles/menu_page_fixture.h"
#include "tests/support/engine_access.h"
#include "tests/support/image_fixtures.h"

namespace fs = std::filesystem;

namespace {

using menutest::MenuPageTest;

// Runs the records table and the continue question on a loaded menu page, with players whose saves
// are written first. Start fills the manager, loads the page, shows the table and draws one frame,
// after which the tests read whole columns of text. The continue tests work on the default player:
// they place a snapshot file in its folder, show the dialog, and check the texture, sprite and
// buttons that result. Show does the reading and the freeing, so files and progress must be set
// before it is called.
class RecordsDialog : public MenuPageTest {
 protected:
  // Players with the scores and play times of their saved games, and one
  // who has not played yet though a score is left in memory.
  void Start(std::initializer_list<std::tuple<const wchar_t*, int, float>> players,
             const wchar_t* unplayed = nullptr) {
    GetProfileManager().Init();
    FirstStartFlag = false;
    // Init makes a Player of its own on an empty folder; it is removed so that the table holds
    // just the players a test lists.
    GetProfileManager().DeleteProfile(L"Player");
    for (const auto& [name, score, seconds] : players) {
      ASSERT_TRUE(GetProfileManager().CreateProfile(name, "Recruit"));
      CProfile* p = GetProfileManager().FindProfile(name);
      p->progress.currentLocationName = "Demo";
      p->progress.score = score;
      p->progress.playTime = seconds;
      ASSERT_TRUE(p->WriteSave());
    }
    if (unplayed) {
      ASSERT_TRUE(GetProfileManager().CreateProfile(unplayed, "Recruit"));
      GetProfileManager().FindProfile(unplayed)->totalScore = 900;
    }
    // The page is loaded once the players and their saves exist.
    LoadMenuPage();
    dialog = Find<CRecordsDialog>("records");
    ASSERT_NE(dialog, nullptr) << Log();
    dialog->Show();
    Frame(16, [this] { dialog->Render(); });
  }
  // One control holds a whole column, with the rows in order and an "@" after each, so a test can
  // compare all rows at once. The fallback text makes a missing control fail the comparison
  // without a null access.
  std::wstring Column(const char* name) {
    auto* text = Child<CText>(dialog, name);
    return text ? text->GetTextW() : L"(missing)";
  }
  CRecordsDialog* dialog = nullptr;
};

TEST_F(RecordsDialog, ScoresAndTimesAreWrittenOut) {
  Start({{L"Ann", 1234567, 3725.9f}});
  EXPECT_EQ(Column("num"), L"01@");
  EXPECT_EQ(Column("name"), L"Ann@");
  // Start created the player as Recruit, so this title can only come from the score.
  EXPECT_EQ(Column("rank"), L"Detective@") << "the rank of the saved score";
  EXPECT_EQ(Column("score"), L"1,234,567@");
  // 3725.9 seconds are 1 hour (3600), 2 minutes (120) and 5.9 seconds; the fraction is dropped,
  // not rounded up to 06.
  EXPECT_EQ(Column("left_time"), L"01:02:05@");
}

TEST_F(RecordsDialog, TheBestComeFirstAndEqualScoresKeepTheNameOrder) {
  Start({{L"Anna", 300, 0.0f}, {L"Bob", 500, 0.0f}, {L"Carl", 300, 0.0f}}, L"Dora");
  EXPECT_EQ(Column("num"), L"01@02@03@04@");
  // Bob leads with 500. Anna and Carl tie at 300 and stay in name order, so the sort must keep
  // equal scores as they were.
  EXPECT_EQ(Column("name"), L"Bob@Anna@Carl@Dora@");
  EXPECT_EQ(Column("score"), L"500@300@300@0@") << "one who has not played shows 0";
  // The columns go back to their own places after drawing.
  EXPECT_EQ(Child(dialog, "num")->x, 24.0f);
}

TEST_F(RecordsDialog, TheTableShowsTheBestTenOfMore) {
  // Raised so that twelve profiles can be created.
  GetGameParams().max_list_profiles = 20;
  Start({{L"P01", 1, 0.f}, {L"P02", 2, 0.f}, {L"P03", 3, 0.f}, {L"P04", 4, 0.f}, {L"P05", 5, 0.f}, {L"P06", 6, 0.f},
         {L"P07", 7, 0.f}, {L"P08", 8, 0.f}, {L"P09", 9, 0.f}, {L"P10", 10, 0.f}, {L"P11", 11, 0.f}, {L"P12", 12, 0.f}});
  // Every player is kept as a row; just the drawn text stops at ten, here P12 down to P03.
  EXPECT_EQ(dialog->Rows().size(), 12u);
  const std::wstring names = Column("name");
  EXPECT_EQ(names.substr(0, 8), L"P12@P11@");
  EXPECT_EQ(names.find(L"P02"), std::wstring::npos) << "the lowest two are left out";
  EXPECT_EQ(names.find(L"P01"), std::wstring::npos);
}

class ContinueDialog : public MenuPageTest {
 protected:
  void SetUp() override {
    MenuPageTest::SetUp();
    StartMenu();
    dialog = Find<CPlayGameConfirmDialog>("play_game_confirm_dialog");
    ASSERT_NE(dialog, nullptr) << Log();
    image = Child(dialog, "screen_image");
    ASSERT_NE(image, nullptr);
  }
  std::string ScreenPath() const { return profiles + "Player/screen"; }
  CPlayGameConfirmDialog* dialog = nullptr;
  CBaseGui* image = nullptr;
};

TEST_F(ContinueDialog, TheSnapshotFillsItsControlAndEachShowFreesTheLast) {
  test::WriteWholeFile(ScreenPath(), test::EncodeJpeg(test::Pixels(1024 * 768, 0xFF336699u), 1024, 768));
  // The control's box on the page. Against the 1024 by 768 snapshot it gives 384 / 1024 = 288 /
  // 768 = 0.375, the scale expected below on both axes.
  ASSERT_EQ(image->size.width, 384);
  ASSERT_EQ(image->size.height, 288);
  TextureHandle first = nullptr;
  // The second show scales into the page's box again, though the first gave
  // the control the texture's rectangle.
  for (int show = 0; show < 2; ++show) {
    SCOPED_TRACE(show);
    dialog->Show();
    // Kept from the first show, to check later that the second show released it.
    if (show == 0) first = dialog->GetScreenTexture();
    ASSERT_NE(dialog->GetScreenTexture(), nullptr);
    ASSERT_EQ(eng->Texture_GetWidth(dialog->GetScreenTexture()), 1024);
    ASSERT_EQ(eng->Texture_GetHeight(dialog->GetScreenTexture()), 768);
    CEngSprite* sprite = dialog->GetScreenSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->scaleX, 0.375f);
    EXPECT_EQ(sprite->scaleY, 0.375f);
    EXPECT_EQ(image->GetCurrentSprite(), sprite);
  }

  // A show frees what the last one loaded before it reads the file again.
  const TextureHandle second = dialog->GetScreenTexture();
  // With the file gone the next show can load nothing, so a texture still present after it would
  // be a leftover.
  fs::remove(ScreenPath());
  dialog->Show();
  EXPECT_EQ(dialog->GetScreenTexture(), nullptr);
  EXPECT_FALSE(EngineTestAccess::IsTextureListed(eng, first));
  EXPECT_FALSE(EngineTestAccess::IsTextureListed(eng, second));
  EXPECT_TRUE(image->animations.empty()) << "no picture stays behind";

  // Closing frees it too.
  test::WriteWholeFile(ScreenPath(), test::EncodeJpeg(test::Pixels(64 * 48, 0xFF336699u), 64, 48));
  dialog->Show();
  const TextureHandle third = dialog->GetScreenTexture();
  ASSERT_NE(third, nullptr);
  dialog->Close(0);
  EXPECT_EQ(dialog->GetScreenTexture(), nullptr);
  EXPECT_FALSE(EngineTestAccess::IsTextureListed(eng, third));
  EXPECT_TRUE(image->animations.empty()) << "no picture stays behind";
}

TEST_F(ContinueDialog, AMissingOversizedOrUnreadableSnapshotShowsNoPicture) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
  };
  const Case cases[] = {
      {"missing", [](const std::string& path) { fs::remove(path); }},
      {"not an image", [](const std::string& path) { test::WriteWholeFile(path, "JFIF? no."); }},
      {"empty", [](const std::string& path) { test::WriteWholeFile(path, ""); }},
      {"over 64 MiB",
       [](const std::string& path) {
         // A valid small PNG stretched to one byte over the cap: its start would still decode, so
         // the size is the reason to refuse it.
         test::WriteWholeFile(path, test::EncodePng(test::Pixels(4, 0xFFFFFFFFu), 2, 2));
         fs::resize_file(path, CPlayGameConfirmDialog::kScreenFileCap + 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make(ScreenPath());
    dialog->Show();
    EXPECT_EQ(dialog->GetScreenTexture(), nullptr);
    EXPECT_TRUE(image->animations.empty());
    // A bad snapshot costs only the picture; the question itself still opens.
    EXPECT_TRUE(IsOpen("play_game_confirm_dialog"));
    dialog->Close(0);
  }
}

TEST_F(ContinueDialog, ACompletedGameOffersARestartInsteadOfANewGame) {
  // Completed comes first, so the second pass also checks that a later show hides the restart
  // controls again and brings the new game button back.
  for (bool completed : {true, false}) {
    SCOPED_TRACE(completed);
    GetProfileManager().GetCurrentProfile()->progress.gameCompleted = completed;
    dialog->Show();
    EXPECT_EQ(Child(dialog, "button_restart_ok")->IsVisible(), completed);
    EXPECT_EQ(Child(dialog, "restart_game_text")->IsVisible(), completed);
    EXPECT_EQ(Child(dialog, "button_new_game")->IsVisible(), !completed);
    dialog->Close(0);
  }
}

}  // namespace
