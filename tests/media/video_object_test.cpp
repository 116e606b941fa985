// Video objects: frames written as the object's clock passes them, the end of
// a video with and without looping, the "_alpha" companion, copies that never
// share a reader, bad files, and a decoded frame's colour on the screen
// before and after a device loss.
#include "media/video_object.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/gfx/sprite.h"
#include "media/video_file_reader.h"
#include "schema/object_records.h"
#include "services/plugins.h"
#include "tests/media/video_fixture.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/test_paths.h"

namespace {

using videotest::ColourNear;
using videotest::FrameColour;
using videotest::ServeFile;

constexpr int kClipWidth = 64;
constexpr int kClipHeight = 48;

class VideoObjectTest : public videotest::VideoTest {
 protected:
  // A 25 fps clip of `frames` frames under `name`.
  void ServeClip(const std::string& name, int frames = 10, int fps = 25) {
    ServeFile(name, videotest::EncodeClip(kClipWidth, kClipHeight, fps, frames));
  }
  // Draws the video alone at the screen's centre and probes the centre.
  uint32_t ShownColour(CAVIObject& video) {
    EXPECT_TRUE(eng->Gfx_BeginScene(nullptr));
    eng->Gfx_Clear(0xFF000000u);
    video.SetPosition(kWidth / 2 - kClipWidth / 2, kHeight / 2 - kClipHeight / 2);
    video.Render(255);
    eng->Gfx_EndScene();
    return Pixel(kWidth / 2, kHeight / 2);
  }
};

TEST_F(VideoObjectTest, OpeningWritesTheFirstFrameAndUpdatesWriteTheFramesDueSince) {
  ServeClip("Movies/clip.avi");
  CAVIObject video;
  ASSERT_TRUE(video.Open("Movies/clip.avi", nullptr));
  ASSERT_NE(video.GetVideoReader(), nullptr);
  const CVideoFileReader& reader = *video.GetVideoReader();
  EXPECT_TRUE(video.IsOpened());
  EXPECT_FALSE(video.HasAlphaCompanion());
  EXPECT_EQ(reader.GetFrameRate(), 25.0);
  EXPECT_EQ(reader.GetFramesWritten(), 1);  // the frame due at 0 ms
  EXPECT_FLOAT_EQ(reader.GetNextFrameTime(), 40.0f);
  ASSERT_NE(video.GetVideoTexture(), nullptr);
  EXPECT_TRUE(IsLiveVideo(&video));
  EXPECT_TRUE(ColourNear(TexturePixel(video.GetVideoTexture(), 10, 10), FrameColour(0)));

  video.Update(0.1f);  // the frames due at 40 and 80 ms, the later one last
  EXPECT_EQ(reader.GetFramesWritten(), 3);
  EXPECT_FLOAT_EQ(reader.GetNextFrameTime(), 120.0f);
  EXPECT_FLOAT_EQ(video.GetClock(), 100.0f);
  EXPECT_TRUE(ColourNear(TexturePixel(video.GetVideoTexture(), 10, 10), FrameColour(2)));

  video.Update(0.01f);  // 110 ms: nothing new
  EXPECT_EQ(reader.GetFramesWritten(), 3);

  EXPECT_FALSE(video.IsPlaying());
  video.Play();
  EXPECT_TRUE(video.IsPlaying());
  video.Stop();
  EXPECT_FALSE(IsLiveVideo(&video));
}

TEST_F(VideoObjectTest, AtItsEndAVideoStopsOrStartsAgainWhenItLoops) {
  ServeClip("Movies/short.avi", 4);
  for (bool loop : {false, true}) {
    SCOPED_TRACE(loop ? "looping" : "not looping");
    CAVIObject video;
    video.SetLooping(loop);
    video.Open("Movies/short.avi", nullptr);
    video.Play();
    video.Update(0.2f);  // frames 1-3 (40-120 ms), then the end of the file
    if (!loop) {
      EXPECT_FALSE(video.IsPlaying());
      EXPECT_TRUE(video.HasEnded());
      EXPECT_EQ(video.GetSprite(), nullptr);
      EXPECT_EQ(video.GetVideoTexture(), nullptr);
      EXPECT_EQ(video.GetAlphaTexture(), nullptr);
      EXPECT_FALSE(IsLiveVideo(&video));
      EXPECT_TRUE(video.IsOpened());
      // Rewound, it shows the video again from its first frame.
      video.Rewind();
      video.Update(0.0f);
      ASSERT_NE(video.GetVideoTexture(), nullptr);
      EXPECT_TRUE(ColourNear(TexturePixel(video.GetVideoTexture(), 5, 5), FrameColour(0)));
      video.Stop();
    } else {
      EXPECT_TRUE(video.IsPlaying());
      EXPECT_FALSE(video.HasEnded());
      EXPECT_FLOAT_EQ(video.GetClock(), 0.0f);
      EXPECT_FLOAT_EQ(video.GetVideoReader()->GetNextFrameTime(), 0.0f);
      video.Update(0.0f);
      EXPECT_TRUE(ColourNear(TexturePixel(video.GetVideoTexture(), 5, 5), FrameColour(0)));
      video.Stop();
    }
  }
}

TEST_F(VideoObjectTest, TheAlphaCompanionGivesThePictureItsAlphaFromItsRedChannel) {
  ServeClip("Movies/ghost.avi");
  // The companion's red is the alpha: 0x80 for every frame.
  ServeFile("Movies/ghost_alpha.avi",
            videotest::EncodeClip(kClipWidth, kClipHeight, 25, 10, [](int) { return 0xFF808080u; }));
  // A name without "." has no companion, even when a file would match.
  ServeClip("Movies/nodot");
  ServeClip("Movies/nodot_alpha");

  CAVIObject ghost;
  ghost.Open("Movies/ghost.avi", nullptr);
  EXPECT_TRUE(ghost.HasAlphaCompanion());
  ASSERT_NE(ghost.GetAlphaTexture(), nullptr);
  const uint32_t px = TexturePixel(ghost.GetVideoTexture(), 20, 20);
  EXPECT_NEAR(static_cast<int>(px >> 24), 0x80, 8);
  EXPECT_TRUE(ColourNear(px | 0xFF000000u, FrameColour(0)));

  CAVIObject plain;
  plain.Open("Movies/nodot", nullptr);
  ASSERT_NE(plain.GetVideoReader(), nullptr);
  EXPECT_FALSE(plain.HasAlphaCompanion());
  EXPECT_EQ(plain.GetAlphaReader(), nullptr);
  EXPECT_EQ(TexturePixel(plain.GetVideoTexture(), 20, 20) >> 24, 0xFFu);

  // A mask sprite's texture replaces the companion as the alpha source.
  TextureHandle mask = eng->Texture_Create(kClipWidth, kClipHeight, 0);
  uint32* m = eng->Texture_Lock(mask, false, 0, 0, 0, 0);
  std::fill(m, m + kClipWidth * kClipHeight, 0xFF400000u);
  eng->Texture_Unlock(mask);
  CEngSprite maskSprite(mask, 0, 0, kClipWidth, kClipHeight);
  ghost.SetMaskSprite(&maskSprite);
  ghost.Update(0.04f);
  EXPECT_NEAR(static_cast<int>(TexturePixel(ghost.GetVideoTexture(), 20, 20) >> 24), 0x40, 2);
  ghost.Stop();
  plain.Stop();
  eng->Texture_Free(mask);
}

TEST_F(VideoObjectTest, ACopyIsAnUnopenedObjectWithTheSameSettings) {
  ServeClip("Movies/clip.avi");
  CAVIObject video;
  video.SetLooping(true);
  video.SetPosition(12, 34);
  video.Open("Movies/clip.avi", nullptr);
  ASSERT_NE(video.GetVideoTexture(), nullptr);

  const CAVIObject copy(video);
  EXPECT_FALSE(copy.IsOpened());
  EXPECT_EQ(copy.GetVideoReader(), nullptr);
  EXPECT_EQ(copy.GetVideoTexture(), nullptr);
  EXPECT_EQ(copy.GetSprite(), nullptr);
  EXPECT_FALSE(IsLiveVideo(&copy));
  EXPECT_TRUE(copy.IsLooping());
  EXPECT_EQ(copy.GetX(), 12);
  EXPECT_EQ(copy.GetY(), 34);

  // Records holding a video copy it the same way.
  TStateHidingObjDesc state;
  state.transitionVideoObject.Reset(std::make_unique<CAVIObject>());
  auto* held = static_cast<CAVIObject*>(state.transitionVideoObject.Get());
  held->Open("Movies/clip.avi", nullptr);
  const TStateHidingObjDesc stateCopy = state;
  const auto* heldCopy = static_cast<const CAVIObject*>(stateCopy.transitionVideoObject.Get());
  ASSERT_NE(heldCopy, nullptr);
  EXPECT_NE(heldCopy, held);
  EXPECT_FALSE(heldCopy->IsOpened());
  EXPECT_EQ(heldCopy->GetVideoReader(), nullptr);

  // Assigning over an opened object gives back what it held.
  CAVIObject other;
  other.Open("Movies/clip.avi", nullptr);
  other = copy;
  EXPECT_FALSE(other.IsOpened());
  EXPECT_FALSE(IsLiveVideo(&other));
  held->Stop();
  video.Stop();
}

TEST_F(VideoObjectTest, BadFilesLeaveTheObjectWithoutAReaderAndSayWhyOnce) {
  const std::string good = videotest::EncodeClip(kClipWidth, kClipHeight, 25, 6);
  // Raw Motion JPEG: pictures whose size changes after the third.
  const test::Pixels small(32 * 32, 0xFF00FF00u), large(64 * 48, 0xFFFF0000u);
  std::string resizing;
  for (int i = 0; i < 6; ++i)
    resizing += i < 3 ? test::EncodeJpeg(small, 32, 32) : test::EncodeJpeg(large, 64, 48);

  struct Case {
    const char* name;
    std::string bytes;  // empty: not served
    bool reader;        // the object gets a reader
    const char* logged;
  };
  const Case cases[] = {
      {"Movies/missing.avi", "", false, "Video Movies/missing.avi: file not found"},
      {"Movies/noise.avi", std::string(4096, '\x5a'), false, "Video Movies/noise.avi: "},
      {"Movies/text.avi", "RIFF....AVI LIST and nothing more", false, "Video Movies/text.avi: "},
      {"Movies/cut.avi", good.substr(0, 600), false, "Video Movies/cut.avi: "},
      {"Movies/resizing.mjpeg", resizing, true, "Video Movies/resizing.mjpeg: the picture size changes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.bytes.empty()) ServeFile(c.name, c.bytes);
    CAVIObject video;
    video.SetLooping(true);
    EXPECT_TRUE(video.Open(c.name, nullptr));
    EXPECT_TRUE(video.IsOpened());  // opened, whatever the file
    EXPECT_EQ(video.GetVideoReader() != nullptr, c.reader);
    for (int i = 0; i < 10; ++i) video.Update(0.04f);
    // Broken mid-way, it stops even though it loops.
    EXPECT_EQ(video.GetVideoTexture(), nullptr);
    EXPECT_FALSE(IsLiveVideo(&video));
    EXPECT_EQ(log.Count(c.logged), 1u) << log.Text();
  }

  // A companion of another size is not used, and says so once.
  ServeFile("Movies/pair.avi", good);
  ServeFile("Movies/pair_alpha.avi", videotest::EncodeClip(32, 32, 25, 6));
  CAVIObject pair;
  pair.Open("Movies/pair.avi", nullptr);
  EXPECT_FALSE(pair.HasAlphaCompanion());
  EXPECT_NE(pair.GetVideoTexture(), nullptr);
  EXPECT_EQ(log.Count("Video Movies/pair_alpha.avi: the alpha companion's size differs"), 1u);
  pair.Stop();
}

TEST_F(VideoObjectTest, WithoutTheVideoModuleAVideoPlaysNothingAndSaysWhyOnce) {
  ServeClip("Movies/clip.avi");
  // The modules are looked for in a folder without them.
  gOpenVideoStream = nullptr;
  LoadPluginsFrom(test::MakeTempFolder("no_modules"));
  CAVIObject video;
  video.Open("Movies/clip.avi", nullptr);
  for (int i = 0; i < 5; ++i) video.Update(0.04f);
  EXPECT_EQ(video.GetVideoReader(), nullptr);
  EXPECT_EQ(video.GetVideoTexture(), nullptr);
  EXPECT_EQ(log.Count("Video Movies/clip.avi: the video module is not loaded"), 1u) << log.Text();
}

TEST_F(VideoObjectTest, ADecodedFrameShowsOnScreenAndAgainAfterADeviceLoss) {
  ServeClip("Movies/clip.avi");
  eng->System_SetStateFunc(FUNC_GFX_LOST, [] {
    NotifyVideosDeviceLost();
    return true;
  });
  eng->System_SetStateFunc(FUNC_GFX_RESTORE, [] {
    NotifyVideosDeviceRestored();
    return true;
  });
  CAVIObject video;
  video.Open("Movies/clip.avi", nullptr);
  video.Play();
  EXPECT_TRUE(ColourNear(ShownColour(video), FrameColour(0)));
  video.Update(0.04f);
  EXPECT_TRUE(ColourNear(ShownColour(video), FrameColour(1)));

  Device()->SimulateLostDevice();
  EXPECT_FALSE(eng->Gfx_BeginScene(nullptr));  // lost: no frame
  // The next frame resets the device: the video texture is made again,
  // empty, and shows from the next frame written.
  ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
  eng->Gfx_EndScene();
  ASSERT_NE(video.GetVideoTexture(), nullptr);
  EXPECT_EQ(TexturePixel(video.GetVideoTexture(), 5, 5), 0u);
  EXPECT_TRUE(IsLiveVideo(&video));
  EXPECT_TRUE(ColourNear(ShownColour(video), 0xFF000000u, 0));
  video.Update(0.03f);  // 80 ms (the restore added 10): the frame due at 80 ms
  EXPECT_TRUE(ColourNear(ShownColour(video), FrameColour(2)));
  video.Stop();
  eng->System_SetStateFunc(FUNC_GFX_LOST, nullptr);
  eng->System_SetStateFunc(FUNC_GFX_RESTORE, nullptr);
}

}  // namespace
