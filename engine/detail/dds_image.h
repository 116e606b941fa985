// DDS images: the header reader, the block-compressed (DXT1, DXT3, DXT5) top
// level and uncompressed RGB(A) surfaces of any channel masks, turned into
// 0xAARRGGBB pixels. Only the first surface's top level is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class DdsFormat {
  kDxt1,
  kDxt3,
  kDxt5,
  kA8R8G8B8,  // 32-bit, the device's own layout
  kX8R8G8B8,  // 32-bit without alpha
  kMasked,    // any other uncompressed RGB(A) layout (16, 24 or 32 bits)
};

struct DdsHeader {
  int width = 0;
  int height = 0;
  int mipLevels = 1;
  DdsFormat format = DdsFormat::kA8R8G8B8;
  int bitCount = 0;               // uncompressed formats
  uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha (0: none)
  size_t dataOffset = 0;          // where the top level begins
  size_t levelSize = 0;           // bytes of the top level
};

// Whether the data begins with the four bytes "DDS ".
bool IsDds(const void* data, size_t size);

bool IsDxt(DdsFormat format);

// Reads and checks the header: sizes within the image limit, a format this
// reader knows, and a top level that lies wholly inside the data. False with
// a reason otherwise; nothing is allocated.
bool ReadDdsHeader(const void* data, size_t size, DdsHeader* out, std::string* error);

// Bytes of a DXT level of that size (whole 4 x 4 blocks).
size_t DxtLevelSize(int width, int height, DdsFormat format);

// Decompresses a DXT level (levelSize bytes, checked by the caller) into
// width x height 0xAARRGGBB pixels, rows top-down.
void DecompressDxt(const uint8_t* blocks, int width, int height, DdsFormat format,
                   uint32_t* argb);

// The top level as 0xAARRGGBB pixels, whatever its format; alpha 255 where
// the format has none.
bool DecodeDds(const void* data, size_t size, const DdsHeader& header,
               std::vector<uint32_t>* argb, std::string* error);
