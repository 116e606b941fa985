// The demo's features board (Match3/features.xml, game 35) started with its
// game's parameters: every flagged cell holds its piece, the counters and
// the bonus are set up; seeded swaps that serve its goal solve it within its
// moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/match3/match3_pointer_fixture.h"
#include "tests/match3/solvers/features_board_solver.h"

namespace {

class FeaturesBoard : public m3test::Match3Pointer {
 protected:
  // The demo's features board with the room's parameters, not yet started.
  bool LoadBoard() {
    game = std::make_unique<CMatch3>();
    CurrentGame = game.get();
    record_.path = "Data/Maps/Demo/Match3/features.xml";
    if (!game->LoadScene(&record_)) return false;
    game->params = {"game_accept:solve_all_problems", "finds:m3_red#6|m3_green#6", "click_limit:40",
                    "skip_types:stretch"};
    return true;
  }
  TGame record_;
  const std::string& NameAt(int x, int y) {
    static const std::string none = "(none)";
    const CMatch3WorldObject* piece = game->board.GetPieceAt(game->board.IndexOf(x, y));
    if (!piece || piece->pieceKind < 0) return none;
    return game->description.random_objects[static_cast<size_t>(piece->pieceKind)];
  }
  // Steps the board with pushed mouse events, one frame for each.
  class BoardHand : public solve::Hand {
   public:
    explicit BoardHand(FeaturesBoard& test) : test_(test) {}
    void Move(const engVector& at) override {
      test_.MoveTo(at);
      Frames(1);
    }
    void Press(const engVector& at) override {
      test_.PressAt(at);
      Frames(1);
    }
    void Release(const engVector& at) override {
      test_.ReleaseAt(at);
      Frames(1);
    }
    void Frames(int count) override { test_.Frames(count); }

   private:
    FeaturesBoard& test_;
  };

  // The board from this seed's fill, played by the solver through pushed
  // mouse events: solved within its moves.
  void PlaySeededFill(int seed) {
    eng->Random_Seed(seed);
    ASSERT_TRUE(LoadBoard());
    game->timeLimit = 3600;
    ASSERT_TRUE(game->Init());
    ASSERT_EQ(game->playMode, M3_MODE_CLASSIC);
    BoardHand hand(*this);
    solve::FeaturesBoardSolver solver;
    while (solver.Next(game.get(), hand)) {
    }
    // What is left of the problems, for the failure's message.
    std::string left;
    const CMatch3Board& board = game->board;
    for (int cell = 0; cell < board.CellCount(); ++cell) {
      const size_t at = static_cast<size_t>(cell);
      if (solve::GoalLayer(board, cell)) left += " layer@" + std::to_string(cell);
      if (board.bonusIndices[at] > 0 && board.bonusStates[at] == 0) left += " bonus@" + std::to_string(cell);
      if (const CMatch3WorldObject* piece = board.GetPieceAt(cell);
          piece && piece->desc && (piece->desc->fallen_down || piece->desc->artefact || piece->desc->mutex))
        left += " " + piece->desc->type + "@" + std::to_string(cell);
    }
    for (const auto& [name, counter] : game->foundCounters)
      left += " " + name + " " + std::to_string(counter.first) + "/" + std::to_string(counter.second);
    EXPECT_TRUE(game->IsSolved()) << "after " << game->currentClicks << " moves:" << left;
    EXPECT_LE(game->currentClicks, 40);
  }
};

TEST_F(FeaturesBoard, ItsFlaggedCellsHoldTheirPiecesAndItStartsUnsolved) {
  if (!eng) GTEST_SKIP();
  ASSERT_TRUE(LoadBoard());
  ASSERT_TRUE(game->Init());
  ASSERT_EQ(game->board.CellCount(), 49);
  EXPECT_EQ(game->goal, 8);
  EXPECT_EQ(game->clickLimit, 40);

  struct {
    int x, y;
    const char* piece;
    int type, layers;
  } cells[] = {
      {1, 1, "m3_ice", M3_CELL_FROZEN, 1},   {5, 1, "m3_stone", M3_CELL_FROZEN_HARD, 1},
      {6, 3, "m3_brick", M3_CELL_WALL, 1},   {0, 5, "m3_acorn", 7, 0},
      {3, 4, "m3_relic", 9, 0},              {2, 5, "m3_sun", M3_CELL_PLAIN, 0},
      {4, 5, "m3_moon", M3_CELL_PLAIN, 0},   {0, 3, "(none)", M3_CELL_DIVIDER, 0},
      {2, 2, nullptr, M3_CELL_COUNTER, 2},   {4, 2, nullptr, M3_CELL_COUNTER, 1},
      {3, 6, nullptr, 8, 1},
  };
  for (const auto& c : cells) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    const int cell = game->board.IndexOf(c.x, c.y);
    if (c.piece) {
      EXPECT_EQ(NameAt(c.x, c.y), c.piece);
    }
    EXPECT_EQ(game->board.cellTypes[static_cast<size_t>(cell)], c.type);
    EXPECT_EQ(game->board.GetLayers(cell), c.layers);
  }
  EXPECT_EQ(game->board.bonusIndices[static_cast<size_t>(game->board.IndexOf(4, 2))], 1);
  // The bonus items wait on the two lower rows.
  EXPECT_EQ(game->board.bonusIndices[static_cast<size_t>(game->board.IndexOf(5, 5))], 2);
  EXPECT_EQ(game->board.bonusIndices[static_cast<size_t>(game->board.IndexOf(5, 6))], 6);
  EXPECT_EQ(game->foundCounters["m3_red"], (std::pair<int, int>{0, 6}));
  EXPECT_EQ(game->foundCounters["m3_green"], (std::pair<int, int>{0, 6}));
  EXPECT_NE(game->playMode, M3_MODE_STRETCH);

  game->TestGoal();
  EXPECT_FALSE(game->IsSolved());
}

// Not every fill can be solved within the 40 moves by the solver, which
// looks one set-up swap ahead and finds the bonus cells, which the board
// does not draw, by playing where nothing has gone yet; most are (of the
// seeds 1 to 40, played in turn, seven are not). These seeds' are; those of
// 5 and 6 need the look-ahead.
TEST_F(FeaturesBoard, SeededSwapsThatServeTheGoalSolveItWithinItsMoves) {
  if (!eng) GTEST_SKIP();
  for (const int seed : {1, 5, 6}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    PlaySeededFill(seed);
  }
}

// How often a plain cell has been hit is kept but not drawn, and so are the
// level board's bonus cells: boards alike but for those get the same swap
// (the solver goes by the hits it has seen), and a bonus cell left active,
// which this board does not draw either, is not clicked. The boards have
// every goal met but their frozen pieces.
TEST_F(FeaturesBoard, TheSwapChosenDoesNotHangOnWhatTheBoardDoesNotShow) {
  if (!eng) GTEST_SKIP();
  const auto prepare = [&](int seed) {
    eng->Random_Seed(seed);
    if (!LoadBoard() || !game->Init()) return false;
    CMatch3Board& board = game->board;
    for (int cell = 0; cell < board.CellCount(); ++cell) {
      const size_t at = static_cast<size_t>(cell);
      if (board.cellTypes[at] == M3_CELL_COUNTER) board.peelCounts[at] = board.layerCounts[at];
      if (board.bonusIndices[at] > 0) board.bonusStates[at] = 1;
      if (const CMatch3WorldObject* piece = board.GetPieceAt(cell);
          piece && piece->desc && (piece->desc->fallen_down || piece->desc->artefact || piece->desc->mutex))
        board.SetPiece(cell, nullptr);
    }
    for (auto& [name, counter] : game->foundCounters) counter.first = counter.second;
    return true;
  };
  const auto plainCells = [&](const std::vector<int>& except, const std::function<void(size_t)>& each) {
    const CMatch3Board& board = game->board;
    for (int cell = 0; cell < board.CellCount(); ++cell)
      if (board.cellTypes[static_cast<size_t>(cell)] == M3_CELL_PLAIN && board.GetLayers(cell) <= 0 &&
          std::find(except.begin(), except.end(), cell) == except.end())
        each(static_cast<size_t>(cell));
  };
  const std::vector<int> none(49, 0);
  struct Hidden {
    const char* what;
    std::function<void(const std::vector<int>& run)> change;
  };
  const Hidden hidden[] = {
      {"hit counts", [&](const std::vector<int>&) { plainCells({}, [&](size_t at) { game->board.peelCounts[at] = 3; }); }},
      {"bonus cells away from the swap's run",
       [&](const std::vector<int>& run) {
         plainCells(run, [&](size_t at) {
           game->board.bonusIndices[at] = 1;
           game->board.bonusStates[at] = 0;
         });
       }},
  };
  for (int seed = 1; seed <= 4; ++seed) {
    for (const Hidden& h : hidden) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", " + h.what);
      ASSERT_TRUE(prepare(seed));
      int a = -1, b = -1;
      ASSERT_TRUE(solve::FindGoalSwap(*game, none, &a, &b));
      h.change(solve::RunCellsAfterSwap(game->board, a, b));
      int hiddenA = -1, hiddenB = -1;
      ASSERT_TRUE(solve::FindGoalSwap(*game, none, &hiddenA, &hiddenB));
      EXPECT_EQ(std::make_pair(hiddenA, hiddenB), std::make_pair(a, b));
    }
    // The first cell the solver's hand presses on the board at rest, with
    // and without an active bonus cell away from the swap.
    struct Pointing : solve::Hand {
      std::vector<engVector> presses;
      void Move(const engVector&) override {}
      void Press(const engVector& at) override { presses.push_back(at); }
      void Release(const engVector&) override {}
      void Frames(int) override {}
    };
    std::vector<engVector> firstPress;
    for (const bool active : {false, true}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + (active ? ", an active bonus cell" : ""));
      ASSERT_TRUE(prepare(seed));
      for (int i = 0; i < 600 && !(game->phase == M3_PHASE_PLAY && game->inputState == 0 &&
                                   game->cascadeState == 0 && !game->piecesMoving);
           ++i)
        Frames(1);
      int a = -1, b = -1;
      ASSERT_TRUE(solve::FindGoalSwap(*game, none, &a, &b));
      if (active) plainCells({a, b}, [&](size_t at) { game->board.bonusCells[at].active = true; });
      solve::FeaturesBoardSolver solver;
      Pointing hand;
      for (int step = 0; step < 3 && hand.presses.empty(); ++step) ASSERT_TRUE(solver.Next(game.get(), hand));
      ASSERT_FALSE(hand.presses.empty());
      firstPress.push_back(hand.presses[0]);
    }
    EXPECT_EQ(firstPress[0], firstPress[1]);
  }
}

}  // namespace
