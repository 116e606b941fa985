// The level's board as the player first gets it: a new board rests at once
// with a move and no points at every difficulty; one whose description
// leaves holes comes to rest (holes filled, new pieces fallen, runs cleared)
// with a move all the same, a swap made meanwhile included; and a layout that
// can hold none is refused when it loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "schema/location_records.h"
#include "tests/match3/match3_pointer_fixture.h"

namespace {

using m3test::BoardText;

class Match3Settled : public m3test::Match3Pointer {
 protected:
  // Starts the demo's board as the level does and runs frames until it has
  // rested in play for ten frames (at most forty seconds); false if it never
  // does. With `swapped`, the player first swaps two pieces of the bottom
  // row, one click on each, while the new board still moves; `swapped` then
  // tells whether the swap began before the board rested.
  bool StartAndRest(unsigned seed, bool* swapped = nullptr, const char* path = "Data/Maps/Demo/Match3/board.xml") {
    gWorldObjectRegistry.DeleteAllObjects();
    game = std::make_unique<CMatch3>();
    CurrentGame = game.get();
    eng->Random_Seed(seed);
    if (!game->LoadDescription(path)) return false;
    game->timeLimit = 3600;
    if (!game->Init()) return false;
    if (swapped) *swapped = false;
    int clicks = 0, a = -1;
    for (int i = 0, quiet = 0; i < 2500; ++i) {
      const bool playing = game->phase == M3_PHASE_PLAY;
      const bool moving = game->cascadeState != 0 || game->piecesMoving;
      const CMatch3Board& board = game->board;
      if (swapped && playing && moving && a < 0)
        for (int x = 0, y = board.height - 1; x + 1 < board.width && a < 0; ++x) {
          const CMatch3WorldObject* left = board.GetPieceAt(board.IndexOf(x, y));
          const CMatch3WorldObject* right = board.GetPieceAt(board.IndexOf(x + 1, y));
          if (left && right && !board.IsPieceFalling(left) && !board.IsPieceFalling(right)) a = board.IndexOf(x, y);
        }
      if (a >= 0 && clicks < 4) {
        engVector at;
        board.GetCellCentre(clicks < 2 ? a : a + 1, &at);
        MoveTo(at);
        if (clicks++ % 2 == 0)
          PressAt(at);
        else
          ReleaseAt(at);
      }
      Frames(1);
      if (swapped && game->inputState == 1 && !*swapped)
        *swapped = moving || game->cascadeState != 0 || game->piecesMoving;
      if (playing && game->phase == M3_PHASE_FLY_OUT) ++dealtAgain;
      const bool rest = game->phase == M3_PHASE_PLAY && game->inputState == 0 && game->cascadeState == 0 &&
                        !game->piecesMoving && !game->FindMatches();
      quiet = rest ? quiet + 1 : 0;
      if (quiet == 10 && (clicks == 4 || a < 0)) return true;
    }
    return false;
  }
  int dealtAgain = 0;  // boards sent off for a new one
  std::string Rows() const {
    std::string rows;
    for (const std::string& row : Kinds()) rows += row + "\n";
    return rows;
  }
};

// Hard and custom draw two kinds for runs of five and six: the fill left
// cells empty where neither kind fitted, and the pieces that filled them
// made runs that scored without a swap or took the dealt move away.
TEST_F(Match3Settled, ANewBoardRestsWithAMoveAndNoPointsAtEveryDifficulty) {
  if (!eng) GTEST_SKIP();
  for (int difficulty : {0, 1, 2, 3}) {
    SetDifficulty(difficulty);
    for (unsigned seed = 1; seed <= 150; ++seed) {
      ASSERT_TRUE(StartAndRest(seed)) << "difficulty " << difficulty << ", seed " << seed;
      int a = -1, b = -1;
      EXPECT_TRUE(FindSwap(&a, &b)) << "difficulty " << difficulty << ", seed " << seed << "\n" << Rows();
      EXPECT_EQ(game->boardSettled, 1);
      EXPECT_EQ(game->deadDealsInARow, 0);
      EXPECT_EQ(game->gameScore, 0) << "difficulty " << difficulty << ", seed " << seed;
    }
  }
  EXPECT_EQ(dealtAgain, 0) << "every new board comes with its move";
}

// A board whose description leaves a row empty fills it with pieces drawn
// as they fall. A swap made while it fills holds its check back only until
// the board rests: a board that rests without a move is dealt again all the
// same (on hard and custom, whose runs are long, some do).
TEST_F(Match3Settled, ASwapBeforeANewBoardWithHolesRestsStillLeavesItAMove) {
  if (!eng) GTEST_SKIP();
  BoardText holes{std::vector<std::string>(6, "......")};
  holes.fill = std::string(12, '1') + std::string(6, '0') + std::string(18, '1');
  PutDocument("Data/Maps/Demo/Match3/holes.xml", m3test::DescriptionText(holes));
  int early = 0;
  for (int difficulty : {2, 3}) {
    SetDifficulty(difficulty);
    for (unsigned seed = 1; seed <= 150; ++seed) {
      bool swapped = false;
      ASSERT_TRUE(StartAndRest(seed, &swapped, "Data/Maps/Demo/Match3/holes.xml"))
          << "difficulty " << difficulty << ", seed " << seed;
      early += swapped ? 1 : 0;
      int a = -1, b = -1;
      EXPECT_TRUE(FindSwap(&a, &b)) << "difficulty " << difficulty << ", seed " << seed << "\n" << Rows();
    }
  }
  EXPECT_GT(early, 0) << "no swap began before a board rested";
  EXPECT_GT(dealtAgain, 0) << "no board came to rest without a move";
}

// The level's board; the cells alone decide: too few in a line for a run, lines cut short by
// dividers, or no cell beside a run to swap a piece in from.
TEST_F(Match3Settled, ALayoutWithoutRoomForAMoveIsRefusedAtLoadWithOneLine) {
  if (!eng) GTEST_SKIP();
  SetDifficulty(1);  // runs of four
  struct {
    const char* name;
    BoardText board;
    bool loads;
  } cases[] = {
      {"three a side", BoardText{std::vector<std::string>(3, "...")}, false},
      {"dividers cut every line to three",
       BoardText{std::vector<std::string>(7, "......."), std::string(49, '1')}, false},
      {"four a side", BoardText{std::vector<std::string>(4, "....")}, true},
      {"a line of four alone", BoardText{{"...."}}, false},
      {"a line of four with a cell beside it", BoardText{{"....", "...."}, "11111000"}, true},
  };
  std::string& divided = cases[1].board.types;
  for (int i = 0; i < 7; ++i)
    divided[static_cast<size_t>(3 * 7 + i)] = divided[static_cast<size_t>(i * 7 + 3)] = '6';
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = "Data/Maps/Demo/Match3/layout_" + std::to_string(n++) + ".xml";
    PutDocument(path, m3test::DescriptionText(c.board));
    game = std::make_unique<CMatch3>();
    CurrentGame = game.get();
    TGame level;
    level.path = path;
    const size_t logAt = Log().size();
    EXPECT_EQ(game->LoadScene(&level), c.loads);
    const std::string lines = Log().substr(logAt);
    if (c.loads) {
      EXPECT_EQ(lines.find("no move"), std::string::npos) << lines;
      continue;
    }
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
    EXPECT_NE(lines.find(path), std::string::npos) << lines;
    EXPECT_NE(lines.find("no move of 4"), std::string::npos) << lines;
    EXPECT_EQ(game->board.CellCount(), 0) << "nothing of it is taken";
  }
}

}  // namespace
