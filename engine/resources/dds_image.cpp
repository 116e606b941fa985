// DDS header reading and decoding; the DXT blocks are decompressed by
// libsquish.
#include "engine/detail/dds_image.h"

#include <squish.h>

#include <bit>
#include <cstring>
#include <new>
#include <utility>

#include "engine/resources/image_codec.h"

namespace {

// Reads DDS images from memory in two steps: ReadDdsHeader checks the header and fills a
// DdsHeader, then DecodeDds uses it to turn the pixel data into 0xAARRGGBB values. DXT formats go
// through libsquish, and the rest are unpacked pixel by pixel with the channel masks. Only the
// first mip level is measured and decoded. Failures return false with a reason when the caller
// passed an error string.
constexpr size_t kHeaderBytes = 128;  // "DDS " and the 124-byte header
constexpr uint32_t kFlagMipCount = 0x20000;
constexpr uint32_t kPfAlphaPixels = 0x1;
constexpr uint32_t kPfFourCC = 0x4;
constexpr uint32_t kPfRgb = 0x40;

// The first character lands in the lowest byte, matching what ReadU32 yields for the same four
// bytes in the file: "DXT1" becomes 0x31545844.
constexpr uint32_t FourCC(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
         uint32_t(uint8_t(d)) << 24;
}

uint32_t ReadU32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

int SquishFlags(DdsFormat f) {
  switch (f) {
    case DdsFormat::kDxt1: return squish::kDxt1;
    case DdsFormat::kDxt3: return squish::kDxt3;
    // Any other format would also end up here, so DecodeDds tests IsDxt before it decompresses.
    default: return squish::kDxt5;
  }
}

bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

// One channel of a masked pixel scaled to 8 bits.
uint32_t Channel(uint32_t pixel, uint32_t mask) {
  // A zero mask has no lowest set bit, and shifting by the resulting 32 would be undefined.
  if (!mask) return 0;
  const int shift = std::countr_zero(mask);
  const uint32_t max = mask >> shift;
  const uint32_t value = (pixel & mask) >> shift;
  // Adding half of max rounds to nearest. With the mask 0x07E0, max is 63, so a value of 32 gives
  // (8160 + 31) / 63 = 130.
  return (value * 255u + max / 2) / max;
}

}  // namespace

bool IsDds(const void* data, size_t size) {
  return data && size >= 4 && std::memcmp(data, "DDS ", 4) == 0;
}

bool IsDxt(DdsFormat format) {
  return format == DdsFormat::kDxt1 || format == DdsFormat::kDxt3 || format == DdsFormat::kDxt5;
}

size_t DxtLevelSize(int width, int height, DdsFormat format) {
  // Partial blocks count as whole ones: a 5 x 5 image takes 2 x 2 blocks, so 32 bytes in DXT1 and
  // 64 in DXT3 or DXT5.
  const size_t blocks = static_cast<size_t>((width + 3) / 4) * static_cast<size_t>((height + 3) / 4);
  return blocks * (format == DdsFormat::kDxt1 ? 8 : 16);
}

bool ReadDdsHeader(const void* data, size_t size, DdsHeader* out, std::string* error) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  if (!IsDds(data, size)) return Fail(error, "not a DDS file");
  // Everything below reads at fixed offsets inside these 128 bytes, so this test must come first.
  if (size < kHeaderBytes) return Fail(error, "DDS header truncated");
  if (ReadU32(p + 4) != 124 || ReadU32(p + 76) != 32) return Fail(error, "DDS header corrupt");
  const uint32_t flags = ReadU32(p + 8);
  const uint32_t height = ReadU32(p + 12);
  const uint32_t width = ReadU32(p + 16);
  // The size is checked while still unsigned, before the casts to int and the level size products.
  if (!ImageSizeAllowed(width, height, kMaxImageSide, error)) return false;
  DdsHeader h;
  h.width = static_cast<int>(width);
  h.height = static_cast<int>(height);
  const uint32_t mips = ReadU32(p + 28);
  // The count is used only when its flag is set and it lies in 1 to 32; otherwise the image has
  // one level, without an error.
  h.mipLevels = (flags & kFlagMipCount) && mips > 0 && mips <= 32 ? static_cast<int>(mips) : 1;

  const uint32_t pfFlags = ReadU32(p + 80);
  if (pfFlags & kPfFourCC) {
    const uint32_t code = ReadU32(p + 84);
    if (code == FourCC('D', 'X', 'T', '1')) h.format = DdsFormat::kDxt1;
    else if (code == FourCC('D', 'X', 'T', '3')) h.format = DdsFormat::kDxt3;
    else if (code == FourCC('D', 'X', 'T', '5')) h.format = DdsFormat::kDxt5;
    else return Fail(error, "DDS compression not supported");
    h.levelSize = DxtLevelSize(h.width, h.height, h.format);
  } else if (pfFlags & kPfRgb) {
    h.bitCount = static_cast<int>(ReadU32(p + 88));
    for (int i = 0; i < 4; ++i) h.masks[i] = ReadU32(p + 92 + 4 * i);
    // Without the alpha flag the fourth mask is ignored, and DecodeDds then makes every pixel
    // opaque.
    if (!(pfFlags & kPfAlphaPixels)) h.masks[3] = 0;
    if (h.bitCount != 16 && h.bitCount != 24 && h.bitCount != 32)
      return Fail(error, "DDS pixel size not supported");
    if (!h.masks[0] && !h.masks[1] && !h.masks[2]) return Fail(error, "DDS channel masks missing");
    // 32-bit pixels are left out because any mask fits them and 1u << 32 would be undefined. For
    // 16 bits the limit is 0xFFFF.
    if (h.bitCount < 32) {
      const uint32_t limit = (1u << h.bitCount) - 1;
      for (uint32_t m : h.masks)
        if (m & ~limit) return Fail(error, "DDS channel masks corrupt");
    }
    const bool rgb888 = h.masks[0] == 0x00FF0000u && h.masks[1] == 0x0000FF00u &&
                        h.masks[2] == 0x000000FFu;
    if (h.bitCount == 32 && rgb888 && h.masks[3] == 0xFF000000u) h.format = DdsFormat::kA8R8G8B8;
    else if (h.bitCount == 32 && rgb888 && h.masks[3] == 0) h.format = DdsFormat::kX8R8G8B8;
    else h.format = DdsFormat::kMasked;
    // Rows are taken as tightly packed: 100 x 10 at 24 bits is 3000 bytes.
    h.levelSize = static_cast<size_t>(h.width) * static_cast<size_t>(h.height) *
                  static_cast<size_t>(h.bitCount / 8);
  } else {
    return Fail(error, "DDS pixel format not supported");
  }
  h.dataOffset = kHeaderBytes;
  // The subtraction cannot wrap, since size is at least kHeaderBytes here. *out is written only
  // after this last check, so a failure leaves it untouched.
  if (h.levelSize > size - kHeaderBytes) return Fail(error, "DDS data truncated");
  *out = h;
  return true;
}

void DecompressDxt(const uint8_t* blocks, int width, int height, DdsFormat format,
                   uint32_t* argb) {
  // libsquish writes bytes R, G, B, A; the engine's pixels are 0xAARRGGBB
  // (bytes B, G, R, A), so red and blue trade places afterwards.
  unsigned char* rgba = reinterpret_cast<unsigned char*>(argb);
  squish::DecompressImage(rgba, width, height, blocks, SquishFlags(format));
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  for (size_t i = 0; i < n; ++i) std::swap(rgba[i * 4], rgba[i * 4 + 2]);
}

bool DecodeDds(const void* data, size_t size, const DdsHeader& h, std::vector<uint32_t>* argb,
               std::string* error) {
  // The header comes in separately from the data, so its extent is tested again against this
  // buffer.
  if (h.dataOffset + h.levelSize > size) return Fail(error, "DDS data truncated");
  const unsigned char* src = static_cast<const unsigned char*>(data) + h.dataOffset;
  const size_t n = static_cast<size_t>(h.width) * static_cast<size_t>(h.height);
  // A failed allocation is reported like any other decoding error instead of escaping as an
  // exception.
  try {
    argb->assign(n, 0u);
  } catch (const std::bad_alloc&) {
    return Fail(error, "out of memory");
  }
  if (IsDxt(h.format)) {
    DecompressDxt(src, h.width, h.height, h.format, argb->data());
    return true;
  }
  const size_t bytes = static_cast<size_t>(h.bitCount / 8);
  for (size_t i = 0; i < n; ++i, src += bytes) {
    uint32_t px = 0;
    // Builds the pixel from its lowest byte up: the bytes 10 20 30 (hex) become 0x302010, whatever
    // the byte order of the machine.
    for (size_t b = 0; b < bytes; ++b) px |= uint32_t(src[b]) << (8 * b);
    // A missing alpha mask means opaque, while a missing colour mask gives 0 through Channel.
    const uint32_t a = h.masks[3] ? Channel(px, h.masks[3]) : 255u;
    (*argb)[i] = a << 24 | Channel(px, h.masks[0]) << 16 | Channel(px, h.masks[1]) << 8 |
                 Channel(px, h.masks[2]);
  }
  return true;
}
