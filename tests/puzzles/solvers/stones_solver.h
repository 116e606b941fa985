// The stone lines solved by planning on the figure: its corners and
// crossings are the places, the pieces of segments between them the ways.
// Three places on which the stones together light every segment are
// chosen, and an order in which each stone reaches its place by ways that
// pass no other stone; then each stone is taken, slid way by way (each pull
// pushed from the point the pointer is pinned to, at most 25 points, along
// the way) and let go.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <queue>
#include <set>
#include <vector>

#include "engine/gfx/sprite.h"
#include "engine/helpers/grid_vector.h"
#include "puzzles/stone_lines.h"
#include "tests/puzzles/solvers/solver.h"

namespace solve {

class StonesSolver : public Solver {
 public:
  static constexpr float kLongestPull = 25.0f;

  bool Next(CBaseGame* game, Hand& hand) override {
    auto* stones = dynamic_cast<CStoneLines*>(game);
    if (!stones) return false;
    if (!planned_) {
      planned_ = true;
      if (!Plan(*stones)) return false;
    }
    if (turn_ >= order_.size()) return false;
    const int s = order_[turn_];
    const TStone& stone = stones->stones[static_cast<size_t>(s)];
    const std::vector<size_t>& path = paths_[static_cast<size_t>(s)];
    const engVector origin = stones->desc.Puzzle.field_data.position;
    if (stones->held_stone != s) {
      if (++grabs_ > 5) return false;
      const engVector at = origin + stone.position;
      hand.Move(at);
      hand.Press(at);
      step_ = 1;
      return true;
    }
    // An end is reached exactly (the stone stops on it); a crossing within
    // a point is on all its segments.
    const auto reached = [&](const engVector& place) {
      return VectorLength(place - stone.position) < (IsEnd(*stones, place) ? 0.01f : 0.75f);
    };
    while (step_ < path.size() && reached(nodes_[path[step_]])) ++step_;
    if (step_ >= path.size()) {
      hand.Release(stones->pinned);
      ++turn_;
      grabs_ = 0;
      return true;
    }
    if (++pulls_ > 400) return false;
    const engVector to = nodes_[path[step_]], from = nodes_[path[step_ - 1]];
    const float left = VectorLength(to - stone.position);
    engVector along = to - from;
    along = along * (1.0f / VectorLength(along));
    // Past a segment's end the stone stops on it; a crossing is reached
    // without passing it.
    const float length = std::min(kLongestPull, IsEnd(*stones, to) ? left + 0.5f : left);
    engVector pull(std::round(along.x * length), std::round(along.y * length));
    if (pull.x == 0.0f && pull.y == 0.0f) pull = engVector(std::round(along.x), std::round(along.y));
    hand.Move(stones->pinned + pull);
    return true;
  }

 private:
  static bool Near(const engVector& a, const engVector& b) { return VectorLength(a - b) < 0.5f; }

  static bool IsEnd(const CStoneLines& game, const engVector& p) {
    for (const TStoneSegment& segment : game.segments)
      if (Near(segment.a, p) || Near(segment.b, p)) return true;
    return false;
  }

  size_t NodeOf(const engVector& p) {
    for (size_t i = 0; i < nodes_.size(); ++i)
      if (Near(nodes_[i], p)) return i;
    nodes_.push_back(p);
    return nodes_.size() - 1;
  }

  // The places of the figure and the ways between them.
  void BuildFigure(const CStoneLines& game) {
    const auto& segments = game.segments;
    for (const TStoneSegment& s : segments) {
      NodeOf(s.a);
      NodeOf(s.b);
    }
    for (const TStone& stone : game.stones) NodeOf(stone.position);
    for (size_t i = 0; i < segments.size(); ++i)
      for (size_t j = i + 1; j < segments.size(); ++j) {
        const engVector p = segments[i].a, r = segments[i].b - segments[i].a;
        const engVector q = segments[j].a, s = segments[j].b - segments[j].a;
        const float cross = r.x * s.y - r.y * s.x;
        if (std::fabs(cross) < 1e-6f) continue;
        const float t = ((q.x - p.x) * s.y - (q.y - p.y) * s.x) / cross;
        const float u = ((q.x - p.x) * r.y - (q.y - p.y) * r.x) / cross;
        if (t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f) NodeOf(p + r * t);
      }
    ways_.assign(nodes_.size(), {});
    for (const TStoneSegment& segment : segments) {
      std::vector<std::pair<float, size_t>> on;
      const engVector r = segment.b - segment.a;
      for (size_t n = 0; n < nodes_.size(); ++n)
        if (CStoneLines::OnSegment(nodes_[n], segment))
          on.emplace_back(((nodes_[n] - segment.a) * r) / (r * r), n);
      std::sort(on.begin(), on.end());
      for (size_t k = 1; k < on.size(); ++k) {
        ways_[on[k - 1].second].push_back(on[k].second);
        ways_[on[k].second].push_back(on[k - 1].second);
      }
    }
  }

  // Whether the way a-b passes within reach of a stone standing elsewhere.
  bool WayClear(size_t a, size_t b, const std::vector<engVector>& others, float reach) const {
    const engVector from = nodes_[a], to = nodes_[b];
    const int samples = static_cast<int>(VectorLength(to - from) / 2.0f) + 1;
    for (int i = 0; i <= samples; ++i) {
      const engVector p = from + (to - from) * (static_cast<float>(i) / samples);
      for (const engVector& other : others)
        if (VectorLength(p - other) <= reach) return false;
    }
    return true;
  }

  std::vector<size_t> FindPath(size_t from, size_t to, const std::vector<engVector>& others,
                               float reach) const {
    std::vector<int> came(nodes_.size(), -1);
    std::queue<size_t> open;
    came[from] = static_cast<int>(from);
    open.push(from);
    while (!open.empty()) {
      const size_t n = open.front();
      open.pop();
      if (n == to) break;
      for (size_t next : ways_[n])
        if (came[next] == -1 && WayClear(n, next, others, reach)) {
          came[next] = static_cast<int>(n);
          open.push(next);
        }
    }
    if (came[to] == -1) return {};
    std::vector<size_t> path{to};
    while (path.front() != from) path.insert(path.begin(), static_cast<size_t>(came[path.front()]));
    return path;
  }

  bool Plan(const CStoneLines& game) {
    BuildFigure(game);
    float reach = 0.0f;
    for (const TStone& stone : game.stones)
      reach = std::max(reach, stone.mask ? stone.mask->height + 1.0f : 1.0f);
    // Places each stone could light all nine from, three at a time.
    std::vector<std::array<size_t, 3>> triples;
    for (size_t a = 0; a < nodes_.size(); ++a)
      for (size_t b = a + 1; b < nodes_.size(); ++b)
        for (size_t c = b + 1; c < nodes_.size(); ++c) {
          bool all = true;
          for (const TStoneSegment& segment : game.segments)
            all = all &&
                  (CStoneLines::OnSegment(nodes_[a], segment) || CStoneLines::OnSegment(nodes_[b], segment) ||
                   CStoneLines::OnSegment(nodes_[c], segment));
          if (all) triples.push_back({a, b, c});
        }
    std::array<int, 3> order = {0, 1, 2};
    for (const auto& places : triples) {
      std::array<size_t, 3> place = places;
      std::sort(place.begin(), place.end());
      do {
        std::sort(order.begin(), order.end());
        do {
          std::array<engVector, 3> at;
          for (size_t i = 0; i < 3; ++i) at[i] = game.stones[i].position;
          paths_.assign(3, {});
          bool ok = true;
          for (int s : order) {
            std::vector<engVector> others;
            for (int j = 0; j < 3; ++j)
              if (j != s) others.push_back(at[static_cast<size_t>(j)]);
            const size_t from = NodeOf(at[static_cast<size_t>(s)]);
            paths_[static_cast<size_t>(s)] = FindPath(from, place[static_cast<size_t>(s)], others, reach);
            if (paths_[static_cast<size_t>(s)].empty()) {
              ok = false;
              break;
            }
            at[static_cast<size_t>(s)] = nodes_[place[static_cast<size_t>(s)]];
          }
          if (ok) {
            order_.assign(order.begin(), order.end());
            return true;
          }
        } while (std::next_permutation(order.begin(), order.end()));
      } while (std::next_permutation(place.begin(), place.end()));
    }
    return false;
  }

  std::vector<engVector> nodes_;
  std::vector<std::vector<size_t>> ways_;
  std::vector<std::vector<size_t>> paths_;  // by stone: the places it passes, its own first
  std::vector<int> order_;
  size_t turn_ = 0, step_ = 1;
  int grabs_ = 0, pulls_ = 0;
  bool planned_ = false;
};

}  // namespace solve
