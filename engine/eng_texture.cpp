// Textures: reference-counted records, lazy device textures, the cache and
// the alpha masks.
#include <algorithm>
#include <string>

#include "engine/eng_impl.h"
#include "platform/gpu/device.h"

// Builds a record holding one reference and appends it to the list, which is what makes the handle
// valid for IsTextureListed. The list holds plain pointers, so Texture_Free must both unlist and
// delete the record.
TEngineTexture* ENG_Impl::NewTextureRecord(int width, int height, gpu::Texture* deviceTexture,
                                           const char* name, int flags) {
  auto* tex = new TEngineTexture;
  tex->references = 1;
  tex->deviceTexture = deviceTexture;
  tex->width = tex->texWidth = width;
  tex->height = tex->texHeight = height;
  tex->flags = flags;
  tex->name = name ? name : "";
  tex->lastFrameUsed = 0;
  textures_.textures.push_back(tex);
  return tex;
}

// Searches by pointer value without dereferencing, so a null or already freed handle can be tested
// before anything reads through it. A freed address that a new record reuses counts as listed
// again.
bool ENG_Impl::IsTextureListed(TextureHandle tex) const {
  return tex && std::find(textures_.textures.begin(), textures_.textures.end(), tex) !=
                    textures_.textures.end();
}

// Only records that name a file can be loaded again; reading files by name
// is not in place yet, so such a record stays without device texture.
bool ENG_Impl::LoadTextureData(TEngineTexture* tex) {
  if (!HasDevice() || !tex) return false;
  return tex->deviceTexture != nullptr;
}

TextureHandle ENG_Impl::Texture_Create(int width, int height, int) {
  // Every kind is one A8R8G8B8 level whose pixels live in memory, so each
  // kind can be locked and drawn.
  gpu::Texture* dev = nullptr;
  // Without a device dev stays null and the call takes the same error path as a failed creation.
  if (HasDevice()) {
    std::string reason;
    dev = Device()->CreateTexture(width, height, gpu::Format::A8R8G8B8, &reason);
  }
  if (!dev) {
    PostError("Can't create static texture ");
    return nullptr;
  }
  return NewTextureRecord(width, height, dev, nullptr, 0);
}

TextureHandle ENG_Impl::Texture_LoadFromMemory(const void*, uint32, TEngImageInfo*, const char*) {
  return nullptr;
}
TextureHandle ENG_Impl::Texture_Load(const char*, uint32, bool) { return nullptr; }

// Gives back one reference; the record goes with the last one. The device texture is released
// while the record still exists, since that step reads it, and the lock entry is erased so that a
// later record at the same address can't inherit it.
void ENG_Impl::Texture_Free(TextureHandle tex, int) {
  if (!IsTextureListed(tex)) return;
  if (--tex->references > 0) return;
  ReleaseDeviceTexture(tex);
  textures_.lockBuffers.erase(tex);
  textures_.textures.remove(tex);
  delete tex;
}

int ENG_Impl::Texture_GetWidth(TextureHandle tex, bool imageSize) {
  // Unknown handles measure 1 rather than 0, so a caller may divide by the size.
  if (!IsTextureListed(tex)) return 1;
  if (imageSize) return tex->width;
  if (tex->texWidth) return tex->texWidth;
  if (!tex->deviceTexture) LoadTextureData(tex);
  if (!tex->deviceTexture) return 1;
  tex->texWidth = tex->deviceTexture->width;
  return tex->texWidth;
}

int ENG_Impl::Texture_GetHeight(TextureHandle tex, bool imageSize) {
  if (!IsTextureListed(tex)) return 1;
  if (imageSize) return tex->height;
  if (tex->texHeight) return tex->texHeight;
  if (!tex->deviceTexture) LoadTextureData(tex);
  if (!tex->deviceTexture) return 1;
  tex->texHeight = tex->deviceTexture->height;
  return tex->texHeight;
}

uint32* ENG_Impl::Texture_Lock(TextureHandle tex, bool readOnly, int left, int top, int width,
                               int height) {
  if (!IsTextureListed(tex)) return nullptr;
  if (!tex->deviceTexture) LoadTextureData(tex);
  gpu::Texture* dev = tex->deviceTexture;
  if (!dev) return nullptr;
  // Render targets live in the device only.
  if (dev->renderTarget) {
    PostError("Can't lock texture");
    return nullptr;
  }
  if (width == 0 || height == 0) {
    left = top = 0;
    width = dev->width;
    height = dev->height;
  }
  // The right and bottom edges are tested by subtraction, so left + width can't overflow: in a
  // texture 256 wide, left 200 with width 64 fails because 200 > 192.
  if (left < 0 || top < 0 || width < 0 || height < 0 || left > dev->width - width ||
      top > dev->height - height) {
    PostError("Can't lock texture");
    return nullptr;
  }
  TEngLockBuffer lock;
  lock.readOnly = readOnly;
  lock.left = left;
  lock.top = top;
  lock.width = width;
  lock.height = height;
  uint32* result = dev->pixels.data();
  if (width != dev->width || height != dev->height) {
    // A part of the texture: its own array, rows the rectangle's width apart.
    lock.pixels.resize(static_cast<size_t>(width) * height);
    for (int row = 0; row < height; ++row) {
      const uint32* src = dev->pixels.data() + static_cast<size_t>(top + row) * dev->width + left;
      std::copy(src, src + width, lock.pixels.data() + static_cast<size_t>(row) * width);
    }
  }
  // There is one entry per texture: locking again before the unlock replaces the first lock's
  // record and frees its array. The result pointer is taken from the stored entry and holds until
  // that entry is replaced or erased.
  TEngLockBuffer& entry = textures_.lockBuffers[tex];
  entry = std::move(lock);
  if (!entry.pixels.empty()) result = entry.pixels.data();
  return result;
}

void ENG_Impl::Texture_Unlock(TextureHandle tex) {
  if (!IsTextureListed(tex) || !tex->deviceTexture) return;
  auto it = textures_.lockBuffers.find(tex);
  if (it == textures_.lockBuffers.end()) return;
  const TEngLockBuffer& lock = it->second;
  gpu::Texture* dev = tex->deviceTexture;
  if (!lock.readOnly) {
    // A whole-texture lock has an empty array because the caller wrote straight into the device
    // texture's pixels, so the loop copies nothing and the dirty mark is enough. A 16 x 8 lock at
    // (32, 4) copies its row 2 to texture row 6, from column 32.
    for (int row = 0; row < lock.height && !lock.pixels.empty(); ++row) {
      const uint32* src = lock.pixels.data() + static_cast<size_t>(row) * lock.width;
      std::copy(src, src + lock.width,
                dev->pixels.data() + static_cast<size_t>(lock.top + row) * dev->width + lock.left);
    }
    dev->MarkDirty();
  }
  textures_.lockBuffers.erase(it);
}

int ENG_Impl::Texture_FillRGB(const void*, TextureHandle, bool, const void*) { return ENG_E_FAIL; }
bool ENG_Impl::Texture_HitTest(TextureHandle, int, int, bool) { return false; }
bool ENG_Impl::Texture_MasksOverlap(TextureHandle, int, int, TextureHandle, int, int, bool) {
  return false;
}
int ENG_Impl::Texture_Upload(TextureHandle, TextureHandle) { return ENG_E_INVALIDCALL; }
bool ENG_Impl::Texture_WriteFrame(int, int, const uint32*, TextureHandle, TextureHandle) {
  return false;
}
void ENG_Impl::UpdateTextureCache(unsigned) {}
