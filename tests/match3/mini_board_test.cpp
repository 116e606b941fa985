// The small match-three game's board: its own cell queries, where it differs
// from the large game (signed layer hits, corners the pieces start from, the
// sides they leave by, falls slowed by Z), and its rules for runs, falls,
// clearing, peeled layers and worn hard cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/helpers/screen_transform.h"
#include "play/game_controller.h"
#include "services/service_seams.h"
#include "tests/match3/mini_fixture.h"
#include "world/score_counter.h"

namespace {

using m3test::BoardText;

class MiniBoard : public m3test::Match3Mini {};

TEST_F(MiniBoard, ItsOwnCellQueriesReadOffBoardAndLayeredCellsAsTheRulesAsk) {
  if (!eng) GTEST_SKIP();
  // 3 x 2: plain, blocked (1 layer), wall (2 layers) / counter (2), blocked (0 left), plain.
  Make(BoardText{{"...", "..."}, "125421", "012200"});
  mini->board.peelCounts[0] = 4;
  struct {
    int column, row;
    bool unchecked;
    int index, iterations;
    bool holds;
  } cases[] = {
      {0, 0, false, 0, 4, true},       // plain: its removed layers
      {1, 0, false, 1, 10000, false},  // blocked with a layer left
      {2, 0, false, 2, 10000, false},  // wall
      {0, 1, false, 3, 0, true},       // counter cell
      {1, 1, false, 4, 0, true},       // blocked without layers reads plain
      {3, 0, false, -1, 10000, true},  // off the board
      {3, 0, true, 3, 10000, true},
      {-1, 1, true, 2, 10000, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.row));
    EXPECT_EQ(mini->CellIndexChecked(c.column, c.row, c.unchecked), c.index);
    EXPECT_EQ(mini->GetCellIterationsOrMax(c.column, c.row), c.iterations);
    EXPECT_EQ(mini->CanHoldPiece(c.column, c.row), c.holds);
  }
}

TEST_F(MiniBoard, ALayerHitWithTheFlagMayGoBelowZeroOnlyForTheSmallGame) {
  if (!eng) GTEST_SKIP();
  Make(BoardText{{"...", "..."}, "123511", "013200"});
  struct {
    int cell;
    bool flag, signedHit;
    int expected;
  } cases[] = {
      {0, true, true, 0},    // plain cells have no layers to hit
      {1, true, true, -1},   // one layer left: two off
      {1, false, true, 0},   // without the flag never below 0
      {2, true, true, 1},    // three left
      {3, true, true, 0},    // two left
      {1, true, false, 0},   // the large game's flag gives 0
      {2, false, false, 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(mini->board.GetLayersAfterHit(c.cell, c.flag, c.signedHit), c.expected)
        << "cell " << c.cell << " flag " << c.flag << " signed " << c.signedHit;
}

TEST_F(MiniBoard, PiecesStartOutsideTheCornerOfTheirQuarterAndLeaveByTheSideOfTheCentre) {
  if (!eng) GTEST_SKIP();
  Make(BoardText{std::vector<std::string>(6, "012301")});
  mini->ScatterPieces();
  struct {
    int column, row;
    float x, y;
  } starts[] = {{0, 0, -10, -10}, {2, 3, -10, 1034}, {3, 2, 1034, -10}, {5, 5, 1034, 1034}};
  for (const auto& s : starts) {
    const CMatch3WorldObject* piece = mini->board.GetPieceAt(mini->board.IndexOf(s.column, s.row));
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->position, engVector(s.x, s.y)) << s.column << "," << s.row;
    EXPECT_EQ(piece->alpha, 0.0f);
  }

  // Back on their cells, then off: a piece left of and above the board's
  // centre (100 + 192, 50 + 192) goes to (-30, -30), one right of and below
  // it to (1030, 800).
  Make(BoardText{std::vector<std::string>(6, "012301")});
  bool off = false;
  for (int i = 0; i < 300 && !off; ++i) Frame(17, [&] { off = mini->FlyPiecesOff(1.0f, false, false); });
  EXPECT_TRUE(off);
  EXPECT_EQ(mini->board.GetPieceAt(mini->board.IndexOf(2, 2))->position, engVector(-30, -30));
  EXPECT_EQ(mini->board.GetPieceAt(mini->board.IndexOf(3, 3))->position, engVector(1030, 800));
  EXPECT_EQ(mini->board.GetPieceAt(mini->board.IndexOf(4, 1))->position, engVector(1030, -30));
}

// At the level's end the pieces leave for the screen's corners, drawn cut to
// the board (100, 50)-(484, 434) so that none shows outside it.
TEST_F(MiniBoard, TheLevelEndsLeavingPiecesAreCutToTheBoard) {
  if (!eng) GTEST_SKIP();
  Make(BoardText{{"012301", "230123", "012301", "230123", "012301", "230123"}});  // no run
  GetScreenTransform().offsetX = GetScreenTransform().offsetY = 0.0f;
  Frames(1);
  ASSERT_NE(mini->board.GetPieceAt(0), nullptr);
  EXPECT_TRUE(mini->board.GetPieceAt(0)->clip.empty) << "whole while the level plays";
  ControllerState = STATE_LEVEL_END_WAIT;
  Frames(90);  // the end's wait of 1.2 s, then the pieces leave
  for (int cell = 0; cell < mini->board.CellCount(); ++cell) {
    ASSERT_NE(mini->board.GetPieceAt(cell), nullptr) << cell;
    const engRect& clip = mini->board.GetPieceAt(cell)->clip;
    ASSERT_FALSE(clip.empty) << cell;
    EXPECT_EQ(clip, engRect(100, 50, 484, 434)) << cell;
  }
  ControllerState = 0;
}

TEST_F(MiniBoard, HoldingZSlowsFallsToAHundredthWithOrWithoutTheCheats) {
  if (!eng) GTEST_SKIP();
  for (bool cheats : {false, true}) {
    CheatsOn = cheats;
    for (bool slow : {false, true}) {
      Make(BoardText{{"0", ".", ".", "."}});
      ASSERT_TRUE(mini->PlanFalls());
      if (slow)
        fake.os.heldKeys.insert(ENGK_Z);
      else
        fake.os.heldKeys.erase(ENGK_Z);
      const float before = mini->board.GetPieceAt(0)->position.y;
      Frame(17, [&] { mini->StepFalls(); });
      const float moved = mini->board.GetPieceAt(0)->position.y - before;
      // MoveTowards: speed x 333 units a second over the frame.
      const float expected = (slow ? 0.01f : 1.1f) * 333.0f * 0.017f;
      EXPECT_NEAR(moved, expected, expected * 0.2f) << "cheats " << cheats << " Z " << slow;
    }
  }
  fake.os.heldKeys.erase(ENGK_Z);
  CheatsOn = false;
}

TEST_F(MiniBoard, RunsSkipEmptyCellsAndResolveOnlyTheFirstOfALine) {
  if (!eng) GTEST_SKIP();
  struct {
    const char* name;
    std::vector<std::string> rows;
    std::string types;
    int runs;
    std::vector<int> firstCells;
  } cases[] = {
      // Two runs of three in a row: the first only.
      {"two in a row", {"0001112"}, "", 1, {0, 1, 2}},
      // An empty playable cell joins the pieces on each side of it.
      {"across a gap", {"00.0123"}, "", 1, {0, 1, 3}},
      // A divider breaks it.
      {"divider", {"00.0123"}, "1161111", 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Make(BoardText{c.rows, c.types});
    EXPECT_EQ(mini->FindMatches(), c.runs > 0);
    ASSERT_EQ(static_cast<int>(mini->matches.size()), c.runs);
    if (!c.runs) continue;
    std::vector<int> cells;
    for (const auto& [kind, cell] : mini->matches[0])
      if (kind >= 0) cells.push_back(cell);
    EXPECT_EQ(cells, c.firstCells);
  }

  // The second run of the line goes on a later idle frame.
  Make(BoardText{{"0001112", "3232323"}});
  mini->playMode = 0;
  mini->noSpawn = 1;
  Frames(1);
  EXPECT_EQ(Kinds()[0], "...1112");
  RunToRest();
  EXPECT_EQ(Kinds()[0], "......2");
  EXPECT_EQ(mini->acceptedCounters, 6);
}

TEST_F(MiniBoard, ABlockedCellBreaksRunsUntilTheBoardFirstRests) {
  if (!eng) GTEST_SKIP();
  Make(BoardText{{"0001"}, "1211", "0100"});
  mini->swapSpeedScale = 1000.0f;
  EXPECT_FALSE(mini->FindMatches());
  mini->swapSpeedScale = 1.0f;
  EXPECT_TRUE(mini->FindMatches());
}

TEST_F(MiniBoard, ClearedPiecesScoreAndLayeredCellsPeelWithoutCounting) {
  if (!eng) GTEST_SKIP();
  struct {
    const char* name;
    std::vector<std::string> rows;
    std::string types, layers;
    int score, accepted;
  } cases[] = {
      {"three", {"0001"}, "", "", 150, 3},
      {"five", {"00000"}, "", "", 5 * 50 + 2 * 5, 5},
      // A blocked cell in the run loses a layer for 100 and is no accepted piece.
      {"one peeled", {"0001"}, "1211", "0200", 2 * 50 + 100, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LevelScore = 0;
    Make(BoardText{c.rows, c.types, c.layers});
    ASSERT_TRUE(mini->FindMatches());
    mini->ResolveMatches();
    EXPECT_EQ(LevelScore, c.score);
    EXPECT_EQ(mini->acceptedCounters, c.accepted);
    EXPECT_EQ(mini->boardState, M3B_PLAN_FALLS);
  }
  EXPECT_EQ(mini->board.peelCounts[1], 1);
  EXPECT_EQ(mini->board.GetLayers(1), 1);
}

TEST_F(MiniBoard, APieceWhosePathIsAWallFallsDiagonallyPastTheDivider) {
  if (!eng) GTEST_SKIP();
  // Above a wall, beside a divider: the piece slides down past the divider.
  Make(BoardText{{"0.", "1."}, "1651", "0010"});
  mini->noSpawn = 1;
  mini->playMode = 0;
  RunToRest();
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"..", "10"}));
}

TEST_F(MiniBoard, AHardCellWearsOnlyWhenEveryClearedNeighbourHasLostMore) {
  if (!eng) GTEST_SKIP();
  // A hard cell of three layers in the middle of a 3 x 3 board.
  Make(BoardText{{"012", "301", "230"}, "111131111", "000030000"});
  mini->wearCells = {4};
  auto& peel = mini->board.peelCounts;
  peel = {1, 1, 1, 1, 0, 1, 1, 1, 0};
  mini->WearHardCells();
  EXPECT_EQ(peel[4], 0) << "one neighbour has lost nothing";
  peel[8] = 1;
  mini->WearHardCells();
  EXPECT_EQ(peel[4], 1);
  EXPECT_EQ(mini->board.GetLayers(4), 2);
  // The piece is in its hit state now: no further wear until it rests,
  // however much its neighbours lose.
  for (int i : {0, 1, 2, 3, 5, 6, 7, 8}) peel[static_cast<size_t>(i)] = 5;
  mini->WearHardCells();
  EXPECT_EQ(peel[4], 1);
}

TEST_F(MiniBoard, AFallenDownPieceLeavesAtTheBottomAndIsRemoved) {
  if (!eng) GTEST_SKIP();
  Make(BoardText{{"0", "1"}, "17", ""});
  CMatch3WorldObject* top = mini->board.GetPieceAt(0);
  CMatch3WorldObject* falling = mini->board.GetPieceAt(1);
  const THidingObjectDesc* bottom = falling->desc;
  if (!bottom) GTEST_SKIP();
  // Marks the bottom piece's kind as one that falls off the board.
  auto* desc = const_cast<THidingObjectDesc*>(bottom);
  const bool was = desc->fallen_down;
  desc->fallen_down = true;
  mini->PlanFalls();
  mini->ApplyFalls();
  // It leaves the board and the piece above takes its cell.
  EXPECT_EQ(mini->board.GetPieceAt(1), top);
  ASSERT_EQ(mini->fallingOut.size(), 1u);
  EXPECT_EQ(*mini->fallingOut.begin(), falling);
  for (int i = 0; i < 200 && !mini->fallingOut.empty(); ++i)
    Frame(17, [&] { mini->UpdateFallingOut(); });
  EXPECT_TRUE(mini->fallingOut.empty());
  desc->fallen_down = was;
}

TEST_F(MiniBoard, WithoutSpawningEmptiedCellsStayEmpty) {
  if (!eng) GTEST_SKIP();
  Make(BoardText{{"...", "3.2", "000"}});
  mini->noSpawn = 1;
  mini->playMode = 0;
  RunToRest();
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"...", "...", "3.2"}));
}

}  // namespace
