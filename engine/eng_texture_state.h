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
#pragma once

#include <list>
#include <map>
#include <string>
#include <vector>

#include "engine/eng_types.h"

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
  unsigned lastFrameUsed = 0;
};

// A lock of a texture: a rectangle smaller than the texture is handed out as
// its own array (rows width apart) and written back at the unlock.
struct TEngLockBuffer {
  bool readOnly = true;
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<uint32> pixels;  // empty when the texture's own pixels were handed out
};

struct EngTextureState {
  std::list<TEngineTexture*> textures;  // creation order
  std::map<TextureHandle, TEngLockBuffer> lockBuffers;
};
