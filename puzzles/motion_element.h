// The sliding elements (game type 53): places ("mutex" 0, id "first_state",
// linked places in "neighbors" as numbers each followed by "|") and
// elements (any other "mutex") standing exactly on them. A click on an
// element slides it to the first free place, in description order, that
// its place links to; solved when every element stands on the place its
// "need_state" names, judged when a slide ends. Input waits 700 ms after
// the load. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "minigames/puzzle_saves.h"
#include "minigames/template_mini_game.h"

class CMotionElement : public CTemplatePuzzle {
 public:
  static constexpr uint32_t kInputDelayMs = 700;
  static constexpr int kWaiting = 0;
  static constexpr int kMoving = 5;
  static constexpr int kNormalLook = 1;
  static constexpr int kOverLook = 2;
  static constexpr int kSelectedLook = 3;

  CMotionElement() = default;
  ~CMotionElement() override;

  bool LoadDescription(const char* path) override;
  void Update(float dt) override;
  // Every object's shown picture, drawn or not.
  void Render() override { RenderShownSprites(); }
  std::string SaveState() override { return SaveObjectPositions(*this); }
  // The saved positions, which are also the destinations; each element
  // then takes the id of the place it stands on.
  bool LoadState(const char* text) override;

  // The numbers of the text each followed by a "|".
  static std::vector<int> ParseNeighbors(const std::string& text);
  static bool IsPlace(const TSpriteStates& object) { return object.mutex == 0; }
  // The first place (description order) standing exactly where the object
  // stands, or null.
  TSpriteStates* PlaceUnder(const TSpriteStates& object);
  bool IsFree(const TSpriteStates& place);
  bool CanMoveTo(const TSpriteStates& element, int placeId);
  bool SolveTest();
  // Every element takes the id of the place it stands on (kept without).
  void DerivePlaceIds();

  TSpriteStates* selected = nullptr;
  int phase = kWaiting;
  uint32_t input_start = 0;
  std::vector<std::vector<int>> neighbor_lists;  // by object index
};
