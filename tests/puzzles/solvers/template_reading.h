// What the solvers of the template puzzles read off a game: where an object
// lies in game space (its hot spot, where a click on it lands), an object's
// slot in the description, and a breadth-first search for the first move of
// a shortest way to a goal.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "minigames/template_mini_game.h"
#include "schema/object_records.h"

namespace solve {

inline engVector ObjectPoint(CTemplateMiniGame& game, const TSpriteStates& object) {
  return game.desc.Puzzle.field_data.position + object.position;
}

inline int SlotOf(CTemplateMiniGame& game, const TSpriteStates* object) {
  return object ? static_cast<int>(object - game.Objects().data()) : -1;
}

// The first move of a shortest way from start to a state the goal takes;
// none when start is one already or no way leads there. `next` gives each
// move from a state with the state it leads to.
template <class State, class Move>
std::optional<Move> FirstMoveTowards(const State& start, const std::function<bool(const State&)>& goal,
                                     const std::function<std::vector<std::pair<Move, State>>(const State&)>& next,
                                     size_t maxStates = 200000) {
  if (goal(start)) return std::nullopt;
  std::map<State, std::optional<Move>> firstMove;  // by state: the first move of the way to it
  std::deque<State> queue{start};
  firstMove[start] = std::nullopt;
  while (!queue.empty() && firstMove.size() < maxStates) {
    const State state = queue.front();
    queue.pop_front();
    for (const auto& [move, reached] : next(state)) {
      if (firstMove.count(reached)) continue;
      const std::optional<Move> first = firstMove[state] ? firstMove[state] : std::optional<Move>(move);
      if (goal(reached)) return first;
      firstMove[reached] = first;
      queue.push_back(reached);
    }
  }
  return std::nullopt;
}

}  // namespace solve
