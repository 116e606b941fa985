// The bas-relief (game type 38): carved elements in groups ("mutex") that
// turn by an eighth of a circle. A click turns the clicked element's group
// and, when it names one ("need_state"), a linked group as well; elements
// with a non-zero "rotate" turn backwards. Solved when every element shows
// its target angle ("angles", whole degrees). Angles are not saved: a
// restore starts every element at its "first_angle". Main thread only.
#pragma once

#include <string>

#include "minigames/template_mini_game.h"

class CBasRelief : public CTemplatePuzzle {
 public:
  static constexpr float kTurnStep = 0.7853982f;
  static constexpr float kFullTurn = 6.2831855f;

  CBasRelief() = default;

  void Update(float dt) override;
  // The template render; the solved flag is refreshed with every drawing.
  void Render() override;
  std::string SaveState() override;
  bool LoadState(const char* text) override;
  bool LoadDescription(const char* path) override;

  // Turns every element of the group one step; nothing for an id past the
  // number of elements.
  void TurnGroup(int group);
  // Every element's angle, counted in whole degrees, equals its "angles".
  bool CheckAngles();
  // The angle as the puzzle counts it: hundredths truncated, then degrees
  // truncated, 360 counting as 0.
  static int Degrees(float angle);

  TSpriteStates* clicked_object = nullptr;
};
