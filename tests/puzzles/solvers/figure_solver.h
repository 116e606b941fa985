// The link-point figure played by a breadth-first search over the points'
// states and the shown segments: each move a click on a point not yet
// selected that shows at least one segment (a click that shows none only
// costs the error look), to the fewest clicks that show every segment.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "puzzles/link_point_figure.h"
#include "tests/puzzles/solvers/solver.h"
#include "tests/puzzles/solvers/template_reading.h"

namespace solve {

class FigureSolver : public Solver {
 public:
  using Game = CLinkPointFigureGame;

  bool Next(CBaseGame* game, Hand& hand) override {
    auto* figure = dynamic_cast<Game*>(game);
    if (!figure || figure->IsSolved()) return false;
    // A point in its error look waits to be normal again.
    for (const auto& [id, point] : figure->points)
      if (point.object->spriteIndex == Game::kError) {
        hand.Frames(1);
        return true;
      }
    std::vector<int> ids;
    std::map<int, size_t> slot;
    State start;
    for (const auto& [id, point] : figure->points) {
      slot[id] = ids.size();
      ids.push_back(id);
      start.first.push_back(point.object->spriteIndex);
    }
    for (const FigureSegment& segment : figure->segments) start.second.push_back(segment.object->visible);
    const auto looks = [&](size_t i) { return figure->points.at(ids[i]).object->statesImages.size(); };
    // SetObjectState: an index past the pictures changes nothing.
    const auto set = [&](State& s, size_t i, int look) {
      if (static_cast<size_t>(look) < looks(i)) s.first[i] = look;
    };
    const auto ready = [](int look) { return look == Game::kSelected || look == Game::kLinked; };
    const auto next = [&](const State& s) {
      std::vector<std::pair<int, State>> moves;
      for (size_t i = 0; i < ids.size(); ++i) {
        if (s.first[i] > Game::kHovered || looks(i) <= Game::kHovered) continue;
        State t = s;
        set(t, i, Game::kSelected);
        bool linked = false;
        for (size_t k = 0; k < figure->segments.size(); ++k) {
          const FigureSegment& seg = figure->segments[k];
          if (t.second[k] || seg.opens != -1 || !slot.count(seg.firstEnd) || !slot.count(seg.secondEnd)) continue;
          const size_t a = slot[seg.firstEnd], b = slot[seg.secondEnd];
          if (!ready(t.first[a]) || !ready(t.first[b])) continue;
          t.second[k] = true;
          set(t, a, Game::kLinked);
          set(t, b, Game::kLinked);
          linked = true;
        }
        if (!linked) continue;
        for (size_t k = 0; k < figure->segments.size(); ++k) {
          const FigureSegment& seg = figure->segments[k];
          if (t.second[k] || seg.opens == -1 || !slot.count(seg.firstEnd) || !slot.count(seg.secondEnd)) continue;
          if (t.first[slot[seg.firstEnd]] != Game::kLinked || t.first[slot[seg.secondEnd]] != Game::kLinked) continue;
          t.second[k] = true;
          if (slot.count(seg.opens)) set(t, slot[seg.opens], Game::kSelected);
        }
        moves.push_back({ids[i], t});
      }
      return moves;
    };
    const auto done = [](const State& s) {
      for (const bool shown : s.second)
        if (!shown) return false;
      return true;
    };
    const std::optional<int> click = FirstMoveTowards<State, int>(start, done, next);
    if (!click) return false;
    hand.Click(ObjectPoint(*figure, *figure->points.at(*click).object));
    return true;
  }

 private:
  // Each point's state by ascending id, and whether each segment shows.
  using State = std::pair<std::vector<int>, std::vector<bool>>;
};

}  // namespace solve
