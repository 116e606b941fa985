// Frames written as PNG files into the test output folder, for a person to
// look at: blend modes, a render target drawn upright and scaled, lines,
// triangles, clipping and a turned view. The test also checks a few pixels.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/resources/image_codec.h"
#include "tests/support/gfx_fixture.h"
#include "tests/support/test_paths.h"

namespace gfxtest {
namespace {

bool WritePng(const std::string& path, int w, int h, const std::vector<uint32_t>& argb) {
  const std::string png = EncodePng(argb.data(), w, h);
  if (png.empty()) return false;
  test::WriteWholeFile(path, png);
  return true;
}

// A 32 x 32 picture that shows which way is up: a white arrow pointing up
// on a half-transparent orange ground with an opaque blue top-left corner.
std::vector<uint32_t> ArrowPicture() {
  std::vector<uint32_t> px(32 * 32, 0x80FF8000u);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      if (x < 8 && y < 8) px[y * 32 + x] = 0xFF2040FFu;
      const bool head = y >= 4 && y < 16 && std::abs(x - 16) <= (y - 4);
      const bool shaft = y >= 16 && y < 28 && x >= 13 && x < 19;
      if (head || shaft) px[y * 32 + x] = 0xFFFFFFFFu;
    }
  return px;
}

TEST_F(GfxTest, WritesFramesAsPicturesForAPersonToCheck) {
  TextureHandle arrow = MakeTexture(32, 32, ArrowPicture());
  TargetHandle target = eng->Target_Create(128, 128, false, false);
  ASSERT_NE(target, nullptr);

  ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
  eng->Gfx_Clear(0xFF303030u);
  // A striped ground under the blend modes: the stripes show through where
  // alpha blends and brighten where it adds.
  for (int i = 0; i < 8; ++i)
    Quad(20 + i * 60.0f, 20, 30, 140, i % 2 ? 0xFF606060u : 0xFF204020u);
  const int modes[4] = {2, 3, 0, 1};  // mul+blend, add+blend, mul+add, add+add
  for (int i = 0; i < 4; ++i) Quad(30 + i * 120.0f, 40, 96, 96, 0xFFFFFFFFu, arrow, modes[i]);

  // The target: the arrow and a red corner mark, drawn into it, then shown
  // at its size and scaled up.
  ASSERT_TRUE(eng->Gfx_BeginTarget(target));
  eng->Gfx_Clear(0xFF000060u);
  Quad(32, 32, 64, 64, 0xFFFFFFFFu, arrow);
  Quad(0, 0, 16, 16, 0xFFFF0000u);
  eng->Gfx_EndTarget();
  TextureHandle targetTex = eng->Target_GetTexture(target);
  Quad(20, 200, 128, 128, 0xFFFFFFFFu, targetTex);
  Quad(170, 200, 192, 192, 0xFFFFFFFFu, targetTex);

  // Lines as a star, triangles as a fan.
  for (int i = 0; i < 24; ++i) {
    const float a = static_cast<float>(i * M_PI / 12);
    eng->Gfx_RenderLine(500, 280, 500 + 80 * std::cos(a), 280 + 80 * std::sin(a),
                        0xFF000000u | static_cast<uint32>(i * 10) << 16 | 0xFF00u, 0);
  }
  for (int i = 0; i < 6; ++i) {
    const float a0 = static_cast<float>(i * M_PI / 3), a1 = static_cast<float>((i + 1) * M_PI / 3);
    const TEngTriangle t = MakeTriangle(680, 280, 680 + 70 * std::cos(a0), 280 + 70 * std::sin(a0),
                                        680 + 70 * std::cos(a1), 280 + 70 * std::sin(a1),
                                        i % 2 ? 0xFFC04040u : 0xFF40C0C0u);
    eng->Gfx_RenderTriangle(&t);
  }

  // Clipping: a big checker cut to a window.
  eng->Gfx_SetClipping(420, 400, 160, 120);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 16; ++x)
      Quad(380 + x * 20.0f, 380 + y * 20.0f, 20, 20, (x + y) % 2 ? 0xFFE0E0E0u : 0xFF404080u);
  eng->Gfx_SetClipping(0, 0, 0, 0);

  // A view turned by 30 degrees about the arrow's centre.
  eng->Gfx_SetTransform(690, 470, 0, 0, static_cast<float>(M_PI / 6), 1.5f, 1.5f);
  Quad(658, 438, 64, 64, 0xFFFFFFFFu, arrow);
  eng->Gfx_SetTransform(0, 0, 0, 0, 0, 1, 0);
  eng->Gfx_EndScene();

  std::vector<uint32_t> frame;
  ASSERT_TRUE(dev->ReadBackBuffer(0, 0, kWidth, kHeight, &frame));
  const std::string path = test::OutputFolder() + "gfx_frame1.png";
  ASSERT_TRUE(WritePng(path, kWidth, kHeight, frame));

  // Upright: the target's red mark is top-left, the arrow's blue corner too.
  EXPECT_TRUE(ColorNear(frame[205 * kWidth + 25], 0xFFFF0000u, 0));
  EXPECT_TRUE(ColorNear(frame[(200 + 36) * kWidth + 20 + 36], 0xFF2040FFu, 0));
  // Clipped away beyond the window.
  EXPECT_TRUE(ColorNear(frame[390 * kWidth + 400], 0xFF303030u, 0));

  // A second frame: the same target drawn from a frame begun on it.
  ASSERT_TRUE(eng->Gfx_BeginScene(target));
  Quad(64, 64, 64, 64, 0xFF00C000u);
  eng->Gfx_EndScene();
  ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
  eng->Gfx_Clear(0xFF101010u);
  for (int i = 0; i < 4; ++i)
    Quad(40 + i * 190.0f, 200, 160, 160, 0xFFFFFFFFu, targetTex, modes[i]);
  eng->Gfx_EndScene();
  ASSERT_TRUE(dev->ReadBackBuffer(0, 0, kWidth, kHeight, &frame));
  ASSERT_TRUE(WritePng(test::OutputFolder() + "gfx_frame2.png", kWidth, kHeight, frame));
  EXPECT_TRUE(ColorNear(frame[340 * kWidth + 180], 0xFF00C000u, 0));  // bottom-right green
}

}  // namespace
}  // namespace gfxtest
