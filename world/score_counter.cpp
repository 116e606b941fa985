// The score counter over the play globals.
#include "world/score_counter.h"

#include "services/play_hooks.h"
#include "world/base_game.h"


int CScoreCounter::AddPoints(int points, bool force) {
  // The level's clock decides; a puzzle replayed alone in the window runs
  // none and scores while it is open.
  if (!force && (CurrentGame ? CurrentGame->GetTimeLeft() <= 0 : !MiniWindowGame)) return 0;
  // Wraps like the 32-bit counter it stands for instead of overflowing.
  LevelScore = static_cast<int>(static_cast<unsigned>(LevelScore) + static_cast<unsigned>(points));
  return points;
}

void CScoreCounter::AddTimeBonus(int seconds) {
  TimeBonusTotal = static_cast<int>(static_cast<unsigned>(TimeBonusTotal) + static_cast<unsigned>(seconds));
}

void CScoreCounter::Reset() {
  LevelScore = 0;
  TimeBonusTotal = 0;
}

int CScoreCounter::Points() const { return LevelScore; }
int CScoreCounter::TimeBonus() const { return TimeBonusTotal; }
