// The places: a breadth-first search over where the items stand, each move
// an item taken to a free place it reaches through free places; the first
// move of a shortest way is pushed as two clicks (the item, then the lit
// place). Frames pass through the input wait.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "minigames/template_puzzle_input.h"
#include "puzzles/put_in_place.h"
#include "tests/puzzles/solvers/solver.h"
#include "tests/puzzles/solvers/template_reading.h"

namespace solve {

class PlacesSolver : public Solver {
 public:
  bool Next(CBaseGame* game, Hand& hand) override {
    auto* board = dynamic_cast<CGamePutInPlace*>(game);
    if (!board || board->IsSolved()) return false;
    if (puzzle_input::Waiting(board->load_time, CGamePutInPlace::kInputDelayMs)) {
      hand.Frames(1);
      return true;
    }
    if (board->play_state == CGamePutInPlace::kCarrying) {
      TSpriteStates* to = target_ ? board->places[target_] : nullptr;
      hand.Click(to ? ObjectPoint(*board, *to) : engVector(0, 0));
      target_ = 0;
      return true;
    }
    std::vector<TSpriteStates*> items;
    std::vector<int> start;  // the place id of each item
    for (TSpriteStates& object : board->Objects()) {
      if (!CGamePutInPlace::IsItem(object)) continue;
      int id = 0;
      for (auto& [placeId, place] : board->places)
        if (place->position == object.position && !id) id = placeId;
      if (!id) return false;
      items.push_back(&object);
      start.push_back(id);
    }
    const auto goal = [&](const std::vector<int>& at) {
      for (size_t i = 0; i < items.size(); ++i)
        if (!(board->places[at[i]]->position == items[i]->need_position)) return false;
      return true;
    };
    using Move = std::pair<size_t, int>;
    const auto next = [&](const std::vector<int>& at) {
      std::vector<std::pair<Move, std::vector<int>>> moves;
      const std::set<int> taken(at.begin(), at.end());
      for (size_t i = 0; i < items.size(); ++i) {
        // The free places reached from the item's place through free ones.
        std::set<int> seen{at[i]};
        std::vector<int> open = board->links[at[i]];
        while (!open.empty()) {
          const int id = open.back();
          open.pop_back();
          if (!seen.insert(id).second || taken.count(id) || !board->places.count(id)) continue;
          std::vector<int> reached = at;
          reached[i] = id;
          moves.emplace_back(Move{i, id}, reached);
          for (const int more : board->links[id]) open.push_back(more);
        }
      }
      return moves;
    };
    const std::optional<Move> move = FirstMoveTowards<std::vector<int>, Move>(start, goal, next);
    if (!move) return false;
    target_ = move->second;
    hand.Click(ObjectPoint(*board, *items[move->first]));
    return true;
  }

 private:
  int target_ = 0;
};

}  // namespace solve
