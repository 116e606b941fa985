// The cursor set on the real device, headless: the cursor of the current
// index is drawn with its hot spot at the mouse, read back from the back
// buffer. SDL's offscreen driver never gives its window the mouse focus, so
// the SDL host is wrapped to report the mouse over the window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/eng.h"
#include "engine/gfx/gui_container.h"
#include "engine/helpers/cursor_set.h"
#include "engine/resources/resource_manager.h"
#include "platform/gpu/device.h"
#include "platform/os/clock.h"
#include "platform/os/os_host.h"
#include "tests/support/engine_access.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/served_files.h"

namespace {

// The SDL host, with the mouse always over the window.
class MouseOverHost final : public plat::IOsHost {
 public:
  // Each override except CursorOverWindow passes its arguments straight on, so the window, the
  // events and the mouse position stay those of the wrapped host. A new pure virtual in the
  // interface needs a forwarder here before the class can be instantiated.
  bool Init(plat::IClock& c, std::string* e) override { return host_.Init(c, e); }
  void Shutdown() override { host_.Shutdown(); }
  bool GetDesktopSize(int* w, int* h) override { return host_.GetDesktopSize(w, h); }
  bool CreateMainWindow(const plat::WindowDesc& d, std::string* e) override {
    return host_.CreateMainWindow(d, e);
  }
  void DestroyMainWindow() override { host_.DestroyMainWindow(); }
  void* WindowHandle() override { return host_.WindowHandle(); }
  void SetTitle(const std::wstring& t) override { host_.SetTitle(t); }
  void SetIcon(const plat::IconImage& i) override { host_.SetIcon(i); }
  void SetFullscreen(bool f, int w, int h) override { host_.SetFullscreen(f, w, h); }
  void ShowWindow() override { host_.ShowWindow(); }
  void SetLogicalSize(int w, int h) override { host_.SetLogicalSize(w, h); }
  void RaiseWindow() override { host_.RaiseWindow(); }
  bool PollEvent(plat::OsEvent* e) override { return host_.PollEvent(e); }
  void PostQuit() override { host_.PostQuit(); }
  void GetCursorPos(int* x, int* y) override { host_.GetCursorPos(x, y); }
  void WarpCursor(int x, int y) override { host_.WarpCursor(x, y); }
  void SetMouseCapture(bool c) override { host_.SetMouseCapture(c); }
  bool CursorOverWindow() override { return true; }
  void ShowSystemCursor(bool s) override { host_.ShowSystemCursor(s); }
  bool IsKeyHeld(int vk) override { return host_.IsKeyHeld(vk); }
  int ModifierFlags() override { return host_.ModifierFlags(); }
  uint32_t DoubleClickMilliseconds() override { return host_.DoubleClickMilliseconds(); }

 private:
  // A reference to a host that lives elsewhere: destroying the wrapper does not destroy that host.
  plat::IOsHost& host_ = plat::SdlHost();
};

// Colours are packed as alpha, red, green, blue from the top byte down, the same order the back
// buffer is compared in.
constexpr uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu;

// Frames of the main loop: the mouse goes to (100, 80), then each frame
// selects the test's cursor, updates the holder and draws it on black.
struct Loop {
  // The state is static because the engine takes Frame and Render as plain functions without
  // arguments. SetUp fills in eng, and DrawWith resets frame and sets cursor before each run.
  static inline ENG* eng = nullptr;
  static inline int frame = 0;
  static inline int cursor = 0;
  static bool Frame() {
    if (frame == 0) eng->Input_SetMousePos(100, 80);
    gCursorSet.Select(cursor);
    gCursorSet.Holder()->Update(eng->Timer_GetDelta(0));
    // Returning true ends the loop. With frame starting at 0, the calls give 1, 2, 3, 4 and then 5
    // > 4, so each run makes five Frame calls.
    return ++frame > 4;
  }
  static bool Render() {
    if (!eng->Gfx_BeginScene(nullptr)) return false;
    // The opaque black background is what the test expects outside the cursor, and everywhere it
    // looks when no cursor is selected.
    eng->Gfx_Clear(0xFF000000u);
    gCursorSet.Holder()->Render();
    eng->Gfx_EndScene();
    return false;
  }
};

class CursorDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    // The whole platform is copied so that only the OS host changes and TearDown can put the rest
    // back. The wrapper goes in before CreateEngine, so the engine is created with it in place.
    saved_ = GetEnginePlatform();
    EnginePlatform p = saved_;
    p.os = &host_;
    SetEnginePlatform(p);
    eng = CreateEngine(ENG_VERSION);
    eng->System_SetStateBool(BOOL_WINDOWED, true);
    eng->System_SetStateBool(BOOL_SHOW_SPLASH, false);
    // The 320 by 240 size is repeated in DrawWith's read-back and in the test's pixel lookup; all
    // three must change together.
    eng->System_SetStateInt(INT_SCREEN_WIDTH, 320);
    eng->System_SetStateInt(INT_SCREEN_HEIGHT, 240);
    eng->System_SetStateFunc(FUNC_FRAME, Loop::Frame);
    eng->System_SetStateFunc(FUNC_RENDER, Loop::Render);
    eng->System_SetLoadHook(HOOK_RESOURCE_LOAD, test::ServeFile);
    // A failed assertion here skips the test body, but googletest still runs TearDown, which
    // therefore has to cope with a fixture that is only partly set up.
    ASSERT_TRUE(eng->System_Initiate()) << eng->System_GetErrorMessage();
    // Cursor 0 red, cursor 3 ("spt_cursor_link") blue, 8 x 8 each with the
    // hot spot at (2, 2).
    test::Pixels px(16 * 8, kRed);
    // The picture is 16 pixels wide and stored row by row: columns 0 to 7 stay red and 8 to 15
    // turn blue. Pixel (8, 1), for example, is entry 1 * 16 + 8 = 24.
    for (int y = 0; y < 8; ++y)
      for (int x = 8; x < 16; ++x) px[static_cast<size_t>(y) * 16 + x] = kBlue;
    // Both files must be registered before the resource manager is built from "cursors.res" below.
    test::ServedFiles()["cursors.png"] = test::EncodePng(px, 16, 8);
    test::ServedFiles()["cursors.res"] =
        "Texture tex_cursors { filename = cursors.png }\n"
        "Sprite spt_cursor_default { texture = tex_cursors rect = 0, 0, 8, 8 hotspot = 2, 2 }\n"
        "Sprite spt_cursor_link { texture = tex_cursors rect = 8, 0, 8, 8 hotspot = 2, 2 }\n";
    resources = std::make_unique<CEngResourceManager>("cursors.res");
    ASSERT_TRUE(gCursorSet.Load(resources.get()));
    Loop::eng = eng;
  }
  void TearDown() override {
    // Teardown runs against the order of setup: the cursor set lets go of its sprites, then the
    // resources go, then the engine. Select(0) is needed because gCursorSet is global and would
    // carry the last index into the next test.
    gCursorSet.Release();
    gCursorSet.Select(0);
    resources.reset();
    if (eng) eng->System_Release();
    Loop::eng = nullptr;
    // Restored last, after the engine is released, because the installed platform points at host_,
    // a member that dies with this fixture.
    SetEnginePlatform(saved_);
  }

  // Runs a whole loop with one cursor and returns the back buffer, one entry per pixel, row by
  // row. It uses EXPECT rather than ASSERT because googletest's fatal assertions need a function
  // returning void.
  std::vector<uint32_t> DrawWith(int cursor) {
    Loop::frame = 0;
    Loop::cursor = cursor;
    // Returns only once Loop::Frame has ended the loop, so the read-back below sees the last frame
    // drawn.
    EXPECT_TRUE(eng->System_Start()) << eng->System_GetErrorMessage();
    std::vector<uint32_t> px;
    auto* device = static_cast<gpu::Device*>(eng->Gfx_GetDevice());
    EXPECT_TRUE(device->ReadBackBuffer(0, 0, 320, 240, &px));
    return px;
  }

  ENG* eng = nullptr;
  std::unique_ptr<CEngResourceManager> resources;

 private:
  MouseOverHost host_;
  EnginePlatform saved_;
};

TEST_F(CursorDraw, TheCurrentCursorIsDrawnWithItsHotSpotAtTheMouse) {
  float mx = 0, my = 0;
  struct Case {
    int cursor;
    uint32_t colour;
  };
  // Index -1 selects no cursor, so even the points inside the cursor's square must be black. It
  // runs last, after two visible cursors in the same engine, so a cursor left over from an earlier
  // run would show.
  for (const Case& c : {Case{0, kRed}, Case{3, kBlue}, Case{-1, 0xFF000000u}}) {
    SCOPED_TRACE(c.cursor);
    const std::vector<uint32_t> px = DrawWith(c.cursor);
    // Fatal, because the lookup below indexes px without a bounds check.
    ASSERT_EQ(px.size(), 320u * 240u);
    eng->Input_GetMousePos(&mx, &my);
    ASSERT_FLOAT_EQ(mx, 100);
    ASSERT_FLOAT_EQ(my, 80);
    // Forces the alpha to opaque, so only red, green and blue are compared. Point (98, 78) is
    // entry 78 * 320 + 98 = 25058.
    const auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * 320 + x] | 0xFF000000u; };
    // The 8 x 8 cursor covers (98, 78) to (105, 85).
    EXPECT_EQ(at(98, 78), c.colour);
    EXPECT_EQ(at(105, 85), c.colour);
    EXPECT_EQ(at(101, 81), c.colour);
    // These three points lie one pixel outside the left, right and top edges. The left edge is 100
    // - 2 = 98 and the right is 98 + 8 - 1 = 105, so a hot spot wrong by one pixel across fails
    // here or above.
    EXPECT_EQ(at(97, 81), 0xFF000000u);
    EXPECT_EQ(at(106, 81), 0xFF000000u);
    EXPECT_EQ(at(101, 77), 0xFF000000u);
  }
}

}  // namespace
