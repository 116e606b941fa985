// Input: the event queue, the per-frame key bits, the last key and character,
// the wheel and the mouse position with its speed and capture.
#include <algorithm>

#include "engine/detail/eng_impl.h"
#include "platform/os/os_host.h"

namespace {

// Input_GetKeyName's table: the named keys, "?" for every other code.
struct KeyNameTable {
  // Each slot always holds a printable string, so KeyName can hand its entry out without a null
  // test.
  const char* names[ENG_KEY_COUNT];
  // Being constexpr, the fill runs at compile time, so an entry of kEngKeyNames whose key lies
  // outside the table stops the build. If two entries share a key, the later name stays.
  constexpr KeyNameTable() : names() {
    for (const char*& n : names) n = "?";
    for (const EngKeyName& k : kEngKeyNames) names[k.key] = k.name;
  }
};
constexpr KeyNameTable kKeyNames;

// Must pass before a code indexes keyBits_ or the name table; code 0 is accepted.
bool ValidKey(int key) { return key >= 0 && key < ENG_KEY_COUNT; }

}  // namespace

// Takes the system cursor's place as it is, without mouseSpeed_, and leaves the queue and the last
// key alone.
void EngInput::Reset() {
  int x = 0, y = 0;
  eng_.Os().GetCursorPos(&x, &y);
  mouseX_ = static_cast<float>(x);
  mouseY_ = static_cast<float>(y);
  std::fill(std::begin(keyBits_), std::end(keyBits_), 0);
}

// While a button holds the capture, the mouse counts as over even when the cursor has left the
// window.
void EngInput::PollMouseOver() { mouseOver_ = captured_ || eng_.Os().CursorOverWindow(); }

// Sets the key bits first, then the event's modifiers and position, queues it, and last updates
// the polled state. Nothing is recorded while the engine is inactive.
void EngInput::QueueEvent(int type, int key, int /*scan*/, int flags, int x, int y, int chr) {
  if (!eng_.IsActive()) return;
  plat::IOsHost& os = eng_.Os();
  TEngInputEvent ev;
  ev.type = type;
  switch (type) {
    case INPUT_KEYDOWN:
    case INPUT_KEYUP:
      if (!ValidKey(key)) return;
      // Auto-repeat does not set the bit again, yet the event is still queued and becomes the last
      // key. A press and release in one frame leave 1 | 2 = 3, so KeyDown and KeyUp both report
      // it.
      if (type == INPUT_KEYDOWN && !(flags & INP_REPEAT)) keyBits_[key] |= 1;
      if (type == INPUT_KEYUP) keyBits_[key] |= 2;
      ev.key = key;
      ev.chr = type == INPUT_KEYDOWN ? chr : 0;
      break;
    case INPUT_MOUSEWHEEL:
      ev.key = 0;
      // For the wheel, the key argument carries the wheel movement.
      ev.wheel = key;
      break;
    case INPUT_MBUTTONDOWN:
      if (!ValidKey(key)) return;
      ev.key = key;
      keyBits_[key] |= 1;
      os.SetMouseCapture(true);
      captured_ = true;
      break;
    case INPUT_MBUTTONUP:
      if (!ValidKey(key)) return;
      ev.key = key;
      keyBits_[key] |= 2;
      os.SetMouseCapture(false);
      // With a mouse speed other than 1 the engine's position drifts from the system cursor, so
      // the cursor is warped back to it and the event reports that position too.
      SetMousePos(mouseX_, mouseY_);
      x = static_cast<int>(mouseX_);
      y = static_cast<int>(mouseY_);
      captured_ = false;
      break;
    case INPUT_MOUSEMOVE:
      ev.key = key;
      break;
    default:
      return;
  }

  const int mods = os.ModifierFlags();
  ev.flags = flags | (mods & (INP_SHIFT | INP_CTRL | INP_ALT | INP_CAPSLOCK | INP_SCROLLLOCK | INP_NUMLOCK));

  // An x of -1 means the event came without a position; y is then ignored.
  if (x == -1) {
    ev.x = mouseX_;
    ev.y = mouseY_;
  } else {
    // A screen 800 wide allows 0 to 799. The inner max keeps the upper bound at 0 for an empty
    // screen, since std::clamp needs low <= high.
    x = std::clamp(x, 0, std::max(0, eng_.ScreenWidth() - 1));
    y = std::clamp(y, 0, std::max(0, eng_.ScreenHeight() - 1));
    ev.x = static_cast<float>(x);
    ev.y = static_cast<float>(y);
  }

  queue_.push_back(ev);

  switch (type) {
    case INPUT_KEYDOWN:
    case INPUT_MBUTTONDOWN:
      lastKey_ = ev.key;
      lastChar_ = ev.chr;
      break;
    case INPUT_MOUSEMOVE:
      // Covers only a share of the way: from 100 towards 200 at speed 0.5 gives 150. The queued
      // event keeps the unscaled 200.
      mouseX_ += (ev.x - mouseX_) * mouseSpeed_;
      mouseY_ += (ev.y - mouseY_) * mouseSpeed_;
      break;
    case INPUT_MOUSEWHEEL:
      // Adds up until ClearQueue, so several wheel events in one frame are not lost.
      wheel_ += ev.wheel;
      break;
    default:
      break;
  }
}

// Drops all that was gathered for the frame; mouse position, speed and capture stay.
void EngInput::ClearQueue() {
  std::fill(std::begin(keyBits_), std::end(keyBits_), 0);
  queue_.clear();
  lastKey_ = 0;
  lastChar_ = 0;
  wheel_ = 0;
}

void EngInput::GetMousePos(float* x, float* y) const {
  if (x) *x = mouseX_;
  if (y) *y = mouseY_;
}

// Moves only the system cursor, with fractions cut off; mouseX_ and mouseY_ follow when a move
// event arrives.
void EngInput::SetMousePos(float x, float y) {
  eng_.Os().WarpCursor(static_cast<int>(x), static_cast<int>(y));
}

bool EngInput::KeyDown(int key) const { return enabled_ && ValidKey(key) && (keyBits_[key] & 1); }

bool EngInput::KeyUp(int key) const { return enabled_ && ValidKey(key) && (keyBits_[key] & 2); }

// Lists codes in ascending order and stops when capacity is reached.
int EngInput::KeysDown(int* keys, int capacity) const {
  if (!enabled_ || !keys) return 0;
  int n = 0;
  for (int key = 0; key < ENG_KEY_COUNT && n < capacity; ++key)
    if (keyBits_[key] & 1) keys[n++] = key;
  return n;
}

// Asks the system for the present state, so a key held over many frames stays true after its down
// bit is cleared.
bool EngInput::GetKeyState(int key) {
  return eng_.IsActive() && enabled_ && ValidKey(key) && eng_.Os().IsKeyHeld(key);
}

const char* EngInput::KeyName(int key) { return ValidKey(key) ? kKeyNames.names[key] : "?"; }

// Hands events out oldest first; a null event leaves the queue as it was.
bool EngInput::GetEvent(TEngInputEvent* event) {
  if (queue_.empty() || !event) return false;
  *event = queue_.front();
  queue_.pop_front();
  return true;
}

// Queued events survive this, so GetEvent can still return a press that KeyDown no longer shows.
void EngInput::ClearKeys() { std::fill(std::begin(keyBits_), std::end(keyBits_), 0); }

// ---- The Input_ operations of the engine object ----

void ENG_Impl::Input_GetMousePos(float* x, float* y) {
  ENG_GUARD();
  input_.GetMousePos(x, y);
}

void ENG_Impl::Input_SetMousePos(float x, float y) {
  ENG_GUARD();
  input_.SetMousePos(x, y);
}

void ENG_Impl::Input_SetMouseSpeed(float factor) {
  ENG_GUARD();
  input_.SetMouseSpeed(factor);
}

int ENG_Impl::Input_GetMouseWheel() {
  ENG_GUARD();
  return input_.MouseWheel();
}

bool ENG_Impl::Input_IsMouseOver() {
  ENG_GUARD();
  return input_.IsMouseOver();
}

bool ENG_Impl::Input_KeyDown(int key) {
  ENG_GUARD();
  return input_.KeyDown(key);
}

bool ENG_Impl::Input_KeyUp(int key) {
  ENG_GUARD();
  return input_.KeyUp(key);
}

int ENG_Impl::Input_GetKeysDown(int* keys, int capacity) {
  ENG_GUARD();
  return input_.KeysDown(keys, capacity);
}

bool ENG_Impl::Input_GetKeyState(int key) {
  ENG_GUARD();
  return input_.GetKeyState(key);
}

const char* ENG_Impl::Input_GetKeyName(int key) {
  ENG_GUARD();
  return EngInput::KeyName(key);
}

int ENG_Impl::Input_GetKey() {
  ENG_GUARD();
  return input_.LastKey();
}

int ENG_Impl::Input_GetChar() {
  ENG_GUARD();
  return input_.LastChar();
}

bool ENG_Impl::Input_GetEvent(TEngInputEvent* event) {
  ENG_GUARD();
  return input_.GetEvent(event);
}

void ENG_Impl::Input_ClearKeys() {
  ENG_GUARD();
  input_.ClearKeys();
}

void ENG_Impl::Input_SetEnabled(bool enabled) {
  ENG_GUARD();
  input_.SetEnabled(enabled);
}

bool ENG_Impl::Input_IsEnabled() {
  ENG_GUARD();
  return input_.IsEnabled();
}

float ENG_Impl::Input_GetDoubleClickTime() {
  ENG_GUARD();
  // Milliseconds to seconds: 500 becomes 0.5.
  return static_cast<float>(os_->DoubleClickMilliseconds()) / 1000.0f;
}
