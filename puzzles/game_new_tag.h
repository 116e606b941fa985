// The sliding tiles (game type 57): the picture cut into a grid; the piece
// numbered 15 is the hole and is never drawn. A press on a piece beside the
// hole in its row or column slides it into the hole. A new game is shuffled
// by legal slides, so it can always be solved, and never starts solved. A
// board without a piece 15 takes no move. Main thread only.
#pragma once

#include "puzzles/tile_board.h"
#include "puzzles/tile_grid.h"

class CGameNewTag : public CTileBoardGame {
 public:
  CGameNewTag() = default;

  void Shuffle() override;
  void OnCellPressed(int d) override;
  bool IsHidden(const TTileCell& cell) const override { return cell.number == kHolePiece; }
  bool LoadDescription(const char* path) override;

  // The slot holding the hole; false without one.
  bool FindHole(int* slot) const;
  // Whether slot s lies beside the hole in its row or column.
  bool IsNextToHole(int s) const;
};
