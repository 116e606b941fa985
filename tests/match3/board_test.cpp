// The board core on small hand-made boards: geometry, effective types and
// layers, dividers, turns and scroll stops, the fall rule per direction, the
// stretch walks, groups, areas and runs.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "match3/match3_board.h"
#include "schema/object_records.h"
#include "world/match3_world_object.h"

namespace {

constexpr float kPi = 3.14159265f;

class Board : public ::testing::Test {
 protected:
  // One string per row, one digit per cell (the raw type).
  void Make(const std::vector<std::string>& rows, int cell = 64) {
    board = CMatch3Board{};
    board.height = static_cast<int>(rows.size());
    board.width = static_cast<int>(rows.front().size());
    board.cellWidth = board.cellHeight = cell;
    board.origin = engVector(100, 50);
    for (const std::string& row : rows)
      for (char c : row) board.cellTypes.push_back(c - '0');
    const size_t n = board.cellTypes.size();
    board.layerCounts.assign(n, 0);
    board.peelCounts.assign(n, 0);
    board.locks.assign(n, 0);
    board.bonusCells.assign(n, TMatch3BonusCell{});
    board.ResetPieces();
  }
  CMatch3WorldObject* Put(int x, int y, int kind = 0, THidingObjectDesc* description = nullptr) {
    auto piece = std::make_unique<CMatch3WorldObject>();
    piece->pieceKind = kind;
    piece->cellState = CELL_BASE_DEFAULT;
    piece->desc = description ? description : &plain;
    engVector centre;
    board.GetCellCentre(board.IndexOf(x, y), &centre);
    piece->position = centre;
    EXPECT_TRUE(board.SetPiece(board.IndexOf(x, y), piece.get()));
    pieces.push_back(std::move(piece));
    return pieces.back().get();
  }
  // Every cell of the rows holds a piece of kind 0.
  void FillAll() {
    for (int y = 0; y < board.height; ++y)
      for (int x = 0; x < board.width; ++x)
        if (board.GetCellTypeAt(x, y) != M3_CELL_NONE && board.GetCellTypeAt(x, y) != M3_CELL_DIVIDER)
          Put(x, y);
  }
  int Target(int x, int y) { return board.FallTarget(board.IndexOf(x, y)); }
  int At(int x, int y) { return board.IndexOf(x, y); }

  CMatch3Board board;
  THidingObjectDesc plain;
  // Descriptions a case gives its pieces: they must outlive the pieces.
  THidingObjectDesc fallenDown;
  THidingObjectDesc artefact;
  std::vector<std::unique_ptr<CMatch3WorldObject>> pieces;
};

TEST_F(Board, PointsFindTheirCellsUnscaledAndOffTheBoardByCell) {
  Make({"1111", "1111"});
  int c = 99, r = 99;
  ASSERT_TRUE(board.PointToCell(100 + 1.5f * 64, 50 + 0.5f * 64, false, &c, &r));
  EXPECT_EQ(c, 1);
  EXPECT_EQ(r, 0);
  // A pixel left of the origin: off the board, and a whole cell left
  // unchecked.
  EXPECT_FALSE(board.PointToCell(99, 60, false, &c, &r));
  ASSERT_TRUE(board.PointToCell(99, 60, true, &c, &r));
  EXPECT_EQ(c, -1);
  EXPECT_EQ(r, 0);
  // The far edge passes the point test with column W; no cell lies there.
  ASSERT_TRUE(board.PointToCell(100 + 4 * 64, 60, false, &c, &r));
  EXPECT_EQ(c, 4);
  EXPECT_EQ(board.CellIndexAt(100 + 4 * 64, 60), -1);
  EXPECT_EQ(board.CellIndexAt(100 + 3 * 64 + 1, 50 + 64 + 1), 7);
  // The scale does not enter the point test.
  board.scale = 0.5f;
  EXPECT_EQ(board.CellIndexAt(100 + 1.5f * 64, 60), 1);

  // Without cell sizes no point has a cell (no division by zero).
  board.cellWidth = 0;
  EXPECT_FALSE(board.PointToCell(120, 60, true, &c, &r));
}

TEST_F(Board, CellPositionsAreScaledAndTurnedAboutTheOrigin) {
  Make({"111", "111"});
  engVector at;
  ASSERT_TRUE(board.GetCellPosition(4, false, &at));
  EXPECT_EQ(at, engVector(164, 114));
  EXPECT_FALSE(board.GetCellPosition(6, false, &at));
  EXPECT_FALSE(board.GetCellPosition(-1, false, &at));
  ASSERT_TRUE(board.GetCellPosition(-1, true, &at));
  EXPECT_LT(at.x, board.origin.x);

  board.scale = 0.5f;
  board.angle = kPi / 2;  // a quarter turn clockwise: board x runs down
  ASSERT_TRUE(board.GetCellPosition(1, false, &at));
  EXPECT_NEAR(at.x, 100, 1e-3);
  EXPECT_NEAR(at.y, 50 + 32, 1e-3);
  // A turned point maps back to its cell (the point test is unscaled).
  board.scale = 1.0f;
  ASSERT_TRUE(board.GetCellCentre(4, &at));
  EXPECT_EQ(board.CellIndexAt(at.x, at.y), 4);
}

TEST_F(Board, EffectiveTypesFollowTheLayersLeft) {
  Make({"2345678910"});
  board.layerCounts = {2, 1, 0, 1, 3, 1, 1, 1, 0, 0};
  const struct {
    const char* what;
    int index, peeled, type, layers;
  } cases[] = {
      {"type 2 with two layers", 0, 0, 2, 2},     {"type 2 peeled twice", 0, 2, 1, 0},
      {"type 2 peeled three times", 0, 3, 1, 0},  {"type 3 layered", 1, 0, 3, 1},
      {"type 4 without layers", 2, 0, 1, 0},      {"type 5 peeled", 3, 1, 1, 0},
      {"a divider never has layers", 4, 0, 6, 0}, {"type 7 reads plain", 5, 0, 1, 1},
      {"type 9 reads plain", 7, 0, 1, 1},         {"a 1 and 0 written together: 1 then 0", 8, 0, 1, 0},
      {"the 0 of that pair", 9, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    board.peelCounts.assign(board.cellTypes.size(), 0);
    board.peelCounts[c.index] = c.peeled;
    EXPECT_EQ(board.GetCellType(c.index), c.type);
    EXPECT_EQ(board.GetLayers(c.index), c.layers);
  }
  for (int off : {-1, 10, 1000}) {
    EXPECT_EQ(board.GetCellType(off), -1);
    EXPECT_EQ(board.GetLayers(off), 0);
    EXPECT_FALSE(board.IsLayeredBlock(off));
  }
  EXPECT_EQ(board.GetCellTypeAt(-1, 0), -1);
  EXPECT_EQ(board.GetCellTypeAt(0, 1), -1);

  board.peelCounts.assign(board.cellTypes.size(), 0);
  EXPECT_EQ(board.GetLayersAfterHit(0, false), 1);
  EXPECT_EQ(board.GetLayersAfterHit(0, true), 0);
  EXPECT_EQ(board.GetLayersAfterHit(5, false), 0);  // raw 7 is no layered type
  EXPECT_TRUE(board.IsLayeredBlock(0));
  EXPECT_FALSE(board.IsLayeredBlock(5));  // reads plain
  // Weights: 50 for types 0, 3 and 5, else the peel count; 0 off the board.
  board.peelCounts[0] = 1;
  EXPECT_EQ(board.GetCellIterations(0, 0), 1);
  EXPECT_EQ(board.GetCellIterations(1, 0), 50);
  EXPECT_EQ(board.GetCellIterations(3, 0), 50);
  EXPECT_EQ(board.GetCellIterations(9, 0), 50);
  EXPECT_EQ(board.GetCellIterations(-1, 0), 0);
  EXPECT_EQ(board.MinNeighbourIterations(1, 0), 0);
  EXPECT_EQ(CMatch3Board::GetLockLevel(3), 2);
  EXPECT_EQ(CMatch3Board::GetLockLevel(5), 1);
  EXPECT_EQ(CMatch3Board::GetLockLevel(4), 0);
}

TEST_F(Board, DividersBridgeNeighboursOnlyWhileTheArrowShows) {
  Make({"11111", "11111", "11611", "11611", "11111", "11111"});
  EXPECT_TRUE(board.AreNeighbours(2, 2, 0, 1));
  EXPECT_FALSE(board.AreNeighbours(2, 2, 1, 4));
  board.arrowAlpha = 0.01f;
  EXPECT_FALSE(board.AreNeighbours(2, 2, 1, 4));
  board.arrowAlpha = 0.02f;
  EXPECT_TRUE(board.AreNeighbours(2, 2, 1, 4));
  EXPECT_TRUE(board.AreCellsNeighbours(At(2, 1), At(2, 4)));
  EXPECT_FALSE(board.AreNeighbours(1, 2, 1, 4));  // not in one line
  EXPECT_FALSE(board.AreCellsNeighbours(-1, 0));
  // With (2, 3) plain the two never are.
  board.cellTypes[At(2, 3)] = 1;
  EXPECT_FALSE(board.AreNeighbours(2, 2, 1, 4));
  // A walk past the board's edge is no bridge.
  EXPECT_FALSE(board.AreNeighbours(2, 2, 5, 8));
}

TEST_F(Board, QuarterTurnsKeepTheFallDownwardsOnTheScreen) {
  Make({"11", "11"});
  EXPECT_FALSE(board.RotateField(false));
  EXPECT_FALSE(board.RotateField(false));
  EXPECT_EQ(board.direction, M3_DIR_UP);
  EXPECT_NEAR(board.targetAngle, kPi, 1e-5);
  EXPECT_NEAR(board.rotationSpan, kPi, 1e-5);
  EXPECT_TRUE(board.RotateField(true));
  EXPECT_EQ(board.direction, M3_DIR_RIGHT);
  EXPECT_NEAR(board.targetAngle, kPi / 2, 1e-5);
}

TEST_F(Board, ScrollStopsOnWholeCells) {
  const struct {
    const char* what;
    engVector scroll, speed;
    bool corrected;
    engVector out;
  } cases[] = {
      {"moving right: on to the next cell", {130, 0}, {3, 0}, true, {50, 7}},
      {"standing: back to the cell edge", {130, 0}, {0, 0}, true, {-10, 7}},
      {"moving left", {130, 0}, {-3, 0}, true, {-10, 7}},
      {"on an edge: nothing", {120, 0}, {3, 0}, false, {7, 7}},
      {"vertical, moving up", {0, -130}, {0, -2}, true, {7, -50}},
      {"vertical, standing", {0, -130}, {0, 0}, true, {7, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engVector out(7, 7);
    EXPECT_EQ(CMatch3Board::ScrollCorrection(c.scroll, c.speed, 60, 60, &out), c.corrected);
    EXPECT_EQ(out, c.out);
  }
  engVector out(7, 7);
  EXPECT_FALSE(CMatch3Board::ScrollCorrection({130, 130}, {}, 0, 0, &out));
}

TEST_F(Board, PiecesFallStraightAndSlideOnlyPastAnObstacle) {
  // Direction 0: (3, 2) falls to (3, 3).
  Make({"11111", "11111", "11111", "11111"});
  Put(3, 2);
  EXPECT_TRUE(board.ComputeFalls());
  EXPECT_EQ(Target(3, 2), At(3, 3));
  EXPECT_TRUE(board.IsReserved(At(3, 3)));

  // (3, 3) a divider, (4, 2) no cell: the slide goes right, to (4, 3).
  Make({"11111", "11111", "11110", "11161"});
  Put(3, 2);
  board.ComputeFalls();
  EXPECT_EQ(Target(3, 2), At(4, 3));

  // (2, 2) blocked too and (4, 3) taken by a piece that stays: left, (2, 3).
  Make({"11111", "11111", "11010", "11161"});
  board.cellTypes[At(2, 2)] = 6;
  Put(3, 2);
  Put(4, 3);
  board.ComputeFalls();
  EXPECT_EQ(Target(3, 2), At(2, 3));

  // Without an obstacle beside it a piece over a taken cell stays.
  Make({"111", "111"});
  Put(1, 0);
  Put(1, 1);
  EXPECT_FALSE(board.ComputeFalls());
}

TEST_F(Board, FrozenCellsHoldTheirPiecesAndTakeNone) {
  Make({"111", "121", "111"});
  board.layerCounts[At(1, 1)] = 1;
  Put(1, 1);
  Put(1, 0);
  board.ComputeFalls();
  EXPECT_EQ(Target(1, 1), -1);  // stands on a frozen cell
  EXPECT_EQ(Target(1, 0), -1);  // the frozen cell ahead holds a piece
  // Peeled, the cell reads plain: its piece falls and the one above follows.
  board.peelCounts[At(1, 1)] = 1;
  board.ComputeFalls();
  EXPECT_EQ(Target(1, 1), At(1, 2));
  EXPECT_EQ(Target(1, 0), At(1, 1));

  // Pieces in the free and accepted states, or with a released overlay,
  // stay where they are.
  for (int state : {CELL_BLOCKED_FREE, CELL_BLOCKED_NO_IMAGE_FREE, CELL_ACCEPTED}) {
    Make({"1", "1"});
    Put(0, 0)->cellState = state;
    EXPECT_FALSE(board.ComputeFalls()) << state;
  }
  Make({"1", "1"});
  Put(0, 0)->overlayReleased = 1;
  EXPECT_FALSE(board.ComputeFalls());
  // An active bonus cell takes no fall.
  Make({"1", "1"});
  Put(0, 0);
  board.bonusCells[1].active = true;
  EXPECT_FALSE(board.ComputeFalls());
}

TEST_F(Board, StacksArePlannedInOnePassOnlyFromTheNearSide) {
  const struct {
    int direction;
    std::vector<std::string> rows;
    std::vector<std::pair<int, int>> stack;  // nearest the gap first
    int plannedAtOnce;
  } cases[] = {
      {M3_DIR_DOWN, {"1", "1", "1", "1"}, {{0, 2}, {0, 1}, {0, 0}}, 3},
      {M3_DIR_RIGHT, {"1111"}, {{2, 0}, {1, 0}, {0, 0}}, 3},
      {M3_DIR_UP, {"1", "1", "1", "1"}, {{0, 1}, {0, 2}, {0, 3}}, 1},
      {M3_DIR_LEFT, {"1111"}, {{1, 0}, {2, 0}, {3, 0}}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.direction);
    Make(c.rows);
    board.direction = c.direction;
    for (const auto& [x, y] : c.stack) Put(x, y);
    EXPECT_TRUE(board.ComputeFalls());
    EXPECT_EQ(board.PlannedFalls(), c.plannedAtOnce);
    // The piece next to the gap always moves.
    EXPECT_TRUE(board.IsFallSource(At(c.stack[0].first, c.stack[0].second)));
  }
}

TEST_F(Board, AFallenDownPieceLeavesThroughTheBottom) {
  fallenDown.fallen_down = true;
  Make({"11", "11", "11"});
  CMatch3WorldObject* above = Put(0, 1);
  CMatch3WorldObject* leaving = Put(0, 2, 1, &fallenDown);
  EXPECT_TRUE(board.ComputeFalls());
  EXPECT_EQ(board.GetPieceAt(At(0, 2)), nullptr);
  ASSERT_EQ(board.fallen.size(), 1u);
  EXPECT_EQ(board.fallen[0], leaving);
  EXPECT_EQ(Target(0, 1), At(0, 2));
  EXPECT_EQ(board.GetPieceCell(above), At(0, 1));

  // With board cells beyond it, the piece stays.
  Make({"1", "1", "0", "1", "1"});
  Put(0, 0);
  Put(0, 1, 1, &fallenDown);
  board.ComputeFalls();
  EXPECT_TRUE(board.fallen.empty());
  EXPECT_NE(board.GetPieceAt(At(0, 1)), nullptr);
  // A piece the registry no longer holds is left alone.
  Make({"1", "1"});
  Put(0, 0);
  Put(0, 1, 1, &fallenDown);
  board.isLive = [](const CMatch3WorldObject*) { return false; };
  board.ComputeFalls();
  EXPECT_TRUE(board.fallen.empty());
}

TEST_F(Board, AFullBoardPlansNoFallUnlessAFallenDownPieceStandsAtTheWayOut) {
  fallenDown.fallen_down = true;
  struct Case {
    int direction;
    int outX, outY;  // a cell on the edge the falls lead off the board
  };
  const Case cases[] = {
      {M3_DIR_DOWN, 1, 2}, {M3_DIR_LEFT, 0, 1}, {M3_DIR_UP, 1, 0}, {M3_DIR_RIGHT, 2, 1}};
  for (const Case& c : cases) {
    // Full: nothing falls, also with a fallen-down piece in the middle.
    for (const bool middle : {false, true}) {
      Make({"111", "111", "111"});
      board.direction = c.direction;
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) Put(x, y, 0, middle && x == 1 && y == 1 ? &fallenDown : nullptr);
      EXPECT_FALSE(board.ComputeFalls()) << c.direction;
      EXPECT_TRUE(board.fallen.empty()) << c.direction;
    }
    // A fallen-down piece at the way out leaves, and the piece behind it falls.
    Make({"111", "111", "111"});
    board.direction = c.direction;
    CMatch3WorldObject* leaving = nullptr;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x) {
        const bool out = x == c.outX && y == c.outY;
        CMatch3WorldObject* piece = Put(x, y, 0, out ? &fallenDown : nullptr);
        if (out) leaving = piece;
      }
    EXPECT_TRUE(board.ComputeFalls()) << c.direction;
    ASSERT_EQ(board.fallen.size(), 1u) << c.direction;
    EXPECT_EQ(board.fallen[0], leaving);
    EXPECT_EQ(board.GetPieceAt(At(c.outX, c.outY)), nullptr);
    EXPECT_EQ(Target(1, 1), At(c.outX, c.outY)) << c.direction;
  }
  // One empty cell in a full board lets the piece behind it fall.
  Make({"111", "111", "111"});
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x)
      if (x != 2 || y != 2) Put(x, y);
  EXPECT_TRUE(board.ComputeFalls());
  EXPECT_EQ(Target(2, 1), At(2, 2));
}

TEST_F(Board, TurnedCellsFollowEveryChangeOfTheAngle) {
  Make({"111", "111"});
  board.scale = 0.75f;
  for (const float angle : {0.3f, 0.3f, -1.2f, 0.0f, 2.5f, -0.0f}) {
    board.angle = angle;
    engVector at;
    ASSERT_TRUE(board.GetCellCentre(5, &at));
    // As engVector turns them, bit for bit.
    engVector corner(static_cast<float>(2) * 64 * 0.75f, static_cast<float>(1) * 64 * 0.75f);
    engVector half(64 * 0.75f / 2.0f, 64 * 0.75f / 2.0f);
    corner.Rotate(angle);
    half.Rotate(angle);
    engVector expected = board.origin + corner;
    expected += half;
    EXPECT_EQ(at, expected) << angle;
  }
}

TEST_F(Board, LinesStretchWhenEveryCellHoldsAPieceOrIsNone) {
  Make({"11", "10", "11"});
  FillAll();
  EXPECT_TRUE(board.CanStretchLine(0, 1, 0));  // the empty cell is type 0
  board.SetPiece(At(0, 1), nullptr);
  EXPECT_FALSE(board.CanStretchLine(0, 0, 0));  // one empty plain cell
  EXPECT_TRUE(board.CanStretchLine(1, 0, 0));
  board.cellTypes[At(1, 2)] = 2;
  board.layerCounts[At(1, 2)] = 1;
  EXPECT_FALSE(board.CanStretchLine(1, 0, 2));  // a frozen cell
  EXPECT_TRUE(board.CanStretchLine(7, 0, 0));   // another axis
}

TEST_F(Board, StepsSkipBlockedCellsAndGiveUpWithoutADragSense) {
  Make({"1101", "1111"});
  const engVector p(100 + 32, 50 + 32);  // centre of (0, 0)
  engVector out(-1, -1);
  // A step right: x moves by a cell, y stays as it was.
  EXPECT_TRUE(board.StepThroughCells(p, &out, {1, 0}, 1, 0, 1));
  EXPECT_EQ(out, engVector(p.x + 64, -1));
  // Two right lands on type 0 at (2, 0): one more in the drag's sense.
  out = engVector(-1, -1);
  EXPECT_TRUE(board.StepThroughCells(p, &out, {5, 0}, 2, 0, 1));
  EXPECT_EQ(out.x, p.x + 3 * 64);
  // A zero drag vector never moves on: the walk stops and out stays.
  out = engVector(-1, -1);
  EXPECT_FALSE(board.StepThroughCells(p, &out, {0, 0}, 2, 0, 1));
  EXPECT_EQ(out, engVector(-1, -1));
  // Turned boards step along their own axes.
  board.direction = M3_DIR_LEFT;
  out = engVector(0, 0);
  EXPECT_TRUE(board.StepThroughCells(p, &out, {1, 0}, 1, 0, 1));
  EXPECT_EQ(out, engVector(0, p.y - 64));

  // A point past the last column wraps back onto the board.
  board.direction = M3_DIR_DOWN;
  const engVector wrapped = board.WrapPosition({100 + 4 * 64 + 10, 60}, {1, 0}, 1);
  EXPECT_EQ(board.CellIndexAt(wrapped.x, wrapped.y), 0);
  const engVector inside = board.WrapPosition(p, {0, 0}, 1);
  EXPECT_EQ(inside, p);
}

TEST_F(Board, GroupsJoinEqualNeighboursOnly) {
  Make({"1111", "1111", "1151"});
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) Put(x, y, x < 2 ? 0 : 1);
  std::set<CMatch3WorldObject*> group;
  board.FloodFillGroup(board.GetPieceAt(0), &group, false);
  EXPECT_EQ(group.size(), 6u);
  // Locked cells stop the group; restricted, so does a wall.
  board.locks[At(1, 1)] = 1;
  group.clear();
  board.FloodFillGroup(board.GetPieceAt(0), &group, false);
  EXPECT_EQ(group.size(), 5u);
  board.layerCounts[At(2, 2)] = 1;
  group.clear();
  board.FloodFillGroup(board.GetPieceAt(At(3, 0)), &group, true);
  EXPECT_EQ(group.size(), 5u);
  group.clear();
  board.FloodFillGroup(board.GetPieceAt(At(3, 0)), &group, false);
  EXPECT_EQ(group.size(), 6u);
  // Artefacts, fallen-down pieces and pieces off the board start none.
  artefact.artefact = true;
  board.GetPieceAt(0)->desc = &artefact;
  group.clear();
  board.FloodFillGroup(board.GetPieceAt(0), &group, false);
  EXPECT_TRUE(group.empty());
  CMatch3WorldObject stray;
  board.FloodFillGroup(&stray, &group, false);
  EXPECT_TRUE(group.empty());
}

TEST_F(Board, AOneKindGroupOfTheWholeLargeBoardNeedsNoDeepStack) {
  Make(std::vector<std::string>(128, std::string(128, '1')), 8);
  FillAll();
  std::set<CMatch3WorldObject*> group;
  board.FloodFillGroup(board.GetPieceAt(0), &group, true);
  EXPECT_EQ(group.size(), 128u * 128u);
}

TEST_F(Board, AreasCollectPiecesAndLayeredCellsButNeverTheCornerCells) {
  Make({"222", "222", "222"});
  board.layerCounts.assign(9, 1);
  std::map<CMatch3WorldObject*, int> found;
  std::set<int> cells;
  engVector centre;
  board.GetCellCentre(0, &centre);
  EXPECT_FALSE(board.CollectArea(centre, 1, &found, &cells));
  EXPECT_EQ(cells, (std::set<int>{1, 3, 4}));
  cells.clear();
  board.GetCellCentre(8, &centre);
  board.CollectArea(centre, 1, &found, &cells);
  EXPECT_EQ(cells, (std::set<int>{4, 5, 7}));
  CMatch3WorldObject* piece = Put(1, 1);
  cells.clear();
  EXPECT_TRUE(board.CollectArea(centre, 1, &found, &cells));
  EXPECT_EQ(found.at(piece), 4);
  EXPECT_EQ(cells, (std::set<int>{5, 7}));
  // A huge radius stays on the board.
  cells.clear();
  board.CollectArea(centre, 1 << 30, &found, &cells);
  EXPECT_EQ(cells.size(), 6u);
}

TEST_F(Board, KeepFirstRunKeepsTheFirstRunOfTheLength) {
  const std::vector<Match3KindCell> kinds = {{1, 0}, {1, 1}, {2, 2}, {2, 3}, {2, 4}, {3, 5}};
  const struct {
    std::vector<Match3KindCell> list;
    int length;
    std::vector<Match3KindCell> kept;
  } cases[] = {
      {kinds, 3, {{2, 2}, {2, 3}, {2, 4}}},
      {kinds, 4, {{1, 0}}},
      {kinds, 2, {{1, 0}, {1, 1}}},
      {{{-1, 0}, {-1, 1}, {-1, 2}}, 3, {{-1, 0}}},
      {{}, 3, {}},
      {{{5, 9}}, 3, {{5, 9}}},
      {kinds, 0, {{1, 0}}},
  };
  for (const auto& c : cases) {
    std::vector<Match3KindCell> list = c.list;
    CMatch3Board::KeepFirstRun(&list, c.length);
    EXPECT_EQ(list, c.kept) << c.length;
  }
}

TEST_F(Board, PiecesAreFoundByCellAndMovedBetweenCells) {
  Make({"111", "111"});
  CMatch3WorldObject* a = Put(0, 0);
  CMatch3WorldObject* b = Put(2, 1, 1);
  int c = -1, r = -1;
  ASSERT_TRUE(board.GetPieceCellXY(b, &c, &r));
  EXPECT_EQ(c, 2);
  EXPECT_EQ(r, 1);
  EXPECT_FALSE(board.ArePiecesNeighbours(a, b));
  board.SwapCells(a, b);
  EXPECT_EQ(board.GetPieceAt(0), b);
  EXPECT_EQ(board.GetPieceCell(a), 5);
  board.SwapCells(a, nullptr);
  EXPECT_EQ(board.GetPieceCell(a), 5);
  // Re-keyed by where they stand now.
  engVector centre;
  board.GetCellCentre(1, &centre);
  a->position = centre;
  board.RekeyPieces({a});
  EXPECT_EQ(board.GetPieceAt(1), a);
  EXPECT_EQ(board.GetPieceCell(a), 1);
  EXPECT_TRUE(board.ArePiecesNeighbours(a, b));
  // Off-list answers.
  EXPECT_EQ(board.GetPieceAt(-1), nullptr);
  EXPECT_EQ(board.GetPieceAt(99), nullptr);
  EXPECT_FALSE(board.SetPiece(6, a));
  EXPECT_EQ(board.GetPieceCell(nullptr), -1);
  EXPECT_FALSE(board.IsPieceFalling(nullptr));
}

TEST_F(Board, SpecialNeighboursAreTheSpecialPiecesOfTheEightAround) {
  Make({"111", "111", "111"});
  CMatch3WorldObject* corner = Put(0, 0);
  CMatch3WorldObject* side = Put(2, 1);
  CMatch3WorldObject* plainPiece = Put(1, 0);
  CMatch3WorldObject* far = Put(2, 2);
  board.specials[corner] = {1, 0};
  board.specials[side] = {2, 1};
  std::map<CMatch3WorldObject*, int> found;
  board.CollectSpecialNeighbours(At(1, 1), &found);
  EXPECT_EQ(found, (std::map<CMatch3WorldObject*, int>{{corner, 0}, {side, At(2, 1)}}));
  EXPECT_EQ(found.count(plainPiece), 0u);
  found.clear();
  board.CollectSpecialNeighbours(At(0, 2), &found);  // (2, 2) is two columns away
  EXPECT_TRUE(found.empty());
  board.specials[far] = {1, 0};
  board.CollectSpecialNeighbours(-1, &found);
  EXPECT_TRUE(found.empty());
}

TEST_F(Board, MatchFreeCellsHaveNoThreeInALine) {
  Make({"11111", "11111", "11111"});
  const std::vector<int> values = {1, 1, 2, 3, 1,  //
                                   2, 1, 3, 3, 4,  //
                                   2, 1, 1, 5, 4};
  EXPECT_TRUE(board.IsMatchFreeAt(values, 0));
  EXPECT_FALSE(board.IsMatchFreeAt(values, 1));  // two more 1s below it
  EXPECT_TRUE(board.IsMatchFreeAt(values, 3));
  EXPECT_FALSE(board.IsMatchFreeAt(values, 15));
  EXPECT_FALSE(board.IsMatchFreeAt({1, 2}, 4));
}

}  // namespace
