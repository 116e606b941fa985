// The fifteen (game type 10): the picture-swap puzzle's square grid of
// pieces, of which the piece with key 15 is the gap. A release on a piece
// beside the gap in its row or column moves it into the gap; every other
// release only plays the click. Moves are never scored as swaps. A new game
// is laid out by legal moves of the gap, so it can always be solved, and
// never starts solved. Main thread only.
#pragma once

#include "minigames/puzzle_game.h"

class CTag : public CPuzzleGame {
 public:
  CTag() = default;

  int SwapPieces(int selected, int clicked, const TMiniGameField& field) override;
  bool CanSelectPiece(int /*cellIndex*/, int /*piece*/) override { return true; }
  bool CanSwapWith(int /*piece*/) override { return true; }
  bool AwardsSwapScore() override { return false; }
  bool ShufflesPieces() override { return false; }
  // The pieces in order, then the gap's random legal moves.
  void BuildField() override;
};
