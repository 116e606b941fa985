// The match-three play modes driven by pushed mouse events: clicking a
// group, drawing a chain, dragging a line and a shot from below.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/match3/match3_pointer_fixture.h"

namespace {

using m3test::BoardText;
using Rows = std::vector<std::string>;

class Match3Modes : public m3test::Match3Pointer {
 protected:
  // Sets the mode after the board is made, without going through Init or the buttons. The returned
  // pointer is only borrowed; the fixture's game still owns the object, and the next call replaces
  // it.
  CMatch3* MakeIn(int mode, const BoardText& b) {
    Make(b);
    game->playMode = mode;
    game->noSpawn = 1;  // cleared cells stay empty: the board reads as it was played
    return game.get();
  }
  // The frame lets the game see the pointer on this cell before it moves on, which a chain drawn
  // cell by cell relies on.
  void Hover(int x, int y) {
    MoveTo(Centre(x, y));
    Frames(1);
  }
};

// The two 0s at the top left are one short of a run, while the 1s at (2, 0), (2, 1) and (3, 1)
// form a group of three. The click count goes from 1 to 3 over the second press: one when the
// group goes, one at the release.
TEST_F(Match3Modes, AGroupLightsFromTheRunLengthAndGoesInThePresssSecondFrame) {
  if (!eng) GTEST_SKIP();
  MakeIn(M3_MODE_GROUP, BoardText{{"0012", "2311"}});

  // Two of a kind: no light, and only the release counts.
  Hover(0, 0);
  EXPECT_EQ(Over(), (Rows{"....", "...."}));
  PressAt(Centre(0, 0));
  Frames(2);
  ReleaseAt(Centre(0, 0));
  Frames(1);
  EXPECT_EQ(Accepted(), (Rows{"....", "...."}));
  EXPECT_EQ(game->currentClicks, 1);

  // Three: lit, gone in the second frame of the press, one click there and
  // one at the release.
  Hover(2, 1);
  EXPECT_EQ(Over(), (Rows{"..o.", "..oo"}));
  PressAt(Centre(2, 1));
  Frames(1);
  EXPECT_EQ(Accepted(), (Rows{"....", "...."})) << "the press's own frame";
  Frames(1);
  EXPECT_EQ(Accepted(), (Rows{"..x.", "..xx"}));
  EXPECT_EQ(game->currentClicks, 2);
  Frames(2);
  EXPECT_EQ(game->currentClicks, 2) << "a held button counts nothing more";
  ReleaseAt(Centre(2, 1));
  Frames(1);
  EXPECT_EQ(game->currentClicks, 3);
}

// The first group claims (2, 0), (2, 1) and (3, 1). On the new board the 1s stand at (1, 0), (2,
// 0) and (3, 0); all three make up the group, but (2, 0) is already claimed, so only its two
// neighbours are accepted.
TEST_F(Match3Modes, AClaimedCellKeepsItsPieceInALaterGroupOfThatKind) {
  if (!eng) GTEST_SKIP();
  MakeIn(M3_MODE_GROUP, BoardText{{"0012", "2311"}});
  Hover(2, 1);
  PressAt(Centre(2, 1));
  Frames(2);
  ReleaseAt(Centre(2, 1));
  Frames(1);
  ASSERT_EQ(Accepted(), (Rows{"..x.", "..xx"}));

  // A new board: kind 1 stands again on (2, 0), where a 1 was cleared.
  Place({"0111", "2300"});
  gWorldObjectRegistry.UpdateObjects(0.0f);
  Hover(1, 0);
  PressAt(Centre(1, 0));
  Frames(2);
  EXPECT_EQ(Accepted(), (Rows{".x.x", "...."}));
}

// Covers a chain that is undone and one that is completed. Each press counts as a move even if
// nothing is cleared, so the count is 1 after the first and 2 after the second.
TEST_F(Match3Modes, AChainTrimsWhenSteppedBackAndGoesAtTheReleaseFromTheRunLength) {
  if (!eng) GTEST_SKIP();
  MakeIn(M3_MODE_SPEND, BoardText{{"0000", "1212"}});
  Hover(0, 0);
  PressAt(Centre(0, 0));
  Frames(1);
  for (int x : {1, 2, 3}) Hover(x, 0);
  EXPECT_EQ(Over(), (Rows{"oooo", "...."}));
  EXPECT_EQ(game->spendChain.size(), 4u);
  Hover(1, 0);
  EXPECT_EQ(Over(), (Rows{"oo..", "...."})) << "back over an earlier piece cuts the chain there";
  Hover(0, 0);
  EXPECT_TRUE(game->spendChain.empty()) << "back to one piece of a longer chain clears it";
  EXPECT_EQ(Over(), (Rows{"....", "...."}));
  // The chain is already empty here, so the release has nothing to accept although the button was
  // held over four equal pieces.
  ReleaseAt(Centre(0, 0));
  Frames(2);
  EXPECT_EQ(Accepted(), (Rows{"....", "...."}));
  EXPECT_EQ(game->currentClicks, 1) << "the press counts";

  PressAt(Centre(0, 0));
  Frames(1);
  Hover(1, 0);
  // Passing over the 2 at (1, 1) does not break the chain either: the 0 at (2, 0) still joins as
  // its third piece.
  Hover(1, 1);  // another kind: not taken
  Hover(2, 0);
  EXPECT_EQ(Over(), (Rows{"ooo.", "...."}));
  ReleaseAt(Centre(2, 0));
  Frames(1);
  EXPECT_EQ(Accepted(), (Rows{"....", "...."})) << "the release frame itself";
  Frames(1);
  EXPECT_EQ(Accepted(), (Rows{"xxx.", "...."}));
  EXPECT_EQ(game->currentClicks, 2);
}

// The drag starts on (0, 1) in each case. The frozen cell is that very cell, while the empty one
// is (1, 1) further along, so a single blocked cell anywhere in the line is enough to hold it.
TEST_F(Match3Modes, AStretchStartsPastEightUnitsOnAFreeLineAndMovesAtMostFiftyAFrame) {
  if (!eng) GTEST_SKIP();
  struct Case {
    const char* name;
    Rows rows;
    std::string types, layers;
    float drag;
    int state;
  };
  const Case cases[] = {
      {"eight units start nothing", {"012", "120", "201"}, "", "", 8.0f, 0},
      {"a frozen cell holds the row", {"012", "120", "201"}, "111211111", "000100000", 80.0f, 0},
      {"an empty cell holds the row", {"012", "1.0", "201"}, "", "", 80.0f, 0},
      {"eighty units start the row", {"012", "120", "201"}, "", "", 80.0f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeIn(M3_MODE_STRETCH, BoardText{c.rows, c.types, c.layers});
    const engVector start = Centre(0, 1);
    Hover(0, 1);
    PressAt(start);
    Frames(1);
    MoveTo(start + engVector(c.drag, 0.0f));
    Frames(1);
    EXPECT_EQ(game->stretchState, c.state);
    // A sideways drag picks the row, which is axis 1.
    if (c.state == 1) {
      EXPECT_EQ(game->stretchAxis, 1);
    }
    // The button is let go and the pieces are deleted so that the next case starts without a held
    // press or old pieces.
    ReleaseAt(start);
    Frames(1);
    gWorldObjectRegistry.DeleteAllObjects();
  }

  // Dragging on by 80 moves the row by 50; the last piece wraps round.
  MakeIn(M3_MODE_STRETCH, BoardText{{"012", "120", "201"}});
  CMatch3WorldObject* first = game->board.GetPieceAt(game->board.IndexOf(0, 1));
  CMatch3WorldObject* last = game->board.GetPieceAt(game->board.IndexOf(2, 1));
  const engVector start = Centre(0, 1);
  Hover(0, 1);
  PressAt(start);
  Frames(1);
  // This first move only starts the stretch and shifts nothing, which is why the row stands at 50
  // after the second move and not further on.
  MoveTo(start + engVector(80.0f, 0.0f));
  Frames(1);
  ASSERT_EQ(game->stretchState, 1);
  MoveTo(start + engVector(160.0f, 0.0f));
  Frames(1);
  EXPECT_FLOAT_EQ(first->position.x, start.x + 50.0f);
  EXPECT_EQ(game->board.GetPieceAt(game->board.IndexOf(1, 1)), first) << "re-entered under the cell it stands on";
  EXPECT_LT(last->position.x, Centre(1, 1).x) << "wrapped to the row's start";
  EXPECT_FLOAT_EQ(game->lineOffset.x, 50.0f);
}

// The shot rises through column 2 to (2, 0), next to the 0s at (0, 0) and (1, 0), and the three go
// together. The difficulty is set before the game is made.
TEST_F(Match3Modes, AShotLandingBesideTwoOfItsKindRemovesThreeOnHard) {
  if (!eng) GTEST_SKIP();
  SetDifficulty(2);
  MakeIn(M3_MODE_GUN, BoardText{{"00.", "..."}});
  game->gunReload = 100.0f;  // no new load while the shot flies
  CMatch3WorldObject* shot = game->CreateLoadedPiece();
  ASSERT_NE(shot, nullptr);
  // The loaded piece's kind is drawn; the test shoots a 0.
  gWorldObjectRegistry.RemoveObject(shot, true);
  const int below = game->board.IndexOf(2, 1);
  shot = game->SpawnPiece(below, game->description.random_objects[0].c_str());
  // SpawnPiece enters the new piece in the board, but a shot in flight belongs to no cell. Taking
  // it out again also leaves the bottom cell of its column empty for it to pass.
  game->board.SetPiece(below, nullptr);
  shot->position = Centre(2, 1) + engVector(0.0f, 128.0f);
  game->gunPiece = shot;
  game->shotInFlight = true;
  // At most 60 frames, one second, so a shot that never lands fails the next check and does not
  // hang the test.
  for (int i = 0; i < 60 && game->shotInFlight; ++i) Frames(1);
  EXPECT_FALSE(game->shotInFlight);
  EXPECT_EQ(Accepted(), (Rows{"xxx", "..."}));
  EXPECT_EQ(game->gunPiece, nullptr);
}

TEST_F(Match3Modes, TheGunFiresOnlyWithALoadedPieceOverAFreeBottomCell) {
  if (!eng) GTEST_SKIP();
  MakeIn(M3_MODE_GUN, BoardText{{"0..", "1.."}});
  EXPECT_FALSE(game->IsGunCellFree()) << "nothing loaded";
  CMatch3WorldObject* loaded = game->CreateLoadedPiece();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(game->board.GetPieceCell(loaded), -1) << "kept apart from the board";
  game->gunPiece = loaded;
  // The bottom row is "1..", so the gun is blocked under column 0 and free under columns 1 and 2.
  struct {
    int column;
    bool free;
  } cases[] = {{0, false}, {1, true}, {2, true}};
  for (const auto& c : cases) {
    loaded->position = Centre(c.column, 1) + engVector(0.0f, 96.0f);
    EXPECT_EQ(game->IsGunCellFree(), c.free) << c.column;
  }
  // With no column above the piece there is no bottom cell to block it, and the answer is true.
  loaded->position = engVector(10.0f, 700.0f);  // under no column
  EXPECT_TRUE(game->IsGunCellFree());
}

// Cell 4, the middle one, has type 0 and is no board, so the 0 below it at (1, 2) never rises. The
// return value tells whether a piece moved, and the third pass finds none.
TEST_F(Match3Modes, PiecesRiseIntoEmptyPlainCellsAboveThemInTheGunMode) {
  if (!eng) GTEST_SKIP();
  MakeIn(M3_MODE_GUN, BoardText{{".1.", "0.2", ".03"}, "111101111", "000000000"});
  EXPECT_TRUE(game->RaisePieces());
  // The 2 leaves (2, 1) in this pass, yet the 3 below it stays until the next one: a cell vacated
  // during a pass is not refilled in the same pass.
  EXPECT_EQ(Kinds(), (Rows{"012", "...", ".03"})) << "one cell a pass; never into a cell that is no board";
  EXPECT_TRUE(game->RaisePieces());
  EXPECT_EQ(Kinds(), (Rows{"012", "..3", ".0."}));
  EXPECT_FALSE(game->RaisePieces());
}

}  // namespace
