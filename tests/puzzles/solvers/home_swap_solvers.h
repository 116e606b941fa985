// The swap counters and the collect-right puzzle played one piece home per
// exchange: the first piece away from its home is exchanged with the piece
// standing nearest that home; the board's own test of a piece in place is
// not used.
#pragma once

#include <vector>

#include "puzzles/collect_right.h"
#include "puzzles/swap_counters.h"
#include "tests/puzzles/solvers/solver.h"
#include "tests/puzzles/solvers/template_reading.h"

namespace solve {

// The next exchange, judged by eye: a piece is home when no other piece
// stands nearer its home (the ring or mark the board draws for it); the
// first piece that is not is exchanged with the piece standing nearest its
// home. False when every piece is home.
inline bool NextHomeExchange(CStrangePuzzleGame& game, int* away, int* partner) {
  std::vector<TSpriteStates>& pieces = game.Objects();
  for (size_t i = 0; i < pieces.size(); ++i) {
    size_t nearest = i;
    for (size_t j = 0; j < pieces.size(); ++j)
      if ((pieces[j].position - pieces[i].need_position).Length() <
          (pieces[nearest].position - pieces[i].need_position).Length())
        nearest = j;
    if (nearest == i) continue;
    *away = static_cast<int>(i);
    *partner = static_cast<int>(nearest);
    return true;
  }
  return false;
}

// One press a move: a counter is taken once its press has been answered
// and no look is still fading in.
class CountersSolver : public Solver {
 public:
  bool Next(CBaseGame* game, Hand& hand) override {
    auto* counters = dynamic_cast<CSwapCounters*>(game);
    if (!counters || counters->IsSolved()) return false;
    bool busy = counters->swapping != 0;
    for (const TSpriteStates& counter : counters->Objects())
      busy = busy || counter.interactionState == 2 || counter.alpha < 255.0f;
    if (busy) {
      hand.Frames(1);
      return true;
    }
    int away = -1, partner = -1;
    if (!NextHomeExchange(*counters, &away, &partner)) return false;
    const int press = counters->first_index == away ? partner : away;
    hand.Click(ObjectPoint(*counters, counters->Objects()[static_cast<size_t>(press)]));
    return true;
  }
};

class CollectSolver : public Solver {
 public:
  bool Next(CBaseGame* game, Hand& hand) override {
    auto* collect = dynamic_cast<CCollectRightGame*>(game);
    if (!collect || collect->IsSolved()) return false;
    if (collect->state == CCollectRightGame::kGliding) {
      hand.Frames(1);
      return true;
    }
    int away = -1, partner = -1;
    if (!NextHomeExchange(*collect, &away, &partner)) return false;
    TSpriteStates& first = collect->Objects()[static_cast<size_t>(away)];
    TSpriteStates& second = collect->Objects()[static_cast<size_t>(partner)];
    if (collect->state != CCollectRightGame::kChosen) hand.Click(ObjectPoint(*collect, first));
    hand.Click(ObjectPoint(*collect, collect->held == &second ? first : second));
    return true;
  }
};

}  // namespace solve
