// Video files through the decoder the video objects and the video module
// share: the bytes are opened as a file in memory, a few pictures decoded and
// converted, then the file rewound and a picture sought.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "platform/video/video_decoder.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Decodes up to `pictures` pictures, converting each; every converted picture
// has the stream's size, so its last word is readable.
void DecodeSome(plat::VideoDecoder& video, int pictures) {
  const size_t words = static_cast<size_t>(video.Width()) * static_cast<size_t>(video.Height());
  for (int steps = 0; pictures > 0 && steps < 4 * pictures; ++steps) {
    const plat::VideoDecoder::Result r = video.DecodeNext();
    if (r == plat::VideoDecoder::Result::kEnd || r == plat::VideoDecoder::Result::kFailed) return;
    if (r != plat::VideoDecoder::Result::kPicture) continue;
    --pictures;
    video.FrameTimeMs();
    if (video.Convert() && words > 0) {
      volatile uint32_t last = video.Pixels()[words - 1];
      (void)last;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The decoder keeps the bytes until it goes; a copy of its own, as a file
  // read through the file system would be.
  auto* copy = new uint8_t[size ? size : 1];
  if (size) std::memcpy(copy, data, size);
  plat::VideoBytes bytes;
  bytes.data = copy;
  bytes.size = size;
  bytes.release = [copy] { delete[] copy; };
  std::string error;
  std::unique_ptr<plat::VideoDecoder> video = plat::VideoDecoder::Open(std::move(bytes), "fuzz.avi", &error);
  if (!video) return 0;
  fuzz::Require(video->Width() > 0 && video->Height() > 0 && video->Width() <= plat::kMaxVideoSide &&
                    video->Height() <= plat::kMaxVideoSide,
                "an opened video has a size within the limits");
  video->FrameRate();
  DecodeSome(*video, 3);
  if (video->Rewind()) DecodeSome(*video, 1);
  const int64_t length = video->DurationMs();
  if (video->SeekMs(length > 0 ? length / 2 : 40)) DecodeSome(*video, 1);
  return 0;
}
