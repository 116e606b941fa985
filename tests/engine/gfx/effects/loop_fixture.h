// Engines for the effect tests: one on the fake platform (null device, fake
// clock and window events) whose main loop the test drives frame by frame,
// and one on the real device, headless, whose back buffer the test probes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/eng.h"
#include "platform/gpu/device.h"
#include "tests/support/colours.h"
#include "tests/support/fake_platform.h"

namespace effecttest {

// The engine's drawing device, through its public accessor.
inline gpu::Device* DeviceOf(ENG* eng) { return static_cast<gpu::Device*>(eng->Gfx_GetDevice()); }

class LoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    current_ = this;
    eng = CreateEngine(ENG_VERSION);
    eng->System_SetStateBool(BOOL_SHOW_SPLASH, false);
    eng->System_SetStateFunc(FUNC_FRAME, [] { return current_->OnFrame(); });
    eng->System_SetStateFunc(FUNC_RENDER, [] { return current_->OnRender(); });
    fake.clock.stepPerRead = 10;
    ASSERT_TRUE(eng->System_Initiate());
  }
  void TearDown() override {
    eng->System_Release();
    current_ = nullptr;
  }

  // Runs `frames` frames of the main loop. before(i) runs just before the
  // window events of frame i are taken (every event queued then is handled
  // in that frame); frame(i) is the frame callback's work, render(i) the render
  // callback's.
  void Run(int frames, std::function<void(int)> before, std::function<void(int)> frame,
           std::function<void(int)> render = nullptr) {
    frames_ = frames;
    frame_ = std::move(frame);
    render_ = std::move(render);
    done_ = 0;
    fake.os.polls = 0;
    fake.os.onPoll = [before](int pass) {
      if (before) before(pass);
    };
    ASSERT_TRUE(eng->System_Start());
    fake.os.onPoll = nullptr;
    EXPECT_EQ(done_, frames);
  }

  test::ScopedFakePlatform fake;
  ENG* eng = nullptr;

 private:
  bool OnFrame() {
    if (done_ >= frames_) return true;
    if (frame_) frame_(done_);
    return false;
  }
  bool OnRender() {
    if (render_) render_(done_);
    ++done_;
    return false;
  }

  static inline LoopTest* current_ = nullptr;
  int frames_ = 0;
  int done_ = 0;
  std::function<void(int)> frame_;
  std::function<void(int)> render_;
};

// Whether two colours match within a tolerance per channel.
inline ::testing::AssertionResult ColorNear(uint32_t actual, uint32_t expected, int tolerance = 3) {
  return test::ColourNear(actual, expected, tolerance);
}

class DeviceTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 240;

  void SetUp() override {
    eng = CreateEngine(ENG_VERSION);
    eng->System_SetStateBool(BOOL_WINDOWED, true);
    eng->System_SetStateBool(BOOL_SHOW_SPLASH, false);
    eng->System_SetStateInt(INT_SCREEN_WIDTH, kWidth);
    eng->System_SetStateInt(INT_SCREEN_HEIGHT, kHeight);
    ASSERT_TRUE(eng->System_Initiate()) << eng->System_GetErrorMessage();
    ASSERT_NE(DeviceOf(eng), nullptr);
  }
  void TearDown() override {
    if (eng) eng->System_Release();
  }

  // A texture of the given pixels, row-major.
  TextureHandle MakeTexture(int w, int h, const std::vector<uint32_t>& pixels) {
    TextureHandle tex = eng->Texture_Create(w, h, 0);
    EXPECT_NE(tex, nullptr);
    if (!tex) return nullptr;
    uint32* p = eng->Texture_Lock(tex, false, 0, 0, 0, 0);
    EXPECT_NE(p, nullptr);
    if (!p) return tex;
    for (int i = 0; i < w * h; ++i) p[i] = pixels[static_cast<size_t>(i)];
    eng->Texture_Unlock(tex);
    return tex;
  }

  uint32_t Pixel(int x, int y) {
    std::vector<uint32_t> px;
    if (!DeviceOf(eng)->ReadBackBuffer(x, y, 1, 1, &px) || px.empty()) {
      ADD_FAILURE() << "can't read pixel " << x << ", " << y;
      return 0;
    }
    return px[0];
  }

  ENG* eng = nullptr;
};

}  // namespace effecttest
