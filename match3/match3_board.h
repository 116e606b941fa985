// The board core of the match-three games: a grid of typed, sometimes
// layered cells drawn at a position, scale and angle, the pieces standing on
// them, and the queries both engines ask of it: cell geometry, effective
// types and layers, neighbours, the fall rule, the stretch walks, groups and
// areas. Every list is an array in cell order (index x + y * width), so no
// query walks the pieces. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/helpers/vector.h"

class CBaseGame;
class CMatch3WorldObject;
struct SceneField;

// Raw cell type values.
enum Match3CellType : int {
  M3_CELL_NONE = 0,
  M3_CELL_PLAIN = 1,
  M3_CELL_FROZEN = 2,
  M3_CELL_FROZEN_HARD = 3,
  M3_CELL_COUNTER = 4,
  M3_CELL_WALL = 5,
  M3_CELL_DIVIDER = 6,
  M3_CELL_PASSIVE = 10,
};

// Where pieces fall: 0 towards y + 1, 1 towards x - 1, 2 towards y - 1,
// 3 towards x + 1. New pieces come from the opposite edge.
enum Match3Direction : int {
  M3_DIR_DOWN = 0,
  M3_DIR_LEFT = 1,
  M3_DIR_UP = 2,
  M3_DIR_RIGHT = 3,
};

// The piece states the fall rule reads ("blocked_free",
// "blocked_no_image_free", "accepted").
bool IsPieceHeldInPlace(int cellState);

// The state a piece takes when its cell's layer goes, by the cell's
// effective type (both match-three engines peel alike).
int PeelStateForCellType(int type);
// The resting state of a piece by its cell's type: "base_block" on frozen
// and wall cells, "base_block_no_image" on hard frozen ones.
int NormalStateForType(int type);
// The engine's Random_Int(a, b); a without an engine. Both games draw their
// kinds and choices through it, so a seeded engine replays a board.
int BoardRandomInt(int a, int b);
// The field a game's pieces are registered in: `field` itself, or a new
// full-screen field of the registry owned by `owner`.
SceneField* EnsurePieceField(SceneField* field, CBaseGame* owner);

// A board's matrices as its description gives them, one character a cell;
// blanks in "words" are no cells.
struct TMatch3Matrices {
  const std::string& words;
  const std::string& layers;
  const std::string& locks;
  const std::string& specials;
  const std::string& fill;
  const std::string& bonuses;
};
// What a fill matrix shorter than the board means.
enum class Match3ShortFill {
  kNoFill,     // the board has no fill at all
  kReadsZero,  // cells past its end start empty; an empty matrix is no fill
};

struct TMatch3BonusCell {
  int animation = -1;
  bool active = false;
  bool operator==(const TMatch3BonusCell&) const = default;
};

struct TMatch3Special {
  int type = 0;
  int line = 0;
};

// A piece kind with the cell it stands on (matching and bonuses).
using Match3KindCell = std::pair<int, int>;

class CMatch3Board {
 public:
  // ---- Geometry ----
  int width = 0;
  int height = 0;
  int cellWidth = 0;
  int cellHeight = 0;
  engVector origin;  // top-left corner of cell 0, the pivot of the rotation
  float scale = 1.0f;
  float angle = 0.0f;
  float targetAngle = 0.0f;
  float rotationSpan = 0.0f;
  int direction = M3_DIR_DOWN;
  float arrowAlpha = 0.0f;  // the divide arrow's alpha, 0..255

  // ---- Per-cell lists ----
  std::vector<int> cellTypes;       // raw types
  std::vector<int> layerCounts;     // layers each cell starts with
  std::vector<int> peelCounts;      // layers removed so far
  std::vector<int> bonusIndices;    // 0: no bonus
  std::vector<int> bonusStates;     // 0 untouched, 1 collected, 2 being collected
  std::vector<int> locks;           // non-zero: takes no pointer
  std::vector<int> specialObjects;  // 0: none
  std::vector<int> fill;            // fill values; empty: none given
  std::vector<TMatch3BonusCell> bonusCells;

  // The special pieces (piece -> type and line).
  std::map<CMatch3WorldObject*, TMatch3Special> specials;
  // Pieces the fall rule took off the board.
  std::vector<CMatch3WorldObject*> fallen;

  // The number of cells in the lists.
  int CellCount() const { return static_cast<int>(cellTypes.size()); }
  bool IsCell(int index) const { return index >= 0 && index < CellCount(); }
  // The index of (x, y); -1 off the board.
  int IndexOf(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return -1;
    const int index = x + y * width;
    return IsCell(index) ? index : -1;
  }
  // Empties the board map and the falls, and sizes them to the cell lists.
  void ResetPieces();
  // The per-cell lists from the matrices, every matrix read at the cell's
  // position in "words" (0 past its end). With keepProgress the peel counts
  // and bonus states are left as a restored board has them.
  void ReadMatrices(const TMatch3Matrices& m, bool keepProgress, Match3ShortFill shortFill);

  // Top-left corner of the cell on screen; unchecked, any index gives a
  // point (outside the board for indices off it).
  bool GetCellPosition(int index, bool unchecked, engVector* out) const;
  // The cell's centre on screen (false as GetCellPosition with the check).
  bool GetCellCentre(int index, engVector* out) const;
  bool PointToCell(float x, float y, bool unchecked, int* column, int* row) const;
  int CellIndexAt(float x, float y) const;

  int GetCellType(int index) const;
  int GetCellTypeAt(int x, int y) const;
  int GetLayers(int index) const;
  // The layer index a hit leaves: the layers left less one, not below 0.
  // With the flag the large game gives 0; with signedHit (the small game)
  // the flag takes two off and the result may be negative.
  int GetLayersAfterHit(int index, bool flag, bool signedHit = false) const;
  bool IsLayeredBlock(int index) const;
  bool IsType2Cell(int index) const { return GetCellType(index) == M3_CELL_FROZEN; }
  bool IsType5Cell(int index) const { return GetCellType(index) == M3_CELL_WALL; }
  bool IsType2Or3Cell(int index) const;
  bool IsFrozenCell(int index) const;
  static int GetLockLevel(int rawType);
  static bool HasLayeredRawType(int rawType);
  int GetCellIterations(int x, int y) const;
  int MinNeighbourIterations(int x, int y) const;
  bool IsBonusCellActive(int index) const {
    return IsCell(index) && static_cast<size_t>(index) < bonusCells.size() && bonusCells[index].active;
  }

  bool AreNeighbours(int x1, int x2, int y1, int y2) const;
  bool AreCellsNeighbours(int index1, int index2) const;
  bool ArePiecesNeighbours(const CMatch3WorldObject* first, const CMatch3WorldObject* second) const;

  // A quarter turn of the board (clockwise unless counterClockwise); the
  // fall direction turns with it. Returns the argument.
  bool RotateField(bool counterClockwise);

  // The correction that stops a scrolled board on whole cells: the scroll
  // offset and the scroller's speed per axis. False when both axes stand on
  // a cell edge; an axis without a difference leaves its component alone.
  static bool ScrollCorrection(const engVector& scroll, const engVector& speed, int cellWidth, int cellHeight,
                               engVector* out);

  // ---- Board map ----
  CMatch3WorldObject* GetPieceAt(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= pieces_.size()) return nullptr;
    return pieces_[index];
  }
  // Enters the piece (null empties the cell); false for an index off the
  // lists.
  bool SetPiece(int index, CMatch3WorldObject* piece);
  int GetPieceCell(const CMatch3WorldObject* piece) const;
  bool GetPieceCellXY(const CMatch3WorldObject* piece, int* column, int* row) const;
  void SwapCells(CMatch3WorldObject* first, CMatch3WorldObject* second);
  void RekeyPieces(const std::set<CMatch3WorldObject*>& pieces);

  // ---- Falls ----
  // Whether a piece still stands in the registry (set by the game; without
  // it every non-null piece counts as live).
  bool (*isLive)(const CMatch3WorldObject* piece) = nullptr;

  bool ComputeFalls();
  // Whether the walk of ComputeFalls can plan or change anything: some empty
  // cell takes a piece, or a fallen-down piece stands where the falls lead
  // off the board. A full board without those lets nothing fall.
  bool MayFall() const;
  bool PlanFall(int x, int y);
  bool PlanMove(int source, int target);
  bool IsFallSource(int index) const { return IsCell(index) && fallTargets_[index] != -1; }
  int FallTarget(int index) const { return IsCell(index) ? fallTargets_[index] : -1; }
  bool IsReserved(int index) const { return IsCell(index) && reserved_[index] != 0; }
  int PlannedFalls() const { return plannedFalls_; }
  bool IsPieceFalling(const CMatch3WorldObject* piece) const;
  // New pieces enter from the edge the falls lead away from: walks each line
  // from that edge and stops in a line at the first cell `take` accepts.
  void WalkFromEntryEdge(const std::function<bool(int x, int y)>& take) const;

  // ---- Stretch walks ----
  bool CanStretchLine(int axis, int column, int row) const;
  // False when no acceptable cell lies within width + height steps (out is
  // then left alone); the drag vector picks the sense of the extra steps.
  bool StepThroughCells(const engVector& point, engVector* out, const engVector& drag, int stepsX, int stepsY,
                        int stretchAxis) const;
  engVector WrapPosition(const engVector& point, const engVector& drag, int stretchAxis) const;

  // ---- Groups and areas ----
  void FloodFillGroup(CMatch3WorldObject* piece, std::set<CMatch3WorldObject*>* group, bool restricted) const;
  bool IsMatchFreeAt(const std::vector<int>& values, int index) const;
  bool CollectArea(const engVector& point, int radius, std::map<CMatch3WorldObject*, int>* pieces,
                   std::set<int>* cells) const;
  void CollectSpecialNeighbours(int index, std::map<CMatch3WorldObject*, int>* out) const;
  static void KeepFirstRun(std::vector<Match3KindCell>* list, int length);

 private:
  // The cell `steps` ahead of (x, y) in the fall direction, or a side or
  // diagonal; -1 off the board (off is reported through *off).
  void Ahead(int x, int y, int steps, int* ax, int* ay) const;
  bool IsSideObstacle(int x, int y) const;
  bool IsLive(const CMatch3WorldObject* piece) const;
  // The screen offset of a move by (a, b) cells along the board's axes.
  engVector BoardStep(float a, float b) const;
  // The vector turned by the board's angle, as engVector::Rotate turns it;
  // the cosine and sine are worked out again only when the angle changes
  // (the cell geometry asks for them for every cell).
  engVector Rotated(engVector v) const;

  std::vector<CMatch3WorldObject*> pieces_;
  std::unordered_map<const CMatch3WorldObject*, int> pieceCells_;
  std::vector<int> fallTargets_;
  std::vector<unsigned char> reserved_;
  int plannedFalls_ = 0;
  mutable uint32_t rotationAngleBits_ = 0;  // the angle the two below belong to, bit for bit
  mutable float rotationCos_ = 1.0f, rotationSin_ = 0.0f;
};

// The board's pieces (and those over them) drawn cut to the board's cells as
// they are on the screen now (scale, angle, scroll): at a level's end they
// fall out of it.
void ClipBoardPieces(const CMatch3Board& board, const std::map<int, CMatch3WorldObject*>& overlays);
