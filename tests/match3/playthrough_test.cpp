// A seeded classic game played to its goal through pushed mouse events only,
// on frames of 1/60 s; and the reading of the game parameters at the start.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/keys.h"
#include "profiles/game_progress.h"
#include "tests/match3/match3_play_fixture.h"

namespace {

using m3test::BoardText;

// Fixture for whole games. The fake clock only takes whole milliseconds, so a frame is 17 of them,
// while the updates get the exact 1/60 s.
class Match3Game : public m3test::Match3Play {
 protected:
  void Frames(int count) {
    for (int i = 0; i < count; ++i)
      Frame(17, [&] {
        gWorldObjectRegistry.UpdateObjects(1.0f / 60.0f);
        game->Update(1.0f / 60.0f);
      });
  }
  void Mouse(plat::OsEventType type, const engVector& at) {
    fake.os.QueueMouse(type, static_cast<int>(at.x), static_cast<int>(at.y),
                       type == plat::OsEventType::MouseMove ? 0 : ENGK_LEFT_MOUSE_BUTTON);
    // The held set follows the button events, so the frames between down and up see the button as
    // held.
    if (type == plat::OsEventType::ButtonDown) fake.os.heldKeys.insert(ENGK_LEFT_MOUSE_BUTTON);
    if (type == plat::OsEventType::ButtonUp) fake.os.heldKeys.erase(ENGK_LEFT_MOUSE_BUTTON);
  }
  // Takes a cell number, as FindSwap gives it, and runs five frames.
  void Click(int cell) {
    engVector c;
    game->board.GetCellCentre(cell, &c);
    Mouse(plat::OsEventType::MouseMove, c);
    Frames(1);
    Mouse(plat::OsEventType::ButtonDown, c);
    Frames(2);
    Mouse(plat::OsEventType::ButtonUp, c);
    Frames(2);
  }
  // Nothing moves, every cell holds a piece that stays, and no run waits.
  bool Resting() const {
    if (game->phase != M3_PHASE_PLAY || game->inputState != 0 || game->cascadeState != 0 ||
        game->piecesMoving)
      return false;
    for (int cell = 0; cell < game->board.CellCount(); ++cell) {
      const CMatch3WorldObject* piece = game->board.GetPieceAt(cell);
      // A gap still waits for the refill and an accepted piece for its removal; a click on such a
      // board could be lost.
      if (!piece || piece->accepted) return false;
    }
    return !game->FindMatches();
  }
};

TEST_F(Match3Game, ASeededBoardIsPlayedToItsScoreByClicksAlone) {
  if (!eng) GTEST_SKIP();
  for (int seed : {3, 11, 2026}) {
    LevelScore = 0;
    // The seed is set before the game exists, so the deal and the refills all follow from it, and
    // a failing game can be replayed.
    eng->Random_Seed(seed);
    game = std::make_unique<CMatch3>();
    CurrentGame = game.get();
    // Relax mode has no clock, and its points count all the same.
    profile->options.relaxMode = 1;
    ASSERT_TRUE(game->LoadDescription(
        m3test::DescriptionText(BoardText{std::vector<std::string>(7, ".......")}).c_str()));
    // The goal of 600 points equals four plain runs of three at 150 each.
    game->params = {"game_accept:scores", "game_accept_param:600", "game_type:0"};
    ASSERT_TRUE(game->Init());
    std::ostringstream moves;
    moves << "seed " << seed << ", moves:";
    int frames = 0;
    // The cap is two minutes of game time, 7200 frames, so a game that gets stuck ends in a failed
    // check with its moves listed.
    while (!game->IsSolved() && frames < 60 * 120) {
      if (!Resting()) {
        Frames(1);
        ++frames;
        continue;
      }
      int a = -1, b = -1;
      ASSERT_TRUE(FindSwap(&a, &b)) << moves.str() << " (no move left)";
      moves << " " << a << "-" << b;
      const int clicks = game->currentClicks;
      Click(a);
      Click(b);
      // Two clicks of five frames each.
      frames += 10;
      // The count rises only once the swap goes through, so the loop waits for it, up to two
      // seconds. Going on at once could click into a swap still under way.
      for (int i = 0; i < 120 && game->currentClicks == clicks; ++i, ++frames) Frames(1);
      ASSERT_EQ(game->currentClicks, clicks + 1) << moves.str() << " (the swap did not happen)";
    }
    EXPECT_TRUE(game->IsSolved()) << moves.str();
    EXPECT_GE(LevelScore, 600) << moves.str();
    gWorldObjectRegistry.DeleteAllObjects();
  }
}

TEST_F(Match3Game, TheStartReadsItsParametersAndKeepsThePlayersMode) {
  if (!eng) GTEST_SKIP();
  struct {
    const char* name;
    std::vector<std::string> params;
    int storedMode;
    // The expected values after Init: -1 is no goal, no goal parameter and no limit, while 5 and
    // 50 are the defaults that a given zero does not replace.
    int goal, goalParam, clickLimit, bonusCoeff, oneScore, mode, storedAfter;
  } cases[] = {
      {"defaults", {}, -1, -1, 0, -1, 5, 50, 0, 0},
      {"zero coefficients keep theirs",
       {"bonus_score_coeff:0", "one_counter_score:0", "click_limit:0"},
       -1,
       -1,
       0,
       -1,
       5,
       50,
       0,
       0},
      {"given values",
       {"game_accept:accepted_cells_cnt", "game_accept_param:30", "click_limit:12", "bonus_score_coeff:7",
        "one_counter_score:20", "game_type:3"},
       -1,
       4,
       30,
       12,
       7,
       20,
       3,
       3},
      {"the stored mode wins", {"game_type:0"}, 1, -1, 0, -1, 5, 50, 1, 1},
      {"a negative limit is none", {"click_limit:-4"}, -1, -1, 0, -1, 5, 50, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    game = std::make_unique<CMatch3>();
    CurrentGame = game.get();
    ASSERT_TRUE(game->LoadDescription(m3test::DescriptionText(BoardText{{"....", "...."}}).c_str()));
    game->params = c.params;
    // Set before Init, which reads it: -1 lets game_type decide, and a stored mode such as 1 wins
    // over it. Init then stores the mode in use.
    profile->progress.GetGameProgress(CurrentPlayer).match3Mode = c.storedMode;
    ASSERT_TRUE(game->Init());
    EXPECT_EQ(game->goal, c.goal);
    EXPECT_EQ(game->goalParam, c.goalParam);
    EXPECT_EQ(game->clickLimit, c.clickLimit);
    EXPECT_EQ(game->bonusScoreCoeff, c.bonusCoeff);
    EXPECT_EQ(game->oneCounterScore, c.oneScore);
    EXPECT_EQ(game->playMode, c.mode);
    EXPECT_EQ(profile->progress.GetGameProgress(CurrentPlayer).match3Mode, c.storedAfter);
    EXPECT_EQ(game->phase, M3_PHASE_INTRO);
    // Every piece waits on the circle of radius 512 around the screen centre.
    for (int cell = 0; cell < game->board.CellCount(); ++cell)
      if (const CMatch3WorldObject* piece = game->board.GetPieceAt(cell)) {
        // The centre of a 1024 by 768 screen. The distance alone is checked, as the pieces may
        // wait at any angle.
        const engVector d = piece->position - engVector(512, 384);
        EXPECT_NEAR(std::hypot(d.x, d.y), 512.0f, 0.5f);
      }
    gWorldObjectRegistry.DeleteAllObjects();
  }
}

TEST_F(Match3Game, AnUnknownGoalNameIsNoGoalWithOneLogLine) {
  if (!eng) GTEST_SKIP();
  EXPECT_EQ(CMatch3::FindGoalIndex("scores"), 0);
  EXPECT_EQ(CMatch3::FindGoalIndex("solve_all_problems"), 8);
  // Names are compared with their case, so "Scores" is not the goal "scores".
  EXPECT_EQ(CMatch3::FindGoalIndex("Scores"), -1);
  game = std::make_unique<CMatch3>();
  CurrentGame = game.get();
  ASSERT_TRUE(game->LoadDescription(m3test::DescriptionText(BoardText{{"...."}}).c_str()));
  game->params = {"game_accept:high_score"};
  ASSERT_TRUE(game->Init());
  EXPECT_EQ(game->goal, -1);
  const std::string log = Log();
  const size_t first = log.find("high_score");
  ASSERT_NE(first, std::string::npos);
  // The second search starts one character after the first hit, so it finds nothing only if the
  // name was logged once.
  EXPECT_EQ(log.find("high_score", first + 1), std::string::npos);
  // No goal ever solves the game.
  game->TestGoal();
  EXPECT_FALSE(game->IsSolved());
}

}  // namespace
