// The back buffer follows the screen size through device resets, growing and
// shrinking, whatever the video driver does with the window's own surface: a
// full-screen quad covers the whole new size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/engine_access.h"
#include "tests/support/gfx_fixture.h"

namespace {

using gfxtest::ColorNear;

struct Size {
  int width, height;
};

uint32_t PixelAt(gpu::Device* dev, int x, int y) {
  std::vector<uint32_t> px;
  return dev->ReadBackBuffer(x, y, 1, 1, &px) ? px[0] : 0;
}

TEST(ScreenSize, AFullScreenQuadCoversTheScreenAfterItGrowsOrShrinks) {
  ENG* eng = CreateEngine(ENG_VERSION);
  eng->System_SetStateBool(BOOL_WINDOWED, true);
  eng->System_SetStateBool(BOOL_SHOW_SPLASH, false);
  eng->System_SetStateInt(INT_SCREEN_WIDTH, 320);
  eng->System_SetStateInt(INT_SCREEN_HEIGHT, 240);
  ASSERT_TRUE(eng->System_Initiate()) << eng->System_GetErrorMessage();
  gpu::Device* dev = EngineTestAccess::Device(eng);

  const Size sizes[] = {{320, 240}, {400, 300}, {200, 150}, {640, 480}, {640, 200}, {321, 479}};
  const uint32_t colors[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u, 0xFF00FFFFu, 0xFFFF00FFu};
  for (size_t i = 0; i < std::size(sizes); ++i) {
    const auto [w, h] = sizes[i];
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    eng->System_SetStateInt(INT_SCREEN_WIDTH, w);
    eng->System_SetStateInt(INT_SCREEN_HEIGHT, h);
    eng->System_SetStateBool(BOOL_WINDOWED, true);  // resets the device at the new size
    ASSERT_EQ(dev->BackBufferWidth(), w);
    ASSERT_EQ(dev->BackBufferHeight(), h);
    ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
    eng->Gfx_Clear(0xFF000000u);
    const TEngQuad q = gfxtest::MakeQuad(0, 0, static_cast<float>(w), static_cast<float>(h), colors[i]);
    eng->Gfx_RenderQuad(&q);
    eng->Gfx_EndScene();
    const int xs[] = {0, w / 2, w - 1};
    const int ys[] = {0, h / 2, h - 1};
    for (int x : xs)
      for (int y : ys) EXPECT_TRUE(ColorNear(PixelAt(dev, x, y), colors[i], 0)) << x << ", " << y;
  }
  eng->System_Release();
}

}  // namespace
