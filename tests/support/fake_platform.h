// Fakes of the platform for engine tests: an OS host whose events the test
// queues, and a clock that the test moves.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/eng.h"
#include "engine/detail/eng_platform.h"
#include "platform/os/clock.h"
#include "platform/os/os_host.h"

namespace test {

class FakeOsHost : public plat::IOsHost {
 public:
  bool Init(plat::IClock& clock, std::string* error) override;
  void Shutdown() override { initialised = false; }
  bool GetDesktopSize(int* w, int* h) override;
  bool CreateMainWindow(const plat::WindowDesc& desc, std::string* error) override;
  void DestroyMainWindow() override { windowOpen = false; }
  void* WindowHandle() override { return windowOpen ? this : nullptr; }
  void SetTitle(const std::wstring& t) override { title = t; }
  void SetIcon(const plat::IconImage& icon) override { iconWidth = icon.width; }
  void SetFullscreen(bool fs, int, int) override { fullscreen = fs; }
  void ShowWindow() override {}
  void RaiseWindow() override {}
  void SetLogicalSize(int, int) override {}
  bool PollEvent(plat::OsEvent* event) override;
  void PostQuit() override;
  void GetCursorPos(int* x, int* y) override;
  void WarpCursor(int x, int y) override;
  void SetMouseCapture(bool c) override { captured = c; }
  bool CursorOverWindow() override { return cursorOver; }
  void ShowSystemCursor(bool show) override { cursorShown = show; }
  bool IsKeyHeld(int vk) override { return heldKeys.count(vk) != 0; }
  int ModifierFlags() override { return modifiers; }
  uint32_t DoubleClickMilliseconds() override { return doubleClickMs; }

  void Queue(const plat::OsEvent& e) { events.push_back(e); }
  void QueueKey(plat::OsEventType type, int vk, int chr = 0, bool repeat = false, bool alt = false);
  void QueueMouse(plat::OsEventType type, int x, int y, int key = 0, bool repeat = false);

  bool failInit = false;
  bool failWindow = false;
  bool initialised = false;
  bool windowOpen = false;
  plat::WindowDesc lastWindow;
  std::wstring title;
  int iconWidth = 0;
  bool fullscreen = false;
  std::deque<plat::OsEvent> events;
  int polls = 0;  // the engine's passes over the events (each takes all waiting)
  bool midPass = false;
  int cursorX = 0, cursorY = 0;
  std::vector<std::pair<int, int>> warps;
  bool captured = false;
  bool cursorOver = true;
  bool cursorShown = true;
  std::set<int> heldKeys;
  int modifiers = 0;
  uint32_t doubleClickMs = 500;
  // Runs before each pass over the events, so a test can act between loop
  // passes.
  std::function<void(int pollIndex)> onPoll;
};

// A clock that moves only when told, or by a fixed step at every read.
class FakeClock : public plat::IClock {
 public:
  uint32_t Milliseconds() override;
  void Sleep(uint32_t ms) override;

  uint32_t now = 1000;
  uint32_t stepPerRead = 0;
  std::vector<uint32_t> sleeps;
  // Runs at every read, after the step, so a test can script time.
  std::function<void(FakeClock&)> onRead;
};

// Puts the fakes (and a null drawing device) in place for engine objects
// created while it lives, and restores the real platform afterwards.
class ScopedFakePlatform {
 public:
  ScopedFakePlatform();
  ~ScopedFakePlatform();
  FakeOsHost os;
  FakeClock clock;

 private:
  EnginePlatform previous_;
};

// Releases every reference the test still holds, so the next test gets a new
// engine object.
void ReleaseAllEngineReferences();

}  // namespace test
