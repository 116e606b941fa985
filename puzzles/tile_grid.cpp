// The sliding puzzles' grid rules.
#include "puzzles/tile_grid.h"

#include "engine/core/eng.h"
#include "minigames/template_puzzle_input.h"

std::vector<int> GridNeighbours(int slot, int columns, int rows) {
  std::vector<int> out;
  if (columns <= 0 || rows <= 0 || slot < 0 || slot >= columns * rows) return out;
  const int column = slot % columns, row = slot / columns;
  // The column tests keep a step from wrapping into another row: with 4 columns, slot 3 lies in
  // column 3, so slot 4 is not its neighbour.
  if (column > 0) out.push_back(slot - 1);
  if (column + 1 < columns) out.push_back(slot + 1);
  if (row > 0) out.push_back(slot - columns);
  if (row + 1 < rows) out.push_back(slot + columns);
  return out;
}

void ScrambleBySlides(int columns, int rows, int hole, const std::function<void(int, int)>& exchange,
                      const std::function<bool()>& solved) {
  const int count = columns * rows;
  // Without random draws the same slides would come round for ever.
  if (columns <= 0 || rows <= 0 || count < 2 || hole < 0 || hole >= count || !GetEngine()) return;
  do {
    for (int k = 0; k < 5 * (count - 1); ++k) {
      const std::vector<int> next = GridNeighbours(hole, columns, rows);
      // With two or more slots in the grid, each slot has a neighbour, so next is not empty here.
      const int to = next[static_cast<size_t>(puzzle_input::RandomBelow(static_cast<int>(next.size())))];
      exchange(hole, to);
      // Later slides, and a repeated round too, go on from where the hole now lies.
      hole = to;
    }
  } while (solved());
}
