// What the turning puzzles share about positions on a turn: the angle
// between two positions of a piece with n of them in a full turn, and a
// count of steps rounded at the first decimal of its fraction.
#pragma once

inline constexpr float kFullTurn = 6.2831855f;  // 2pi as the puzzles' float

// kFullTurn / positions; fewer than one position counts as one (a division
// by zero would leave the piece at no angle at all).
float PositionStep(int positions);

// The whole part of n, one further from zero when the first decimal of its
// fraction is 5 or more either way.
int RoundAwayAtHalf(float n);

// The whole part of n, one more when the first decimal of its fraction is 5
// or more (a negative fraction never rounds).
int RoundUpAtHalf(float n);
