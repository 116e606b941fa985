// Image files made by the tests: PNG (libpng), JPEG (libjpeg) and DDS
// (libsquish blocks or plain pixels behind a header written here), from
// 0xAARRGGBB pixels, rows top-down.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test {

using Pixels = std::vector<uint32_t>;

enum class DdsKind { kDxt1, kDxt3, kDxt5, kA8R8G8B8, kX8R8G8B8, kR5G6B5 };

std::string EncodePng(const Pixels& argb, int width, int height);
// Opaque: JPEG has no alpha.
std::string EncodeJpeg(const Pixels& argb, int width, int height, int quality = 95);
std::string EncodeDds(const Pixels& argb, int width, int height, DdsKind kind);

// What a DXT image of these pixels decodes to (libsquish), as 0xAARRGGBB.
Pixels DxtRoundTrip(const Pixels& argb, int width, int height, DdsKind kind);

// Four quarters: red, green (top), blue, white (bottom); opaque but for the
// last column, which is transparent.
Pixels QuarterPattern(int width, int height);

// Whether two colours match within a tolerance per channel.
bool Near(uint32_t a, uint32_t b, int tolerance);

}  // namespace test
