// Writers of the tests' image files.
#include "tests/support/image_fixtures.h"

#include "engine/resources/image_codec.h"
#include "tests/support/colours.h"

#include <png.h>
#include <squish.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace test {
namespace {

// Writes v low byte first over four bytes that must already exist: 124 at offset 4 becomes 7C 00
// 00 00. The string is never grown here.
void Put32(std::string* s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*s)[at + i] = static_cast<char>(v >> (8 * i));
}

// "DDS " and the 124-byte header.
std::string DdsHeader(int width, int height, uint32_t pfFlags, const char* fourcc, int bits,
                      const uint32_t masks[4], uint32_t linearSize) {
  // Zero-filled at full size first, so each field not written below stays zero and Put32 has bytes
  // to overwrite.
  std::string h(128, '\0');
  std::memcpy(&h[0], "DDS ", 4);
  Put32(&h, 4, 124);
  // The last bit depends on the layout: 0x81007 with a fourcc, 0x100F without one.
  Put32(&h, 8, 0x1 | 0x2 | 0x4 | 0x1000 | (fourcc ? 0x80000 : 0x8));
  Put32(&h, 12, static_cast<uint32_t>(height));
  Put32(&h, 16, static_cast<uint32_t>(width));
  Put32(&h, 20, linearSize);
  Put32(&h, 76, 32);
  Put32(&h, 80, pfFlags);
  // Exactly four characters are copied, without the terminator; with no fourcc the field stays
  // zero.
  if (fourcc) std::memcpy(&h[84], fourcc, 4);
  Put32(&h, 88, static_cast<uint32_t>(bits));
  // The masks land at 92, 96, 100 and 104, in the callers' order of red, green, blue, alpha.
  for (int i = 0; i < 4; ++i) Put32(&h, 92 + 4 * i, masks[i]);
  Put32(&h, 108, 0x1000);
  return h;
}

// Squish takes bytes in R, G, B, A order, so 0x80FF4020 becomes FF 40 20 80.
std::vector<unsigned char> ToRgba(const Pixels& argb) {
  std::vector<unsigned char> rgba(argb.size() * 4);
  for (size_t i = 0; i < argb.size(); ++i) {
    rgba[i * 4] = static_cast<unsigned char>(argb[i] >> 16);
    rgba[i * 4 + 1] = static_cast<unsigned char>(argb[i] >> 8);
    rgba[i * 4 + 2] = static_cast<unsigned char>(argb[i]);
    rgba[i * 4 + 3] = static_cast<unsigned char>(argb[i] >> 24);
  }
  return rgba;
}

// Any kind other than DXT1 and DXT3 ends up as DXT5, so callers must pass a compressed kind.
int SquishFlags(DdsKind kind) {
  return kind == DdsKind::kDxt1 ? squish::kDxt1 : kind == DdsKind::kDxt3 ? squish::kDxt3
                                                                        : squish::kDxt5;
}

}  // namespace

// A pixel count that doesn't match the size gives an empty string, so the encoder never reads past
// the pixels. The leading :: is needed to reach the global encoder, as plain lookup would stop at
// this function's own name.
std::string EncodePng(const Pixels& argb, int width, int height) {
  if (argb.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) return {};
  return ::EncodePng(argb.data(), width, height);
}

std::string EncodeJpeg(const Pixels& argb, int width, int height, int quality) {
  if (argb.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) return {};
  return ::EncodeJpeg(argb.data(), width, height, quality);
}

std::string EncodeDds(const Pixels& argb, int width, int height, DdsKind kind) {
  if (kind == DdsKind::kDxt1 || kind == DdsKind::kDxt3 || kind == DdsKind::kDxt5) {
    const int flags = SquishFlags(kind);
    // Squish counts whole 4x4 blocks, 8 bytes each for DXT1 and 16 for the others: a 5x5 image
    // takes four blocks, 32 bytes in DXT1.
    const int bytes = squish::GetStorageRequirements(width, height, flags);
    std::string blocks(static_cast<size_t>(bytes), '\0');
    squish::CompressImage(ToRgba(argb).data(), width, height, blocks.data(),
                          flags | squish::kColourRangeFit);
    const char* code = kind == DdsKind::kDxt1 ? "DXT1" : kind == DdsKind::kDxt3 ? "DXT3" : "DXT5";
    const uint32_t none[4] = {0, 0, 0, 0};
    return DdsHeader(width, height, 0x4, code, 0, none, static_cast<uint32_t>(bytes)) + blocks;
  }
  if (kind == DdsKind::kR5G6B5) {
    const uint32_t masks[4] = {0xF800, 0x07E0, 0x001F, 0};
    std::string h = DdsHeader(width, height, 0x40, nullptr, 16, masks, 0);
    for (uint32_t p : argb) {
      const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      // The low bits of each channel are dropped: 0xFFFF8040 gives 31, 32 and 8, packed as 0xFC08
      // and stored as 08 FC.
      const uint32_t v = (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);
      h += static_cast<char>(v & 0xFF);
      h += static_cast<char>(v >> 8);
    }
    return h;
  }
  // Only the two 32-bit kinds get this far. They differ in the header alone: the top byte is
  // written for both, but without alpha its mask is zero.
  const bool alpha = kind == DdsKind::kA8R8G8B8;
  const uint32_t masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, alpha ? 0xFF000000u : 0u};
  std::string h = DdsHeader(width, height, alpha ? 0x41 : 0x40, nullptr, 32, masks, 0);
  for (uint32_t p : argb)
    for (int i = 0; i < 4; ++i) h += static_cast<char>(p >> (8 * i));
  return h;
}

Pixels DxtRoundTrip(const Pixels& argb, int width, int height, DdsKind kind) {
  const std::string dds = EncodeDds(argb, width, height, kind);
  std::vector<unsigned char> rgba(argb.size() * 4);
  // The blocks start right after the 128-byte header. The kind must be a DXT one, since plain
  // pixels would be read as blocks.
  squish::DecompressImage(rgba.data(), width, height, dds.data() + 128, SquishFlags(kind));
  Pixels out(argb.size());
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = uint32_t(rgba[i * 4 + 3]) << 24 | uint32_t(rgba[i * 4]) << 16 |
             uint32_t(rgba[i * 4 + 1]) << 8 | rgba[i * 4 + 2];
  return out;
}

Pixels QuarterPattern(int width, int height) {
  Pixels px(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // With an odd size the middle column or row goes to the right or bottom: at width 5, columns
      // 0 and 1 are left and 2 to 4 right.
      const bool right = x >= width / 2, bottom = y >= height / 2;
      uint32_t c = !bottom ? (right ? 0x00FF00u : 0xFF0000u) : (right ? 0xFFFFFFu : 0x0000FFu);
      // The last column keeps its colour under zero alpha, so a test can tell whether colour
      // survives where nothing shows.
      if (x != width - 1) c |= 0xFF000000u;
      px[static_cast<size_t>(y) * width + x] = c;
    }
  return px;
}

bool Near(uint32_t a, uint32_t b, int tolerance) { return ChannelsWithin(a, b, tolerance); }

}  // namespace test
