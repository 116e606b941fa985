// The score counter: points only while the current game has time left,
// unless forced; the reset clears both values.
#include <gtest/gtest.h>

#include "services/game_context.h"
#include "services/play_hooks.h"
#include "world/base_game.h"
#include "world/score_counter.h"

namespace {

// Runs the shared gScoreCounter against the play globals LevelScore, TimeBonusTotal and
// CurrentGame. The game context is reset before and after each test, because the counter outlives
// them and a score left over would shift the next sums. Points go in through AddPoints, which
// answers how many it really added, while the time bonus has its own sum.
class ScoreCounter : public testing::Test {
 protected:
  void SetUp() override { GameContext().Reset(); }
  void TearDown() override { GameContext().Reset(); }
};

TEST_F(ScoreCounter, AddsWithoutForceOnlyWhileTheCurrentGameHasTimeLeft) {
  CBaseGame game;
  const struct {
    const char* what;
    bool hasGame;
    int timeLimit;
    float elapsed;
    bool force;
    int added;
  } cases[] = {
      {"no current game", false, 60, 0.0f, false, 0},
      {"time left", true, 60, 10.0f, false, 40},
      {"the time is up", true, 60, 60.0f, false, 0},
      {"an untimed game has none left", true, 0, 0.0f, false, 0},
      {"forced with the time up", true, 60, 60.0f, true, 40},
      {"forced without a game", false, 0, 0.0f, true, 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A start other than 0 shows that points are added and not stored over the score: 5 + 40 gives
    // 45, a refused call leaves 5.
    LevelScore = 5;
    game.timeLimit = c.timeLimit;
    game.elapsedTime = c.elapsed;
    CurrentGame = c.hasGame ? &game : nullptr;
    EXPECT_EQ(gScoreCounter.AddPoints(40, c.force), c.added);
    EXPECT_EQ(gScoreCounter.Points(), 5 + c.added);
    EXPECT_EQ(LevelScore, 5 + c.added) << "the counter is the play global";
  }
  // game is a local, so the global must let go of it before it is destroyed; TearDown runs only
  // after that.
  CurrentGame = nullptr;
}

TEST_F(ScoreCounter, TheTimeBonusSumsApartAndTheResetClearsBoth) {
  // Forced because no current game is set here: unforced, the 70 points would be refused.
  gScoreCounter.AddPoints(70, true);
  gScoreCounter.AddTimeBonus(12);
  gScoreCounter.AddTimeBonus(30);
  EXPECT_EQ(gScoreCounter.Points(), 70) << "the bonus is not score";
  EXPECT_EQ(gScoreCounter.TimeBonus(), 42);
  EXPECT_EQ(TimeBonusTotal, 42);
  gScoreCounter.Reset();
  EXPECT_EQ(gScoreCounter.Points(), 0);
  EXPECT_EQ(gScoreCounter.TimeBonus(), 0);
}

}  // namespace
