// The gear train played by a search over the axles: every way of leaving
// each loose gear where it stands or putting it on a free axle is tried
// until one drives every gear without two gears touching that do not mesh;
// the gears are then dragged there one by one, and the finishing wait is let
// pass.
#pragma once

#include <functional>
#include <vector>

#include "engine/helpers/vector.h"
#include "puzzles/gears.h"
#include "tests/puzzles/solvers/drag_hand.h"
#include "tests/puzzles/solvers/solver.h"

namespace solve {

class GearsSolver : public Solver {
 public:
  bool Next(CBaseGame* game, Hand& hand) override {
    auto* gears = dynamic_cast<CGears*>(game);
    if (!gears || gears->IsSolved()) return false;
    if (gears->drag_state != CGears::kIdle || gears->held) {
      hand.Frames(1);
      return true;
    }
    std::vector<TSpriteStates> objects = gears->Objects();
    std::vector<size_t> loose, axles;
    for (size_t i = 0; i < objects.size(); ++i) {
      if (CGears::IsLoose(objects[i])) loose.push_back(i);
      if (objects[i].mutex == CGears::kAxle) axles.push_back(i);
    }
    std::vector<engVector> plan;
    if (!Search(objects, loose, axles, 0, &plan)) return false;
    const engVector origin = gears->desc.Puzzle.field_data.position;
    for (size_t k = 0; k < loose.size(); ++k) {
      const engVector at = gears->Objects()[loose[k]].position;
      if (at == plan[k]) continue;
      DragFromTo(hand, origin + at, origin + plan[k]);
      return true;
    }
    // Every gear stands where the plan wants it: the drive waits.
    hand.Frames(1);
    return true;
  }

 private:
  // Whether the placement drives every gear and no two touch unmeshed.
  static bool Works(const std::vector<TSpriteStates>& objects) {
    std::vector<char> driven(objects.size(), 0);
    std::function<void(size_t)> drive = [&](size_t g) {
      for (size_t p = 0; p < objects.size(); ++p)
        if (!driven[p] && CGears::IsGear(objects[p]) && CGears::Meshes(&objects[g], &objects[p])) {
          driven[p] = 1;
          drive(p);
        }
    };
    for (size_t i = 0; i < objects.size(); ++i)
      if (objects[i].mutex == CGears::kMotor && !driven[i]) {
        driven[i] = 1;
        drive(i);
      }
    for (size_t i = 0; i < objects.size(); ++i) {
      if (!CGears::IsGear(objects[i])) continue;
      if (!driven[i]) return false;
      for (size_t j = 0; j < objects.size(); ++j) {
        if (j == i || !CGears::IsGear(objects[j])) continue;
        const float gap = (objects[i].position - objects[j].position).Length() - objects[i].max_height -
                          objects[j].max_height;
        if (gap < 0.0f && !CGears::Meshes(&objects[i], &objects[j]) && !CGears::Meshes(&objects[j], &objects[i]))
          return false;
      }
    }
    return true;
  }

  static bool Search(std::vector<TSpriteStates>& objects, const std::vector<size_t>& loose,
                     const std::vector<size_t>& axles, size_t k, std::vector<engVector>* plan) {
    if (k == loose.size()) {
      if (!Works(objects)) return false;
      plan->clear();
      for (size_t i : loose) plan->push_back(objects[i].position);
      return true;
    }
    TSpriteStates& gear = objects[loose[k]];
    const engVector kept = gear.position;
    if (Search(objects, loose, axles, k + 1, plan)) return true;
    for (size_t a : axles) {
      bool taken = false;
      for (size_t other : loose)
        if (other != loose[k] && objects[other].position == objects[a].position) taken = true;
      if (taken) continue;
      gear.position = objects[a].position;
      if (Search(objects, loose, axles, k + 1, plan)) return true;
    }
    gear.position = kept;
    return false;
  }
};

}  // namespace solve
