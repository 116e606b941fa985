// The picture swap: the demo's board (game 39) never starting with a piece
// home, an exchange with its glide, sounds and drawing, clicks while it
// glides, the chosen piece let go, small boards and missing looks, and the
// board brought home by the solver.
#include "puzzles/game_puzzle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/play_hooks.h"
#include "tests/puzzles/puzzle_fixture.h"
#include "tests/puzzles/solvers/swap_solver.h"
#include "tests/puzzles/solvers/tile_board_reading.h"

namespace {

using solve::PieceListText;

std::vector<int> Numbers(const CGamePuzzle* game) { return solve::PieceNumbers(*game); }

class Swap : public puzzletest::PuzzleTest {
 protected:
  CGamePuzzle* OpenSwap() { return OpenDemo<CGamePuzzle>(39); }
  engVector Centre(const CGamePuzzle* game, int slot) { return solve::SlotMiddle(*game, slot); }
  void PressSlot(CGamePuzzle* game, int slot) { HoverAndClick(Centre(game, slot)); }
  // A board whose slots 0 and 1 hold each other's pieces, the rest home.
  CGamePuzzle* OpenWithTwoAway() {
    CGamePuzzle* game = OpenSwap();
    if (!game || !game->LoadState(PieceListText({1, 0, 2, 3, 4, 5, 6, 7, 8}).c_str())) return nullptr;
    Idle(16);  // past the wait after the load
    return game;
  }
};

TEST_F(Swap, NoPieceEverStartsInItsOwnSlot) {
  if (!eng) GTEST_SKIP();
  CGamePuzzle* game = OpenSwap();
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_EQ(game->cells.size(), 9u) << Log();
  EXPECT_EQ(game->cell_width, 128u);
  for (int seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(seed);
    if (seed > 1) {
      ASSERT_TRUE(game->LoadState(PieceListText({0, 1, 2, 3, 4, 5, 6, 7, 8}).c_str()));
      eng->Random_Seed(seed);
      game->Shuffle();
    }
    std::vector<int> seen(9, 0);
    for (const TTileCell& cell : game->cells) {
      EXPECT_NE(cell.number, cell.slot);
      ++seen[static_cast<size_t>(cell.number)];
      EXPECT_EQ(cell.imageIndex, TILE_LOOK_AWAY);
    }
    EXPECT_EQ(seen, std::vector<int>(9, 1));
  }
}

TEST_F(Swap, AnExchangeGlidesWithItsSoundsOverTheOtherPiecesAndFinishesThePicture) {
  if (!eng) GTEST_SKIP();
  CGamePuzzle* game = OpenWithTwoAway();
  ASSERT_NE(game, nullptr) << Log();
  GameFadeAlpha = 255.0f;
  PressSlot(game, 0);
  EXPECT_EQ(game->first, 0);
  EXPECT_EQ(game->cells[0].imageIndex, TILE_LOOK_HIGHLIGHT);
  EXPECT_EQ(game->move_state, CTileBoardGame::kIdle);
  Step(Centre(game, 1), false);
  Step(Centre(game, 1), true);
  ASSERT_EQ(game->move_state, CTileBoardGame::kMoving);
  EXPECT_EQ(game->second, 1);
  EXPECT_EQ(Played("over_counter"), 0) << "no glide frame yet";

  int glideFrames = 0;
  bool drawnLast = false;
  while (game->move_state == CTileBoardGame::kMoving && glideFrames < 100) {
    Step(Centre(game, 1), false);
    ++glideFrames;
    if (glideFrames == 1) {
      const std::vector<puzzletest::DrawnQuad> quads = Quads([&] { game->Render(); });
      drawnLast = quads.size() == 11u && quads[9].left == game->cells[0].position.x &&
                  quads[10].left == game->cells[1].position.x;
    }
  }
  EXPECT_TRUE(drawnLast) << "the two gliding pieces drawn again, last";
  EXPECT_GT(glideFrames, 1);
  EXPECT_EQ(Played("over_counter"), glideFrames) << "user_sound1 in every glide frame";
  EXPECT_EQ(Played("accepted_counter"), 1) << "user_sound2 once it ends";
  EXPECT_EQ(Numbers(game), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(game->cells[0].position, game->desc.Puzzle.field_data.position)
      << "positions stay with the slots";
  EXPECT_TRUE(game->IsSolved());
  EXPECT_EQ(game->first, -1);
  EXPECT_EQ(game->second, -1);
}

TEST_F(Swap, APressWhileTheyGlideIsIgnoredAndTheChosenPieceTwiceLetsItGo) {
  if (!eng) GTEST_SKIP();
  CGamePuzzle* game = OpenWithTwoAway();
  ASSERT_NE(game, nullptr) << Log();
  PressSlot(game, 0);
  PressSlot(game, 1);
  ASSERT_EQ(game->move_state, CTileBoardGame::kMoving);
  PressSlot(game, 5);
  EXPECT_EQ(game->first, 0);
  EXPECT_EQ(game->second, 1);
  StepUntil([&] { return game->move_state == CTileBoardGame::kIdle; }, 100);
  EXPECT_EQ(Numbers(game), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8})) << "only the first exchange";
  EXPECT_EQ(game->first, -1) << "the press during the glide chose nothing";

  ASSERT_TRUE(game->LoadState(PieceListText({1, 0, 2, 3, 4, 5, 6, 7, 8}).c_str()));
  PressSlot(game, 4);
  PressSlot(game, 4);
  Idle(2);
  EXPECT_EQ(game->first, -1);
  EXPECT_EQ(game->second, -1);
  EXPECT_EQ(game->move_state, CTileBoardGame::kIdle);
  EXPECT_EQ(Numbers(game), (std::vector<int>{1, 0, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(Played("accepted_counter"), 1) << "no exchange ended";
  Step(engVector(5.0f, 5.0f), false);
  EXPECT_EQ(game->cells[4].imageIndex, TILE_LOOK_HOME) << "no longer lit";
}

TEST_F(Swap, BoardsOfOneAndTwoPiecesLoadAndMissingLooksAreLeftOut) {
  if (!eng) GTEST_SKIP();
  AddPicture("pic_home", 64, 32, [](int x, int) { return x < 32 ? 0xFFFF0000u : 0xFF0000FFu; });
  const auto text = [](int columns, bool allLooks) {
    return "<TWordsDesc><Puzzle><field_data><width>" + std::to_string(columns) +
           "</width><height>1</height></field_data><inactive_image>pic_home</inactive_image>" +
           (allLooks ? "<active_image>pic_home</active_image><over_image>pic_home</over_image>" : "") +
           "</Puzzle></TWordsDesc>";
  };
  CGamePuzzle* one = FromText<CGamePuzzle>(55, text(1, true));
  ASSERT_NE(one, nullptr) << Log();
  ASSERT_EQ(one->cells.size(), 1u);
  EXPECT_EQ(one->cells[0].number, 0) << "nothing to exchange it with";

  CGamePuzzle* two = FromText<CGamePuzzle>(55, text(2, false));
  ASSERT_NE(two, nullptr) << Log();
  ASSERT_EQ(two->cells.size(), 2u);
  EXPECT_EQ(Numbers(two), (std::vector<int>{1, 0}));
  for (const TTileCell& cell : two->cells) {
    EXPECT_EQ(cell.images.size(), 1u) << "only the home look";
    EXPECT_EQ(cell.imageIndex, TILE_LOOK_HOME) << "no away look to show";
    EXPECT_NE(cell.currentImage, nullptr);
  }
}

TEST_F(Swap, TheSolverBringsOnePieceHomeForEachExchange) {
  if (!eng) GTEST_SKIP();
  eng->Random_Seed(39);
  CGamePuzzle* game = OpenSwap();
  ASSERT_NE(game, nullptr) << Log();
  solve::SwapSolver solver;
  EXPECT_TRUE(PlaysToTheEnd(solver, game));
  EXPECT_LE(Played("accepted_counter"), 8) << "at most one exchange per piece but the last";
}

}  // namespace
