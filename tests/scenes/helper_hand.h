// The helper match-three in the mini window as the whole-game tests play it:
// the swap the game's own hint offers, its first cell clicked once the board
// rests and its second at the next free frame, as a player's two clicks.
#pragma once

#include "match3/helper_match3.h"
#include "tests/scenes/room_driver.h"

namespace test {

struct HelperHand {
  bool pending = false;  // a swap's first cell is clicked, its second is next
  int swaps = 0;

  static CGameMatch3FromHidden* Game() { return dynamic_cast<CGameMatch3FromHidden*>(MiniWindowGame); }

  // The board takes a swap: nothing moves and it waits for input.
  static bool Settled(const CGameMatch3FromHidden& game) {
    if (game.play_state != HELPER_MATCH_INPUT) return false;
    for (const THelperMatchCell& cell : game.cells)
      if (cell.piece.moving) return false;
    return true;
  }

  // The middle of a cell in window coordinates.
  static void CellPoint(const CGameMatch3FromHidden& game, int cell, int* x, int* y) {
    const engVector at = game.cells[static_cast<size_t>(cell)].position;
    *x = static_cast<int>(at.x) + game.desc.width_segment / 2;
    *y = static_cast<int>(at.y) + game.desc.height_segment / 2;
  }

  // The swap's second cell, at the free frame after its first; true when
  // clicked.
  bool Finish(CGameMatch3FromHidden& game) {
    if (!pending) return false;
    pending = false;
    int x = 0, y = 0;
    CellPoint(game, game.hint.second, &x, &y);
    Click(x, y, "second cell", 10);
    return true;
  }

  // The first cell of the swap the hint offers; false when it offers none.
  bool Begin(CGameMatch3FromHidden& game) {
    if (!game.FindHintMove()) return false;
    ++swaps;
    int x = 0, y = 0;
    CellPoint(game, game.hint.first, &x, &y);
    Click(x, y, "first cell", 1);
    pending = true;
    return true;
  }
};

}  // namespace test
