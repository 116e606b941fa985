// The shapes onto pegs played shape by shape: the free pegs that make a
// regular polygon of the shape's corner count are its own; the shape's
// centre is dragged to their mean, then its first corner onto one of them,
// which lays the other corners onto the rest.
#pragma once

#include <cmath>
#include <vector>

#include "engine/helpers/vector.h"
#include "minigames/template_puzzle_input.h"
#include "puzzles/insert_shape.h"
#include "tests/puzzles/solvers/drag_hand.h"
#include "tests/puzzles/solvers/solver.h"

namespace solve {

class PegsSolver : public Solver {
 public:
  bool Next(CBaseGame* game, Hand& hand) override {
    auto* pegs = dynamic_cast<CGameInsertShapeInPoint*>(game);
    if (!pegs || pegs->IsSolved()) return false;
    if (puzzle_input::Waiting(pegs->load_time, CGameInsertShapeInPoint::kInputDelayMs)) {
      hand.Frames(1);
      return true;
    }
    const engVector origin = pegs->desc.Puzzle.field_data.position;
    std::vector<TSpriteStates*> free;
    for (TSpriteStates& o : pegs->Objects())
      if (o.mutex == CGameInsertShapeInPoint::kPeg && !o.accept_good_state) free.push_back(&o);
    for (auto& shape : pegs->shapes) {
      if (shape->placed || shape->points.size() < 2) continue;
      std::vector<TSpriteStates*> own;
      if (!FindPolygon(free, shape->CornerCount(), 0, &own)) continue;
      engVector mean;
      for (TSpriteStates* peg : own) mean += peg->position;
      mean = mean * (1.0f / static_cast<float>(own.size()));
      const engVector centre = shape->points[0].At();
      if ((centre - mean).Length() > 0.5f)
        DragFromTo(hand, origin + centre, origin + mean);
      else
        DragFromTo(hand, origin + shape->points[1].At(), origin + own.front()->position);
      return true;
    }
    return false;
  }

 private:
  // Whether the pegs, in some order round their mean, lie at one distance
  // from it and evenly apart.
  static bool IsRegular(const std::vector<TSpriteStates*>& pegs) {
    engVector mean;
    for (TSpriteStates* peg : pegs) mean += peg->position;
    mean = mean * (1.0f / static_cast<float>(pegs.size()));
    const float r = (pegs.front()->position - mean).Length();
    std::vector<float> angles;
    for (TSpriteStates* peg : pegs) {
      const engVector d = peg->position - mean;
      if (std::fabs(d.Length() - r) > 0.5f) return false;
      angles.push_back(std::atan2(d.y, d.x));
    }
    const float step = 6.2831855f / static_cast<float>(pegs.size());
    for (float a : angles) {
      int near = 0;
      for (float b : angles) {
        const float turn = std::fabs(std::remainder(b - a, 6.2831855f));
        if (std::fabs(turn - step) < 0.02f) ++near;
      }
      if (near != (pegs.size() == 2 ? 1 : 2)) return false;
    }
    return r > 0.0f;
  }

  static bool FindPolygon(const std::vector<TSpriteStates*>& free, int n, size_t from,
                          std::vector<TSpriteStates*>* chosen) {
    if (static_cast<int>(chosen->size()) == n) return IsRegular(*chosen);
    for (size_t i = from; i < free.size(); ++i) {
      chosen->push_back(free[i]);
      if (FindPolygon(free, n, i + 1, chosen)) return true;
      chosen->pop_back();
    }
    return false;
  }
};

}  // namespace solve
