// Images in memory to 32-bit pixels and back: the headers of PNG, JPEG and
// DDS files, PNG and JPEG decoding, JPEG writing (snapshots).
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
// Nor is an image of more pixels than this decoded (64 MiB of 32-bit pixels):
// a header is cheap to forge, and the pixels are allocated from it.
constexpr int64_t kMaxImagePixels = int64_t{4096} * 4096;

// Whether an image of that size may be decoded: both sides from 1 to maxSide
// (at most kMaxImageSide) and no more than kMaxImagePixels in all. False with
// the reason otherwise.
bool ImageSizeAllowed(int64_t width, int64_t height, int maxSide, std::string* error);

enum class ImageFileType { kUnknown, kPng, kJpeg, kDds };

// What an image file's header tells before any pixel is read.
struct ImageHeader {
  ImageFileType type = ImageFileType::kUnknown;
  int width = 0;
  int height = 0;
  int mipLevels = 1;
  bool hasAlpha = false;  // an alpha channel or a transparent colour
  // The header was read but its size is refused (ImageSizeAllowed): width
  // and height hold what it claims.
  bool sizeRefused = false;
};

// Reads the header of a PNG, JPEG or DDS file by content. False with a reason
// for another kind, a header that is cut short or corrupt, or a size that
// ImageSizeAllowed refuses. Only the header is looked at: a file whose pixels
// are broken passes.
bool ReadImageHeader(const void* data, size_t size, ImageHeader* out, std::string* error);

// PNG or JPEG by content. False with a reason for anything else, for a
// truncated or corrupt file, or for a size that ImageSizeAllowed refuses
// (checked before the pixels are allocated).
bool DecodeImage(const void* data, size_t size, DecodedImage* out, std::string* error);

// 0xAARRGGBB pixels (rows top-down) as the bytes of a PNG file; empty when
// the size is not one a PNG can hold.
std::string EncodePng(const uint32_t* argb, int width, int height);

// 0xAARRGGBB pixels (rows top-down) as the bytes of a JPEG file; empty with a
// reason on failure.
std::string EncodeJpeg(const uint32_t* argb, int width, int height, int quality,
                       std::string* error = nullptr);

// Writes 0xAARRGGBB pixels (rows top-down) as a JPEG file, whole or not at all.
bool WriteJpegFile(const std::string& path, const uint32_t* argb, int width, int height,
                   int quality, std::string* error);
