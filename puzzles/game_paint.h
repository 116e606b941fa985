// The painting (game type 67): the brush ("mutex" -1) is taken up with a
// click, dipped into a pot ("mutex" 1 to 99, the colour it gives) and
// touched on areas ("mutex" 100 and more; picture n is the area in colour
// n, "need_state" the colour it must end with), each with a click; a click
// that touches nothing puts the brush back clean at its "need_position"
// and judges the picture. Input waits 700 ms after the load. Nothing of the
// painting is restored from a save. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "minigames/puzzle_saves.h"
#include "minigames/template_mini_game.h"

class CGamePaint : public CTemplatePuzzle {
 public:
  static constexpr uint32_t kInputDelayMs = 700;
  static constexpr int kIdle = 0;
  static constexpr int kCarrying = 5;
  static constexpr int kBrush = -1;
  static constexpr int kFirstArea = 100;

  CGamePaint() = default;
  ~CGamePaint() override;

  // The template's load and the input wait; each object shows its
  // "first_state".
  bool LoadDescription(const char* path) override;
  void Update(float dt) override;
  void Render() override;
  std::string SaveState() override { return SaveObjectPositions(*this); }
  // Whether the save reads; the picture and the brushes stay as loaded.
  bool LoadState(const char* text) override;

  static bool IsPot(const TSpriteStates& object) { return object.mutex >= 1 && object.mutex < kFirstArea; }
  static bool IsArea(const TSpriteStates& object) { return object.mutex >= kFirstArea; }
  bool IsActive(const TSpriteStates& object) { return Extra(Index(object)).active; }
  size_t Index(const TSpriteStates& object) const {
    return static_cast<size_t>(&object - desc.Sprites_Desc_States.data());
  }
  static bool HasPicture(const TSpriteStates& object, int index) {
    return index >= 0 && static_cast<size_t>(index) < object.statesImages.size();
  }
  // The colour an object shows: the index of its current picture.
  static void Show(TSpriteStates& object, int index) {
    object.spriteIndex = index;
    object.currentState = index;
  }
  // The topmost other object the brush's picture (picture 1 for a clean
  // brush) touches where it is, or null.
  TSpriteStates* FindTargetFor(TSpriteStates& brush);
  bool AllPainted();

  int play_state = kIdle;
  TSpriteStates* held = nullptr;
  engVector grab_offset;
  engVector last_pointer;
};
