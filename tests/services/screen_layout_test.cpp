// The screen layout: the numbers of each window mode and desktop, the mouse
// in game space, the drawing cut to a game rectangle, the black bars on
// screen and the keyboard forwarding.
#include "services/screen_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/engine_access.h"
#include "engine/helpers/screen_transform.h"
#include "platform/gpu/device.h"
#include "services/game_context.h"
#include "tests/services/service_fixture.h"
#include "tests/support/fake_services.h"

namespace {

using servicetest::EngineTest;

int gDesktopWidth = 0;
int gDesktopHeight = 0;

bool TestDesktop(int* w, int* h) {
  *w = gDesktopWidth;
  *h = gDesktopHeight;
  return true;
}

struct LayoutCase {
  const char* name;
  int desktopWidth, desktopHeight;
  bool windowed;  // the engine's window mode and the profile's full-screen option
  bool wide;
  int screenWidth, screenHeight;  // given to the engine
  float stretchX, stretchY;
  float barWidth;        // of each bar at the sides, in game points
  float barHeight;       // of each bar above and below
  float mouseX, mouseY;  // client pixels ...
  float gameX, gameY;    // ... and where they are in game space
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class Layout : public EngineTest, public ::testing::WithParamInterface<LayoutCase> {
 protected:
  Layout() { windowed = GetParam().windowed; }
  void SetUp() override {
    EngineTest::SetUp();
    gDesktopWidth = GetParam().desktopWidth;
    gDesktopHeight = GetParam().desktopHeight;
    SetDesktopSizeSource(&TestDesktop);
    profile.options.fullScreen = !GetParam().windowed;
    profile.options.wideScreen = GetParam().wide;
  }
  void TearDown() override {
    SetDesktopSizeSource(nullptr);
    EngineTest::TearDown();
  }
  test::FakeProfileService profile;
};

TEST_P(Layout, ScreenSizeStretchBarsAndMouse) {
  const LayoutCase& c = GetParam();
  UpdateScreenLayout();
  const TScreenLayout& l = GetScreenLayout();
  EXPECT_EQ(eng->System_GetStateInt(INT_SCREEN_WIDTH), c.screenWidth);
  EXPECT_EQ(eng->System_GetStateInt(INT_SCREEN_HEIGHT), c.screenHeight);
  EXPECT_EQ(GetScreenTransform().width, c.screenWidth);
  EXPECT_EQ(GetScreenTransform().height, c.screenHeight);
  EXPECT_EQ(SceneExtent[0], static_cast<float>(c.screenWidth));
  EXPECT_FLOAT_EQ(l.stretchX, c.stretchX);
  EXPECT_FLOAT_EQ(l.stretchY, c.stretchY);
  const float gameWidth = c.wide ? 1280.0f : 1024.0f;
  if (c.barWidth > 0) {
    EXPECT_NEAR(l.leftBar.x1, -c.barWidth, 0.01f);
    EXPECT_EQ(l.leftBar.x2, 0.0f);
    EXPECT_EQ(l.leftBar.y2, 1024.0f);
    EXPECT_EQ(l.rightBar.x1, gameWidth);
    EXPECT_NEAR(l.rightBar.x2, gameWidth + c.barWidth, 0.01f);
  } else {
    EXPECT_EQ(l.leftBar, engRect(0, 0, 0, 0));
    EXPECT_EQ(l.rightBar, engRect(0, 0, 0, 0));
  }
  const float gameHeight = c.wide ? 800.0f : 768.0f;
  if (c.barHeight > 0) {
    EXPECT_NEAR(l.topBar.y1, -c.barHeight, 0.01f);
    EXPECT_EQ(l.topBar.y2, 0.0f);
    EXPECT_EQ(l.topBar.x2, gameWidth);
    EXPECT_EQ(l.bottomBar.y1, gameHeight);
    EXPECT_NEAR(l.bottomBar.y2, gameHeight + c.barHeight, 0.01f);
  } else {
    EXPECT_EQ(l.topBar, engRect(0, 0, 0, 0));
    EXPECT_EQ(l.bottomBar, engRect(0, 0, 0, 0));
  }

  // Drawing cut to a game rectangle is cut where the layout shows it.
  const float s = c.stretchX > 0 ? c.stretchX : 1.0f;
  const engRect area(100, 50, 300, 250);
  RunFrame([&] { SetGameClipping(&area); });
  const gpu::Viewport cut = EngineTestAccess::Viewport(eng);
  EXPECT_NEAR(cut.x, 100 * s + c.barWidth * s, 1.0f);
  EXPECT_NEAR(cut.y, 50 * s + c.barHeight * s, 1.0f);
  EXPECT_NEAR(cut.width, 200 * s, 1.0f);
  EXPECT_NEAR(cut.height, 200 * s, 1.0f);

  fake.os.QueueMouse(plat::OsEventType::MouseMove, static_cast<int>(c.mouseX), static_cast<int>(c.mouseY));
  float x = -1, y = -1;
  RunFrame([&] { GetGameMousePos(&x, &y); });
  EXPECT_NEAR(x, c.gameX, 0.01f);
  EXPECT_NEAR(y, c.gameY, 0.01f);

  // And back: the game point becomes the client point the mouse is moved to.
  float bx = c.gameX, by = c.gameY;
  SetGameMousePos(&bx, &by);
  ASSERT_FALSE(fake.os.warps.empty());
  EXPECT_NEAR(fake.os.warps.back().first, c.mouseX, 1.0f);
  EXPECT_NEAR(fake.os.warps.back().second, c.mouseY, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Layout,
    ::testing::Values(
        // One even scale, as large as the desktop takes, centred between
        // bars: at the sides of a wider desktop ...
        LayoutCase{"Desktop1920x1080", 1920, 1080, false, false, 1920, 1080, 1.40625f, 1.40625f, 170.6667f, 0,
                   240, 540, 0, 384},
        LayoutCase{"Desktop1920x1080Wide", 1920, 1080, false, true, 1920, 1080, 1.35f, 1.35f, 71.1111f, 0, 96,
                   1079, 0, 799.259f},
        LayoutCase{"Desktop1440x960", 1440, 960, false, false, 1440, 960, 1.25f, 1.25f, 64, 0, 1359, 480,
                   1023.2f, 384},
        // ... above and below on a narrower (5:4) one.
        LayoutCase{"Desktop1280x1024", 1280, 1024, false, false, 1280, 1024, 1.25f, 1.25f, 0, 25.6f, 640, 1023,
                   512, 792.8f},
        LayoutCase{"Desktop1280x1024Wide", 1280, 1024, false, true, 1280, 1024, 1.0f, 1.0f, 0, 112, 0, 112, 0,
                   0},
        // Exactly the game's shape: no bars.
        LayoutCase{"Desktop2048x1536", 2048, 1536, false, false, 2048, 1536, 2.0f, 2.0f, 0, 0, 2047, 1535,
                   1023.5f, 767.5f},
        // In a window the game space is the client area.
        LayoutCase{"Window", 1920, 1080, true, false, 1024, 768, 0, 0, 0, 0, 300, 200, 300, 200},
        LayoutCase{"WindowWide", 1920, 1080, true, true, 1280, 800, 0, 0, 0, 0, 1279, 799, 1279, 799}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

class LayoutWithoutProfile : public EngineTest {
 protected:
  LayoutWithoutProfile() { windowed = false; }
  void SetUp() override {
    EngineTest::SetUp();
    gDesktopWidth = 1920;
    gDesktopHeight = 1080;
    SetDesktopSizeSource(&TestDesktop);
  }
  void TearDown() override {
    SetDesktopSizeSource(nullptr);
    EngineTest::TearDown();
  }
};

TEST_F(LayoutWithoutProfile, TheLastGameSizeIsKeptAndTheMouseStillConverts) {
  {
    test::FakeProfileService profile;
    profile.options.fullScreen = true;
    profile.options.wideScreen = true;
    UpdateScreenLayout();
  }
  int w = -1, h = -1;
  GetGameScreenSize(&w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  // Without a profile the screen is the desktop and the game keeps its size.
  UpdateScreenLayout();
  EXPECT_EQ(eng->System_GetStateInt(INT_SCREEN_WIDTH), 1920);
  EXPECT_EQ(GetScreenLayout().lastGameWidth, 1280.0f);
  EXPECT_FLOAT_EQ(GetScreenLayout().stretchX, 1.35f);
  fake.os.QueueMouse(plat::OsEventType::MouseMove, 96, 0);
  float x = -1, y = -1;
  RunFrame([&] { GetGameMousePos(&x, &y); });
  EXPECT_NEAR(x, 0.0f, 0.01f);
  GetGameMousePos(nullptr, &y);  // nothing happens without both places
  SetGameMousePos(&x, nullptr);
}

// The bars on a real device, read back from the back buffer: the scene's
// zoom and scroll do not move them.
TEST(BlackBar, DrawsOpaqueBlackWhereTheCornersSay) {
  test::ScopedFakePlatform fake;
  gpu::Device* device = nullptr;
  EnginePlatform p = GetEnginePlatform();
  p.os = nullptr;  // SDL's offscreen window
  p.makeDevice = [&device] {
    std::unique_ptr<gpu::Device> d = gpu::CreateGlDevice();
    device = d.get();
    return d;
  };
  SetEnginePlatform(p);
  ENG* eng = CreateEngine(ENG_VERSION);
  eng->System_SetStateBool(BOOL_SHOW_SPLASH, false);
  eng->System_SetStateBool(BOOL_WINDOWED, true);
  eng->System_SetStateBool(BOOL_USE_SOUND, false);
  eng->System_SetStateInt(INT_SCREEN_WIDTH, 200);
  eng->System_SetStateInt(INT_SCREEN_HEIGHT, 100);
  ASSERT_TRUE(eng->System_Initiate()) << eng->System_GetErrorMessage();
  CScreenTransform& t = GetScreenTransform();
  const CScreenTransform saved = t;
  t.scale = 2.0f;
  t.offsetX = 30.0f;
  t.offsetY = -10.0f;

  ASSERT_TRUE(eng->Gfx_BeginScene());
  eng->Gfx_Clear(0xFFFFFFFFu);
  DrawBlackBar(20, 10, 60, 90);
  eng->Gfx_EndScene();
  t = saved;

  std::vector<uint32_t> pixels;
  ASSERT_TRUE(device->ReadBackBuffer(0, 0, 200, 100, &pixels));
  auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * 200 + static_cast<size_t>(x)]; };
  EXPECT_EQ(at(21, 11), 0xFF000000u);
  EXPECT_EQ(at(59, 89), 0xFF000000u);
  EXPECT_EQ(at(40, 50), 0xFF000000u);
  EXPECT_EQ(at(18, 50), 0xFFFFFFFFu);
  EXPECT_EQ(at(62, 50), 0xFFFFFFFFu);
  EXPECT_EQ(at(40, 8), 0xFFFFFFFFu);
  EXPECT_EQ(at(40, 92), 0xFFFFFFFFu);
  eng->System_Release();
}

TEST_F(EngineTest, KeysReachTheGuiOnlyOnceLoadingHasFinished) {
  test::FakeGuiService gui;
  for (bool loaded : {true, false}) {
    LoadingFinished = loaded;
    fake.os.QueueKey(plat::OsEventType::KeyDown, 'A', 'a');
    bool result = true;
    RunFrame([&] { result = ForwardKeyboardInput(); });
    EXPECT_FALSE(result);
  }
  GameContext().Reset();
  EXPECT_EQ(gui.chars, std::vector<int>({'a'}));
  EXPECT_EQ(gui.keys, std::vector<int>({'A'}));
}

TEST_F(EngineTest, EveryKeyTypedWithinOneFrameReachesTheGuiInOrder) {
  test::FakeGuiService gui;
  LoadingFinished = true;
  for (char c : std::string("Tester")) {
    const int upper = c >= 'a' ? c - 'a' + 'A' : c;
    fake.os.QueueKey(plat::OsEventType::KeyDown, upper, c);
    fake.os.QueueKey(plat::OsEventType::KeyUp, upper, 0);
  }
  RunFrame([&] { ForwardKeyboardInput(); });
  GameContext().Reset();
  EXPECT_EQ(gui.chars, std::vector<int>({'T', 'e', 's', 't', 'e', 'r'}));
  EXPECT_EQ(gui.keys, std::vector<int>({'T', 'E', 'S', 'T', 'E', 'R'}));
}

TEST(WideToNarrow, KeepsTheLowByteOfEachCharacter) {
  EXPECT_EQ(WideToNarrow(L"Ab\u20ac\u00e9"), std::string("Ab\xac\xe9"));
  EXPECT_EQ(WideToNarrow(L""), "");
}

}  // namespace
