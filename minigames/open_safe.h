// The dial puzzle (game type 17): each object is stepped through its state
// pictures by clicks until every one shows a target state. The tile puzzle
// (game type 26) is built on the same data: two clicked tiles glide into each
// other's places, and it is solved when every tile stands in its own slot.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/helpers/vector.h"
#include "minigames/template_mini_game.h"

class COpenSafeGame : public CTemplateMiniGame {
 public:
  static constexpr float kTargetEffectSeconds = 2.0f;

  COpenSafeGame() = default;
  ~COpenSafeGame() override;

  bool Init() override { return InitField(), true; }
  void Update(float dt) override;
  void Render() override;
  // Each object's current state, in object order ("int_array").
  std::string SaveState() override;
  // False, nothing changed, for a missing, damaged or foreign text; objects
  // below both counts take their entries.
  bool LoadState(const char* text) override;
  bool LoadDescription(const char* path) override;
  bool CheckSolved() override;

  // The object's current state is its "need_state", or one of the numbers
  // of "need_states" ("|" between them, blanks ignored) when it has any.
  static bool IsObjectAtTarget(const TSpriteStates* object);

  bool previous_button = false;
  TSpriteStates* hovered_object = nullptr;
};

class COpenDoorGame : public COpenSafeGame {
 public:
  static constexpr int kIgnoredTile = 42;  // "mutex" of tiles left out of the order

  COpenDoorGame() = default;

  bool Init() override { return InitField(), true; }
  void Update(float dt) override;
  void Render() override;
  bool IsSolved() override { return solved; }

  // Every tile but the ignored ones has "need_state" equal to its place in
  // the list.
  bool AreTilesInOrder();

  TSpriteStates* first_tile = nullptr;
  TSpriteStates* second_tile = nullptr;
  engVector first_start;
  engVector second_start;
  bool swapping = false;
};
