// Video decoding over FFmpeg 5.1: libavformat with a custom I/O context over
// the file's bytes, libavcodec's send/receive decoding of the first video
// stream, libswscale's bicubic conversion to BGRA.
#include "platform/video/video_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace plat {

namespace {

constexpr int kIoBufferBytes = 64 * 1024;
constexpr double kDefaultFrameRate = 25.0;
// A rate outside this range is no rate a video of the game can mean.
constexpr double kMinFrameRate = 1.0;
constexpr double kMaxFrameRate = 1000.0;

std::string ErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// FFmpeg's own messages stay quiet: failures reach the caller as text.
void QuietLibraryLog() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

// The JPEG pixel formats are the plain ones in full range.
AVPixelFormat PlainFormat(AVPixelFormat format, bool* fullRange) {
  *fullRange = true;
  switch (format) {
    case AV_PIX_FMT_YUVJ420P:
      return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
      return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
      return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P:
      return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P:
      return AV_PIX_FMT_YUV411P;
    default:
      *fullRange = false;
      return format;
  }
}

}  // namespace

struct VideoDecoder::Impl {
  VideoBytes bytes;
  size_t pos = 0;
  std::string name;

  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scaler = nullptr;
  int scalerFormat = AV_PIX_FMT_NONE;

  int videoIndex = -1;
  int audioIndex = -1;
  int width = 0;
  int height = 0;
  double frameRate = kDefaultFrameRate;
  AVRational timeBase{1, 1};
  int64_t startTime = 0;

  std::vector<uint32_t> pixels;  // Convert's picture, made at its first call
  // The scaler writes whole blocks of pixels: a row whose bytes are not a
  // multiple of kRowAlign would be written past its end. Such pictures (only
  // a few pixels wide, or of odd widths) are converted into rows padded to
  // kRowAlign bytes, aligned as the scaler wants them, and each row is
  // copied out; all others go straight where the caller wants them.
  static constexpr int kRowAlign = 64;
  uint8_t* scaled = nullptr;
  int scaledStride = 0;
  double frameTimeMs = 0;
  int64_t pictures = 0;  // since the last rewind or seek
  bool havePicture = false;
  bool draining = false;
  bool sentWithoutPicture = false;
  bool failed = false;
  std::string problem;

  ~Impl() {
    CloseStreams();
    av_frame_free(&frame);
    av_packet_free(&packet);
    sws_freeContext(scaler);
    av_free(scaled);
    if (bytes.release) bytes.release();
  }

  static int ReadBytes(void* opaque, uint8_t* buffer, int size) {
    auto* self = static_cast<Impl*>(opaque);
    if (size <= 0) return 0;
    if (self->pos >= self->bytes.size) return AVERROR_EOF;
    const size_t n = std::min(static_cast<size_t>(size), self->bytes.size - self->pos);
    std::memcpy(buffer, self->bytes.data + self->pos, n);
    self->pos += n;
    return static_cast<int>(n);
  }

  static int64_t SeekBytes(void* opaque, int64_t offset, int whence) {
    auto* self = static_cast<Impl*>(opaque);
    const auto size = static_cast<int64_t>(self->bytes.size);
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE) return size;
    int64_t base = 0;
    if (whence == SEEK_CUR)
      base = static_cast<int64_t>(self->pos);
    else if (whence == SEEK_END)
      base = size;
    else if (whence != SEEK_SET)
      return AVERROR(EINVAL);
    if (offset > size || offset < -size) return AVERROR(EINVAL);
    const int64_t target = base + offset;
    if (target < 0 || target > size) return AVERROR(EINVAL);
    self->pos = static_cast<size_t>(target);
    return target;
  }

  void CloseStreams() {
    avcodec_free_context(&codec);
    // The I/O context is ours (custom I/O): closing the input leaves it.
    avformat_close_input(&format);
    if (io) {
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
    videoIndex = audioIndex = -1;
  }

  bool Fail(const std::string& why) {
    failed = true;
    problem = why;
    return false;
  }

  void NoteDamage(int code) {
    if (problem.empty()) problem = "damaged data skipped (" + ErrorText(code) + ")";
  }

  // Opens the container over the bytes and the decoder of the first video
  // stream. The picture size and rate are taken the first time only; a
  // reopened file must give the same size.
  bool OpenStreams(std::string* error) {
    pos = 0;
    auto* ioBuffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
    if (!ioBuffer) return Set(error, "out of memory");
    io = avio_alloc_context(ioBuffer, kIoBufferBytes, 0, this, &Impl::ReadBytes, nullptr, &Impl::SeekBytes);
    if (!io) {
      av_free(ioBuffer);
      return Set(error, "out of memory");
    }
    format = avformat_alloc_context();
    if (!format) return Set(error, "out of memory");
    format->pb = io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // On failure the context is freed and set to null; the I/O stays ours.
    int rc = avformat_open_input(&format, name.c_str(), nullptr, nullptr);
    if (rc < 0) return Set(error, "not a video file (" + ErrorText(rc) + ")");
    rc = avformat_find_stream_info(format, nullptr);
    if (rc < 0) return Set(error, "no stream information (" + ErrorText(rc) + ")");

    for (unsigned i = 0; i < format->nb_streams; ++i) {
      const AVMediaType type = format->streams[i]->codecpar->codec_type;
      if (type == AVMEDIA_TYPE_VIDEO && videoIndex < 0) videoIndex = static_cast<int>(i);
      if (type == AVMEDIA_TYPE_AUDIO && audioIndex < 0) audioIndex = static_cast<int>(i);
    }
    // Only the first video stream is tried.
    if (videoIndex < 0) return Set(error, "no video stream");
    const AVStream* stream = format->streams[videoIndex];
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder)
      return Set(error, std::string("no decoder for ") + avcodec_get_name(stream->codecpar->codec_id));
    codec = avcodec_alloc_context3(decoder);
    if (!codec) return Set(error, "out of memory");
    rc = avcodec_parameters_to_context(codec, stream->codecpar);
    if (rc >= 0) {
      // Decoding stays on the calling thread: videos advance with the frame.
      codec->thread_count = 1;
      rc = avcodec_open2(codec, decoder, nullptr);
    }
    if (rc < 0) return Set(error, std::string("the ") + decoder->name + " decoder can't be opened");

    const int w = stream->codecpar->width;
    const int h = stream->codecpar->height;
    if (w <= 0 || h <= 0 || w > kMaxVideoSide || h > kMaxVideoSide)
      return Set(error, "bad picture size " + std::to_string(w) + " x " + std::to_string(h));
    if (width == 0) {
      width = w;
      height = h;
      frameRate = kDefaultFrameRate;
      for (AVRational r : {stream->avg_frame_rate, stream->r_frame_rate}) {
        if (r.num > 0 && r.den > 0) {
          const double rate = av_q2d(r);
          if (rate >= kMinFrameRate && rate <= kMaxFrameRate) {
            frameRate = rate;
            break;
          }
        }
      }
    } else if (w != width || h != height) {
      return Set(error, "the picture size changed");
    }
    timeBase =
        stream->time_base.num > 0 && stream->time_base.den > 0 ? stream->time_base : AVRational{1, 1000};
    startTime = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    return true;
  }

  static bool Set(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
  }

  void ResetDecoding(int64_t fromPicture) {
    havePicture = false;
    draining = false;
    sentWithoutPicture = false;
    pictures = fromPicture;
  }

  VideoDecoder::Result DecodeNext() {
    if (failed) return Result::kFailed;
    for (;;) {
      int rc = avcodec_receive_frame(codec, frame);
      if (rc == 0) {
        sentWithoutPicture = false;
        if (frame->width != width || frame->height != height) {
          Fail("the picture size changes from " + std::to_string(width) + " x " + std::to_string(height) +
               " to " + std::to_string(frame->width) + " x " + std::to_string(frame->height));
          return Result::kFailed;
        }
        const int64_t stamp = frame->best_effort_timestamp;
        frameTimeMs = stamp != AV_NOPTS_VALUE
                          ? static_cast<double>(stamp - startTime) * av_q2d(timeBase) * 1000.0
                          : static_cast<double>(pictures) * 1000.0 / frameRate;
        ++pictures;
        havePicture = true;
        return Result::kPicture;
      }
      if (rc == AVERROR_EOF) return Result::kEnd;
      if (rc != AVERROR(EAGAIN)) NoteDamage(rc);
      if (sentWithoutPicture) {
        sentWithoutPicture = false;
        return Result::kNoPicture;
      }
      if (draining) return Result::kEnd;
      rc = av_read_frame(format, packet);
      if (rc < 0) {
        // The end of the file (or of what can be read): the pictures the
        // decoder still holds come out first.
        avcodec_send_packet(codec, nullptr);
        draining = true;
        continue;
      }
      if (packet->stream_index != videoIndex) {
        av_packet_unref(packet);
        continue;
      }
      rc = avcodec_send_packet(codec, packet);
      av_packet_unref(packet);
      if (rc < 0 && rc != AVERROR(EAGAIN)) {
        NoteDamage(rc);
        return Result::kNoPicture;
      }
      sentWithoutPicture = true;
    }
  }

  bool Convert(uint32_t* out, int pitch) {
    if (failed || !havePicture || !out || pitch < width) return false;
    bool fullRange = false;
    const AVPixelFormat source = PlainFormat(static_cast<AVPixelFormat>(frame->format), &fullRange);
    if (!scaler || frame->format != scalerFormat) {
      sws_freeContext(scaler);
      scaler = sws_getContext(width, height, source, width, height, AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr,
                              nullptr, nullptr);
      scalerFormat = frame->format;
      if (!scaler) {
        const char* formatName = av_get_pix_fmt_name(source);
        return Fail(std::string("pictures in ") + (formatName ? formatName : "an unknown format") +
                    " can't be converted");
      }
      if (fullRange) {
        const int* coefficients = sws_getCoefficients(SWS_CS_DEFAULT);
        sws_setColorspaceDetails(scaler, coefficients, 1, coefficients, 1, 0, 1 << 16, 1 << 16);
      }
    }
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    const size_t outStride = static_cast<size_t>(pitch) * 4;
    auto* target = reinterpret_cast<uint8_t*>(out);
    if (rowBytes % kRowAlign == 0 && outStride % kRowAlign == 0 &&
        reinterpret_cast<uintptr_t>(out) % 16 == 0) {
      uint8_t* planes[4] = {target, nullptr, nullptr, nullptr};
      int strides[4] = {static_cast<int>(outStride), 0, 0, 0};
      sws_scale(scaler, frame->data, frame->linesize, 0, height, planes, strides);
      return true;
    }
    if (!scaled) {
      scaledStride = FFALIGN(width * 4, kRowAlign);
      // One more row: a block of the last row may reach past its padding.
      scaled = static_cast<uint8_t*>(av_mallocz(static_cast<size_t>(scaledStride) * (height + 1)));
      if (!scaled) return Fail("no memory for its pictures");
    }
    uint8_t* planes[4] = {scaled, nullptr, nullptr, nullptr};
    int strides[4] = {scaledStride, 0, 0, 0};
    sws_scale(scaler, frame->data, frame->linesize, 0, height, planes, strides);
    for (int y = 0; y < height; ++y)
      std::memcpy(target + outStride * y, scaled + static_cast<size_t>(scaledStride) * y, rowBytes);
    return true;
  }

  bool SeekTo(int64_t stamp, int64_t fromPicture) {
    if (failed) return false;
    ResetDecoding(fromPicture);
    if (av_seek_frame(format, videoIndex, stamp, AVSEEK_FLAG_BACKWARD) >= 0) {
      avcodec_flush_buffers(codec);
      return true;
    }
    // A file that can't seek is read again from its first byte.
    CloseStreams();
    std::string error;
    if (!OpenStreams(&error)) return Fail("can't be read again: " + error);
    return stamp <= startTime;
  }
};

VideoDecoder::VideoDecoder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
VideoDecoder::~VideoDecoder() = default;

std::unique_ptr<VideoDecoder> VideoDecoder::Open(VideoBytes bytes, const std::string& name,
                                                 std::string* error) {
  QuietLibraryLog();
  auto impl = std::make_unique<Impl>();
  impl->bytes = std::move(bytes);
  impl->name = name;
  if (!impl->bytes.data || impl->bytes.size == 0) {
    Impl::Set(error, "empty file");
    return nullptr;
  }
  if (impl->bytes.size > kMaxVideoFileBytes) {
    Impl::Set(error, "file too large");
    return nullptr;
  }
  if (!impl->OpenStreams(error)) return nullptr;
  impl->frame = av_frame_alloc();
  impl->packet = av_packet_alloc();
  if (!impl->frame || !impl->packet) {
    Impl::Set(error, "out of memory");
    return nullptr;
  }
  return std::unique_ptr<VideoDecoder>(new VideoDecoder(std::move(impl)));
}

int VideoDecoder::Width() const { return impl_->width; }
int VideoDecoder::Height() const { return impl_->height; }
double VideoDecoder::FrameRate() const { return impl_->frameRate; }

int64_t VideoDecoder::DurationMs() const {
  if (impl_->format && impl_->format->duration != AV_NOPTS_VALUE && impl_->format->duration > 0)
    return impl_->format->duration / (AV_TIME_BASE / 1000);
  return -1;
}

VideoDecoder::Result VideoDecoder::DecodeNext() { return impl_->DecodeNext(); }
double VideoDecoder::FrameTimeMs() const { return impl_->frameTimeMs; }
bool VideoDecoder::ConvertInto(uint32_t* out, int pitch) { return impl_->Convert(out, pitch); }

bool VideoDecoder::Convert() {
  if (impl_->pixels.empty())
    impl_->pixels.assign(static_cast<size_t>(impl_->width) * static_cast<size_t>(impl_->height), 0xFF000000u);
  return impl_->Convert(impl_->pixels.data(), impl_->width);
}

const uint32_t* VideoDecoder::Pixels() const {
  if (impl_->pixels.empty())
    impl_->pixels.assign(static_cast<size_t>(impl_->width) * static_cast<size_t>(impl_->height), 0xFF000000u);
  return impl_->pixels.data();
}

bool VideoDecoder::Rewind() { return impl_->SeekTo(impl_->startTime, 0); }

bool VideoDecoder::SeekMs(int64_t ms) {
  if (ms <= 0) return Rewind();
  const int64_t stamp = impl_->startTime + av_rescale_q(ms, AVRational{1, 1000}, impl_->timeBase);
  return impl_->SeekTo(stamp, static_cast<int64_t>(static_cast<double>(ms) * impl_->frameRate / 1000.0));
}

const std::string& VideoDecoder::Problem() const { return impl_->problem; }
bool VideoDecoder::HasFailed() const { return impl_->failed; }

}  // namespace plat
