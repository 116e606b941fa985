// The combination locks: numbered buttons (the "mutex") enter a code.
// CGameCombinationLock (game type 70): a pressed button fades to its pressed
// picture, stays down "pause_time" seconds, fades back, and only then enters
// its number; the lock opens once the entered digits contain "words"
// anywhere. CGameCombinationLock_2 (game type 79): a press enters its number
// at once; the button sinks to "need_position" (or, with four pictures,
// flashes for 0.2 s); a wrong number sends every sunk button back and starts
// the code ("words", numbers split at "|") again. Neither keeps progress: a
// restored lock starts from its description. Input waits 700 ms after the
// description load. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "minigames/puzzle_saves.h"
#include "minigames/template_mini_game.h"

class CGameCombinationLock : public CTemplatePuzzle {
 public:
  static constexpr uint32_t kInputDelayMs = 700;
  static constexpr int kIdle = 0;
  static constexpr int kFadingOut = 3;
  static constexpr int kHeldDown = 9;
  static constexpr int kFadingIn = 4;

  CGameCombinationLock() = default;
  ~CGameCombinationLock() override;

  void Update(float dt) override;
  void Render() override;
  std::string SaveState() override { return SaveNoProgress(*this, false); }
  bool LoadState(const char* text) override { return AcceptNoProgress(text); }
  bool LoadDescription(const char* path) override;

  int phase = kIdle;
  TSpriteStates* pressed_button = nullptr;
  std::string entered;
};

class CGameCombinationLock_2 : public CTemplatePuzzle {
 public:
  static constexpr uint32_t kInputDelayMs = 700;
  static constexpr int kIdle = 0;
  static constexpr int kMoving = 5;
  static constexpr int kFlashing = 7;
  static constexpr int kOpened = 9;
  static constexpr float kFlashSeconds = 0.2f;

  CGameCombinationLock_2() = default;
  ~CGameCombinationLock_2() override;

  void Update(float dt) override;
  void Render() override;
  std::string SaveState() override { return SaveNoProgress(*this, true); }
  bool LoadState(const char* text) override { return AcceptNoProgress(text); }
  bool LoadDescription(const char* path) override;

  // The numbers of "words" cut at every "|", each read by atoi.
  static std::vector<int> ParseCode(const std::string& words);
  // Every entered number equals the code's at its index (none past the
  // code's end compared); true for nothing entered.
  bool EnteredMatchesCode() const;

  int phase = kIdle;
  std::vector<int> code;
  std::vector<int> entered;
  std::vector<TSpriteStates*> moving;
  TSpriteStates* hovered_button = nullptr;
  float flash_time = 0.0f;
};
