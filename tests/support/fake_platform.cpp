// The platform fakes.
#include "tests/support/fake_platform.h"

#include "platform/gpu/device.h"

namespace test {

// The clock is ignored. A failed start leaves `initialised` as it was and writes the reason only
// if `error` is given.
bool FakeOsHost::Init(plat::IClock& /*clock*/, std::string* error) {
  if (failInit) {
    if (error) *error = "no display";
    return false;
  }
  initialised = true;
  return true;
}

bool FakeOsHost::GetDesktopSize(int* w, int* h) {
  *w = 1920;
  *h = 1080;
  return true;
}

bool FakeOsHost::CreateMainWindow(const plat::WindowDesc& desc, std::string* error) {
  if (failWindow) {
    if (error) *error = "window refused";
    return false;
  }
  lastWindow = desc;
  title = desc.title;
  windowOpen = true;
  return true;
}

bool FakeOsHost::PollEvent(plat::OsEvent* event) {
  // The engine takes events until none is left (or until a quit): onPoll runs
  // once for each such pass, before its first event.
  if (!midPass) {
    // The callback gets the count before this pass, so 0 on the first. Events it queues are
    // delivered in the same pass, as the queue is checked afterwards.
    if (onPoll) onPoll(polls);
    ++polls;
  }
  if (events.empty()) {
    midPass = false;
    return false;
  }
  *event = events.front();
  events.pop_front();
  // A quit ends the pass early: events behind it stay queued, and the next call counts as a new
  // pass.
  midPass = event->type != plat::OsEventType::Quit;
  return true;
}

void FakeOsHost::PostQuit() {
  plat::OsEvent e;
  e.type = plat::OsEventType::Quit;
  events.push_back(e);
}

void FakeOsHost::GetCursorPos(int* x, int* y) {
  *x = cursorX;
  *y = cursorY;
}

// Moves the reported position and records the warp, but queues no mouse event.
void FakeOsHost::WarpCursor(int x, int y) {
  warps.emplace_back(x, y);
  cursorX = x;
  cursorY = y;
}

void FakeOsHost::QueueKey(plat::OsEventType type, int vk, int chr, bool repeat, bool alt) {
  plat::OsEvent e;
  e.type = type;
  e.key = vk;
  e.chr = chr;
  e.repeat = repeat;
  e.altHeld = alt;
  events.push_back(e);
}

void FakeOsHost::QueueMouse(plat::OsEventType type, int x, int y, int key, bool repeat) {
  plat::OsEvent e;
  e.type = type;
  e.x = x;
  e.y = y;
  e.key = key;
  e.repeat = repeat;
  // For the wheel, `key` carries the wheel amount: a `key` of -1 gives wheel -1 and key 0.
  if (type == plat::OsEventType::Wheel) {
    e.wheel = key;
    e.key = 0;
  }
  events.push_back(e);
}

uint32_t FakeClock::Milliseconds() {
  now += stepPerRead;
  // Runs before the return, so a change it makes to `now` shows in this very read.
  if (onRead) onRead(*this);
  return now;
}

void FakeClock::Sleep(uint32_t ms) {
  sleeps.push_back(ms);
  now += ms;
}

ScopedFakePlatform::ScopedFakePlatform() : previous_(GetEnginePlatform()) {
  EnginePlatform p;
  p.os = &os;
  p.clock = &clock;
  p.makeDevice = [] { return gpu::CreateNullDevice(); };
  SetEnginePlatform(p);
}

ScopedFakePlatform::~ScopedFakePlatform() {
  // Must come first, while `os` and `clock`, which the installed platform points to, are still
  // alive.
  ReleaseAllEngineReferences();
  SetEnginePlatform(previous_);
}

void ReleaseAllEngineReferences() {
  while (ENG* eng = GetEngine()) eng->System_Release();
}

}  // namespace test
