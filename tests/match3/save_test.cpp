// The match-three game's saved text: what it holds per cell, a board brought
// back as it was left, and saved texts that must not be restored.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "schema/minigame_states.h"
#include "tests/match3/match3_pointer_fixture.h"
#include "tests/support/test_paths.h"

namespace {

using m3test::BoardText;
using Rows = std::vector<std::string>;

class Match3Save : public m3test::Match3Pointer {
 protected:
  // The log's lines written since `from` characters.
  int LogLinesSince(size_t from) {
    const std::string log = Log();
    return from >= log.size() ? 0 : static_cast<int>(std::count(log.begin() + static_cast<long>(from), log.end(), '\n'));
  }
  // A fresh game restored from the record and started.
  // The log lines of the restore itself go to *lines.
  // The record names recordDescription when one is given.
  bool Restore(const std::string& text, const std::string& descriptionText,
               const std::vector<std::string>& params, int* lines = nullptr,
               const std::string* recordDescription = nullptr) {
    game = std::make_unique<CMatch3>();
    CurrentGame = game.get();
    gameRecord.n = 1;
    gameRecord.path = "data/Maps/Demo/Match3/board.xml";
    game->SetDesc(&gameRecord);
    TLocationProgress record;
    record.sceneState = text;
    record.gameDescription = recordDescription ? *recordDescription : descriptionText;
    const size_t logAt = Log().size();
    const bool loaded = game->LoadFromRecord(&record, true);
    if (lines) *lines = LogLinesSince(logAt);
    if (lines && *lines) lastLines = Log().substr(logAt);
    if (!loaded) game->LoadDescription(descriptionText.c_str());
    game->params = params;
    game->Init();
    return loaded;
  }
  std::string lastLines;
  TGame gameRecord;
};

TEST_F(Match3Save, ASixBySixBoardSavesThirtySixEntriesAndEmptyOrLeavingCellsAsMinusOne) {
  if (!eng) GTEST_SKIP();
  Make(BoardText{{"012301", "1.2310", "230123", "301230", "012301", "123012"}});
  game->board.GetPieceAt(game->board.IndexOf(2, 0))->accepted = 1;  // on its way out
  game->board.peelCounts[5] = 2;
  game->currentClicks = 4;
  game->acceptedCounters = 9;
  game->foundCounters = {{"m3_red", {2, 5}}, {"m3_blue", {1, 1}}};
  const std::string text = game->SaveState();
  EXPECT_NE(text.find("<Serialize"), std::string::npos);
  TMatch3Serialize read;
  ASSERT_TRUE(ReadMiniGameState(text, &read));
  EXPECT_EQ(read.iteration_matrix.size(), 36u);
  EXPECT_EQ(read.bonus_iteration_matrix.size(), 36u);
  ASSERT_EQ(read.objects_matrix.size(), 36u);
  EXPECT_EQ(read.objects_matrix[0], 0);
  EXPECT_EQ(read.objects_matrix[1], 1);
  EXPECT_EQ(read.objects_matrix[2], -1) << "a leaving piece";
  EXPECT_EQ(read.objects_matrix[7], -1) << "an empty cell";
  EXPECT_EQ(read.iteration_matrix[5], 2);
  EXPECT_EQ(read.counters_finding, (std::vector<std::string>{"m3_blue", "m3_red"})) << "by name";
  EXPECT_EQ(read.counters_finding_int, (std::vector<int>{1, 2}));
  EXPECT_EQ(read.current_clicks, 4);
  EXPECT_EQ(read.accepted_counters, 9);
  EXPECT_TRUE(read.open_hints.empty());
}

TEST_F(Match3Save, ASavedBoardComesBackAsItWasLeftAndNoFileAppears) {
  if (!eng) GTEST_SKIP();
  // The board is padded to the rows: a twelfth cell is a plain one.
  BoardText board{{"0123", "1.30", "2301"}, "111141111111", "000020000000"};
  Make(board);
  game->board.peelCounts[4] = 1;
  game->currentClicks = 6;
  game->acceptedCounters = 11;
  game->foundCounters = {{"m3_red", {3, 4}}};
  const Rows before = Kinds();

  const std::string folder = test::MakeTempFolder("match3_save_cwd");
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(folder.c_str()), 0);
  const std::string text = game->SaveState();
  const bool empty = std::filesystem::is_empty(folder);
  ASSERT_EQ(chdir(previous), 0);
  EXPECT_TRUE(empty) << "the save is printed in memory";

  gWorldObjectRegistry.DeleteAllObjects();
  ASSERT_TRUE(Restore(text, m3test::DescriptionText(board), {"finds:m3_red#4|m3_green#2"}));
  EXPECT_TRUE(game->restored);
  EXPECT_EQ(Kinds(), before);
  EXPECT_EQ(game->board.GetLayers(4), 1);
  EXPECT_EQ(game->currentClicks, 6);
  EXPECT_EQ(game->acceptedCounters, 11);
  EXPECT_EQ(game->foundCounters["m3_red"], (std::pair<int, int>{3, 4}));
  EXPECT_EQ(game->foundCounters["m3_green"], (std::pair<int, int>{0, 2}));
}

// A player left the board on Hard and chose Easy: the board comes back with
// Hard's run of five, so its runs of three stay until a swap makes a run of
// five; the next new board is dealt for Easy. A save from before the run
// length was kept takes the difficulty it comes back on.
TEST_F(Match3Save, ABoardLeftOnHardComesBackOnEasyWithItsRunOfFiveAndScoresOnlyAfterASwap) {
  if (!eng) GTEST_SKIP();
  const Rows rows = {"222322", "333233", "222322", "333233", "222322", "333233"};
  const std::string description = m3test::DescriptionText(BoardText{rows});
  SetDifficulty(2);
  Make(BoardText{rows});
  const std::string text = game->SaveState();
  std::string older = text;
  older.erase(older.find("<run_length>"), older.find("</run_length>") + 13 - older.find("<run_length>"));
  ASSERT_EQ(older.find("run_length"), std::string::npos);

  SetDifficulty(0);
  gWorldObjectRegistry.DeleteAllObjects();
  ASSERT_TRUE(Restore(text, description, {}));
  EXPECT_EQ(game->MinRunLength(), 5);
  Frames(240);  // the intro, and two seconds at rest
  EXPECT_EQ(Kinds(), rows);
  EXPECT_EQ(game->gameScore, 0) << "no points without a swap";
  // The swap of the two middle pieces of the top rows makes two rows of six.
  for (const int y : {0, 1}) {
    MoveTo(Centre(3, y));
    Frames(1);
    PressAt(Centre(3, y));
    Frames(2);
    ReleaseAt(Centre(3, y));
    Frames(2);
  }
  Frames(120);
  EXPECT_GE(game->gameScore, 600) << "twelve pieces in two runs of six";

  // A new board: Easy's.
  game->ChangeGameType(nullptr);
  EXPECT_EQ(game->MinRunLength(), 3);

  gWorldObjectRegistry.DeleteAllObjects();
  ASSERT_TRUE(Restore(older, description, {}));
  EXPECT_EQ(game->MinRunLength(), 3);
}

TEST_F(Match3Save, ARestoredGunGameHasItsPiecesAndNoPendingPassesAFreshOneStartsEmpty) {
  if (!eng) GTEST_SKIP();
  BoardText board{{"01.", "...", "..."}};
  board.extra = "<gun_default_strings>4</gun_default_strings>";
  Make(board);
  const std::string text = game->SaveState();
  const std::string description = m3test::DescriptionText(board);
  profile->progress.GetGameProgress(CurrentPlayer).match3Mode = M3_MODE_GUN;
  gWorldObjectRegistry.DeleteAllObjects();

  ASSERT_TRUE(Restore(text, description, {}));
  EXPECT_EQ(game->playMode, M3_MODE_GUN);
  EXPECT_EQ(Kinds(), (Rows{"01.", "...", "..."}));
  EXPECT_LE(game->spawnPasses, 0);

  game.reset();
  gWorldObjectRegistry.DeleteAllObjects();
  game = std::make_unique<CMatch3>();
  CurrentGame = game.get();
  ASSERT_TRUE(game->LoadDescription(description.c_str()));
  ASSERT_TRUE(game->Init());
  EXPECT_EQ(Kinds(), (Rows{"...", "...", "..."}));
  EXPECT_EQ(game->spawnPasses, 3);
}

TEST_F(Match3Save, ADamagedForeignOrOtherBoardsTextIsRefusedWithOneLineAndTheGameStartsAfresh) {
  if (!eng) GTEST_SKIP();
  Make(BoardText{{"012", "120", "201"}});
  const std::string good = game->SaveState();
  Make(BoardText{{"01", "10"}});
  const std::string small = game->SaveState();
  std::string missing = good;
  const size_t from = missing.find("<current_clicks>");
  missing.erase(from, missing.find("</current_clicks>") + 17 - from);
  const std::string description = m3test::DescriptionText(BoardText{{"012", "120", "201"}});

  struct Case {
    const char* name;
    std::string text;
    bool profile;
    int lines;
    const char* recordDescription = nullptr;  // the record's own, when it differs
    const char* logged = "";                  // a part of the log line
  };
  const Case cases[] = {
      {"unparsable", "<Serialize><iteration_matrix", true, 1},
      {"another root", "<?xml version=\"1.0\" ?><Board></Board>", true, 1},
      // The reader names the gap and the member it then could not place.
      {"a member missing", missing, true, 2},
      {"another board's size", small, true, 1},
      {"no profile", good, false, 1},
      {"nothing saved", "", true, 0},
      // The game and the file it looked for are named.
      {"no description in the record", good, true, 1, "",
       "game 1 (\"data/Maps/Demo/Match3/board.xml\"): its load record names no description file"},
      {"a description that is not there", good, true, 2, "no/such/board.xml",
       "game 1 (\"data/Maps/Demo/Match3/board.xml\"): the description \"no/such/board.xml\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.profile) GetProfileManager().Clear();
    gWorldObjectRegistry.DeleteAllObjects();
    int lines = -1;
    const std::string recordDescription = c.recordDescription ? c.recordDescription : description;
    EXPECT_FALSE(Restore(c.text, description, {}, &lines, &recordDescription));
    EXPECT_EQ(lines, c.lines) << lastLines;
    EXPECT_NE(lastLines.find(c.logged), std::string::npos) << lastLines;
    EXPECT_FALSE(game->restored);
    EXPECT_FALSE(game->restoredPieces);
    EXPECT_EQ(game->board.peelCounts, std::vector<int>(9, 0));
    if (!c.profile) {
      ASSERT_TRUE(GetProfileManager().CreateProfile(L"Back", "rank"));
      GetProfileManager().SelectProfile(L"Back");
      profile = GetProfileManager().GetCurrentProfile();
    }
  }
  CMatch3 fresh;
  EXPECT_FALSE(fresh.LoadFromRecord(nullptr, true));
  EXPECT_FALSE(fresh.LoadState(nullptr));
}

}  // namespace
