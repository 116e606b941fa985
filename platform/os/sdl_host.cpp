// The window, its events, the cursor and the keyboard on SDL2.
#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdlib>
#include <deque>
#include <string>

#include "platform/os/clock.h"
#include "platform/os/desktop.h"
#include "platform/os/fit.h"
#include "platform/os/keymap.h"
#include "platform/os/os_host.h"
#include "platform/os/text.h"
#include "platform/os/window_size.h"

namespace plat {
namespace {

// The double click as SDL counts it on this platform: a press of a mouse
// button less than this time after the one before and no farther from it
// than this either way (window pixels) repeats it. SDL's hints (also read
// from the environment, SDL_MOUSE_DOUBLE_CLICK_TIME and _RADIUS) change
// them.
constexpr int kDoubleClickMs = 500;
constexpr int kDoubleClickRadius = 32;

int HintOr(const char* name, int fallback) {
  const char* value = SDL_GetHint(name);
  return value && *value ? std::max(0, std::atoi(value)) : fallback;
}

// The characters of a text event, in order.
std::deque<int> CodePoints(const char* utf8) {
  std::deque<int> out;
  for (wchar_t c : Utf8ToWideString(utf8))
    if (c != 0) out.push_back(static_cast<int>(c));
  return out;
}

class SdlOsHost final : public IOsHost {
 public:
  bool Init(IClock& clock, std::string* error) override {
    clock_ = &clock;
    if (initialised_) return true;
    // A close request must reach the engine's exit callback, which may
    // refuse it; SDL must not turn it into a quit on its own.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      if (error) *error = SDL_GetError();
      return false;
    }
    initialised_ = true;
    doubleClickMs_ = HintOr(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME, kDoubleClickMs);
    doubleClickRadius_ = HintOr(SDL_HINT_MOUSE_DOUBLE_CLICK_RADIUS, kDoubleClickRadius);
    // The video side now stays up for the host; the desktop probe's start
    // (if any) is no longer needed.
    ReleaseDesktopProbe();
    return true;
  }

  void Shutdown() override {
    DestroyMainWindow();
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    ReleaseDesktopProbe();
    initialised_ = false;
    // What was down stays up: its release will never be delivered.
    heldButtons_ = 0;
    heldKeys_.reset();
    lastPresses_ = {};
    clock_ = nullptr;
  }

  bool GetDesktopSize(int* width, int* height) override {
    SDL_DisplayMode mode;
    if (!initialised_ || SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
    *width = mode.w;
    *height = mode.h;
    return true;
  }

  bool CreateMainWindow(const WindowDesc& desc, std::string* error) override {
    if (window_) return true;
    // The drawing device asks for an OpenGL 3.3 core context on this window.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (desc.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const int x = desc.x < 0 ? SDL_WINDOWPOS_CENTERED : desc.x;
    const int y = desc.y < 0 ? SDL_WINDOWPOS_CENTERED : desc.y;
    const std::string title = WideToUtf8String(desc.title);
    window_ = SDL_CreateWindow(title.c_str(), x, y, desc.width, desc.height, flags);
    if (!window_) {
      if (error) *error = SDL_GetError();
      return false;
    }
    windowId_ = SDL_GetWindowID(window_);
    SDL_StartTextInput();
    return true;
  }

  void DestroyMainWindow() override {
    if (!window_) return;
    SDL_StopTextInput();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    windowId_ = 0;
  }

  void* WindowHandle() override { return window_; }

  void SetTitle(const std::wstring& title) override {
    if (window_) SDL_SetWindowTitle(window_, WideToUtf8String(title).c_str());
  }

  void SetIcon(const IconImage& icon) override {
    if (!window_ || icon.width <= 0 || icon.height <= 0 ||
        icon.argb.size() != static_cast<size_t>(icon.width) * icon.height)
      return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(icon.argb.data()), icon.width, icon.height, 32,
        icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
  }

  void SetFullscreen(bool fullscreen, int width, int height) override {
    if (!window_) return;
    if (fullscreen) {
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
      SDL_SetWindowFullscreen(window_, 0);
      SDL_SetWindowSize(window_, width, height);
      SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
  }

  void SetLogicalSize(int width, int height) override {
    logicalW_ = width;
    logicalH_ = height;
  }

  void ShowWindow() override {
    if (window_) SDL_ShowWindow(window_);
  }

  void RaiseWindow() override {
    if (window_) SDL_RaiseWindow(window_);
  }

  void PostQuit() override {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
  }

  bool PollEvent(OsEvent* out) override {
    if (!initialised_) return false;
    if (TakePendingCharacter(out)) return true;
    SDL_Event e;
    // Events that mean nothing to the engine are skipped, so that one call
    // still hands over at most one engine event.
    while (SDL_PollEvent(&e)) {
      if (Translate(e, out)) return true;
    }
    return false;
  }

  void GetCursorPos(int* x, int* y) override {
    int gx = 0, gy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    int wx = 0, wy = 0;
    if (window_) SDL_GetWindowPosition(window_, &wx, &wy);
    // The offscreen driver has no global pointer; its window state is exact.
    if (window_ && SDL_GetMouseFocus() == window_) {
      SDL_GetMouseState(&gx, &gy);
      ToLogical(gx, gy, x, y);
      return;
    }
    ToLogical(gx - wx, gy - wy, x, y);
  }

  void WarpCursor(int x, int y) override {
    if (!window_) return;
    const plat::FitRect r = CurrentFit();
    int wx = x, wy = y;
    if (r.width > 0 && r.height > 0 && logicalW_ > 0 && logicalH_ > 0) {
      wx = r.x + static_cast<int>(static_cast<long long>(x) * r.width / logicalW_);
      wy = r.y + static_cast<int>(static_cast<long long>(y) * r.height / logicalH_);
    }
    SDL_WarpMouseInWindow(window_, wx, wy);
  }

  void SetMouseCapture(bool capture) override {
    SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
  }

  bool CursorOverWindow() override {
    return window_ && SDL_GetMouseFocus() == window_;
  }

  void ShowSystemCursor(bool show) override { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

  bool IsKeyHeld(int vk) override {
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    if (vk == 16) return state[SDL_SCANCODE_LSHIFT] || state[SDL_SCANCODE_RSHIFT];
    if (vk == 17) return state[SDL_SCANCODE_LCTRL] || state[SDL_SCANCODE_RCTRL];
    if (vk == 18) return state[SDL_SCANCODE_LALT] || state[SDL_SCANCODE_RALT];
    if (vk == 13) return state[SDL_SCANCODE_RETURN] || state[SDL_SCANCODE_KP_ENTER];
    // The buttons as the delivered events left them: SDL's own state misses
    // the events a test or a replay pushes, and would then disagree with the
    // presses the game was given.
    if (vk >= 1 && vk <= 4) return (heldButtons_ & (1u << vk)) != 0;
    // Keys likewise: a pushed key event counts as held until its release.
    if (vk > 0 && vk < static_cast<int>(heldKeys_.size()) && heldKeys_[static_cast<size_t>(vk)]) return true;
    const SDL_Scancode scan = ScancodeFromVirtualKey(vk);
    return scan != SDL_SCANCODE_UNKNOWN && scan < count && state[scan];
  }

  int ModifierFlags() override {
    const SDL_Keymod mod = SDL_GetModState();
    int flags = 0;
    if (mod & KMOD_SHIFT) flags |= kModShift;
    if (mod & KMOD_CTRL) flags |= kModCtrl;
    if (mod & KMOD_ALT) flags |= kModAlt;
    if (mod & KMOD_CAPS) flags |= kModCapsLock;
    if (mod & KMOD_SCROLL) flags |= kModScrollLock;
    if (mod & KMOD_NUM) flags |= kModNumLock;
    return flags;
  }

  uint32_t DoubleClickMilliseconds() override { return static_cast<uint32_t>(doubleClickMs_); }

 private:
  // Whether a press of the button (1 left, 2 right, 4 middle) at that window
  // position repeats the one before it. SDL's own count of a press is not
  // used: an event pushed into its queue (a test's, a replay's) carries
  // whatever count it was given. The presses handed over are counted here
  // by SDL's rule, on the engine's clock, read as the press is taken from
  // the queue, which is when SDL itself times a press.
  bool RepeatsLastPress(int key, int x, int y) {
    const uint32_t now = clock_ ? clock_->Milliseconds() : SDL_GetTicks();
    LastPress& last = lastPresses_[static_cast<size_t>(key)];
    const bool repeat = last.seen && now - last.at < static_cast<uint32_t>(doubleClickMs_) &&
                        std::abs(x - last.x) <= doubleClickRadius_ && std::abs(y - last.y) <= doubleClickRadius_;
    last = LastPress{true, now, x, y};
    return repeat;
  }

  FitRect CurrentFit() const {
    int ww = 0, wh = 0;
    RealWindowSize(window_, &ww, &wh);
    return FitInto(ww, wh, logicalW_, logicalH_);
  }

  // Window pixels to picture pixels; positions outside the picture come out
  // outside it too (the engine clamps them).
  void ToLogical(int wx, int wy, int* x, int* y) const {
    const FitRect r = CurrentFit();
    if (logicalW_ <= 0 || logicalH_ <= 0 || r.width <= 0 || r.height <= 0 ||
        (r.width == logicalW_ && r.height == logicalH_ && r.x == 0 && r.y == 0)) {
      *x = wx;
      *y = wy;
      return;
    }
    *x = static_cast<int>(static_cast<long long>(wx - r.x) * logicalW_ / r.width);
    *y = static_cast<int>(static_cast<long long>(wy - r.y) * logicalH_ / r.height);
  }

  bool Translate(const SDL_Event& e, OsEvent* out) {
    *out = OsEvent{};
    switch (e.type) {
      case SDL_QUIT:
        out->type = OsEventType::Quit;
        return true;
      case SDL_WINDOWEVENT:
        if (e.window.windowID != windowId_) return false;
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            out->type = OsEventType::CloseRequest;
            return true;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_RESTORED:
            out->type = OsEventType::Activate;
            return true;
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_MINIMIZED:
            out->type = OsEventType::Deactivate;
            return true;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            out->type = OsEventType::Resized;
            out->x = e.window.data1;
            out->y = e.window.data2;
            return true;
          default:
            return false;
        }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const int vk = VirtualKeyFromSdl(e.key.keysym.sym, e.key.keysym.scancode);
        if (vk == 0) return false;
        out->type = e.type == SDL_KEYDOWN ? OsEventType::KeyDown : OsEventType::KeyUp;
        out->key = vk;
        if (vk > 0 && vk < static_cast<int>(heldKeys_.size())) heldKeys_[static_cast<size_t>(vk)] = e.type == SDL_KEYDOWN;
        out->scanCode = e.key.keysym.scancode;
        out->repeat = e.key.repeat != 0;
        out->altHeld = (e.key.keysym.mod & KMOD_ALT) != 0;
        if (e.type == SDL_KEYDOWN) out->chr = KeyCharacter(e.key.keysym);
        return true;
      }
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
        out->type = OsEventType::MouseMove;
        ToLogical(e.motion.x, e.motion.y, &out->x, &out->y);
        return true;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        int key = 0;
        if (e.button.button == SDL_BUTTON_LEFT) key = 1;
        else if (e.button.button == SDL_BUTTON_RIGHT) key = 2;
        else if (e.button.button == SDL_BUTTON_MIDDLE) key = 4;
        else return false;
        out->type = e.type == SDL_MOUSEBUTTONDOWN ? OsEventType::ButtonDown : OsEventType::ButtonUp;
        out->key = key;
        if (e.type == SDL_MOUSEBUTTONDOWN)
          heldButtons_ |= 1u << key;
        else
          heldButtons_ &= ~(1u << key);
        out->repeat = e.type == SDL_MOUSEBUTTONDOWN && RepeatsLastPress(key, e.button.x, e.button.y);
        ToLogical(e.button.x, e.button.y, &out->x, &out->y);
        return true;
      }
      case SDL_MOUSEWHEEL: {
        int notches = e.wheel.y;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        if (notches == 0) return false;
        out->type = OsEventType::Wheel;
        out->wheel = notches;
        ToLogical(e.wheel.mouseX, e.wheel.mouseY, &out->x, &out->y);
        return true;
      }
      case SDL_TEXTINPUT:
        // Text with no key of its own (a character the keyboard map lacks,
        // a composed one, an emoji): each character comes as a key-down
        // that carries it and no key.
        for (int chr : CodePoints(e.text.text)) pendingText_.push_back(chr);
        return TakePendingCharacter(out);
      default:
        return false;
    }
  }

  bool TakePendingCharacter(OsEvent* out) {
    if (pendingText_.empty()) return false;
    *out = OsEvent{};
    out->type = OsEventType::KeyDown;
    out->chr = pendingText_.front();
    pendingText_.pop_front();
    return true;
  }

  // A key-down carries the character it types: the text the system made
  // for it when that text follows at once (more characters of it follow as
  // key-downs of their own), else the fallback table.
  int KeyCharacter(const SDL_Keysym& sym) {
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
        next.type == SDL_TEXTINPUT) {
      SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
      std::deque<int> typed = CodePoints(next.text.text);
      if (!typed.empty()) {
        const int chr = typed.front();
        typed.pop_front();
        pendingText_.insert(pendingText_.end(), typed.begin(), typed.end());
        return chr;
      }
    }
    return FallbackCharacter(sym.sym, sym.scancode, sym.mod);
  }

  bool initialised_ = false;
  IClock* clock_ = nullptr;
  SDL_Window* window_ = nullptr;
  // The last press of each button (by its key), for the double click.
  struct LastPress {
    bool seen = false;
    uint32_t at = 0;
    int x = 0, y = 0;
  };
  std::array<LastPress, 5> lastPresses_{};
  int doubleClickMs_ = kDoubleClickMs;
  int doubleClickRadius_ = kDoubleClickRadius;
  // Bit k: the mouse button of virtual key k is down, from the delivered
  // events.
  unsigned heldButtons_ = 0;
  std::bitset<256> heldKeys_;
  // Characters of a text event still to be handed over, one a call.
  std::deque<int> pendingText_;
  Uint32 windowId_ = 0;
  int logicalW_ = 0, logicalH_ = 0;
};

}  // namespace

IOsHost& SdlHost() {
  static SdlOsHost host;
  return host;
}

}  // namespace plat
