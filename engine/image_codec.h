// Images in memory to 32-bit pixels and back: PNG and JPEG decoding, JPEG
// writing (snapshots).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;  // 0xAARRGGBB, rows top-down
};

// Images larger than this on either side are refused before any allocation.
constexpr int kMaxImageSide = 16384;

// PNG or JPEG by content. False with a reason for anything else, for a
// truncated or corrupt file, or for a size over the limit.
bool DecodeImage(const void* data, size_t size, DecodedImage* out, std::string* error);

// Writes 0xAARRGGBB pixels (rows top-down) as a JPEG file.
bool WriteJpegFile(const std::string& path, const uint32_t* argb, int width, int height,
                   int quality, std::string* error);
