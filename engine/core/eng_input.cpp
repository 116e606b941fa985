// Input: the event queue, the per-frame key bits, the last key and character,
// the wheel and the mouse position with its speed and capture.
#include <algorithm>

#include "engine/core/eng_impl.h"
#include "platform/os/os_host.h"

namespace {

// Input_GetKeyName's table: the named keys, "?" for every other code.
struct KeyNameTable {
  const char* names[ENG_KEY_COUNT];
  constexpr KeyNameTable() : names() {
    for (const char*& n : names) n = "?";
    for (const EngKeyName& k : kEngKeyNames) names[k.key] = k.name;
  }
};
constexpr KeyNameTable kKeyNames;

bool ValidKey(int key) { return key >= 0 && key < ENG_KEY_COUNT; }

}  // namespace

void ENG_Impl::ResetInputState() {
  int x = 0, y = 0;
  os_->GetCursorPos(&x, &y);
  input_.mouseX = static_cast<float>(x);
  input_.mouseY = static_cast<float>(y);
  std::fill(std::begin(input_.keyBits), std::end(input_.keyBits), 0);
}

void ENG_Impl::PollMouseOver() { input_.mouseOver = input_.captured || os_->CursorOverWindow(); }

void ENG_Impl::QueueInputEvent(int type, int key, int /*scan*/, int flags, int x, int y, int chr) {
  if (!active_) return;
  TEngInputEvent ev;
  ev.type = type;
  switch (type) {
    case INPUT_KEYDOWN:
    case INPUT_KEYUP:
      if (!ValidKey(key)) return;
      if (type == INPUT_KEYDOWN && !(flags & INP_REPEAT)) input_.keyBits[key] |= 1;
      if (type == INPUT_KEYUP) input_.keyBits[key] |= 2;
      ev.key = key;
      ev.chr = type == INPUT_KEYDOWN ? chr : 0;
      break;
    case INPUT_MOUSEWHEEL:
      ev.key = 0;
      ev.wheel = key;
      break;
    case INPUT_MBUTTONDOWN:
      if (!ValidKey(key)) return;
      ev.key = key;
      input_.keyBits[key] |= 1;
      os_->SetMouseCapture(true);
      input_.captured = true;
      break;
    case INPUT_MBUTTONUP:
      if (!ValidKey(key)) return;
      ev.key = key;
      input_.keyBits[key] |= 2;
      os_->SetMouseCapture(false);
      Input_SetMousePos(input_.mouseX, input_.mouseY);
      x = static_cast<int>(input_.mouseX);
      y = static_cast<int>(input_.mouseY);
      input_.captured = false;
      break;
    case INPUT_MOUSEMOVE:
      ev.key = key;
      break;
    default:
      return;
  }

  const int mods = os_->ModifierFlags();
  ev.flags = flags | (mods & (INP_SHIFT | INP_CTRL | INP_ALT | INP_CAPSLOCK | INP_SCROLLLOCK | INP_NUMLOCK));

  if (x == -1) {
    ev.x = input_.mouseX;
    ev.y = input_.mouseY;
  } else {
    x = std::clamp(x, 0, std::max(0, screenWidth_ - 1));
    y = std::clamp(y, 0, std::max(0, screenHeight_ - 1));
    ev.x = static_cast<float>(x);
    ev.y = static_cast<float>(y);
  }

  input_.queue.push_back(ev);

  switch (type) {
    case INPUT_KEYDOWN:
    case INPUT_MBUTTONDOWN:
      input_.lastKey = ev.key;
      input_.lastChar = ev.chr;
      break;
    case INPUT_MOUSEMOVE:
      input_.mouseX += (ev.x - input_.mouseX) * input_.mouseSpeed;
      input_.mouseY += (ev.y - input_.mouseY) * input_.mouseSpeed;
      break;
    case INPUT_MOUSEWHEEL:
      input_.wheel += ev.wheel;
      break;
    default:
      break;
  }
}

void ENG_Impl::ClearInputQueue() {
  std::fill(std::begin(input_.keyBits), std::end(input_.keyBits), 0);
  input_.queue.clear();
  input_.lastKey = 0;
  input_.lastChar = 0;
  input_.wheel = 0;
}

void ENG_Impl::Input_GetMousePos(float* x, float* y) {
  if (x) *x = input_.mouseX;
  if (y) *y = input_.mouseY;
}

void ENG_Impl::Input_SetMousePos(float x, float y) {
  os_->WarpCursor(static_cast<int>(x), static_cast<int>(y));
}

bool ENG_Impl::Input_KeyDown(int key) {
  return inputEnabled_ && ValidKey(key) && (input_.keyBits[key] & 1);
}

bool ENG_Impl::Input_KeyUp(int key) {
  return inputEnabled_ && ValidKey(key) && (input_.keyBits[key] & 2);
}

bool ENG_Impl::Input_GetKeyState(int key) {
  return active_ && inputEnabled_ && ValidKey(key) && os_->IsKeyHeld(key);
}

const char* ENG_Impl::Input_GetKeyName(int key) { return ValidKey(key) ? kKeyNames.names[key] : "?"; }

bool ENG_Impl::Input_GetEvent(TEngInputEvent* event) {
  if (input_.queue.empty() || !event) return false;
  *event = input_.queue.front();
  input_.queue.pop_front();
  return true;
}

void ENG_Impl::Input_ClearKeys() { std::fill(std::begin(input_.keyBits), std::end(input_.keyBits), 0); }
