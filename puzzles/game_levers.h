// The levers (game type 62): a click on a lever ("mutex" not 0) plays its
// animation (named by its "dialog"), drawn at its "need_position" in the
// lever's place while the lever is hidden; when it has played, every element
// linked to the lever ("mutex" 0, "sequence" the lever's id) shows its next
// picture, round to the first after the last. The elements cross-fade to it
// over the animation's second half. Solved when every linked element shows
// its last picture. Input waits 700 ms after the load and while an
// animation plays. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "minigames/template_mini_game.h"

enum LeverPhase : int { LEVER_WAITING = 0, LEVER_APPLYING = 2, LEVER_ANIMATING = 8 };

class CGameLevers : public CTemplatePuzzle {
 public:
  static constexpr uint32_t kInputDelayMs = 700;

  CGameLevers() = default;
  // The hint button back to 0; the animations given back.
  ~CGameLevers() override;

  // The template's load; then an animation for each lever's "dialog", each
  // object with more pictures than one at its "first_state", and the input
  // wait begins.
  bool LoadDescription(const char* path) override;
  void Update(float dt) override;
  void Render() override;
  // Each object's shown state ("int_array").
  std::string SaveState() override;
  // The shown states back; the shown pictures are left as they are.
  bool LoadState(const char* text) override;

  static bool IsLever(const TSpriteStates& object) { return object.mutex != 0; }
  static bool IsElement(const TSpriteStates& object) { return object.mutex == 0 && object.sequence > 0; }
  bool AllElementsAtLast();
  // The elements of the clicked lever each show their next picture.
  void AdvanceElements();
  // The alpha of the next picture in the animation's second half, 0 to
  // 255; -1 before it or without an animation.
  int CrossFadeAlpha();

  int phase = LEVER_WAITING;
  uint32_t input_start = 0;
  std::map<std::string, int> animations;  // by "dialog"; -1 for none
  TSpriteStates* clicked = nullptr;
  int current_instance = -1;
  TSpriteStates* hovered = nullptr;

 private:
  void DrawElement(const TSpriteStates& object, int state, int alpha);
};
