// Input fields of the engine object: the per-frame key bits, the last key and
// character, the wheel, the mouse and the event queue.
#pragma once

#include <cstdint>
#include <deque>

#include "engine/core/eng_types.h"
#include "engine/core/keys.h"

struct EngInputState {
  int lastKey = 0;
  int lastChar = 0;
  int wheel = 0;
  float mouseX = 0, mouseY = 0;
  float mouseSpeed = 1.0f;
  bool mouseOver = false;
  bool captured = false;
  std::uint8_t keyBits[ENG_KEY_COUNT] = {};  // bit 0 went down this frame, bit 1 went up
  std::deque<TEngInputEvent> queue;
};
