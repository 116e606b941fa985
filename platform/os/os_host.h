// The operating system as the engine sees it: one window, its events (one at a
// time), the mouse cursor and the keyboard state. The SDL implementation lives
// in sdl_host.cpp; tests give the engine a fake.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

class IClock;

enum class OsEventType {
  None,
  Quit,          // the application was asked to end (the window is gone)
  CloseRequest,  // the window's close command (Alt+F4 comes as a key)
  Activate,      // the window gained focus
  Deactivate,    // the window lost focus or was minimised
  Resized,       // x, y hold the new client size
  KeyDown,
  KeyUp,
  MouseMove,
  ButtonDown,
  ButtonUp,
  Wheel,
};

struct OsEvent {
  OsEventType type = OsEventType::None;
  int key = 0;          // Windows virtual-key code; for buttons 1 left, 2 right, 4 middle
  int scanCode = 0;
  bool repeat = false;  // key already held, or a press repeating the one before (a double click)
  bool altHeld = false; // a key pressed with Alt (a "system key")
  int chr = 0;          // the character a key-down types (UTF-32 code point), 0 when none
  int x = 0, y = 0;     // client position of mouse events; the new size of Resized
  int wheel = 0;        // notches, positive away from the user
};

// Modifier bits as the engine's input events carry them.
enum : int {
  kModShift = 1,
  kModCtrl = 2,
  kModAlt = 4,
  kModCapsLock = 8,
  kModScrollLock = 0x10,
  kModNumLock = 0x20,
};

struct WindowDesc {
  std::wstring title;
  int width = 800;
  int height = 600;
  bool fullscreen = false;  // full screen at the desktop size
  int x = -1, y = -1;       // -1 centres the window
};

struct IconImage {
  int width = 0, height = 0;
  std::vector<uint32_t> argb;  // 0xAARRGGBB, rows top-down
};

class IOsHost {
 public:
  virtual ~IOsHost() = default;

  // Starts the video side of the platform; false with a reason when there is
  // no display to open windows on. The clock times the double clicks; it
  // stays in use until Shutdown.
  virtual bool Init(IClock& clock, std::string* error) = 0;
  virtual void Shutdown() = 0;

  virtual bool GetDesktopSize(int* width, int* height) = 0;

  virtual bool CreateMainWindow(const WindowDesc& desc, std::string* error) = 0;
  virtual void DestroyMainWindow() = 0;
  virtual void* WindowHandle() = 0;  // opaque; null when there is no window
  virtual void SetTitle(const std::wstring& title) = 0;
  virtual void SetIcon(const IconImage& icon) = 0;
  virtual void SetFullscreen(bool fullscreen, int width, int height) = 0;
  virtual void ShowWindow() = 0;
  // The size of the picture shown in the window (the back buffer). Mouse
  // positions are reported and taken in that picture's pixels, whatever size
  // the window has.
  virtual void SetLogicalSize(int width, int height) = 0;
  virtual void RaiseWindow() = 0;

  // Takes at most one event without waiting; false when none is waiting.
  virtual bool PollEvent(OsEvent* event) = 0;
  // Queues a Quit event (the window's default handling of a close request).
  virtual void PostQuit() = 0;

  // Mouse and keyboard state.
  virtual void GetCursorPos(int* x, int* y) = 0;   // client coordinates
  virtual void WarpCursor(int x, int y) = 0;       // client coordinates
  virtual void SetMouseCapture(bool capture) = 0;
  virtual bool CursorOverWindow() = 0;
  virtual void ShowSystemCursor(bool show) = 0;
  virtual bool IsKeyHeld(int virtualKey) = 0;
  virtual int ModifierFlags() = 0;                // kMod* bits
  // The system's double-click time: a press of a mouse button this soon
  // after the one before, and near it, comes as its repeat.
  virtual uint32_t DoubleClickMilliseconds() = 0;
};

// The process-wide SDL implementation.
IOsHost& SdlHost();

}  // namespace plat
