// The gather-column puzzle played by swaps: a breadth-first search over the
// groups standing on the pieces' places, two places swapping when they lie
// within "step", to the fewest swaps that gather the columns.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "minigames/template_puzzle_input.h"
#include "puzzles/game_gather_column.h"
#include "tests/puzzles/solvers/solver.h"
#include "tests/puzzles/solvers/template_reading.h"

namespace solve {

// Plans from the current board on every call and plays one swap, so no plan has to survive between
// calls.
class ColumnsSolver : public Solver {
 public:
  bool Next(CBaseGame* game, Hand& hand) override {
    auto* columns = dynamic_cast<CGameGatherColumn*>(game);
    if (!columns || columns->IsSolved()) return false;
    if (columns->swap_state != CGameGatherColumn::kSelecting ||
        puzzle_input::Waiting(columns->loaded_at, CGameGatherColumn::kInputDelayMs)) {
      hand.Frames(1);
      return true;
    }
    // Objects with mutex 0 belong to no group and are left out of the search.
    std::vector<TSpriteStates*> pieces;
    for (TSpriteStates& o : columns->Objects())
      if (o.mutex != 0) pieces.push_back(&o);
    // Places by piece, and the groups on them.
    std::vector<engVector> places;
    // places stays fixed while the search moves only group numbers over it, so pieces of one group
    // are interchangeable and there are fewer arrangements to visit.
    std::vector<int> groups;
    for (const TSpriteStates* piece : pieces) {
      places.push_back(piece->position);
      groups.push_back(piece->mutex);
    }
    const float reach = columns->desc.step;
    const int count = columns->desc.max_count;
    // Each group must share one x, and the columns must not run backwards. Group 1 at x 100 and
    // group 2 at x 200 pass; the other way round, group 2 fails because 100 is less than 200.
    const auto gathered = [&](const std::vector<int>& on) {
      float prev = 0.0f;
      for (int group = 1; group <= count; ++group) {
        float column = 0.0f;
        for (size_t i = 0; i < on.size(); ++i) {
          if (on[i] != group) continue;
          if (column == 0.0f) {
            column = places[i].x;
            if (column < prev) return false;
            prev = column;
          }
          if (places[i].x != column) return false;
        }
      }
      return true;
    };
    using Swap = std::pair<size_t, size_t>;
    // Swapping two pieces of the same group would leave the arrangement as it was, so such pairs
    // are skipped. A distance equal to the reach still counts.
    const auto next = [&](const std::vector<int>& on) {
      std::vector<std::pair<Swap, std::vector<int>>> moves;
      for (size_t a = 0; a < on.size(); ++a)
        for (size_t b = a + 1; b < on.size(); ++b)
          if (on[a] != on[b] && (places[a] - places[b]).Length() <= reach) {
            std::vector<int> swapped = on;
            std::swap(swapped[a], swapped[b]);
            moves.push_back({{a, b}, swapped});
          }
      return moves;
    };
    const std::optional<Swap> move = FirstMoveTowards<std::vector<int>, Swap>(groups, gathered, next);
    if (!move) return false;
    // The indexes are still those of the pieces as they stand now, since the search started from
    // their current places.
    TSpriteStates* a = pieces[move->first];
    TSpriteStates* b = pieces[move->second];
    // A piece left chosen counts as the first click.
    if (columns->picks.first == a) {
      hand.Click(ObjectPoint(*columns, *b));
    } else if (columns->picks.first == b) {
      // The search lists each pair once, lower index first, so the piece already chosen may be
      // either of the two.
      hand.Click(ObjectPoint(*columns, *a));
    } else {
      hand.Click(ObjectPoint(*columns, *a));
      hand.Click(ObjectPoint(*columns, *b));
    }
    return true;
  }
};

}  // namespace solve
