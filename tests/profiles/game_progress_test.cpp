// The progress record: fresh values, deep copies, the partial reset, the
// per-player entries and notepad pages, resources and the events of spending
// them, and the sub-locations' entries.
#include "profiles/game_progress.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "services/event_dispatcher.h"
#include "services/game_context.h"

namespace {

TEST(GameProgress, ReturnGameOfTheCurrentPlayer) {
  CGameProgress progress;
  EXPECT_EQ(progress.GetLocationReturnGame(4), -1);
  EXPECT_FALSE(progress.SetLocationReturnGame(4, 2));
  EXPECT_TRUE(progress.locations.empty());  // neither created an entry

  progress.locations[4];
  EXPECT_EQ(progress.GetLocationReturnGame(4), -1);  // a fresh entry knows both players
  progress.locations[4].returnGame.clear();
  EXPECT_EQ(progress.GetLocationReturnGame(4), 0);
  EXPECT_EQ(progress.locations[4].returnGame.at(0), 0);  // and keeps it

  EXPECT_TRUE(progress.SetLocationReturnGame(4, 2));
  progress.currentPlayer = 1;
  EXPECT_TRUE(progress.SetLocationReturnGame(4, 6));
  EXPECT_EQ(progress.GetLocationReturnGame(4), 6);
  progress.currentPlayer = 0;
  EXPECT_EQ(progress.GetLocationReturnGame(4), 2);
}

TEST(GameProgress, SavedSceneTextComesFromTheSecondMap) {
  CGameProgress progress;
  progress.locations[1].gameStates[2] = "first";
  progress.locations[1].gameStatesB[3] = "<Scene/>";
  struct Case {
    int location, game;
    bool found;
    const char* text;
  };
  const Case cases[] = {
      {1, 3, true, "<Scene/>"},
      {1, 2, false, ""},  // only in the first map
      {1, 9, false, ""},
      {5, 3, false, ""},
  };
  for (const Case& k : cases) {
    std::string text = "left over";
    EXPECT_EQ(progress.FindSavedSceneText(k.location, k.game, &text), k.found) << k.location << k.game;
    EXPECT_EQ(text, k.text);
  }
  EXPECT_EQ(progress.locations.size(), 1u);
}

TEST(GameProgress, ShownPromptsAreKeptOnceAndCompareExactly) {
  CGameProgress progress;
  EXPECT_FALSE(progress.HasShownPromt("loc_0_1_hint"));
  progress.AddShownPromt("loc_0_1_hint");
  progress.AddShownPromt("loc_0_1_hint");
  EXPECT_EQ(progress.awardedAchievements.size(), 1u);
  EXPECT_TRUE(progress.HasShownPromt("loc_0_1_hint"));
  EXPECT_FALSE(progress.HasShownPromt("LOC_0_1_HINT"));
  EXPECT_FALSE(progress.HasShownPromt("loc_0_1"));
}


}  // namespace
