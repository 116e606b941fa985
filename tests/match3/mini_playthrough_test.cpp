// A seeded small match-three game started as the window starts it and played
// to its score by pushed mouse events alone, on frames of 1/60 s: the pieces
// sweep in from the corners, every swap is two clicks.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "profiles/game_progress.h"
#include "tests/match3/mini_fixture.h"

namespace {

using m3test::BoardText;

class MiniPlaythrough : public m3test::Match3Mini {
 protected:
  // True only when a click can start a swap: the intro is over, the game is playing and idle,
  // nothing moves, each cell holds a piece not yet accepted, and no match is waiting. FindMatches
  // is asked last, so it runs only on a full board.
  bool Resting() {
    if (mini->introRunning || mini->startState != M3S_PLAYING || mini->boardState != M3B_IDLE ||
        mini->piecesMoving)
      return false;
    for (int cell = 0; cell < mini->board.CellCount(); ++cell) {
      const CMatch3WorldObject* piece = mini->board.GetPieceAt(cell);
      if (!piece || piece->accepted) return false;
    }
    return !mini->FindMatches();
  }
  // Reads the kind at (x, y) as if cells a and b had traded pieces, leaving the board untouched. A
  // place off the board or without a piece gives -1.
  int KindAt(int x, int y, int a, int b) const {
    int cell = mini->board.IndexOf(x, y);
    if (cell < 0) return -1;
    if (cell == a)
      cell = b;
    else if (cell == b)
      cell = a;
    const CMatch3WorldObject* piece = mini->board.GetPieceAt(cell);
    return piece ? piece->pieceKind : -1;
  }
  // Tries the swap of a and b on paper, counting equal kinds both ways from each of the two cells,
  // along the row and the column. In a row 1 1 2 1, swapping the last two reads 1 1 1 2, and the
  // count from the third cell is 1 + 0 + 2 = 3.
  bool MakesRun(int a, int b) const {
    for (int cell : {a, b}) {
      const int x = cell % mini->board.width, y = cell / mini->board.width;
      const int kind = KindAt(x, y, a, b);
      for (auto [dx, dy] : {std::pair{1, 0}, {0, 1}}) {
        int n = 1;
        for (int s = 1; KindAt(x + s * dx, y + s * dy, a, b) == kind; ++s) ++n;
        for (int s = 1; KindAt(x - s * dx, y - s * dy, a, b) == kind; ++s) ++n;
        if (kind >= 0 && n >= 3) return true;
      }
    }
    return false;
  }
  // Looks only at the right and lower neighbour, so each adjacent pair is tried once. The first
  // hit in row order wins, which keeps a seeded game repeatable; on false, a and b are left as
  // they were.
  bool FindSwap(int* a, int* b) const {
    for (int y = 0; y < mini->board.height; ++y)
      for (int x = 0; x < mini->board.width; ++x)
        for (auto [dx, dy] : {std::pair{1, 0}, {0, 1}}) {
          const int from = mini->board.IndexOf(x, y), to = mini->board.IndexOf(x + dx, y + dy);
          if (to >= 0 && MakesRun(from, to)) {
            *a = from;
            *b = to;
            return true;
          }
        }
    return false;
  }
};

TEST_F(MiniPlaythrough, ASeededBoardIsPlayedToItsScoreByClicksAlone) {
  if (!eng) GTEST_SKIP();
  for (int seed : {5, 17, 2026}) {
    // The score is a global that outlives the game, so without this the next seed would start with
    // the points of the last one.
    LevelScore = 0;
    eng->Random_Seed(seed);
    profile->progress.GetGameProgress(CurrentPlayer).match3Mode = -1;
    mini = std::make_unique<CMatch3Mini>();
    ASSERT_TRUE(
        mini->LoadDescription(m3test::DescriptionText(BoardText{std::vector<std::string>(6, "......")}).c_str()));
    mini->params = {"game_accept:scores", "game_accept_param:500", "game_type:0"};
    ASSERT_TRUE(mini->Init());
    std::ostringstream moves;
    moves << "seed " << seed << ", moves:";
    int frames = 0;
    while (!mini->IsGoalReached() && frames < 60 * 120) {
      if (!Resting()) {
        Frames(1);
        ++frames;
        continue;
      }
      // One idle frame checks the goal at rest.
      Frames(1);
      // The goal can be met in that idle frame, and then no further swap may be clicked.
      if (mini->IsGoalReached()) break;
      int a = -1, b = -1;
      if (!FindSwap(&a, &b)) {
        // No move left: the board starts again in the same mode.
        mini->ChangeGameType(nullptr);
        moves << " restart";
        continue;
      }
      moves << " " << a << "-" << b;
      // Two clicks make one swap and raise the count by one, so the loop below waits up to 120
      // frames for the count to change.
      const int clicks = mini->currentClicks;
      Click(a);
      Click(b);
      frames += 10;
      for (int i = 0; i < 120 && mini->currentClicks == clicks; ++i, ++frames) Frames(1);
      ASSERT_EQ(mini->currentClicks, clicks + 1) << moves.str() << " (the swap did not happen)";
    }
    EXPECT_TRUE(mini->IsGoalReached()) << moves.str();
    EXPECT_GE(LevelScore, 500) << moves.str();
    mini.reset();
    gWorldObjectRegistry.DeleteAllObjects();
  }
}

}  // namespace
