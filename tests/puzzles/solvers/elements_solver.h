// The sliding elements: a breadth-first search over where the elements
// stand, each move a click on one element as the game answers it (the
// first free place its place links to, in description order); the first
// click of a shortest way is pushed, and frames pass while a slide runs.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "minigames/template_puzzle_input.h"
#include "puzzles/motion_element.h"
#include "tests/puzzles/solvers/solver.h"
#include "tests/puzzles/solvers/template_reading.h"

namespace solve {

class ElementsSolver : public Solver {
 public:
  bool Next(CBaseGame* game, Hand& hand) override {
    auto* board = dynamic_cast<CMotionElement*>(game);
    if (!board || board->IsSolved()) return false;
    if (board->phase != CMotionElement::kWaiting ||
        puzzle_input::Waiting(board->input_start, CMotionElement::kInputDelayMs)) {
      hand.Frames(1);
      return true;
    }
    std::vector<TSpriteStates*> elements;
    std::vector<int> start;  // the object index of each element's place
    for (TSpriteStates& object : board->Objects()) {
      if (CMotionElement::IsPlace(object)) continue;
      const TSpriteStates* place = board->PlaceUnder(object);
      if (!place) return false;
      elements.push_back(&object);
      start.push_back(SlotOf(*board, place));
    }
    const auto goal = [&](const std::vector<int>& at) {
      for (size_t e = 0; e < elements.size(); ++e)
        if (board->Objects()[static_cast<size_t>(at[e])].first_state != elements[e]->need_state) return false;
      return true;
    };
    const auto next = [&](const std::vector<int>& at) {
      std::vector<std::pair<size_t, std::vector<int>>> moves;
      for (size_t e = 0; e < elements.size(); ++e) {
        const std::vector<int>& links = board->neighbor_lists[static_cast<size_t>(at[e])];
        for (size_t p = 0; p < board->Objects().size(); ++p) {
          const TSpriteStates& place = board->Objects()[p];
          if (!CMotionElement::IsPlace(place)) continue;
          bool taken = false, linked = false;
          for (const int other : at) taken = taken || board->Objects()[static_cast<size_t>(other)].position == place.position;
          for (const int id : links) linked = linked || id == place.first_state;
          if (taken || !linked) continue;
          std::vector<int> reached = at;
          reached[e] = static_cast<int>(p);
          moves.emplace_back(e, reached);
          break;
        }
      }
      return moves;
    };
    const std::optional<size_t> move = FirstMoveTowards<std::vector<int>, size_t>(start, goal, next);
    if (!move) return false;
    hand.Click(ObjectPoint(*board, *elements[*move]));
    return true;
  }
};

}  // namespace solve
