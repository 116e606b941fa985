// What a playing video object holds: the file's bytes as the resource load
// gave them (no copy of its own), and each frame once in the engine's
// textures (the video's in the texture that is drawn, the companion's in its
// alpha texture), converted there straight by the decoder.
#include <gtest/gtest.h>

#include <string>

#include "media/video_object.h"
#include "tests/media/video_fixture.h"
#include "tests/support/engine_access.h"

namespace {

using videotest::ColourNear;
using videotest::FrameColour;
using videotest::OutstandingLoads;
using videotest::ServeFile;

class VideoMemoryTest : public videotest::VideoTest {
 protected:
  size_t TexturePixelBytes() {
    size_t count = 0, pixels = 0, masks = 0, pending = 0;
    EngineTestAccess::TextureMemory(eng, &count, &pixels, &masks, &pending);
    return pixels;
  }
};

TEST_F(VideoMemoryTest, APlayingVideoHoldsItsLoadedFilesAndEachFrameOnce) {
  constexpr int kW = 64, kH = 48;
  constexpr size_t kFrameBytes = size_t{kW} * kH * 4;
  ServeFile("Movies/ghost.avi", videotest::EncodeClip(kW, kH, 25, 10));
  ServeFile("Movies/ghost_alpha.avi", videotest::EncodeClip(kW, kH, 25, 10, [](int) { return 0xFF808080u; }));
  ServeFile("Movies/plain.avi", videotest::EncodeClip(kW, kH, 25, 10));
  struct Case {
    const char* name;
    int frames;  // held in textures: the video's, and the companion's
  };
  for (const Case& c : {Case{"Movies/plain.avi", 1}, Case{"Movies/ghost.avi", 2}}) {
    SCOPED_TRACE(c.name);
    const size_t before = TexturePixelBytes();
    {
      CAVIObject video;
      video.Open(c.name, nullptr);
      video.Play();
      for (int i = 0; i < 4; ++i) video.Update(0.04f);
      EXPECT_TRUE(ColourNear(TexturePixel(video.GetVideoTexture(), 10, 10) | 0xFF000000u, FrameColour(4)));
      EXPECT_EQ(TexturePixelBytes() - before, c.frames * kFrameBytes);
      // The buffers the loads gave stay with the readers until they go.
      EXPECT_EQ(OutstandingLoads(), c.frames);
      video.Stop();
      EXPECT_EQ(TexturePixelBytes(), before);
      EXPECT_EQ(OutstandingLoads(), c.frames);
    }
    EXPECT_EQ(OutstandingLoads(), 0);
  }
}

}  // namespace
