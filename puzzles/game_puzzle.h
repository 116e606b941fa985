// The picture swap (game type 55): the picture cut into a grid; a press
// chooses a piece, a press on another makes the two glide into each other's
// slots ("user_sound1" in every frame of the glide, "user_sound2" when it
// ends), a second press on the chosen piece lets it go. A new game starts
// with no piece in its own slot. Main thread only.
#pragma once

#include "puzzles/tile_board.h"

class CGamePuzzle : public CTileBoardGame {
 public:
  CGamePuzzle() = default;

  // Exchanges random pairs until no piece lies in its own slot; a board of
  // fewer than two pieces is left as it is.
  void Shuffle() override;
  void OnCellPressed(int d) override;
  void OnGlideFrame() override;
  void OnGlideEnded() override;
};
