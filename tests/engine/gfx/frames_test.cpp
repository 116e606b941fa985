// Frames, render targets, clipping, transforms, device resets and mode
// switches on the real device, probed through the back buffer's pixels.
#include <SDL2/SDL_thread.h>
#include <SDL2/SDL_video.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/gfx_fixture.h"

namespace gfxtest {
namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kGreen = 0xFF00FF00u;

TEST_F(GfxTest, ASecondBeginSceneFailsUntilTheFrameEnds) {
  ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
  EXPECT_FALSE(eng->Gfx_BeginScene(nullptr));
  EXPECT_STREQ(eng->System_GetErrorMessage(), "Gfx_BeginScene: Scene is already being rendered");
  eng->Gfx_EndScene();
  EXPECT_TRUE(eng->Gfx_BeginScene(nullptr));
  eng->Gfx_EndScene();
}

TEST_F(GfxTest, ClearFillsTheWholeSurfaceWhateverTheClipping) {
  ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
  eng->Gfx_SetClipping(100, 100, 10, 10);
  eng->Gfx_Clear(0xFF3366CCu);
  eng->Gfx_EndScene();
  EXPECT_TRUE(ColorNear(Pixel(0, 0), 0xFF3366CCu, 0));
  EXPECT_TRUE(ColorNear(Pixel(kWidth - 1, kHeight - 1), 0xFF3366CCu, 0));
}

// A target drawn into and then drawn as a texture shows the same way up.
TEST_F(GfxTest, ATargetDrawnAsATextureIsUpright) {
  TargetHandle target = eng->Target_Create(64, 64, false, false);
  ASSERT_NE(target, nullptr) << eng->System_GetErrorMessage();
  TextureHandle tex = eng->Target_GetTexture(target);
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(eng->Texture_GetWidth(tex, false), 64);

  ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
  eng->Gfx_Clear(kBlack);
  ASSERT_TRUE(eng->Gfx_BeginTarget(target));
  EXPECT_FALSE(eng->Gfx_BeginTarget(target));  // one target at a time
  eng->Gfx_Clear(kBlue);
  Quad(0, 0, 32, 32, kRed);  // the target's top-left quarter
  eng->Gfx_EndTarget();
  Quad(100, 100, 64, 64, 0xFFFFFFFFu, tex);
  eng->Gfx_EndScene();

  EXPECT_TRUE(ColorNear(TexturePixel(tex, 8, 8), kRed, 0));
  EXPECT_TRUE(ColorNear(TexturePixel(tex, 8, 56), kBlue, 0));
  EXPECT_TRUE(ColorNear(Pixel(108, 108), kRed, 0));
  EXPECT_TRUE(ColorNear(Pixel(156, 108), kBlue, 0));
  EXPECT_TRUE(ColorNear(Pixel(108, 156), kBlue, 0));
  EXPECT_TRUE(ColorNear(Pixel(170, 170), kBlack, 0));  // outside
}

TEST_F(GfxTest, AFrameOnATargetIsNotPresentedAndEndTargetReturnsToTheBackBuffer) {
  TargetHandle target = eng->Target_Create(32, 32, true, true);
  ASSERT_NE(target, nullptr);
  ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
  eng->Gfx_Clear(kBlack);
  eng->Gfx_EndScene();

  const uint64_t presents = dev->Counters().presents;
  ASSERT_TRUE(eng->Gfx_BeginScene(target));
  eng->Gfx_Clear(kGreen);
  EXPECT_FALSE(eng->Gfx_BeginTarget(target));  // the frame's target is current
  eng->Gfx_EndScene();
  EXPECT_EQ(dev->Counters().presents, presents);
  EXPECT_TRUE(ColorNear(Pixel(10, 10), kBlack, 0));
  EXPECT_TRUE(ColorNear(TexturePixel(eng->Target_GetTexture(target), 5, 5), kGreen, 0));

  // Gfx_EndTarget after a frame begun on the target: the back buffer, with
  // its own projection.
  ASSERT_TRUE(eng->Gfx_BeginScene(target));
  eng->Gfx_EndTarget();
  Quad(700, 500, 20, 20, kRed);
  eng->Gfx_EndScene();
  EXPECT_EQ(dev->Counters().presents, presents + 1);
  EXPECT_TRUE(ColorNear(Pixel(710, 510), kRed, 0));
  EXPECT_TRUE(ColorNear(Pixel(725, 510), kBlack, 0));
}

TEST_F(GfxTest, TargetsWithoutTextureOrUnknownAreRefused) {
  EXPECT_FALSE(eng->Gfx_BeginTarget(nullptr));
  EXPECT_EQ(eng->Target_Create(0, 16, false, false), nullptr);
  EXPECT_STREQ(eng->System_GetErrorMessage(), "Can't create render target texture");
  EXPECT_EQ(eng->Target_GetTexture(nullptr), nullptr);
  TEngineTarget stranger;
  eng->Target_Free(&stranger);  // not in the list: nothing happens
  TargetHandle target = eng->Target_Create(16, 16, false, false);
  ASSERT_NE(target, nullptr);
  eng->Target_Free(target);
  ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
  eng->Gfx_EndScene();
}

TEST_F(GfxTest, FreeingTheCurrentTargetPutsTheBackBufferBack) {
  TargetHandle target = eng->Target_Create(32, 32, false, false);
  ASSERT_TRUE(eng->Gfx_BeginScene(target));
  eng->Gfx_EndScene();
  eng->Target_Free(target);
  ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
  eng->Gfx_Clear(kBlack);
  Quad(10, 10, 20, 20, kRed);
  eng->Gfx_EndScene();
  EXPECT_TRUE(ColorNear(Pixel(20, 20), kRed, 0));
}

// ---- Clipping ----

struct ClipCase {
  const char* name;
  int x, y, w, h;
  gpu::Viewport expected;  // with (5, 5, 10, 10) set before
};

std::ostream& operator<<(std::ostream& os, const ClipCase& c) { return os << c.name; }

class Clipping : public GfxTest, public ::testing::WithParamInterface<ClipCase> {};

gpu::Viewport Vp(int x, int y, int w, int h) {
  gpu::Viewport v;
  v.x = x;
  v.y = y;
  v.width = w;
  v.height = h;
  return v;
}

TEST_P(Clipping, RectanglesAreCutToTheScreen) {
  const ClipCase& c = GetParam();
  eng->Gfx_SetClipping(5, 5, 10, 10);
  eng->Gfx_SetClipping(c.x, c.y, c.w, c.h);
  const gpu::Viewport vp = EngineTestAccess::Viewport(eng);
  EXPECT_EQ(vp.x, c.expected.x);
  EXPECT_EQ(vp.y, c.expected.y);
  EXPECT_EQ(vp.width, c.expected.width);
  EXPECT_EQ(vp.height, c.expected.height);
  EXPECT_TRUE(dev->GetViewport() == vp);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Clipping,
    ::testing::Values(ClipCase{"WidthZeroIsTheWholeScreen", 0, 0, 0, 0, Vp(0, 0, 800, 600)},
                      ClipCase{"NegativeXShortensTheWidth", -10, 20, 100, 50, Vp(0, 20, 90, 50)},
                      ClipCase{"NegativeYShortensTheHeight", 30, -5, 10, 10, Vp(30, 0, 10, 5)},
                      ClipCase{"CutAtTheRightAndBottom", 750, 580, 100, 100, Vp(750, 580, 50, 20)},
                      ClipCase{"XAtTheEdgeChangesNothing", 800, 0, 10, 10, Vp(5, 5, 10, 10)},
                      ClipCase{"YBeyondTheEdgeChangesNothing", 0, 700, 10, 10, Vp(5, 5, 10, 10)},
                      ClipCase{"WhollyLeftOfTheScreenIsEmpty", -200, 0, 100, 100, Vp(0, 0, 0, 100)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GfxTest, ClippingCutsDrawingAndKeepsPixelPositions) {
  ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
  eng->Gfx_Clear(kBlack);
  eng->Gfx_SetClipping(100, 100, 50, 40);
  Quad(0, 0, 800, 600, kRed);
  Quad(140, 130, 100, 100, kGreen);  // straddles the clip's corner
  eng->Gfx_SetClipping(0, 0, 0, 0);
  Quad(300, 300, 10, 10, kBlue);  // whole screen again
  eng->Gfx_EndScene();
  EXPECT_TRUE(ColorNear(Pixel(100, 100), kRed, 0));
  EXPECT_TRUE(ColorNear(Pixel(139, 129), kRed, 0));
  EXPECT_TRUE(ColorNear(Pixel(145, 135), kGreen, 0));
  EXPECT_TRUE(ColorNear(Pixel(149, 139), kGreen, 0));
  EXPECT_TRUE(ColorNear(Pixel(99, 100), kBlack, 0));
  EXPECT_TRUE(ColorNear(Pixel(150, 120), kBlack, 0));
  EXPECT_TRUE(ColorNear(Pixel(145, 140), kBlack, 0));
  EXPECT_TRUE(ColorNear(Pixel(305, 305), kBlue, 0));
}

// The back buffer is the window itself while the window has its size, and a
// framebuffer scaled into the window otherwise: both hold the same picture,
// and between frames both still hold the last one.
class BackBufferKinds : public GfxTest, public ::testing::WithParamInterface<int> {};

TEST_P(BackBufferKinds, HoldTheSamePictureAndKeepTheLastFrame) {
  SDL_SetWindowSize(static_cast<SDL_Window*>(eng->System_GetStateHwnd(HWND_WINDOW)),
                    kWidth * GetParam(), kHeight * GetParam());
  const TargetHandle target = eng->Target_Create(64, 64, false, false);
  ASSERT_NE(target, nullptr);
  for (int frame = 0; frame < 3; ++frame) {
    const uint32_t background = frame == 2 ? kBlue : kBlack;
    ASSERT_TRUE(eng->Gfx_BeginScene(target));
    eng->Gfx_Clear(kGreen);
    Quad(0, 0, 32, 32, kRed);  // the target's top-left quarter
    eng->Gfx_EndScene();
    ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
    eng->Gfx_Clear(background);
    eng->Gfx_SetClipping(100, 100, 50, 40);
    Quad(0, 0, 800, 600, kRed);
    eng->Gfx_SetClipping(0, 0, 0, 0);
    Quad(400, 300, 64, 64, 0xFFFFFFFFu, eng->Target_GetTexture(target));
    eng->Gfx_EndScene();
    // Between frames the back buffer holds the frame just ended.
    EXPECT_TRUE(ColorNear(Pixel(5, 5), background, 0)) << frame;
  }
  EXPECT_TRUE(ColorNear(Pixel(100, 100), kRed, 0));
  EXPECT_TRUE(ColorNear(Pixel(149, 139), kRed, 0));
  EXPECT_TRUE(ColorNear(Pixel(150, 139), kBlue, 0));
  EXPECT_TRUE(ColorNear(Pixel(149, 140), kBlue, 0));
  EXPECT_TRUE(ColorNear(Pixel(405, 305), kRed, 0));    // the target, upright
  EXPECT_TRUE(ColorNear(Pixel(460, 360), kGreen, 0));
  eng->Target_Free(target);
}

INSTANTIATE_TEST_SUITE_P(Window, BackBufferKinds, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == 1 ? std::string("WindowItself")
                                                  : std::string("ScaledFramebuffer");
                         });

TEST_F(GfxTest, ClippingInATargetIsLimitedByItsSize) {
  TargetHandle target = eng->Target_Create(64, 48, false, false);
  ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
  ASSERT_TRUE(eng->Gfx_BeginTarget(target));
  eng->Gfx_SetClipping(60, 40, 10, 10);
  const gpu::Viewport vp = EngineTestAccess::Viewport(eng);
  EXPECT_EQ(vp.width, 4);
  EXPECT_EQ(vp.height, 8);
  eng->Gfx_SetClipping(0, 0, 0, 0);
  EXPECT_EQ(EngineTestAccess::Viewport(eng).width, 64);
  eng->Gfx_SetClipping(20, 20, 8, 8);
  eng->Gfx_EndTarget();
  // The back buffer's viewport comes back with the target's end.
  EXPECT_EQ(EngineTestAccess::Viewport(eng).width, kWidth);
  EXPECT_TRUE(dev->GetViewport() == EngineTestAccess::Viewport(eng));
  eng->Gfx_Clear(kBlack);
  Quad(500, 500, 10, 10, kRed);
  eng->Gfx_EndScene();
  EXPECT_TRUE(ColorNear(Pixel(505, 505), kRed, 0));
}

// ---- Transform ----

TEST_F(GfxTest, TheTransformScalesRotatesAndMoves) {
  ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
  eng->Gfx_Clear(kBlack);
  // Scaled by 2 about (100, 100), then moved right by 50: (100..110) becomes
  // (150..170).
  eng->Gfx_SetTransform(100, 100, 50, 0, 0, 2, 2);
  Quad(100, 100, 10, 10, kRed);
  // A bar to the right of (400, 300), turned by a quarter: the view turns by
  // minus the angle, so it points up the screen.
  eng->Gfx_SetTransform(400, 300, 0, 0, static_cast<float>(M_PI / 2), 1, 1);
  Quad(400, 300, 40, 10, kGreen);
  // Vertical scale 0 resets the view whatever the rest says.
  eng->Gfx_SetTransform(100, 100, 50, 0, 1, 2, 0);
  Quad(20, 20, 10, 10, kBlue);
  eng->Gfx_EndScene();
  EXPECT_TRUE(ColorNear(Pixel(151, 101), kRed, 0));
  EXPECT_TRUE(ColorNear(Pixel(168, 118), kRed, 0));
  EXPECT_TRUE(ColorNear(Pixel(105, 105), kBlack, 0));
  EXPECT_TRUE(ColorNear(Pixel(172, 110), kBlack, 0));
  EXPECT_TRUE(ColorNear(Pixel(405, 270), kGreen, 0));
  EXPECT_TRUE(ColorNear(Pixel(420, 305), kBlack, 0));
  EXPECT_TRUE(ColorNear(Pixel(25, 25), kBlue, 0));
}

// ---- Device reset ----

std::vector<std::string>* g_events = nullptr;
ENG* g_eng = nullptr;
TargetHandle g_target = nullptr;

bool OnLost() {
  g_events->push_back("lost " + std::to_string(g_eng->Target_GetTexture(g_target) != nullptr));
  return false;
}
bool OnRestore() {
  g_events->push_back("restore " + std::to_string(g_eng->Target_GetTexture(g_target) != nullptr));
  return true;
}

class DeviceReset : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    g_events = &events;
    g_eng = eng;
    eng->System_SetStateFunc(FUNC_GFX_LOST, OnLost);
    eng->System_SetStateFunc(FUNC_GFX_RESTORE, OnRestore);
    g_target = target = eng->Target_Create(32, 32, false, false);
    ASSERT_NE(target, nullptr);
  }
  void TearDown() override {
    GfxTest::TearDown();
    g_events = nullptr;
    g_eng = nullptr;
    g_target = nullptr;
  }
  std::vector<std::string> events;
  TargetHandle target = nullptr;
};

TEST_F(DeviceReset, ALostDeviceSkipsAFrameThenResetsAndRemakesTargets) {
  // A frame that leaves the target current.
  ASSERT_TRUE(eng->Gfx_BeginScene(target));
  eng->Gfx_EndScene();
  TextureHandle before = eng->Target_GetTexture(target);
  dev->SimulateLostDevice();
  EXPECT_FALSE(eng->Gfx_BeginScene(nullptr));
  EXPECT_TRUE(events.empty());

  // The frame after the reset is drawn on the back buffer, though the
  // target was asked for.
  ASSERT_TRUE(eng->Gfx_BeginScene(target));
  eng->Gfx_Clear(kBlack);
  Quad(10, 10, 10, 10, kRed);
  eng->Gfx_EndScene();
  EXPECT_EQ(events, (std::vector<std::string>{"lost 1", "restore 1"}));
  EXPECT_EQ(dev->Counters().resets, 1u);
  EXPECT_TRUE(ColorNear(Pixel(15, 15), kRed, 0));

  TextureHandle after = eng->Target_GetTexture(target);
  ASSERT_NE(after, nullptr);
  EXPECT_NE(after, before);
  EXPECT_TRUE(EngineTestAccess::IsTextureListed(eng, after));
  EXPECT_FALSE(EngineTestAccess::IsTextureListed(eng, before));
  // The new texture is a working target.
  ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
  ASSERT_TRUE(eng->Gfx_BeginTarget(target));
  eng->Gfx_Clear(kGreen);
  eng->Gfx_EndTarget();
  eng->Gfx_EndScene();
  EXPECT_TRUE(ColorNear(TexturePixel(after, 1, 1), kGreen, 0));
}

TEST_F(DeviceReset, ANewScreenSizeIsAppliedBySettingTheWindowedFlagAgain) {
  // At the size the window was made with, frames are drawn straight into it.
  ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
  eng->Gfx_Clear(kBlack);
  Quad(780, 580, 20, 20, kRed);
  eng->Gfx_EndScene();
  EXPECT_TRUE(ColorNear(Pixel(799, 599), kRed, 0));
  EXPECT_EQ(dev->Counters().windowCopies, 0u);
  EXPECT_EQ(dev->Counters().backBuffersMade, 0u);  // none needed yet

  eng->System_SetStateInt(INT_SCREEN_WIDTH, 640);
  eng->System_SetStateInt(INT_SCREEN_HEIGHT, 480);
  eng->System_SetStateBool(BOOL_WINDOWED, true);
  EXPECT_EQ(events, (std::vector<std::string>{"lost 1", "restore 1"}));
  EXPECT_EQ(dev->BackBufferWidth(), 640);
  EXPECT_EQ(dev->BackBufferHeight(), 480);
  EXPECT_EQ(EngineTestAccess::Viewport(eng).width, 640);
  // The same request again changes nothing.
  eng->System_SetStateBool(BOOL_WINDOWED, true);
  EXPECT_EQ(dev->Counters().resets, 1u);

  ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
  eng->Gfx_Clear(kBlack);
  Quad(620, 460, 20, 20, kRed);  // the new bottom-right corner
  eng->Gfx_EndScene();
  EXPECT_TRUE(ColorNear(Pixel(639, 479), kRed, 0));
  // The offscreen driver's surface keeps its first size: the frame is copied.
  if (std::string(SDL_GetCurrentVideoDriver()) == "offscreen") {
    EXPECT_EQ(dev->Counters().windowCopies, 1u);
    EXPECT_EQ(dev->Counters().backBuffersMade, 1u);
  }
}

TEST_F(DeviceReset, SwitchingVerticalSyncResetsTheDevice) {
  eng->System_SetStateInt(INT_FPS, -1);
  EXPECT_EQ(dev->Counters().resets, 1u);
  eng->System_SetStateInt(INT_FPS, 60);  // the sign changes again
  EXPECT_EQ(dev->Counters().resets, 2u);
  eng->System_SetStateInt(INT_FPS, 30);  // it does not
  EXPECT_EQ(dev->Counters().resets, 2u);
  EXPECT_EQ(events.size(), 4u);
}

// ---- Threads ----

TEST_F(GfxTest, AnotherThreadMayDrawTheNextFrame) {
  ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
  eng->Gfx_Clear(kBlack);
  eng->Gfx_EndScene();
  bool drawn = false;
  std::thread worker([&] {
    if (eng->Gfx_BeginScene(nullptr)) {
      Quad(10, 10, 10, 10, kGreen);
      eng->Gfx_EndScene();
      drawn = true;
    }
    // SDL keeps data for each thread that used it; one it did not start
    // gives it back itself.
    SDL_TLSCleanup();
  });
  worker.join();
  EXPECT_TRUE(drawn);
  EXPECT_TRUE(ColorNear(Pixel(15, 15), kGreen, 0));
  ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
  Quad(30, 10, 10, 10, kRed);
  eng->Gfx_EndScene();
  EXPECT_TRUE(ColorNear(Pixel(35, 15), kRed, 0));
}

}  // namespace
}  // namespace gfxtest
