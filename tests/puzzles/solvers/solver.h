// What a puzzle solver is and what it plays with. A strategy reads the
// game's public state and pushes the next input through a hand: pointer
// moves, presses and releases of the left button at window coordinates, and
// frames let pass. The puzzles' unit tests give a hand that steps the game
// made by the factory; the whole-game tests give one that pushes window
// events into the running game, so one strategy plays both.
#pragma once

#include "engine/helpers/vector.h"

class CBaseGame;

namespace solve {

class Hand {
 public:
  virtual ~Hand() = default;
  // Each takes at least one frame.
  virtual void Move(const engVector& at) = 0;
  virtual void Press(const engVector& at) = 0;
  virtual void Release(const engVector& at) = 0;
  virtual void Frames(int count) = 0;
  // Wheel notches with the pointer where it is (positive away from the
  // user); a hand without a wheel lets a frame pass.
  virtual void Wheel(int notches) { Frames(notches != 0 ? 1 : 0); }

  // The pointer there, the button down, then up.
  void Click(const engVector& at) {
    Move(at);
    Press(at);
    Release(at);
  }
};

class Solver {
 public:
  virtual ~Solver() = default;
  // Pushes the game's next input (a move, or frames to wait); false once it
  // has nothing left to push: the game is solved, or not one it plays.
  virtual bool Next(CBaseGame* game, Hand& hand) = 0;
};

}  // namespace solve
