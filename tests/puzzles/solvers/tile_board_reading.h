// What the solvers and the tests read off the board of the sliding tiles and
// the picture swap: each slot's piece, a slot's middle, whether the board
// takes a press now, and a saved board written from piece numbers.
#pragma once

#include <string>
#include <vector>

#include "minigames/template_puzzle_input.h"
#include "puzzles/tile_board.h"
#include "schema/minigame_states.h"

namespace solve {

// The piece of each slot, in slot order.
inline std::vector<int> PieceNumbers(const CTileBoardGame& board) {
  std::vector<int> numbers;
  for (const TTileCell& cell : board.cells) numbers.push_back(cell.number);
  return numbers;
}

// The middle of a slot, game space.
inline engVector SlotMiddle(const CTileBoardGame& board, int slot) {
  return board.cells[static_cast<size_t>(slot)].position +
         engVector(board.cell_width / 2.0f, board.cell_height / 2.0f);
}

// Whether a press now would be ignored: pieces glide, or input still waits
// after the load.
inline bool IsBoardBusy(const CTileBoardGame& board) {
  return board.move_state != CTileBoardGame::kIdle ||
         puzzle_input::Waiting(board.loaded_at, CTileBoardGame::kInputDelayMs);
}

// A saved board holding these piece numbers by slot.
inline std::string PieceListText(const std::vector<int>& numbers) {
  TSerializeIntArray record;
  record.int_array = numbers;
  return WriteMiniGameState(record);
}

}  // namespace solve
