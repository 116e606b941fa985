// Motion JPEG in AVI through libavformat and libavcodec, the pixels converted
// from BGRA by libswscale; the file is synced and renamed into place.
#include "platform/video/video_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libswscale/swscale.h>
}

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace plat {

namespace {

// av_strerror fills a caller-supplied buffer; zeroing it first keeps the text terminated whatever
// gets written.
std::string ErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// Stores the reason if the caller wants one and returns false, so a failing path can report and
// leave in one statement.
bool Set(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

// fsync acts on the file, not on the descriptor that wrote it, so reopening by name after FFmpeg
// has closed its own handle still flushes the data.
bool SyncFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

// Owns every FFmpeg object of one output file. Create fills the members step by step and may give
// up after any of them, so the destructor has to cope with a half-built state.
struct VideoEncoder::Impl {
  std::string path;
  std::string partPath;
  int width = 0;
  int height = 0;
  int quality = 5;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scaler = nullptr;
  // Counts in ticks of the codec's time base, one per picture: at 25 frames per second, pts 50 is
  // shown at 2 s.
  int64_t nextPts = 0;
  bool headerWritten = false;
  // Set only after the rename has succeeded; until then the destructor treats the part file as
  // rubbish.
  bool finished = false;

  ~Impl() {
    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    if (format) {
      // Freeing the format context doesn't close its I/O, so that goes first. After Finish,
      // avio_closep has already nulled pb and this is skipped.
      if (format->pb) avio_closep(&format->pb);
      avformat_free_context(format);
    }
    if (!finished && !partPath.empty()) std::remove(partPath.c_str());
  }

  // Sends a picture (null flushes) and writes every packet that comes out.
  bool Encode(AVFrame* picture, std::string* error) {
    int rc = avcodec_send_frame(codec, picture);
    if (rc < 0) return Set(error, "encoding failed (" + ErrorText(rc) + ")");
    // One picture may yield no packet or several, so the encoder is drained after each send.
    // EAGAIN means it wants another picture, EOF that a flush is complete; both are success.
    for (;;) {
      rc = avcodec_receive_packet(codec, packet);
      if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
      if (rc < 0) return Set(error, "encoding failed (" + ErrorText(rc) + ")");
      // Writing the header may change the stream's time base, so stamps counted in codec ticks are
      // converted before they reach the muxer.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      rc = av_interleaved_write_frame(format, packet);
      av_packet_unref(packet);
      if (rc < 0) return Set(error, "writing failed (" + ErrorText(rc) + ")");
    }
  }
};

VideoEncoder::VideoEncoder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because the unique_ptr can only destroy Impl where the type is complete.
VideoEncoder::~VideoEncoder() = default;

std::unique_ptr<VideoEncoder> VideoEncoder::Create(const std::string& path, int width, int height,
                                                   int framesPerSecond, int quality, std::string* error) {
  // 4:2:0 chroma has half the width and height of the picture (640x480 carries 320x240), hence the
  // even sides.
  if (width <= 0 || height <= 0 || width % 2 || height % 2 || framesPerSecond <= 0) {
    Set(error, "bad picture size or rate");
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->path = path;
  impl->partPath = path + ".part";
  impl->width = width;
  impl->height = height;
  // Out-of-range values are clamped, not refused: 1 becomes 2 and 40 becomes 31.
  impl->quality = quality < 2 ? 2 : (quality > 31 ? 31 : quality);

  // The format is named outright, since the ".part" ending gives FFmpeg no extension to guess
  // from.
  int rc = avformat_alloc_output_context2(&impl->format, nullptr, "avi", impl->partPath.c_str());
  if (rc < 0 || !impl->format) {
    Set(error, "no AVI writer (" + ErrorText(rc) + ")");
    return nullptr;
  }
  const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
  if (!encoder) {
    Set(error, "no Motion JPEG encoder");
    return nullptr;
  }
  impl->stream = avformat_new_stream(impl->format, nullptr);
  impl->codec = avcodec_alloc_context3(encoder);
  impl->frame = av_frame_alloc();
  impl->packet = av_packet_alloc();
  if (!impl->stream || !impl->codec || !impl->frame || !impl->packet) {
    Set(error, "out of memory");
    return nullptr;
  }
  AVCodecContext* c = impl->codec;
  c->width = width;
  c->height = height;
  c->pix_fmt = AV_PIX_FMT_YUVJ420P;
  c->color_range = AVCOL_RANGE_JPEG;
  c->time_base = AVRational{1, framesPerSecond};
  c->framerate = AVRational{framesPerSecond, 1};
  c->flags |= AV_CODEC_FLAG_QSCALE;
  // The quantiser is passed in lambda units: quality 5 becomes 5 * 118 = 590. The qscale flag
  // above makes it a fixed quantiser instead of a bit rate target.
  c->global_quality = FF_QP2LAMBDA * impl->quality;
  // Must be decided before avcodec_open2, which is when the encoder builds its headers.
  if (impl->format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  rc = avcodec_open2(c, encoder, nullptr);
  if (rc < 0) {
    Set(error, "the Motion JPEG encoder can't be opened (" + ErrorText(rc) + ")");
    return nullptr;
  }
  // Copied only after the codec is open, so the stream also gets what opening filled in.
  rc = avcodec_parameters_from_context(impl->stream->codecpar, c);
  impl->stream->time_base = c->time_base;
  impl->stream->avg_frame_rate = c->framerate;
  if (rc >= 0) rc = avio_open(&impl->format->pb, impl->partPath.c_str(), AVIO_FLAG_WRITE);
  if (rc < 0) {
    Set(error, "can't write " + impl->partPath + " (" + ErrorText(rc) + ")");
    return nullptr;
  }
  rc = avformat_write_header(impl->format, nullptr);
  if (rc < 0) {
    Set(error, "can't write the file header (" + ErrorText(rc) + ")");
    return nullptr;
  }
  impl->headerWritten = true;

  AVFrame* f = impl->frame;
  f->format = c->pix_fmt;
  f->width = width;
  f->height = height;
  // Needs format, width and height set first. This one frame is reused for every picture.
  if (av_frame_get_buffer(f, 0) < 0) {
    Set(error, "out of memory");
    return nullptr;
  }
  impl->scaler = sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, AV_PIX_FMT_YUV420P,
                                SWS_BICUBIC, nullptr, nullptr, nullptr);
  if (!impl->scaler) {
    Set(error, "no conversion to the encoder's pixels");
    return nullptr;
  }
  const int* coefficients = sws_getCoefficients(SWS_CS_DEFAULT);
  // Both sides are marked full range (the 1s), matching the JPEG range set on the codec;
  // brightness 0 and the two 1 << 16 values (1.0 in 16.16 fixed point) leave the picture's tones
  // alone.
  sws_setColorspaceDetails(impl->scaler, coefficients, 1, coefficients, 1, 0, 1 << 16, 1 << 16);
  return std::unique_ptr<VideoEncoder>(new VideoEncoder(std::move(impl)));
}

bool VideoEncoder::AddFrame(const uint32_t* pixels, std::string* error) {
  Impl& d = *impl_;
  if (!pixels || d.finished) return Set(error, "no picture");
  // The encoder may still hold a reference to the last picture's buffer; this gives the frame a
  // fresh one in that case, so the conversion below can't overwrite it.
  if (av_frame_make_writable(d.frame) < 0) return Set(error, "out of memory");
  const uint8_t* planes[4] = {reinterpret_cast<const uint8_t*>(pixels), nullptr, nullptr, nullptr};
  // Strides are in bytes: 640 words make 2560. Rows must follow each other without padding.
  const int strides[4] = {d.width * 4, 0, 0, 0};
  sws_scale(d.scaler, planes, strides, 0, d.height, d.frame->data, d.frame->linesize);
  d.frame->pts = d.nextPts++;
  d.frame->quality = d.codec->global_quality;
  return d.Encode(d.frame, error);
}

bool VideoEncoder::Finish(std::string* error) {
  Impl& d = *impl_;
  // A repeated call after success does nothing.
  if (d.finished) return true;
  // The order matters: flush the encoder, write the trailer, close, sync, then rename. Syncing
  // before the rename keeps the final name from pointing at data not yet on disk. A failure at any
  // step leaves `finished` false, so the destructor deletes the part file.
  if (!d.Encode(nullptr, error)) return false;
  int rc = av_write_trailer(d.format);
  if (rc < 0) return Set(error, "can't end the file (" + ErrorText(rc) + ")");
  rc = avio_closep(&d.format->pb);
  if (rc < 0) return Set(error, "can't close " + d.partPath);
  if (!SyncFile(d.partPath) || std::rename(d.partPath.c_str(), d.path.c_str()) != 0)
    return Set(error, "can't put " + d.path + " in place");
  d.finished = true;
  return true;
}

}  // namespace plat
