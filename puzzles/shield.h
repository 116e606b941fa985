// The shield bars (game type 49): horizontal bars ("mutex" 0 to 19), wider
// than the window they slide behind, moved left and right between two
// limits ("points" entry 0) by a drag inside the slide area (entries 0 and 1)
// or by their arrow buttons (100 and more: bar (m - 100) / 100, m % 100 the
// direction, 0 left, 1 right). A bar released within "min_length" of its
// home ("need_position") snaps onto it and starts its effect. Solved when
// every bar stands exactly on its home. Looks: 1 normal, 2 hovered or left
// away from home, 3 pressed or home, 4 a button whose bar is at its limit.
// Main thread only.
#pragma once

#include <string>

#include "engine/helpers/vector.h"
#include "minigames/template_mini_game.h"

class CShield : public CTemplatePuzzle {
 public:
  static constexpr int kLastBar = 19;
  static constexpr int kFirstButton = 100;
  // A button pushes its bar 2 points a frame at 60 frames a second.
  static constexpr float kPushPerSecond = 120.0f;
  enum Look : int { kNormal = 1, kHovered = 2, kPressed = 3, kDisabled = 4 };
  enum State : int { kIdle = 0, kPressedDown = 1 };

  CShield() = default;
  ~CShield() override;

  // The template's load, the bars' effects and the slide area.
  bool LoadDescription(const char* path) override;
  void Update(float dt) override;
  void Render() override;
  // Every object's position.
  std::string SaveState() override;
  // The positions back; bars and buttons standing exactly at home look
  // pressed.
  bool LoadState(const char* text) override;

  static bool IsBar(const TSpriteStates& o) { return o.mutex >= 0 && o.mutex <= kLastBar; }
  static bool IsButton(const TSpriteStates& o) { return o.mutex >= kFirstButton; }
  static bool IsDisabled(const TSpriteStates& o) { return o.spriteIndex == kDisabled; }
  // The topmost bar or button whose picture holds the point.
  TSpriteStates* ObjectUnder(const engVector& point);
  bool InSlideArea(const engVector& point) const;
  // The bar a button moves, or null.
  TSpriteStates* BarOf(const TSpriteStates* button);
  TSpriteStates* FindByMutex(int mutex);
  bool AllBarsHome();
  // Moves the bar by step in the direction (0 left, 1 right) up to its
  // limit, then refreshes its two buttons.
  void Push(TSpriteStates& bar, int direction, float step);

  engVector last_pointer;
  TSpriteStates* hovered_button = nullptr;
  TSpriteStates* dragged_bar = nullptr;
  TSpriteStates* hovered_bar = nullptr;
  int state = kIdle;
  // x1, y1, x2, y2 in game space; a point is inside when x1 <= x < x2 and
  // y1 <= y < y2.
  float slide_area[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};
