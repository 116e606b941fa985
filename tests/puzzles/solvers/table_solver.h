// The table crossed on a free path: with obstacles that switch off, each
// one still on is touched first; then the item goes to the target. Each
// path is searched on the item's own grid of steps shorter than the game's
// limit through points the surface takes (and, where obstacles send the
// item home, no obstacle covers); each step is pushed from the point the
// pointer is pinned to.
#pragma once

#include <cmath>
#include <functional>
#include <map>
#include <queue>
#include <utility>
#include <vector>

#include "puzzles/table.h"
#include "tests/puzzles/solvers/solver.h"

namespace solve {

class TableSolver : public Solver {
 public:
  bool Next(CBaseGame* game, Hand& hand) override {
    auto* table = dynamic_cast<CTable*>(game);
    if (!table || !table->item || !table->surface) return false;
    if (table->IsSolved()) {
      if (table->state != CTable::kDragging) return false;
      hand.Release(table->pointer);
      return true;
    }
    if (++moves_ > 600) return false;
    const engVector origin = table->desc.Puzzle.field_data.position;
    if (table->state != CTable::kDragging) {
      const engVector at = origin + table->item->position;
      hand.Move(at);
      hand.Press(at);
      return true;
    }
    // The path is kept while the item follows it.
    while (next_ < path_.size() && !(path_[next_ - 1] == table->item->position)) ++next_;
    if (next_ >= path_.size()) {
      path_ = PathToGoal(*table);
      next_ = 1;
      if (path_.size() < 2) return false;
    }
    hand.Move(table->pointer + (path_[next_] - path_[next_ - 1]));
    ++next_;
    return true;
  }

  // The first obstacle still on when they switch off, else none.
  static TSpriteStates* ObstacleLeft(CTable& table) {
    if (!table.desc.type_no_demo) return nullptr;
    for (TSpriteStates& object : table.Objects())
      if (object.mutex == 2 && object.visible) return &object;
    return nullptr;
  }

  static std::vector<engVector> PathToGoal(CTable& table) {
    const engVector origin = table.desc.Puzzle.field_data.position;
    TSpriteStates* obstacle = ObstacleLeft(table);
    const auto touches = [&](const engVector& p, TSpriteStates* o) {
      return table.HitTestObject(origin + p, o) != nullptr;
    };
    const std::function<bool(const engVector&)> goal = [&](const engVector& p) {
      if (obstacle) return touches(p, obstacle);
      const engVector a = table.desc.points[0], b = table.desc.points[1];
      return p.x >= a.x + 2 && p.x < b.x - 2 && p.y >= a.y + 2 && p.y < b.y - 2;
    };
    const auto free = [&](const engVector& p) {
      if (!table.HitTestObject(origin + p, table.surface)) return false;
      if (table.desc.type_no_demo) return true;
      for (TSpriteStates& o : table.Objects())
        if (o.mutex == 2 && touches(p, &o)) return false;
      return true;
    };
    // Steps on a grid of 3 points: long ones along the axes and the
    // diagonals, and single grid steps to reach small places.
    const int longest = std::max(1, static_cast<int>(std::ceil(table.StepLimit())) - 1) / 3;
    const int diagonal = static_cast<int>(longest / std::sqrt(2.0f));
    std::vector<std::pair<int, int>> steps;
    for (int k : {longest, 1})
      for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
        steps.emplace_back(dx * k, dy * k);
    for (int dx : {-1, 1})
      for (int dy : {-1, 1}) steps.emplace_back(dx * diagonal, dy * diagonal);

    using Key = std::pair<int, int>;
    const engVector from = table.item->position;
    const auto at = [&](const Key& k) { return from + engVector(3.0f * k.first, 3.0f * k.second); };
    std::map<Key, Key> came;
    std::queue<Key> open;
    came[{0, 0}] = {0, 0};
    open.push({0, 0});
    while (!open.empty()) {
      const Key k = open.front();
      open.pop();
      if (goal(at(k))) {
        std::vector<engVector> path;
        for (Key c = k; c != Key{0, 0}; c = came[c]) path.insert(path.begin(), at(c));
        path.insert(path.begin(), from);
        return path;
      }
      for (const auto& [dx, dy] : steps) {
        const Key n{k.first + dx, k.second + dy};
        if (came.count(n) || std::abs(n.first) > 200 || std::abs(n.second) > 200 || !free(at(n))) continue;
        came[n] = k;
        open.push(n);
      }
    }
    return {};
  }

 private:
  int moves_ = 0;
  std::vector<engVector> path_;
  size_t next_ = 1;
};

}  // namespace solve
