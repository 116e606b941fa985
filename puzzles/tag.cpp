// The fifteen: moves into the gap and the layout by legal moves.
#include "puzzles/tag.h"

#include <cstdlib>
#include <utility>

#include "engine/core/eng.h"
#include "minigames/template_puzzle_input.h"
#include "puzzles/tile_grid.h"

// Returns 0 for a refused move. The field does not store where the gap is, so it is looked up
// among the cells on each call. Without a gap the base class handles the swap with the arguments
// as given.
int CTag::SwapPieces(int selected, int clicked, const TMiniGameField& field) {
  puzzle_input::PlayNamed("mini_games_operations");
  const TFieldCellKey* gap = nullptr;
  const TFieldCellKey* hit = nullptr;
  for (const auto& [key, cell] : cells) {
    if (cell.piece == kHolePiece) gap = &key;
    if (cell.piece == clicked) hit = &key;
  }
  if (clicked == kHolePiece) return 0;
  if (!gap) return CFieldMiniGame::SwapPieces(selected, clicked, field);
  if (hit) {
    const int dc = std::abs(gap->first - hit->first), dr = std::abs(gap->second - hit->second);
    // With the gap at (2, 1), a click on (2, 2) gives 0 and 1 and passes. The diagonal (3, 2)
    // gives 1 and 1, and (2, 3) gives 0 and 2; both are refused.
    if (dc == dr || dc > 1 || dr > 1) return 0;
  }
  // The gap takes the place of the selected piece, so an earlier selection has no effect on the
  // move.
  return CFieldMiniGame::SwapPieces(kHolePiece, clicked, field);
}

void CTag::BuildField() {
  CPuzzleGame::BuildField();
  const int side = PuzzleGridSide(puzzle.field_data);
  int gap = -1;
  for (const auto& [key, cell] : cells)
    if (cell.piece == kHolePiece) gap = key.first + side * key.second;
  if (gap == -1) {
    if (!cells.empty())
      if (ENG* eng = GetEngine())
        eng->System_Log("Fifteen: the field of %d pieces has no piece 15 (the gap); no piece can move",
                        static_cast<int>(cells.size()));
    return;
  }
  // Cells are addressed by one number, column + side * row: on a side of 4, number 14 is column 2,
  // row 3. Piece and sprites are exchanged together so that the picture stays with its piece.
  const auto exchange = [this, side](int a, int b) {
    TFieldCell& x = cells[{a % side, a / side}];
    TFieldCell& y = cells[{b % side, b / side}];
    std::swap(x.piece, y.piece);
    std::swap(x.sprites, y.sprites);
  };
  ScrambleBySlides(side, side, gap, exchange, [this] { return AllPiecesHome(); });
}
