// The video module: plays one video file at a time for the game, read through
// the game's host (so it plays from the data pack), decoded and converted by
// the shared video decoder, paced by the host's clock and shown through the
// host's drawing. Built as a shared module and reached only through
// GetModuleDescription.
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "platform/video/video_decoder.h"
#include "platform/video/video_module.h"
#include "platform/video/video_stream.h"

namespace {

// A decoder still open when the process ends, kept from its host.
plat::VideoDecoder* gLeftOpen = nullptr;

class VideoPlayer final : public CVideoModule {
 public:
  VideoPlayer() = default;
  // At the process end a video may still be open: its file belongs to a host
  // that may be gone already, so it is not handed back.
  ~VideoPlayer() {
    if (decoder_) gLeftOpen = decoder_.release();
  }
  void Open(CVideoHost* host, void* /*window*/, const char* file) override {
    Close();
    if (!host || !file || !*file) return;
    uint32_t size = 0;
    void* data = host->ReadFile(file, &size);
    if (!data) return;
    plat::VideoBytes bytes;
    bytes.data = static_cast<const uint8_t*>(data);
    bytes.size = size;
    bytes.release = [host, data] { host->FreeBuffer(data); };
    std::string error;
    decoder_ = plat::VideoDecoder::Open(std::move(bytes), file, &error);
    if (!decoder_) return;
    host_ = host;
    finished_ = false;
    lastSeconds_ = host_->Seconds();
    Advance();  // the first picture is due at once
  }

  void Render() override {
    if (!decoder_) return;
    const double now = host_->Seconds();
    if (now > lastSeconds_) clockMs_ += (now - lastSeconds_) * 1000.0;
    lastSeconds_ = now;
    Advance();
    if (shown_) host_->ShowFrame(decoder_->Pixels(), decoder_->Width(), decoder_->Height(), changed_);
    changed_ = false;
  }

  void Close() override {
    decoder_.reset();
    host_ = nullptr;
    clockMs_ = 0;
    lastSeconds_ = 0;
    finished_ = true;
    pending_ = false;
    shown_ = false;
    changed_ = false;
  }

  bool IsFinished() override { return finished_; }

  void Seek(int32_t position) override {
    if (!decoder_) return;
    const int32_t to = position < 0 ? 0 : position;
    pending_ = false;
    finished_ = !decoder_->SeekMs(to) && decoder_->HasFailed();
    clockMs_ = to;
    lastSeconds_ = host_->Seconds();
    Advance();
  }

  int32_t GetPosition() override {
    constexpr double kMax = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::lround(clockMs_ < kMax ? clockMs_ : kMax));
  }

 private:
  // Decodes and converts every picture that is due by the clock; a picture
  // decoded ahead waits for its time.
  void Advance() {
    while (!finished_) {
      if (!pending_) {
        const auto result = decoder_->DecodeNext();
        if (result == plat::VideoDecoder::Result::kNoPicture) continue;
        if (result != plat::VideoDecoder::Result::kPicture) {
          finished_ = true;
          break;
        }
        pending_ = true;
      }
      if (decoder_->FrameTimeMs() > clockMs_) break;
      pending_ = false;
      if (decoder_->Convert()) shown_ = changed_ = true;
    }
  }

  CVideoHost* host_ = nullptr;
  std::unique_ptr<plat::VideoDecoder> decoder_;
  double clockMs_ = 0;
  double lastSeconds_ = 0;
  bool finished_ = true;
  bool pending_ = false;  // a decoded picture waits for its time
  bool shown_ = false;    // a picture has been converted
  bool changed_ = false;  // since the last ShowFrame
};

}  // namespace

// The player lives while the module does: the host unloads the module only
// once the player's video is closed, and the player goes with it.
extern "C" __attribute__((visibility("default"))) CVideoModule* GetModuleDescription() {
  static VideoPlayer player;
  return &player;
}

// The game's video objects decode through the module too.
extern "C" __attribute__((visibility("default"))) plat::VideoStream* OpenVideoStream(plat::VideoBytes bytes,
                                                                                     const std::string& name,
                                                                                     std::string* error) {
  return plat::OpenVideoStreamInProcess(std::move(bytes), name, error);
}
