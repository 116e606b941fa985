// The decoder behind the stream interface.
#include "platform/video/video_stream.h"

#include "platform/video/video_decoder.h"

namespace plat {
namespace {

// Owns the decoder and forwards to it. The methods use it unchecked, so it must not be null;
// OpenVideoStreamInProcess sees to that.
class DecoderStream final : public VideoStream {
 public:
  explicit DecoderStream(std::unique_ptr<VideoDecoder> decoder) : decoder_(std::move(decoder)) {}
  int Width() const override { return decoder_->Width(); }
  int Height() const override { return decoder_->Height(); }
  double FrameRate() const override { return decoder_->FrameRate(); }
  int64_t DurationMs() const override { return decoder_->DurationMs(); }
  Result DecodeNext() override {
    // Translated name by name, so the two enums need not share their numbering. Without a default
    // case, a compiler can warn when the decoder gains a result; kFailed and any stray value end
    // at the return below.
    switch (decoder_->DecodeNext()) {
      case VideoDecoder::Result::kEnd: return Result::kEnd;
      case VideoDecoder::Result::kNoPicture: return Result::kNoPicture;
      case VideoDecoder::Result::kPicture: return Result::kPicture;
      case VideoDecoder::Result::kFailed: break;
    }
    return Result::kFailed;
  }
  bool ConvertInto(uint32_t* out, int pitch) override { return decoder_->ConvertInto(out, pitch); }
  bool Convert() override { return decoder_->Convert(); }
  const uint32_t* Pixels() const override { return decoder_->Pixels(); }
  bool Rewind() override { return decoder_->Rewind(); }
  const std::string& Problem() const override { return decoder_->Problem(); }
  bool HasFailed() const override { return decoder_->HasFailed(); }

 private:
  std::unique_ptr<VideoDecoder> decoder_;
};

}  // namespace

// Hands the bytes on to the decoder. When that can't open them the result is null and *error holds
// its reason; otherwise the caller owns the returned object.
VideoStream* OpenVideoStreamInProcess(VideoBytes bytes, const std::string& name, std::string* error) {
  std::unique_ptr<VideoDecoder> decoder = VideoDecoder::Open(std::move(bytes), name, error);
  return decoder ? new DecoderStream(std::move(decoder)) : nullptr;
}

}  // namespace plat
