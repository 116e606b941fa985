// How a match-three board is dealt, the same for the level's board, the
// small board and the helper board: every cell the fill gives a piece gets a
// kind (none is left empty for want of one, since pieces falling into such a
// hole with new ones drawn at random would make runs nobody swapped for), no
// line holds a run of the board's length at once, and a move of that length
// is there. Also the move search on a board's pieces. Main thread only: the
// deal draws from the engine's stream (BoardRandomInt).
#pragma once

#include <vector>

#include "match3/match3_board.h"

// A hint: a cell and the neighbour whose piece would take its place
// (x, y, nx, ny); a group hint cell is (x, y, -1, -1).
struct Match3Candidate {
  int v[4] = {-1, -1, -1, -1};
};

// What the move search reads of a board: per cell the kind of the piece
// standing there (kNoPiece: none) and whether that piece may change places
// (a description without artefact or mutex).
struct Match3KindGrid {
  static constexpr int kNoPiece = -2;
  std::vector<int> kinds;
  std::vector<char> swappable;
};

// A move dealt into a fill: the cells of a line from `first`, `step` apart
// (as many as the run needs); the cell `odd` among them takes another kind,
// and the piece of `neighbour`, swapped into it, completes the run.
struct Match3Plant {
  int first = 0, step = 1, odd = 0, neighbour = 0;
};

// Cells whose type stops a move's line or a hinted group.
bool StopsHint(int type);

// A deal in the making, one entry a cell unless said otherwise.
struct Match3Deal {
  std::vector<int> kinds;       // the kind dealt; -1: none yet (or none at all)
  std::vector<char> holds;      // the cell takes a piece at the start
  std::vector<char> fixed;      // its kind is the description's: the deal keeps it
  std::vector<int> allowed;     // the kinds the fill draws from
  std::vector<char> swappable;  // per kind: its pieces may change places
  int runLength = 3;
};

// Whether the kind may stand at the cell by the three-in-a-row rule: at
// most once among the four cells within two of it along each line.
bool KindFitsAt(const CMatch3Board& board, const std::vector<int>& kinds, int cell, int kind);

// The deal's kinds as the pieces made from them will stand.
Match3KindGrid DealGrid(const Match3Deal& deal);

// Gives every held cell without a kind one, in cell order: a kind that
// stands at most once within two cells along each line, the first of those
// drawn at random; where none does, one that makes no run of the length; and
// where none does either, the cells before it are dealt again. False (with
// the cells left as the plain rule leaves them, some empty) only when no
// deal was found within a bound.
bool FillDeal(const CMatch3Board& board, Match3Deal* deal);

// The board's pieces for the move search; `swappable` tells of a piece
// whether it may change places.
Match3KindGrid PieceKindGrid(const CMatch3Board& board, bool (*swappable)(const CMatch3WorldObject* piece));

// A board of width x height plain cells, for a game whose board has no cell
// types of its own.
CMatch3Board PlainMatch3Board(int width, int height);

// Whether a line of the grid holds a run of m at once.
bool HasReadyRun(const CMatch3Board& board, const Match3KindGrid& grid, int m);

// The swaps of two neighbours that complete a run of m on the grid.
void CollectMoves(const CMatch3Board& board, const Match3KindGrid& grid, int m, std::vector<Match3Candidate>* list);

// Every place a move of m may be dealt on the board's cells not fixed
// (none fixed when the list is empty).
std::vector<Match3Plant> PlantPlaces(const CMatch3Board& board, const std::vector<char>& fixed, int m);

// Deals a move of the run length into the deal at a random place and of
// random kinds, over cells not in `keep`, making no run at once; false when
// no place takes one.
bool PlantMove(const CMatch3Board& board, Match3Deal* deal, const std::vector<char>& keep);

// Whether the deal holds a move of its run length; when it does not, plants
// one over the cells it does not fix (false when none fits).
bool DealMoveIfNone(const CMatch3Board& board, Match3Deal* deal);
