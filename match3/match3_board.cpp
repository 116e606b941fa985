// The board core: geometry, cell types and layers, neighbours, the board map,
// the fall rule, the stretch walks, groups and areas.
#include "match3/match3_board.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/core/eng.h"
#include "engine/helpers/rect.h"
#include "engine/helpers/screen_transform.h"
#include "schema/minigame_desc.h"
#include "schema/object_records.h"
#include "world/world_registry.h"
#include "world/match3_world_object.h"

namespace {

constexpr float kHalfPi = 1.5707963267948966f;
// The alpha runs from 0 to 255, so anything above this sliver counts as a visible arrow;
// AreNeighbours looks across divider cells only then.
constexpr float kArrowShown = 0.01f;

int Sign(float v) { return v > 0.0f ? 1 : (v < 0.0f ? -1 : 0); }

// Expects an effective type, as GetCellType gives it. A frozen or wall cell whose layers are used
// up reads as plain there and so stops being frozen here without any change to its raw type.
bool IsFrozenType(int type) {
  return type == M3_CELL_FROZEN || type == M3_CELL_FROZEN_HARD || type == M3_CELL_WALL;
}

}  // namespace

// These are the states PeelStateForCellType hands out for plain, frozen, hard frozen and wall
// cells. PlanFall refuses to move a piece in one of them, so a peeled piece stays where it is
// until its state changes.
bool IsPieceHeldInPlace(int cellState) {
  return cellState == CELL_BLOCKED_FREE || cellState == CELL_BLOCKED_NO_IMAGE_FREE ||
         cellState == CELL_ACCEPTED;
}

int PeelStateForCellType(int type) {
  switch (type) {
    case M3_CELL_PLAIN:
      return CELL_ACCEPTED;
    case M3_CELL_FROZEN:
    case M3_CELL_WALL:
      return CELL_BLOCKED_FREE;
    case M3_CELL_FROZEN_HARD:
      return CELL_BLOCKED_NO_IMAGE_FREE;
    default:
      return CELL_BASE_DEFAULT;
  }
}

int BoardRandomInt(int a, int b) {
  ENG* eng = GetEngine();
  return eng ? eng->Random_Int(a, b) : a;
}

SceneField* EnsurePieceField(SceneField* field, CBaseGame* owner) {
  if (field) return field;
  TWorldField record;
  record.rect = {0, 0, 1024, 768};
  return gWorldObjectRegistry.AddField(record, owner, nullptr);
}

int NormalStateForType(int type) {
  return type == M3_CELL_FROZEN || type == M3_CELL_WALL ? CELL_BASE_BLOCK
         : type == M3_CELL_FROZEN_HARD                  ? CELL_BASE_BLOCK_NO_IMAGE
                                                        : CELL_BASE_DEFAULT;
}

// Blanks shift the cell order but not the reading position: with words "1 21" the characters 0, 2
// and 3 become cells 0, 1 and 2, and every other matrix is read at 0, 2 and 3 too. The other
// matrices therefore need a place for each blank. The board map is not resized here; SetPiece,
// PlanFall and ComputeFalls notice the new size themselves.
void CMatch3Board::ReadMatrices(const TMatch3Matrices& m, bool keepProgress, Match3ShortFill shortFill) {
  cellTypes.clear();
  layerCounts.clear();
  bonusIndices.clear();
  locks.clear();
  specialObjects.clear();
  fill.clear();
  // Kept peel counts and bonus states must already be in the cell order of the new matrices.
  // GetLayers takes an entry missing from the peel counts as 0.
  if (!keepProgress) {
    peelCounts.clear();
    bonusStates.clear();
  }
  bool fillShort = false;
  for (size_t p = 0; p < m.words.size(); ++p) {
    if (m.words[p] == ' ') continue;
    cellTypes.push_back(MatrixValueAt(m.words, p));
    layerCounts.push_back(MatrixValueAt(m.layers, p));
    locks.push_back(MatrixValueAt(m.locks, p));
    specialObjects.push_back(MatrixValueAt(m.specials, p));
    fill.push_back(MatrixValueAt(m.fill, p));
    // Set only at a real cell, so a fill matrix that ends before trailing blanks of "words" is not
    // short.
    if (p >= m.fill.size()) fillShort = true;
    bonusIndices.push_back(MatrixValueAt(m.bonuses, p));
    if (!keepProgress) {
      peelCounts.push_back(0);
      bonusStates.push_back(0);
    }
  }
  // For four cells and a fill matrix of two characters, kNoFill drops the whole list, while
  // kReadsZero keeps the two values followed by two zeros. With kReadsZero only an entirely empty
  // matrix leaves the list empty.
  if (shortFill == Match3ShortFill::kNoFill ? fillShort : m.fill.empty()) fill.clear();
}

// The pieces are only forgotten, not destroyed. The map, the fall targets and the reservations
// must all have one entry per cell, since the fall code indexes them with the same number; call
// this whenever the number of cells changes.
void CMatch3Board::ResetPieces() {
  const size_t n = cellTypes.size();
  pieces_.assign(n, nullptr);
  pieceCells_.clear();
  fallTargets_.assign(n, -1);
  reserved_.assign(n, 0);
  plannedFalls_ = 0;
  fallen.clear();
  specials.clear();
}

// ---- Geometry ----

bool CMatch3Board::GetCellPosition(int index, bool unchecked, engVector* out) const {
  if (!out || width <= 0) return false;
  // Unchecked, an index of -1 on a board 8 wide gives column -1 and row 0, the point one cell to
  // the left of the board.
  if (!unchecked && !IsCell(index)) return false;
  const int x = index % width;
  const int y = index / width;
  // The offset is built along the unturned axes and rotated afterwards about the origin. With
  // width 8, cells of 40 by 40 and scale 1, index 10 is column 2, row 1, and gives (80, 40) before
  // the turn.
  const engVector v(static_cast<float>(x) * cellWidth * scale, static_cast<float>(y) * cellHeight * scale);
  *out = origin + Rotated(v);
  return true;
}

bool CMatch3Board::GetCellCentre(int index, engVector* out) const {
  // On failure the caller's point is left as it was.
  if (!GetCellPosition(index, false, out)) return false;
  *out += Rotated(engVector(cellWidth * scale / 2.0f, cellHeight * scale / 2.0f));
  return true;
}

// The cache is filled from a const method, which relies on the board staying on one thread. The
// angle is compared by its bits, so any change in it, however small, brings a new cosine and sine.
engVector CMatch3Board::Rotated(engVector v) const {
  uint32_t bits = 0;
  std::memcpy(&bits, &angle, sizeof bits);
  // Angle 0 has the start values; any other is worked out the first time.
  if (bits != rotationAngleBits_) {
    rotationCos_ = std::cos(angle);
    rotationSin_ = std::sin(angle);
    rotationAngleBits_ = bits;
  }
  const float c = rotationCos_, s = rotationSin_;
  return engVector(v.x * c - v.y * s, v.x * s + v.y * c);
}

// Undoes the board's turn by rotating the point back about the origin, then divides by the cell
// size. Unchecked, points off the board give columns and rows below 0 or past the last one, which
// the stretch walks need.
bool CMatch3Board::PointToCell(float x, float y, bool unchecked, int* column, int* row) const {
  if (cellWidth <= 0 || cellHeight <= 0) return false;
  engVector u = engVector(x, y) - origin;
  u.Rotate(-angle);
  u += origin;
  if (!unchecked &&
      (u.x < origin.x || u.y < origin.y || u.x > origin.x + static_cast<float>(width) * cellWidth ||
       u.y > origin.y + static_cast<float>(height) * cellHeight))
    return false;
  float dx = u.x - origin.x;
  // The conversion to int cuts towards zero, so points just left of the board would fall into
  // column 0. Taking off one more cell prevents that: with cells 40 wide, -10 becomes -50, then
  // -1.25, then column -1.
  if (dx < 0.0f) dx -= static_cast<float>(cellWidth);
  float dy = u.y - origin.y;
  if (dy < 0.0f) dy -= static_cast<float>(cellHeight);
  // Far points are clamped before the conversion: beyond the int range they
  // are off the board anyway.
  const float limit = 1.0e9f;
  const int c = static_cast<int>(std::clamp(dx / static_cast<float>(cellWidth), -limit, limit));
  const int r = static_cast<int>(std::clamp(dy / static_cast<float>(cellHeight), -limit, limit));
  // A point exactly on the far edge passes: on a board 8 wide with cells of 40, an offset of 320
  // gives column 8. Callers must put the result through IndexOf, as CellIndexAt does, which turns
  // it into -1.
  if (!unchecked && (c < 0 || c > width || r < 0 || r > height)) return false;
  if (column) *column = c;
  if (row) *row = r;
  return true;
}

int CMatch3Board::CellIndexAt(float x, float y) const {
  int c = 0;
  int r = 0;
  if (!PointToCell(x, y, false, &c, &r)) return -1;
  return IndexOf(c, r);
}

// ---- Types and layers ----

int CMatch3Board::GetLayers(int index) const {
  if (!IsCell(index)) return 0;
  const int raw = cellTypes[index];
  if (raw <= 0 || raw == M3_CELL_DIVIDER) return 0;
  const int layers = static_cast<size_t>(index) < layerCounts.size() ? layerCounts[index] : 0;
  const int peeled = static_cast<size_t>(index) < peelCounts.size() ? peelCounts[index] : 0;
  // Wide values from a description must not overflow the difference.
  const long long left = static_cast<long long>(layers) - peeled;
  return static_cast<int>(std::clamp(left, 0LL, static_cast<long long>(INT32_MAX)));
}

// The effective type, which the rules use in place of the raw one. A raw frozen cell with 2
// layers, both peeled, reads as plain. Off the board the result is -1, so a test for a type below
// 1 rejects both holes and cells that do not exist.
int CMatch3Board::GetCellType(int index) const {
  if (!IsCell(index)) return -1;
  const int raw = cellTypes[index];
  // Relies on the enum values running without a gap from M3_CELL_FROZEN to M3_CELL_WALL; the
  // counter type lies between them and turns plain in the same way.
  if (raw >= M3_CELL_FROZEN && raw <= M3_CELL_WALL) return GetLayers(index) > 0 ? raw : M3_CELL_PLAIN;
  if (raw >= 7 && raw <= 9) return M3_CELL_PLAIN;
  return raw;
}

int CMatch3Board::GetCellTypeAt(int x, int y) const { return GetCellType(IndexOf(x, y)); }

// Goes by the raw type, so a cell already peeled bare still counts: a plain hit on it gives 0, and
// a flagged hit with signedHit gives -2. With one layer left the same two hits give 0 and -1.
int CMatch3Board::GetLayersAfterHit(int index, bool flag, bool signedHit) const {
  if (!IsCell(index) || (flag && !signedHit)) return 0;
  const int raw = cellTypes[index];
  if (raw < M3_CELL_FROZEN || raw > M3_CELL_WALL) return 0;
  if (flag) return GetLayers(index) - 2;
  return std::max(GetLayers(index) - 1, 0);
}

// Raw types 7 to 9 are ruled out even when they have layers, because GetCellType shows them as
// plain. HasLayeredRawType judges the raw value instead and does accept 7 and 9.
bool CMatch3Board::IsLayeredBlock(int index) const {
  if (!IsCell(index)) return false;
  const int layers = static_cast<size_t>(index) < layerCounts.size() ? layerCounts[index] : 0;
  return GetCellType(index) != M3_CELL_PLAIN && layers > 0 && GetLayers(index) > 0;
}

bool CMatch3Board::IsType2Or3Cell(int index) const {
  const int type = GetCellType(index);
  return type == M3_CELL_FROZEN || type == M3_CELL_FROZEN_HARD;
}

bool CMatch3Board::IsFrozenCell(int index) const { return IsFrozenType(GetCellType(index)); }

// Judges the given number alone and knows nothing of layers: the raw type of a frozen cell gives 1
// even after its layers are gone.
int CMatch3Board::GetLockLevel(int rawType) {
  if (rawType == M3_CELL_FROZEN || rawType == M3_CELL_WALL) return 1;
  return rawType == M3_CELL_FROZEN_HARD ? 2 : 0;
}

bool CMatch3Board::HasLayeredRawType(int rawType) {
  return rawType == 2 || rawType == 3 || rawType == 5 || rawType == 7 || rawType == 9;
}

int CMatch3Board::GetCellIterations(int x, int y) const {
  const int index = IndexOf(x, y);
  if (index == -1) return 0;
  const int type = GetCellType(index);
  // Holes, hard frozen cells and walls answer with a fixed 50 in place of their peel count.
  if (type == M3_CELL_NONE || type == M3_CELL_FROZEN_HARD || type == M3_CELL_WALL) return 50;
  return static_cast<size_t>(index) < peelCounts.size() ? peelCounts[index] : 0;
}

// Looks at all eight cells around. A position off the board counts as 0, so for a cell on the
// board's edge the result cannot rise above 0.
int CMatch3Board::MinNeighbourIterations(int x, int y) const {
  int least = INT32_MAX;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (dx != 0 || dy != 0) least = std::min(least, GetCellIterations(x + dx, y + dy));
  return least;
}

// ---- Neighbours ----

bool CMatch3Board::AreNeighbours(int x1, int x2, int y1, int y2) const {
  // The arguments come as both columns first, then both rows. Cells that share an edge are
  // neighbours whether the arrow is shown or not; diagonal ones never are.
  if ((std::abs(y1 - y2) == 1 && x1 == x2) || (y1 == y2 && std::abs(x1 - x2) == 1)) return true;
  if (!(arrowAlpha > kArrowShown)) return false;
  if (x1 == x2) {
    // Only the cells strictly between the two are checked: for rows 2 and 5 these are rows 3 and
    // 4, and a single one that is no divider parts the pair.
    for (int y = std::min(y1, y2) + 1; y <= std::max(y1, y2) - 1; ++y)
      if (GetCellTypeAt(x1, y) != M3_CELL_DIVIDER) return false;
    return true;
  }
  if (y1 == y2) {
    for (int x = std::min(x1, x2) + 1; x <= std::max(x1, x2) - 1; ++x)
      if (GetCellTypeAt(x, y1) != M3_CELL_DIVIDER) return false;
    return true;
  }
  return false;
}

bool CMatch3Board::AreCellsNeighbours(int index1, int index2) const {
  if (!IsCell(index1) || !IsCell(index2) || width <= 0) return false;
  return AreNeighbours(index1 % width, index2 % width, index1 / width, index2 / width);
}

// A piece that is not on the board map has cell -1, which AreCellsNeighbours rejects, so the
// answer is then false.
bool CMatch3Board::ArePiecesNeighbours(const CMatch3WorldObject* first,
                                       const CMatch3WorldObject* second) const {
  return AreCellsNeighbours(GetPieceCell(first), GetPieceCell(second));
}

// Sets only the target angle; the drawn angle has to be brought to it elsewhere. The direction,
// kept in board coordinates, turns the opposite way so that pieces still fall down the screen:
// after a counter-clockwise turn from angle 0, a step towards x - 1 points down.
bool CMatch3Board::RotateField(bool counterClockwise) {
  if (counterClockwise) {
    targetAngle -= kHalfPi;
    direction = (direction + 1) % 4;
  } else {
    targetAngle += kHalfPi;
    // Adding 3 is one step back modulo 4 without a negative remainder.
    direction = (direction + 3) % 4;
  }
  // Measured from the angle drawn now, so a turn begun before the last one ended spans both.
  rotationSpan = std::fabs(targetAngle - angle);
  return counterClockwise;
}

bool CMatch3Board::ScrollCorrection(const engVector& scroll, const engVector& speed, int cellWidth,
                                    int cellHeight, engVector* out) {
  if (!out) return false;
  bool corrected = false;
  if (cellWidth > 0) {
    const float s = scroll.x;
    const float d = std::trunc(s / static_cast<float>(cellWidth)) * static_cast<float>(cellWidth);
    if (s != d) {
      // With cells 40 wide, a scroll of 130 stands 10 past the edge at 120. Moving with positive
      // speed it gets 30 and runs on to 160; otherwise it gets -10 and goes back to 120.
      out->x = speed.x > 0.0f ? static_cast<float>(cellWidth) - std::fabs(d - s) : d - s;
      corrected = true;
    }
  }
  if (cellHeight > 0) {
    const float s = scroll.y;
    const float d = std::trunc(s / static_cast<float>(cellHeight)) * static_cast<float>(cellHeight);
    if (s != d) {
      // The vertical case runs on with negative speed: a scroll of -130 with cells 40 high gets 10
      // - 40 = -30 and ends at -160.
      out->y = speed.y < 0.0f ? std::fabs(d - s) - static_cast<float>(cellHeight) : d - s;
      corrected = true;
    }
  }
  return corrected;
}

// ---- Board map ----

bool CMatch3Board::SetPiece(int index, CMatch3WorldObject* piece) {
  // The cell lists have changed size since the map was made, so the old map no longer fits and is
  // emptied before the piece is entered.
  if (pieces_.size() != cellTypes.size()) ResetPieces();
  if (!IsCell(index)) return false;
  CMatch3WorldObject* old = pieces_[index];
  if (old == piece) return true;
  if (old) {
    auto found = pieceCells_.find(old);
    // The displaced piece may already be entered at another cell, as happens halfway through
    // SwapCells; its entry is dropped only if it still names this one. The new piece's former cell
    // is not emptied here, so a move also needs SetPiece with null there, before or after.
    if (found != pieceCells_.end() && found->second == index) pieceCells_.erase(found);
  }
  pieces_[index] = piece;
  if (piece) pieceCells_[piece] = index;
  return true;
}

int CMatch3Board::GetPieceCell(const CMatch3WorldObject* piece) const {
  if (!piece) return -1;
  auto found = pieceCells_.find(piece);
  return found == pieceCells_.end() ? -1 : found->second;
}

bool CMatch3Board::GetPieceCellXY(const CMatch3WorldObject* piece, int* column, int* row) const {
  const int index = GetPieceCell(piece);
  if (!IsCell(index) || width <= 0) return false;
  if (column) *column = index % width;
  if (row) *row = index / width;
  return true;
}

// Both cells are read before the first write, because SetPiece erases the entry of the piece it
// displaces.
void CMatch3Board::SwapCells(CMatch3WorldObject* first, CMatch3WorldObject* second) {
  if (!first || !second) return;
  const int a = GetPieceCell(first);
  const int b = GetPieceCell(second);
  if (a == -1 || b == -1) return;
  SetPiece(a, second);
  // The second piece is entered at a by now, so displacing it from b leaves that entry alone.
  SetPiece(b, first);
  pieceCells_[first] = b;
  pieceCells_[second] = a;
}

// Enters pieces by where they stand on the screen. All landing cells are emptied before any piece
// is entered: if two pieces have traded cells 1 and 2, both old entries go first, and neither is
// erased after it has been renewed. If two pieces land on one cell, the later one in the set's
// order holds it.
void CMatch3Board::RekeyPieces(const std::set<CMatch3WorldObject*>& pieces) {
  for (CMatch3WorldObject* piece : pieces)
    if (piece) SetPiece(CellIndexAt(piece->position.x, piece->position.y), nullptr);
  for (CMatch3WorldObject* piece : pieces) {
    if (!piece) continue;
    const int index = CellIndexAt(piece->position.x, piece->position.y);
    if (index != -1) SetPiece(index, piece);
  }
}

// ---- Falls ----

bool CMatch3Board::IsLive(const CMatch3WorldObject* piece) const {
  if (!piece) return false;
  return isLive ? isLive(piece) : true;
}

// May give coordinates off the board, so the result has to go through IndexOf. With direction
// M3_DIR_LEFT, two steps from (5, 3) give (3, 3).
void CMatch3Board::Ahead(int x, int y, int steps, int* ax, int* ay) const {
  static constexpr int kDx[] = {0, -1, 0, 1};
  static constexpr int kDy[] = {1, 0, -1, 0};
  const int d = direction & 3;
  *ax = x + kDx[d] * steps;
  *ay = y + kDy[d] * steps;
}

// Tells whether the cell beside a piece cuts off the supply of the cell after it, which then has
// to be filled diagonally. The board's outer edge is no obstacle.
bool CMatch3Board::IsSideObstacle(int x, int y) const {
  const int index = IndexOf(x, y);
  if (index == -1) return false;
  const int type = GetCellType(index);
  return IsBonusCellActive(index) || type == M3_CELL_NONE || type == M3_CELL_DIVIDER || IsFrozenType(type);
}

// Reserves one target for one piece, or returns false and changes nothing.
bool CMatch3Board::PlanMove(int source, int target) {
  if (!IsCell(source)) return false;
  const int type = GetCellType(target);
  // This test also drops a target of -1, so it must come before the reservation list is indexed.
  if (type < 1 || type == M3_CELL_DIVIDER || IsBonusCellActive(target)) return false;
  CMatch3WorldObject* there = GetPieceAt(target);
  // An empty frozen cell may receive a piece, but one that is occupied never counts as about to be
  // free.
  if (there && IsFrozenType(type)) return false;
  // An occupied target is allowed only if its own piece has already been given a move, so results
  // depend on the order in which cells are planned.
  if (there && !IsFallSource(target)) return false;
  if (reserved_[target]) return false;
  // Counts each source once, even if its target is replaced.
  if (fallTargets_[source] == -1) ++plannedFalls_;
  fallTargets_[source] = target;
  reserved_[target] = 1;
  return true;
}

// Plans at most one move for the piece at this cell and may take a fallen-down piece ahead off the
// board. The result is true on every path; whether something was planned shows in PlannedFalls and
// IsFallSource.
bool CMatch3Board::PlanFall(int x, int y) {
  if (fallTargets_.size() != cellTypes.size()) ResetPieces();
  const int source = IndexOf(x, y);
  if (source == -1 || IsFallSource(source)) return true;
  CMatch3WorldObject* piece = GetPieceAt(source);
  if (!piece) return true;

  int ax = 0, ay = 0, tx = 0, ty = 0;
  Ahead(x, y, 1, &ax, &ay);
  Ahead(x, y, 2, &tx, &ty);
  const int ahead = IndexOf(ax, ay);
  const int twoAhead = IndexOf(tx, ty);
  // A fallen-down piece ahead leaves through the bottom edge when nothing but
  // empty board lies beyond it.
  if (twoAhead == -1 || GetCellType(twoAhead) == M3_CELL_NONE) {
    CMatch3WorldObject* below = GetPieceAt(ahead);
    if (below && IsLive(below) && below->desc && below->desc->fallen_down) {
      bool boardBeyond = false;
      // Looks past the hole for more board. If a cell that is no hole lies three or more steps
      // ahead, the piece is only above a gap and stays.
      for (int steps = 3; steps < height && !boardBeyond; ++steps) {
        int bx = 0, by = 0;
        Ahead(x, y, steps, &bx, &by);
        const int beyond = IndexOf(bx, by);
        boardBeyond = beyond != -1 && GetCellType(beyond) != M3_CELL_NONE;
      }
      if (!boardBeyond) {
        // Emptied before the move below is tried, so this piece can drop into the freed cell in
        // the same pass.
        SetPiece(ahead, nullptr);
        fallen.push_back(below);
      }
    }
  }

  // Comes after the removal above on purpose of order: a piece that is itself held or frozen still
  // lets the fallen-down piece ahead of it leave.
  if (IsFrozenType(GetCellType(source)) || IsPieceHeldInPlace(piece->cellState) || piece->overlayReleased)
    return true;
  if (PlanMove(source, ahead)) return true;

  // Sides and diagonals ahead, by direction: right then left.
  static constexpr int kSide[4][2][2] = {
      {{1, 0}, {-1, 0}}, {{0, 1}, {0, -1}}, {{1, 0}, {-1, 0}}, {{0, 1}, {0, -1}}};
  // Each entry is the matching entry of kSide plus one step ahead; the two tables must be changed
  // together.
  static constexpr int kDiagonal[4][2][2] = {
      {{1, 1}, {-1, 1}}, {{-1, 1}, {-1, -1}}, {{1, -1}, {-1, -1}}, {{1, 1}, {1, -1}}};
  const int d = direction & 3;
  const bool rightBlocked = IsSideObstacle(x + kSide[d][0][0], y + kSide[d][0][1]);
  const bool leftBlocked = IsSideObstacle(x + kSide[d][1][0], y + kSide[d][1][1]);
  // Straight ahead has failed, so the piece may slide diagonally, but only past a side obstacle,
  // since an open side lets its own line fill the cell. The right diagonal goes first; the left is
  // tried when the left side is blocked and the right one was open or gave no target.
  if (rightBlocked) {
    if (PlanMove(source, IndexOf(x + kDiagonal[d][0][0], y + kDiagonal[d][0][1]))) return true;
    if (!leftBlocked) return true;
  } else if (!leftBlocked) {
    return true;
  }
  PlanMove(source, IndexOf(x + kDiagonal[d][1][0], y + kDiagonal[d][1][1]));
  return true;
}

void CMatch3Board::WalkFromEntryEdge(const std::function<bool(int x, int y)>& take) const {
  const int w = width, h = height;
  // A line without an accepted cell is walked to its end, and the next line starts afresh in
  // either case.
  switch (direction) {
    case M3_DIR_DOWN:
      for (int x = 0; x < w; ++x)
        for (int y = 0; y < h && !take(x, y); ++y) {
        }
      break;
    case M3_DIR_UP:
      for (int x = 0; x < w; ++x)
        for (int y = h - 1; y >= 0 && !take(x, y); --y) {
        }
      break;
    case M3_DIR_LEFT:
      for (int y = 0; y < h; ++y)
        for (int x = w - 1; x >= 0 && !take(x, y); --x) {
        }
      break;
    default:
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w && !take(x, y); ++x) {
        }
      break;
  }
}

// Throws away the previous plan and makes a new one, one cell of movement per piece. The pieces do
// not move on the map here; the plan is read through FallTarget.
bool CMatch3Board::ComputeFalls() {
  const size_t n = cellTypes.size();
  if (fallTargets_.size() != n || pieces_.size() != n) {
    if (pieces_.size() != n) ResetPieces();
    fallTargets_.assign(n, -1);
    reserved_.assign(n, 0);
  } else {
    std::fill(fallTargets_.begin(), fallTargets_.end(), -1);
    std::fill(reserved_.begin(), reserved_.end(), 0);
  }
  plannedFalls_ = 0;
  // The old plan is already cleared at this point, so after an early return no cell counts as a
  // fall source.
  if (!MayFall()) return false;
  switch (direction & 3) {
    case M3_DIR_DOWN:
      // Goes from the second last row upwards, so the piece below is planned before the one above
      // it. In a column of 4 with only row 3 empty, row 2 moves to 3, then row 1 to 2 and row 0 to
      // 1, and the column drops together with 3 planned falls.
      for (int y = height - 2; y >= 0; --y)
        for (int x = 0; x < width; ++x) PlanFall(x, y);
      break;
    case M3_DIR_UP:
      for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x) PlanFall(x, y);
      break;
    case M3_DIR_LEFT:
      for (int x = width - 1; x >= 0; --x)
        for (int y = 0; y < height; ++y) PlanFall(x, y);
      break;
    default:
      for (int x = width - 2; x >= 0; --x)
        for (int y = 0; y < height; ++y) PlanFall(x, y);
      break;
  }
  return plannedFalls_ > 0;
}

// A quick test before the full walk. True does not promise a fall, since the empty cell may have
// no piece able to reach it. It indexes the map directly, so the map must already match the cell
// lists, which ComputeFalls sees to.
bool CMatch3Board::MayFall() const {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int cell = IndexOf(x, y);
      if (cell < 0) continue;
      const CMatch3WorldObject* piece = pieces_[static_cast<size_t>(cell)];
      if (!piece) {
        const int type = GetCellType(cell);
        if (type >= 1 && type != M3_CELL_DIVIDER && !IsBonusCellActive(cell)) return true;
        continue;
      }
      int ax = 0, ay = 0;
      Ahead(x, y, 1, &ax, &ay);
      const int ahead = IndexOf(ax, ay);
      if ((ahead == -1 || cellTypes[static_cast<size_t>(ahead)] == M3_CELL_NONE) && piece->desc &&
          piece->desc->fallen_down)
        return true;
    }
  return false;
}

bool CMatch3Board::IsPieceFalling(const CMatch3WorldObject* piece) const {
  return IsFallSource(GetPieceCell(piece));
}

// ---- Stretch walks ----

bool CMatch3Board::CanStretchLine(int axis, int column, int row) const {
  if (axis != 0 && axis != 1) return true;
  const int count = axis == 0 ? height : width;
  for (int i = 0; i < count; ++i) {
    const int index = axis == 0 ? IndexOf(column, i) : IndexOf(i, row);
    const int type = GetCellType(index);
    // Each cell must be a hole or hold a piece, and none may be frozen; one empty cell that is no
    // hole stops the whole line.
    if ((type != M3_CELL_NONE && !GetPieceAt(index)) || IsFrozenType(type)) return false;
  }
  return true;
}

// The same turn Rotated makes at quarter angles, taken from the direction and so free of rounding.
// With M3_DIR_LEFT and cells of 40, one step along the rows' axis, (1, 0), becomes (0, -40) on the
// screen.
engVector CMatch3Board::BoardStep(float a, float b) const {
  const float w = static_cast<float>(cellWidth);
  const float h = static_cast<float>(cellHeight);
  switch (direction & 3) {
    case M3_DIR_LEFT:
      return {b * h, -a * w};
    case M3_DIR_UP:
      return {-a * w, -b * h};
    case M3_DIR_RIGHT:
      return {-b * h, a * w};
    default:
      return {a * w, b * h};
  }
}

// Starts at the cell stepsX and stepsY away from the point and moves on along one board axis until
// a piece may stand there, passing over holes, frozen, divider and passive cells.
bool CMatch3Board::StepThroughCells(const engVector& point, engVector* out, const engVector& drag, int stepsX,
                                    int stepsY, int stretchAxis) const {
  if (!out) return false;
  int c = 0;
  int r = 0;
  if (!PointToCell(point.x, point.y, true, &c, &r)) return false;
  int a = stepsX;
  int b = stepsY;
  // Each retry moves one cell further; past width + height cells every line
  // has been walked, and a drag without the axis' component never moves on.
  const int bound = std::max(width, 0) + std::max(height, 0);
  for (int attempt = 0; attempt <= bound; ++attempt) {
    const int e = IndexOf(c + a, r + b);
    const int type = GetCellType(e);
    // A position off the board is accepted too: the walk ends there and WrapPosition brings the
    // point back in from the other side.
    const bool acceptable = e == -1 || !(type == M3_CELL_NONE || IsFrozenType(type) ||
                                         type == M3_CELL_DIVIDER || type == M3_CELL_PASSIVE);
    if (acceptable) {
      const engVector step = BoardStep(static_cast<float>(a), static_cast<float>(b));
      // A component without movement is not written, so the caller should preset out with the
      // point, as WrapPosition does.
      if (step.x != 0.0f) out->x = point.x + step.x;
      if (step.y != 0.0f) out->y = point.y + step.y;
      return true;
    }
    const int d = direction & 3;
    if (stretchAxis == 0) {
      // Turns the sense of the drag on the screen into a step along the board's axis, as the
      // inverse of the signs in BoardStep. For M3_DIR_LEFT, b grows with screen x, hence 1 here,
      // and a grows against screen y, hence -1 in kRowSign.
      static constexpr int kColumnSign[4] = {1, 1, -1, -1};
      const float component = (d == M3_DIR_DOWN || d == M3_DIR_UP) ? drag.y : drag.x;
      b += kColumnSign[d] * Sign(component);
    } else {
      static constexpr int kRowSign[4] = {1, -1, -1, 1};
      const float component = (d == M3_DIR_DOWN || d == M3_DIR_UP) ? drag.x : drag.y;
      a += kRowSign[d] * Sign(component);
    }
  }
  return false;
}

// Alternates two steps: bring a point that left the board back by the opposite edge, then pass
// over cells that take no piece. The second step can leave the board again, so they repeat until
// nothing is skipped or the bound is reached.
engVector CMatch3Board::WrapPosition(const engVector& point, const engVector& drag, int stretchAxis) const {
  engVector p = point;
  const int bound = std::max(width, 0) + std::max(height, 0) + 1;
  for (int round = 0; round < bound; ++round) {
    int c = 0;
    int r = 0;
    if (!PointToCell(p.x, p.y, true, &c, &r)) return p;
    float nx = 0.0f;
    float ny = 0.0f;
    // On a board 8 wide, column 8 moves by -8 to column 0, and column -1 moves by 8 - 1 + 1 = 8 to
    // column 7.
    if (c >= width)
      nx = -static_cast<float>(width);
    else if (c < 0)
      nx = static_cast<float>(width + c + 1);
    if (r >= height)
      ny = -static_cast<float>(height);
    else if (r < 0)
      ny = static_cast<float>(height + r + 1);
    p += BoardStep(nx, ny);
    engVector q = p;
    StepThroughCells(p, &q, drag, 0, 0, stretchAxis);
    // The cell under p was acceptable, so the point stayed and the work is done.
    if (q.Length() == p.Length()) return p;
    p = q;
  }
  return p;
}

// ---- Groups and areas ----

void CMatch3Board::FloodFillGroup(CMatch3WorldObject* piece, std::set<CMatch3WorldObject*>* group,
                                  bool restricted) const {
  if (!piece || !group) return;
  // An explicit stack: a board-wide group would otherwise recurse once per
  // piece.
  std::vector<CMatch3WorldObject*> stack{piece};
  while (!stack.empty()) {
    CMatch3WorldObject* p = stack.back();
    stack.pop_back();
    // Tested as a piece is taken from the stack, so it holds for the first piece too; such a start
    // leaves the group as it was.
    if (p->desc && (p->desc->fallen_down || p->desc->artefact || p->desc->mutex != 0)) continue;
    // One piece can be on the stack several times, pushed by different neighbours; this lets it in
    // once. Pieces in the group before the call count as visited and are not spread from.
    if (group->count(p)) continue;
    const int index = GetPieceCell(p);
    if (index == -1) continue;
    if (static_cast<size_t>(index) < locks.size() && locks[index] != 0) continue;
    if (restricted) {
      const int type = GetCellType(index);
      if (type != M3_CELL_PLAIN && type != M3_CELL_COUNTER && type != M3_CELL_FROZEN &&
          type != M3_CELL_FROZEN_HARD)
        continue;
    }
    group->insert(p);
    const int x = index % width;
    const int y = index / width;
    const int around[4] = {IndexOf(x - 1, y), IndexOf(x + 1, y), IndexOf(x, y - 1), IndexOf(x, y + 1)};
    for (int neighbour : around) {
      CMatch3WorldObject* next = GetPieceAt(neighbour);
      // Only the four cells sharing an edge are followed, and as each step compares with its own
      // neighbour, the group has a single kind throughout.
      if (next && next->pieceKind == p->pieceKind && !group->count(next)) stack.push_back(next);
    }
  }
}

// Counts equal values up to two cells away on both sides, gaps included. Three in a row through
// the cell need two such values in one line, so allowing one rules them out. It is stricter than a
// match: equal values at x - 1 and x + 2 also fail.
bool CMatch3Board::IsMatchFreeAt(const std::vector<int>& values, int index) const {
  if (!IsCell(index) || index < 0 || static_cast<size_t>(index) >= values.size() || width <= 0) return false;
  const int x = index % width;
  const int y = index / width;
  const int k = values[index];
  auto same = [&](int cx, int cy) {
    const int i = IndexOf(cx, cy);
    return i != -1 && static_cast<size_t>(i) < values.size() && values[i] == k ? 1 : 0;
  };
  const int vertical = same(x, y + 1) + same(x, y + 2) + same(x, y - 1) + same(x, y - 2);
  const int horizontal = same(x + 1, y) + same(x + 2, y) + same(x - 1, y) + same(x - 2, y);
  return vertical <= 1 && horizontal <= 1;
}

bool CMatch3Board::CollectArea(const engVector& point, int radius, std::map<CMatch3WorldObject*, int>* pieces,
                               std::set<int>* cells) const {
  if (!pieces || !cells) return false;
  int x0 = 0;
  int y0 = 0;
  // Both results are added to, not cleared, so this reports what the map already held.
  if (!PointToCell(point.x, point.y, true, &x0, &y0)) return !pieces->empty();
  // Cells off the board add nothing: the walk keeps to the board.
  const long long d = std::max(radius, 0);
  // The reach is a square: radius 1 covers 3 by 3 cells. The sums are made in 64 bits because a
  // far point and a large radius could overflow an int.
  const int fromX = static_cast<int>(std::max(0LL, x0 - d));
  const int toX = static_cast<int>(std::min(static_cast<long long>(width) - 1, x0 + d));
  const int fromY = static_cast<int>(std::max(0LL, y0 - d));
  const int toY = static_cast<int>(std::min(static_cast<long long>(height) - 1, y0 + d));
  const int last = width * height - 1;
  for (int x = fromX; x <= toX; ++x) {
    for (int y = fromY; y <= toY; ++y) {
      const int index = IndexOf(x, y);
      if (index == -1) continue;
      if (CMatch3WorldObject* piece = GetPieceAt(index)) {
        (*pieces)[piece] = index;
      } else if (GetCellType(index) != M3_CELL_NONE && index > 0 && index < last && IsLayeredBlock(index)) {
        cells->insert(index);
      }
    }
  }
  // Speaks only of pieces; the cell set may have gained entries when this is false.
  return !pieces->empty();
}

// Covers all eight cells around but not the cell itself, and adds to whatever the map holds.
void CMatch3Board::CollectSpecialNeighbours(int index, std::map<CMatch3WorldObject*, int>* out) const {
  if (!out || !IsCell(index) || width <= 0) return;
  const int x = index % width;
  const int y = index / width;
  static constexpr int kAround[8][2] = {{1, 1}, {-1, -1}, {1, 0}, {-1, 0}, {1, -1}, {-1, 1}, {0, 1}, {0, -1}};
  for (const auto& step : kAround) {
    const int neighbour = IndexOf(x + step[0], y + step[1]);
    CMatch3WorldObject* piece = GetPieceAt(neighbour);
    if (piece && specials.count(piece)) (*out)[piece] = neighbour;
  }
}

// Cuts the list to the first run of the given length of one kind. Kinds 5 5 7 7 7 with length 3
// reach the run at i = 3, and elements 2 to 4 remain. Kind -1 never makes a run. Without a run, or
// with a length below 2, only the first element stays.
void CMatch3Board::KeepFirstRun(std::vector<Match3KindCell>* list, int length) {
  if (!list || list->size() < 2) return;
  std::vector<Match3KindCell>& l = *list;
  if (length >= 2) {
    int run = 1;
    for (size_t i = 0; i + 1 < l.size(); ++i) {
      run = l[i].first == l[i + 1].first && l[i].first != -1 ? run + 1 : 1;
      if (run == length) {
        l = std::vector<Match3KindCell>(l.begin() + static_cast<long>(i) - length + 2,
                                        l.begin() + static_cast<long>(i) + 2);
        return;
      }
    }
  }
  l.resize(1);
}

void ClipBoardPieces(const CMatch3Board& board, const std::map<int, CMatch3WorldObject*>& overlays) {
  if (board.width <= 0 || board.height <= 0 || board.CellCount() == 0) return;
  // One cell's steps along the board's rows and columns, at its scale and
  // angle; the board's four corners on the screen from them.
  engVector origin, centre, next;
  board.GetCellPosition(0, true, &origin);
  board.GetCellCentre(0, &centre);
  // From a corner of cell 0 to its centre is half its diagonal; doubled, it reaches the opposite
  // corner.
  const engVector diagonal = (centre - origin) * 2.0f;
  engVector across(diagonal.x, 0.0f), down(0.0f, diagonal.y);
  if (board.width > 1 && board.GetCellPosition(1, true, &next)) across = next - origin;
  if (board.height > 1 && board.GetCellPosition(board.width, true, &next)) down = next - origin;
  // With a single column there is no second cell to measure from, but the cell's diagonal is the
  // sum of both steps, so the missing one is the difference.
  if (board.width == 1 && board.height > 1) across = diagonal - down;
  if (board.height == 1 && board.width > 1) down = diagonal - across;
  const CScreenTransform& t = GetScreenTransform();
  engRect area;
  // The area is the upright box around the four corners; while the board stands at a slant it is
  // larger than the board itself.
  for (const float a : {0.0f, static_cast<float>(board.width)})
    for (const float b : {0.0f, static_cast<float>(board.height)}) {
      const engVector corner = origin + across * a + down * b;
      area.Extend(corner.x - t.offsetX, corner.y + t.offsetY);
    }
  // A piece whose "accepted" ended may be gone from the world while the
  // board still names it: play's sweep of such cells stops at the level end.
  auto clip = [&](CMatch3WorldObject* piece) {
    if (piece && gWorldObjectRegistry.IsLiveObject(piece)) piece->clip = area;
  };
  for (int cell = 0; cell < board.CellCount(); ++cell) clip(board.GetPieceAt(cell));
  for (const auto& [cell, over] : overlays) clip(over);
}
