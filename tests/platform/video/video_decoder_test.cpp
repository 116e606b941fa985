// The decoder's picture conversion for pictures of every small width: the
// scaler writes whole blocks of pixels, so a picture a few pixels wide must
// still come out whole and leave the memory around it alone (the sanitizer
// build sees a write past the picture).
#include "platform/video/video_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/video/video_encoder.h"
#include "tests/support/test_paths.h"

namespace {

constexpr uint32_t kColour = 0xFF3080C0u;

std::string EncodeSolidClip(int width, int height, int frames) {
  const std::string path = test::MakeTempFolder("narrow-video") + "clip.avi";
  std::string error;
  auto encoder = plat::VideoEncoder::Create(path, width, height, 25, 2, &error);
  EXPECT_NE(encoder, nullptr) << error;
  if (!encoder) return {};
  const std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, kColour);
  for (int n = 0; n < frames; ++n) EXPECT_TRUE(encoder->AddFrame(pixels.data(), &error)) << error;
  EXPECT_TRUE(encoder->Finish(&error)) << error;
  return test::ReadWholeFile(path);
}

bool Near(uint32_t actual, uint32_t expected) {
  for (int shift = 0; shift < 32; shift += 8)
    if (std::abs(static_cast<int>((actual >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF)) > 12)
      return false;
  return true;
}

struct Size {
  int width, height;
};

class NarrowVideo : public ::testing::TestWithParam<Size> {};

TEST_P(NarrowVideo, ConvertsEveryPixelWithinThePicture) {
  const auto [width, height] = GetParam();
  const std::string clip = EncodeSolidClip(width, height, 2);
  ASSERT_FALSE(clip.empty());
  auto* bytes = new std::string(clip);  // the decoder releases it
  plat::VideoBytes file;
  file.data = reinterpret_cast<const uint8_t*>(bytes->data());
  file.size = bytes->size();
  file.release = [bytes] { delete bytes; };
  std::string error;
  auto video = plat::VideoDecoder::Open(std::move(file), "clip.avi", &error);
  ASSERT_NE(video, nullptr) << error;
  ASSERT_EQ(video->Width(), width);
  ASSERT_EQ(video->Height(), height);
  int pictures = 0;
  for (int steps = 0; steps < 20 && pictures < 2; ++steps) {
    const auto r = video->DecodeNext();
    if (r == plat::VideoDecoder::Result::kEnd || r == plat::VideoDecoder::Result::kFailed) break;
    if (r != plat::VideoDecoder::Result::kPicture) continue;
    ++pictures;
    ASSERT_TRUE(video->Convert()) << video->Problem();
    const uint32_t* pixels = video->Pixels();
    for (int i = 0; i < width * height; ++i)
      ASSERT_TRUE(Near(pixels[i], kColour)) << "pixel " << i << " is " << std::hex << pixels[i];
    // Straight into a caller's rows (a texture's, wider than the picture):
    // the picture lands in them and nothing beside it is touched.
    for (const int pitch : {width, width + 16}) {
      constexpr uint32_t kGuard = 0x12345678u;
      std::vector<uint32_t> rows(static_cast<size_t>(pitch) * (height + 1), kGuard);
      ASSERT_TRUE(video->ConvertInto(rows.data(), pitch)) << video->Problem();
      for (int y = 0; y <= height; ++y)
        for (int x = 0; x < pitch; ++x) {
          const uint32_t v = rows[static_cast<size_t>(y) * pitch + x];
          if (y < height && x < width)
            ASSERT_TRUE(Near(v, kColour)) << "pixel " << x << ", " << y << " is " << std::hex << v;
          else
            ASSERT_EQ(v, kGuard) << "pixel " << x << ", " << y << " beside the picture, pitch " << pitch;
        }
    }
  }
  EXPECT_EQ(pictures, 2);
}

INSTANTIATE_TEST_SUITE_P(Widths, NarrowVideo,
                         // The encoder takes even sizes only.
                         // 64 and 1024: rows converted straight where the caller wants them.
                         ::testing::Values(Size{2, 2}, Size{4, 2}, Size{6, 4}, Size{8, 2}, Size{10, 6},
                                           Size{18, 2}, Size{34, 4}, Size{64, 4}, Size{1024, 8}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
