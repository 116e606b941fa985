// The swap-neighbours puzzle (game type 59): objects in a row of slots (the
// description's order). Two picked objects in neighbouring slots change
// places, flying along a curve about their midpoint ("points" entry of the
// lower slot; without one they jump at the end); any other pair is let go.
// Solved when slots 0 and 1 hold the two objects of kind ("mutex") 1, slots
// 2 and 3 those of kind 2, and so on. Input waits 300 ms after the load.
// Nothing is restored. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "minigames/template_mini_game.h"
#include "puzzles/piece_picks.h"

class CGameSwapObject : public CTemplatePuzzle {
 public:
  static constexpr uint32_t kInputDelayMs = 300;
  enum State : int { kPicking = 0, kSwapping = 7 };

  CGameSwapObject() = default;
  ~CGameSwapObject() override;

  bool LoadDescription(const char* path) override;
  void Update(float dt) override;
  void Render() override { RenderShownSprites(); }
  // Every object's "first_state".
  std::string SaveState() override;
  // True for a readable saved text; nothing changes.
  bool LoadState(const char* text) override;

  // The slot of one of the objects, -1 for none.
  int SlotOf(const TSpriteStates* object);
  // Every pair of slots holds its kind.
  bool PairsSorted();
  // How far a frame of dt seconds takes the flight: dt and "coeff_swap" /
  // 1000 a frame at 60 frames a second.
  float Progress(float dt) const { return dt * (1.0f + 0.06f * desc.coeff_swap); }

  TPiecePicks picks;
  int state = kPicking;
  float t = 0.0f;

 private:
  void Fly(float dt);
  // Where an object stood when the flight began.
  engVector& StartOf(const TSpriteStates& object);
};
