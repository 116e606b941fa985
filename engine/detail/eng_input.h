// The engine's input: the per-frame key bits, the last key and character,
// the wheel, the mouse with its speed and capture, and the event queue.
// ENG_Impl forwards the Input_ operations here and hands it the window's
// events.
#pragma once

#include <cstdint>
#include <deque>

#include "engine/core/eng_types.h"
#include "engine/core/keys.h"

class ENG_Impl;

class EngInput {
 public:
  explicit EngInput(ENG_Impl& eng) : eng_(eng) {}

  // ---- The Input_ operations ----
  void GetMousePos(float* x, float* y) const;
  void SetMousePos(float x, float y);
  void SetMouseSpeed(float factor) { mouseSpeed_ = factor; }
  float MouseSpeed() const { return mouseSpeed_; }
  int MouseWheel() const { return wheel_; }
  bool IsMouseOver() const { return mouseOver_; }
  bool KeyDown(int key) const;
  bool KeyUp(int key) const;
  int KeysDown(int* keys, int capacity) const;
  bool GetKeyState(int key);
  static const char* KeyName(int key);
  int LastKey() const { return lastKey_; }
  int LastChar() const { return lastChar_; }
  bool GetEvent(TEngInputEvent* event);
  void ClearKeys();
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool IsEnabled() const { return enabled_; }

  // ---- For the engine object ----
  // The mouse at the system cursor, no key bits (start-up).
  void Reset();
  void PollMouseOver();
  // chr: the character the platform typed for a key-down (0 for none).
  void QueueEvent(int type, int key, int scan, int flags, int x, int y, int chr = 0);
  // The end of a frame: key bits, queue, last key and character, wheel.
  void ClearQueue();

 private:
  ENG_Impl& eng_;
  bool enabled_ = true;
  int lastKey_ = 0;
  int lastChar_ = 0;
  int wheel_ = 0;
  float mouseX_ = 0, mouseY_ = 0;
  float mouseSpeed_ = 1.0f;
  bool mouseOver_ = false;
  bool captured_ = false;
  std::uint8_t keyBits_[ENG_KEY_COUNT] = {};  // bit 0 went down this frame, bit 1 went up
  std::deque<TEngInputEvent> queue_;
};
