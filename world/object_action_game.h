// The object-action game: a scene whose objects the player drives through
// their states with the ordinary hidden-object actions; solved once the
// hidden-object game is solved and every object stands in its last state.
// It is the base of every mini-game played on a scene. Main thread only.
#pragma once

#include "world/find_object.h"

class CObjectActionGame : public CFindObject {
 public:
  CObjectActionGame() = default;

  bool Init() override;                                      // 1
  void Update(float dt) override;                            // 4
  void Render() override;                                    // 8
  bool IsGoalReached() override;                             // 15
  bool IsSolved() override { return objectsSolved != 0; }    // 17
  bool RendersWorldObjects() override { return false; }      // 41

  // Whether every described object of this game's fields stands in (or
  // past) the last state of its description.
  bool AllObjectsInFinalState();
  // The window offers its close button; with `hideSkip`, no skip either
  // (nothing is left to solve, and the skip would hide the close button).
  static void OfferCloseButton(bool hideSkip = true);

  // Recomputed by every update that runs; true before the first.
  uint8_t objectsSolved = 1;
};
