// Positions on a turn.
#include "puzzles/turn_steps.h"

#include <cstdlib>

float PositionStep(int positions) { return kFullTurn / static_cast<float>(positions < 1 ? 1 : positions); }

int RoundAwayAtHalf(float n) {
  const int whole = static_cast<int>(n);
  // Both casts cut toward zero, so the digit keeps the sign of n: -2.5 gives whole -2 and digit
  // -5, hence -3.
  const int digit = static_cast<int>((n - static_cast<float>(whole)) * 10.0f);
  if (std::abs(digit) < 5) return whole;
  return n >= 0.0f ? whole + 1 : whole - 1;
}

int RoundUpAtHalf(float n) {
  const int whole = static_cast<int>(n);
  // -2.7 gives about -7 here, so it stays -2.
  return (n - static_cast<float>(whole)) * 10.0f >= 5.0f ? whole + 1 : whole;
}
