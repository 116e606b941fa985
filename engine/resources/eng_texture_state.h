// Texture fields of the engine object and the texture record.
//
// A record's device texture (gpu::Texture) holds the pixels in memory; that
// copy is authoritative. The GL object is made from it lazily, by the thread
// that draws, when BindTexture first puts the texture on stage 0, and is
// refreshed there after Texture_Unlock changed the pixels. A record without a
// device texture is given one by LoadTextureData when it is bound, locked or
// measured. Render-target records own a device render target instead, which
// has no pixels in memory. Device textures are given back through
// ENG_Impl::ReleaseDeviceTexture, which also unbinds them.
//
// Block-compressed (DXT) images keep their blocks in the record as the
// texture's top level: the device draws a decompressed copy, and a lock
// decompresses the blocks anew into a lock buffer that is never written back.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "engine/core/eng_types.h"

namespace gpu {
struct Texture;
}

// What a TextureHandle points at.
struct TEngineTexture {
  int references = 1;
  gpu::Texture* deviceTexture = nullptr;  // none while not loaded
  int width = 0, height = 0;
  int texWidth = 0, texHeight = 0;
  int flags = 0;  // bit 0: reloadable from its name
  std::string name;
  // Bit 7 - (i % 8) of byte i / 8 is set when pixel i = x + y * width has
  // alpha; width * height / 8 + 1 bytes, empty until built.
  std::vector<uint8_t> alphaMask;
  unsigned lastFrameUsed = 0;
  // The top level's format as the device holds it (EngPixelFormat) and, for
  // DXT formats, its blocks; both go with the device texture.
  int format = ENG_FMT_A8R8G8B8;
  std::vector<uint8_t> blocks;
};

// An open lock. A lock hands out a pointer to the rectangle's first pixel in
// an array of the whole top level, rows the texture's width apart. For 32-bit
// textures that array is the texture's own; for DXT textures it is `pixels`,
// decompressed for this lock and dropped at the unlock.
struct TEngLockBuffer {
  bool readOnly = true;
  std::vector<uint32> pixels;
};

struct EngTextureState {
  std::list<TEngineTexture*> textures;  // creation order
  std::map<TextureHandle, TEngLockBuffer> lockBuffers;
  unsigned maskBuilds = 0;  // alpha masks built so far (tests read it)
};
