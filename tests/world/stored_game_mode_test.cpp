// The profile reads a running game mode through the stored-mode adapter.
#include <gtest/gtest.h>

#include "schema/progress_records.h"
#include "world/base_game.h"
#include "world/stored_game_mode.h"

namespace {

// Sets up a game with known values and checks that CStoredGameMode hands them on, in part from the
// game's fields and in part through the virtual methods overridden here. The adapter works on the
// game it was given, so SetSavedNumber changes that game. Made without a game, it answers with
// defaults and leaves a record untouched.
struct RecordingGame : CBaseGame {
  std::string GetProgressText() override { return "(1/4)"; }
  bool RendersWorldObjects() override { return true; }
  bool SaveToRecord(TLocationProgress* record) override {
    record->sceneState = "<Scene/>";
    return true;
  }
};

TEST(StoredGameMode, AnswersFromTheRunningGameAndNothingWithoutOne) {
  RecordingGame game;
  // The number fields each get a value of their own, so a getter that reads its neighbour is
  // caught: 5 against 6, or 10, 20 and 30 in the tables.
  game.gameAwards = {"sharp_eye"};
  game.foundCounts = {{"cup", 2}};
  game.quickFindCount = 3;
  game.autoFoundCount = 4;
  game.savedNumber = 5;
  game.savedNumberB = 6;
  game.numberTable = {{1, 10}};
  game.numberTableB = {{2, 20}};
  game.numberTableC = {{3, 30}};
  game.windowFlag = 1;

  CStoredGameMode mode(&game);
  EXPECT_EQ(mode.GameAwards(), game.gameAwards);
  EXPECT_EQ(mode.FoundCounts(), game.foundCounts);
  EXPECT_EQ(mode.QuickFindCount(), 3);
  EXPECT_EQ(mode.AutoFoundCount(), 4);
  EXPECT_EQ(mode.SavedNumber(), 5);
  EXPECT_EQ(mode.SavedNumberB(), 6);
  EXPECT_EQ(mode.NumberTable(), game.numberTable);
  EXPECT_EQ(mode.NumberTableB(), game.numberTableB);
  EXPECT_EQ(mode.NumberTableC(), game.numberTableC);
  EXPECT_TRUE(mode.ControllerFlag());
  EXPECT_EQ(mode.GetProgressText(), "(1/4)");
  EXPECT_TRUE(mode.RendersWorldObjects());
  TLocationProgress record;
  mode.SaveToRecord(record);
  EXPECT_EQ(record.sceneState, "<Scene/>");
  mode.SetSavedNumber(9);
  EXPECT_EQ(game.savedNumber, 9);

  CStoredGameMode none;
  TLocationProgress untouched;
  none.SaveToRecord(untouched);
  none.SetSavedNumber(1);
  EXPECT_TRUE(untouched.sceneState.empty());
  // Without a game the answer is -1 and not 0, which keeps it apart from a saved 0.
  EXPECT_EQ(none.SavedNumberB(), -1);
  EXPECT_FALSE(none.ControllerFlag());
  EXPECT_FALSE(none.SaveInsideToRecord(untouched));
}

}  // namespace
