// Writing video files with FFmpeg's encoder, for the project's generators and
// the tests' fixtures: Motion JPEG pictures in an AVI file, fed as 32-bit
// pixels (0xAARRGGBB words, rows top-down; alpha is dropped). The file is
// written beside its name and renamed over it once complete, so a failed run
// leaves no half-written video.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace plat {

class VideoEncoder {
 public:
  // quality: the JPEG quantiser, 2 (best) to 31 (smallest file).
  static std::unique_ptr<VideoEncoder> Create(const std::string& path, int width, int height,
                                              int framesPerSecond, int quality, std::string* error);
  ~VideoEncoder();
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  // One picture of width x height words.
  bool AddFrame(const uint32_t* pixels, std::string* error);
  // Ends the file and puts it in place; without Finish nothing is left.
  bool Finish(std::string* error);

 private:
  struct Impl;
  explicit VideoEncoder(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace plat
