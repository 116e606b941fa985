// The grid rules the sliding puzzles share: slots numbered row by row, the
// hole (the piece numbered 15), the slots next to a slot in its row and
// column, and a scramble made only of legal slides, so that every board it
// leaves can be solved. Main thread only.
#pragma once

#include <functional>
#include <vector>

// The piece that is the hole of the sliding tiles and the gap of the fifteen.
inline constexpr int kHolePiece = 15;

// The slots beside a slot of a columns x rows grid: left, right, up, down,
// those that exist. None for a slot outside the grid.
std::vector<int> GridNeighbours(int slot, int columns, int rows);

// Slides the hole 5 x (slots - 1) times, each time into a random slot beside
// it (exchange(hole, neighbour) moves it), and starts again while solved()
// answers true. Nothing for a grid of fewer than two slots or a hole outside
// it.
void ScrambleBySlides(int columns, int rows, int hole, const std::function<void(int, int)>& exchange,
                      const std::function<bool()>& solved);
