// Video decoding over FFmpeg, shared by the video module and the game's video
// objects: a whole file held in memory (read through the game's file system,
// so videos play from the data pack) is demuxed through a custom I/O context,
// its first video stream decoded picture by picture and each picture converted
// to 32-bit BGRA (0xAARRGGBB words, rows top-down). Audio is never decoded.
// Only this folder sees FFmpeg's headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/video/video_bytes.h"

namespace plat {

// Limits on what a file may declare before anything is allocated for it.
inline constexpr int kMaxVideoSide = 8192;
inline constexpr size_t kMaxVideoFileBytes = size_t{1} << 30;

class VideoDecoder {
 public:
  enum class Result {
    kEnd,        // no more pictures
    kNoPicture,  // a packet was decoded, but no picture is complete yet
    kPicture,    // a new picture is ready (Convert, FrameTimeMs)
    kFailed,     // the stream can't go on (Problem says why); stays failed
  };

  // Opens the bytes as a video file; `name` only helps to guess the format
  // and names the file in messages. Null with the reason in *error (the
  // bytes are released) when the file is no video that can be decoded.
  static std::unique_ptr<VideoDecoder> Open(VideoBytes bytes, const std::string& name, std::string* error);
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  // The picture size of the stream (every picture must keep it).
  int Width() const;
  int Height() const;
  // Frames per second as the stream declares them (25 when it says nothing
  // usable).
  double FrameRate() const;
  // The file's length in milliseconds, -1 when unknown.
  int64_t DurationMs() const;

  // Reads packets up to the next video packet and decodes it; pictures kept
  // in the decoder come out at the end of the file.
  Result DecodeNext();
  // The time of the last picture in milliseconds from the stream's start
  // (counted from the frame rate when the file gives no time stamps).
  double FrameTimeMs() const;
  // Converts the last picture straight into `out`: Height() rows of Width()
  // words, `pitch` words apart (at least Width()); nothing else in `out` is
  // written. False (Problem says why) when there is none or it can't be
  // converted.
  bool ConvertInto(uint32_t* out, int pitch);
  // The same into the decoder's own buffer, Pixels(), made at the first call
  // (a caller that converts into its own memory never has one).
  bool Convert();
  // Width() x Height() words, the last picture Convert gave (black before
  // one).
  const uint32_t* Pixels() const;

  // Back to the first picture. False when the file can't be read again (the
  // decoder has then failed).
  bool Rewind();
  // To the picture shown at `ms`: later calls give the pictures from the
  // last key picture at or before it.
  bool SeekMs(int64_t ms);

  // Why the decoder failed, or the first damage it skipped; empty otherwise.
  const std::string& Problem() const;
  bool HasFailed() const;

 private:
  struct Impl;
  explicit VideoDecoder(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace plat
