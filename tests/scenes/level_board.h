// The first level's match-three board as the whole-game tests read and play
// it: the kinds its cells hold, a neighbour swap that makes a run, and
// whether it rests.
#pragma once

#include <utility>
#include <vector>

#include "match3/match3.h"

namespace test::board {

// The kinds the game's board holds, -1 for an empty cell.
inline std::vector<int> BoardKinds(const CMatch3& game) {
  std::vector<int> kinds;
  for (int cell = 0; cell < game.board.CellCount(); ++cell) {
    const CMatch3WorldObject* piece = game.board.GetPieceAt(cell);
    kinds.push_back(piece ? piece->pieceKind : -1);
  }
  return kinds;
}

// A neighbour swap of the kinds (width w) after which a line through one of
// the two cells holds m equal pieces in a row.
inline bool FindRunSwap(const std::vector<int>& kinds, int w, int m, int* a, int* b) {
  const int h = static_cast<int>(kinds.size()) / w;
  for (int cell = 0; cell < w * h; ++cell)
    for (const int other : {cell % w + 1 < w ? cell + 1 : -1, cell + w < w * h ? cell + w : -1}) {
      if (other < 0 || kinds[cell] < 0 || kinds[other] < 0 || kinds[cell] == kinds[other]) continue;
      std::vector<int> after = kinds;
      std::swap(after[cell], after[other]);
      for (const int at : {cell, other}) {
        const int x = at % w, y = at / w, kind = after[at];
        for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
          int run = 1;
          for (int s = 1; x + s * dx < w && y + s * dy < h && after[at + s * (dx + dy * w)] == kind; ++s)
            ++run;
          for (int s = 1; x - s * dx >= 0 && y - s * dy >= 0 && after[at - s * (dx + dy * w)] == kind; ++s)
            ++run;
          if (run >= m) {
            *a = cell;
            *b = other;
            return true;
          }
        }
      }
    }
  return false;
}

// Nothing moves on the board and every cell holds a piece that stays.
inline bool Resting(const CMatch3& game) {
  if (game.phase != M3_PHASE_PLAY || game.introRunning || game.inputState != 0 || game.cascadeState != 0 ||
      game.piecesMoving || !game.boardSettled)
    return false;
  for (int cell = 0; cell < game.board.CellCount(); ++cell) {
    const CMatch3WorldObject* piece = game.board.GetPieceAt(cell);
    if (!piece || piece->accepted || piece->alpha < 255.0f) return false;
  }
  return true;
}

}  // namespace test::board
