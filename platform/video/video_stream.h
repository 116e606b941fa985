// A decoder behind an interface, so the game's video objects decode through
// the video module (libvideo.so) and the game binary never links FFmpeg.
// The module exports the opener as "OpenVideoStream"; code that links the
// decoder itself (tests, tools) uses OpenVideoStreamInProcess.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/video/video_bytes.h"

namespace plat {

class VideoStream {
 public:
  enum class Result { kEnd, kNoPicture, kPicture, kFailed };

  virtual ~VideoStream() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual double FrameRate() const = 0;
  virtual int64_t DurationMs() const = 0;
  virtual Result DecodeNext() = 0;
  // As VideoDecoder's: straight into the caller's memory, or into Pixels().
  virtual bool ConvertInto(uint32_t* out, int pitch) = 0;
  virtual bool Convert() = 0;
  virtual const uint32_t* Pixels() const = 0;
  virtual bool Rewind() = 0;
  virtual const std::string& Problem() const = 0;
  virtual bool HasFailed() const = 0;
};

// Opens the bytes as VideoDecoder::Open does; null with the reason in *error.
// The stream is deleted by the caller (its destructor runs in the module).
using OpenVideoStreamFunc = VideoStream* (*)(VideoBytes bytes, const std::string& name, std::string* error);

inline constexpr const char* kOpenVideoStreamExport = "OpenVideoStream";

VideoStream* OpenVideoStreamInProcess(VideoBytes bytes, const std::string& name, std::string* error);

}  // namespace plat
