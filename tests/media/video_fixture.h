// Fixtures of the video and movie tests: short clips encoded by the tests
// (Motion JPEG in AVI, one flat colour per frame), files served to the engine
// by its load hook and to the documents by the virtual file system, an engine
// on the real device (headless) whose back buffer the tests probe, and one on
// the fake platform whose frames run on a fake clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/eng.h"
#include "platform/gpu/device.h"
#include "tests/support/fake_platform.h"

namespace videotest {

// Frame n of a test clip is kFrameColours[n % 6]: far apart, so a frame is
// told by its colour after JPEG's losses.
inline constexpr uint32_t kFrameColours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu,
                                             0xFFFFFF00u, 0xFFFF00FFu, 0xFF00FFFFu};
uint32_t FrameColour(int frame);

// A clip of `frames` frames, each one flat colour (colourOf(frame)); the
// bytes of the AVI file.
std::string EncodeClip(int width, int height, int framesPerSecond, int frames,
                       const std::function<uint32_t(int)>& colourOf = FrameColour);

// Whether two colours match within a tolerance per channel.
::testing::AssertionResult ColourNear(uint32_t actual, uint32_t expected, int tolerance = 12);

// Files the engine's load hook serves (videos, textures) and files the
// virtual file system serves (documents); both empty at each fixture's start.
void ServeFile(const std::string& name, const std::string& bytes);
// Serves the demo folder's files (as the pack would) after the served ones.
void ServeDemoFolder(bool on);
void ClearServedFiles();
// Loads through the hook that are not given back yet.
int OutstandingLoads();

// The engine log of the current test.
class LogReader {
 public:
  void Start(ENG* eng, const std::string& testName);
  std::string Text() const;
  size_t Count(const std::string& part) const;

 private:
  std::string path_;
};

// An engine on the real device, headless, 320 x 240.
class VideoTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 240;

  void SetUp() override;
  void TearDown() override;
  gpu::Device* Device() const { return static_cast<gpu::Device*>(eng->Gfx_GetDevice()); }
  uint32_t Pixel(int x, int y);
  // The texture's pixel (locked for reading).
  uint32_t TexturePixel(TextureHandle tex, int x, int y);

  ENG* eng = nullptr;
  LogReader log;
};

// An engine on the fake platform (null device): RunFrame runs one frame of
// `ms` milliseconds of the fake clock with `body` inside it, so engine timer
// 0's delta is the frame's time.
class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  void RunFrame(const std::function<void()>& body, uint32_t ms = 100);

  test::ScopedFakePlatform fake;
  ENG* eng = nullptr;
  LogReader log;
};

}  // namespace videotest
