// The springs (game type 77): switches ("mutex" 1-100) are set with two
// tools (500 and 600, carried from their place and let go over a switch);
// the start button (400) releases every spring (101-200) at once, each
// shortening toward "min_height" at its own speed and the speed its switch
// adds ("need_position" x or y), carrying its rider; the run stops at the
// first arrival. Solved when every spring arrived together; otherwise the
// springs and the objects of 201-300 go back (the switches keep their
// settings until the reset button, 700). Input waits 700 ms after the load.
// Nothing is saved. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "minigames/template_mini_game.h"

class CGameSprings : public CTemplatePuzzle {
 public:
  static constexpr uint32_t kInputDelayMs = 700;
  enum State : int { kIdle = 0, kToolHeld = 1, kRunning = 5, kReset = 9, kChecking = 10 };
  enum Role : int {
    kStartButton = 400,
    kToolA = 500,
    kToolB = 600,
    kResetButton = 700,
  };
  enum SwitchState : int { kSwitchOff = 1, kSwitchA = 2, kSwitchB = 3 };

  CGameSprings() = default;
  ~CGameSprings() override;

  void Render() override;
  // An empty "int_array".
  std::string SaveState() override;
  // True for a readable document; nothing changes.
  bool LoadState(const char* text) override;
  // The template's load, the roles, each spring at its rest length.
  bool LoadDescription(const char* path) override;
  void Update(float dt) override;

  static bool IsSwitch(const TSpriteStates& o) { return o.mutex >= 1 && o.mutex <= 100; }
  static bool IsSpring(const TSpriteStates& o) { return o.mutex >= 101 && o.mutex <= 200; }
  static bool IsRider(const TSpriteStates& o) { return o.mutex >= 201 && o.mutex <= 300; }
  // The object of that role, or null.
  TSpriteStates* ByRole(int mutex);
  // A spring's speed, scale units x 100 a second, with its switch set so.
  static float SpringSpeed(const TSpriteStates& spring, const TSpriteStates& control, int setting);

  int state = kIdle;
  TSpriteStates* held = nullptr;  // a tool or the start button
  TSpriteStates* hovered = nullptr;
  std::map<int, TSpriteStates*> roles;

 private:
  void Hover(TSpriteStates* under);
  void Press(TSpriteStates* under);
  void Run();
  void Check();
};
