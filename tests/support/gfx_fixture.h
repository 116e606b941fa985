// An engine on the real device, headless (SDL's offscreen driver over Mesa),
// with helpers to draw quads and probe the back buffer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gpu/device.h"
#include "tests/support/colours.h"
#include "tests/support/engine_access.h"

namespace gfxtest {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

inline TEngQuad MakeQuad(float x, float y, float w, float h, uint32_t color, TextureHandle tex = nullptr,
                         int blend = BLEND_DEFAULT, float z = 0.5f) {
  TEngQuad q;
  const float xs[4] = {x, x + w, x + w, x};
  const float ys[4] = {y, y, y + h, y + h};
  const float us[4] = {0, 1, 1, 0};
  const float vs[4] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) q.v[i] = TEngVertex{xs[i], ys[i], z, color, us[i], vs[i]};
  q.tex = tex;
  q.blend = blend;
  return q;
}

inline TEngTriangle MakeTriangle(float x0, float y0, float x1, float y1, float x2, float y2, uint32_t color,
                                 TextureHandle tex = nullptr, int blend = BLEND_DEFAULT) {
  TEngTriangle t;
  t.v[0] = TEngVertex{x0, y0, 0.5f, color, 0, 0};
  t.v[1] = TEngVertex{x1, y1, 0.5f, color, 1, 0};
  t.v[2] = TEngVertex{x2, y2, 0.5f, color, 1, 1};
  t.tex = tex;
  t.blend = blend;
  return t;
}

// Whether two colours match within a tolerance per channel (rasterisers
// round blends differently by a step or two).
inline ::testing::AssertionResult ColorNear(uint32_t actual, uint32_t expected, int tolerance = 2) {
  return test::ColourNear(actual, expected, tolerance);
}

class GfxTest : public ::testing::Test {
 protected:
  // Fixtures that need a depth buffer or another size set these in their
  // constructor.
  bool zBuffer = false;

  void SetUp() override {
    eng = CreateEngine(ENG_VERSION);
    eng->System_SetStateBool(BOOL_WINDOWED, true);
    eng->System_SetStateBool(BOOL_SHOW_SPLASH, false);
    eng->System_SetStateBool(BOOL_ZBUFFER, zBuffer);
    eng->System_SetStateInt(INT_SCREEN_WIDTH, kWidth);
    eng->System_SetStateInt(INT_SCREEN_HEIGHT, kHeight);
    ASSERT_TRUE(eng->System_Initiate()) << eng->System_GetErrorMessage();
    dev = EngineTestAccess::Device(eng);
    ASSERT_NE(dev, nullptr);
  }

  void TearDown() override {
    if (eng) eng->System_Release();
  }

  uint32_t Pixel(int x, int y) {
    std::vector<uint32_t> px;
    if (!dev->ReadBackBuffer(x, y, 1, 1, &px)) {
      ADD_FAILURE() << "can't read pixel " << x << ", " << y;
      return 0;
    }
    return px[0];
  }

  uint32_t TexturePixel(TextureHandle tex, int x, int y) {
    std::vector<uint32_t> px;
    if (!tex || !dev->ReadTexture(tex->deviceTexture, x, y, 1, 1, &px)) {
      ADD_FAILURE() << "can't read texture pixel " << x << ", " << y;
      return 0;
    }
    return px[0];
  }

  // A texture of one colour, or of a row-major list of pixels.
  TextureHandle MakeTexture(int w, int h, const std::vector<uint32_t>& pixels) {
    TextureHandle tex = eng->Texture_Create(w, h, 0);
    EXPECT_NE(tex, nullptr) << eng->System_GetErrorMessage();
    if (!tex) return nullptr;
    uint32* p = eng->Texture_Lock(tex, false, 0, 0, 0, 0);
    EXPECT_NE(p, nullptr);
    if (!p) return tex;
    for (int i = 0; i < w * h; ++i) p[i] = pixels.size() == 1 ? pixels[0] : pixels[i];
    eng->Texture_Unlock(tex);
    return tex;
  }

  void Quad(float x, float y, float w, float h, uint32_t color, TextureHandle tex = nullptr,
            int blend = BLEND_DEFAULT, float z = 0.5f) {
    const TEngQuad q = MakeQuad(x, y, w, h, color, tex, blend, z);
    eng->Gfx_RenderQuad(&q);
  }

  uint64_t Draws() const { return dev->Counters().drawCalls; }

  ENG* eng = nullptr;
  gpu::Device* dev = nullptr;
};

}  // namespace gfxtest
