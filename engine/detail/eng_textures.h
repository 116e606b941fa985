// The engine's textures: the texture records, the texture cache and the alpha
// masks. ENG_Impl forwards the Texture_ operations here.
//
// A record's device texture (gpu::Texture) holds the pixels in memory; that
// copy is authoritative. The GL object is made from it lazily, by the thread
// that draws, when the texture is first bound, and is refreshed there after
// Texture_Unlock changed the pixels. A record without a device texture is
// given one by LoadData when it is bound, locked or measured, so textures may
// be loaded on a thread that does not draw. Render-target records own a device
// render target instead, which has no pixels in memory. Device textures are
// given back through EngGraphics::ReleaseDeviceTexture, which also unbinds
// them.
//
// Block-compressed (DXT) images keep their blocks in the record as the
// texture's top level: the device draws a decompressed copy, and a lock
// decompresses the blocks anew into a lock buffer that is never written back.
//
// A texture loaded by name keeps its pixels in memory only until the GL
// object holds them, unless something wrote into them: the file has them
// again for a lock or a copy, which reads it anew. A lock keeps them until
// its unlock.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/eng_types.h"

class ENG_Impl;
namespace gpu {
class Device;
struct Texture;
}  // namespace gpu

// Flags of a texture record.
enum EngTextureFlags : int {
  TEXTURE_RELOADABLE = 1,  // loaded by name: the cache may give its pixels back
};

// What a TextureHandle points at.
struct TEngineTexture {
  int references = 1;
  gpu::Texture* deviceTexture = nullptr;  // none while not loaded
  int width = 0, height = 0;
  int texWidth = 0, texHeight = 0;
  int flags = 0;  // EngTextureFlags
  std::string name;
  // Bit 7 - (i % 8) of byte i / 8 is set when pixel i = x + y * width has
  // alpha; width * height / 8 + 1 bytes, empty until built.
  std::vector<uint8_t> alphaMask;
  unsigned lastFrameUsed = 0;
  // The top level's format as the device holds it (EngPixelFormat) and, for
  // DXT formats, its blocks; both go with the device texture.
  int format = ENG_FMT_A8R8G8B8;
  std::vector<uint8_t> blocks;
  // A texture loaded by name keeps the file's bytes that Texture_Load read
  // (a block of Resource_Load) until its first use decodes them, so the file
  // is read and inflated once.
  void* pendingData = nullptr;
  uint32 pendingSize = 0;
  // Its image size was refused (logged once): later uses fail at the header.
  bool sizeRefused = false;
};

// An open lock. A lock hands out a pointer to the rectangle's first pixel in
// an array of the whole top level, rows the texture's width apart. For 32-bit
// textures that array is the texture's own; for DXT textures it is `pixels`,
// decompressed for this lock and dropped at the unlock.
struct TEngLockBuffer {
  bool readOnly = true;
  std::vector<uint32> pixels;
  // The device texture may give its pixels back again at the unlock.
  bool releaseAfter = false;
};

// What the texture records hold in memory, in bytes.
struct TEngTextureMemory {
  size_t textures = 0;
  size_t pixels = 0;   // the device textures' copies in memory (and DXT blocks)
  size_t masks = 0;    // alpha masks
  size_t pending = 0;  // file bytes kept until a first use decodes them
};

class EngTextures {
 public:
  explicit EngTextures(ENG_Impl& eng) : eng_(eng) {}
  ~EngTextures();
  EngTextures(const EngTextures&) = delete;
  EngTextures& operator=(const EngTextures&) = delete;

  // ---- The Texture_ operations ----
  TextureHandle Create(int width, int height, int kind);
  TextureHandle LoadFromMemory(const void* data, uint32 size, TEngImageInfo* info, const char* name);
  TextureHandle Load(const char* nameOrData, uint32 size);
  void Free(TextureHandle tex);
  bool AddRef(TextureHandle tex);
  int GetWidth(TextureHandle tex, bool imageSize);
  int GetHeight(TextureHandle tex, bool imageSize);
  uint32* Lock(TextureHandle tex, bool readOnly, int left, int top, int width, int height);
  void Unlock(TextureHandle tex);
  int FillRGB(const void* bitmap, TextureHandle tex, const void* alphaPixels);
  bool HitTest(TextureHandle tex, int x, int y, bool boundsOnly);
  bool MasksOverlap(TextureHandle a, int ax, int ay, TextureHandle b, int bx, int by, bool rectanglesOnly);
  int Upload(TextureHandle source, TextureHandle target);
  bool WriteFrame(int width, int height, const uint32* pixels, TextureHandle tex, TextureHandle alpha);

  // ---- For the rest of the engine ----
  TEngineTexture* NewRecord(int width, int height, gpu::Texture* deviceTexture, const char* name, int flags);
  // Gives a record without device texture its device texture (from its name);
  // false when it cannot.
  bool LoadData(TEngineTexture* tex);
  bool IsListed(TextureHandle tex) const;
  // Textures unused for a while give their pixels back (end of each frame).
  void UpdateCache(unsigned frameCounter);
  // Every record goes, whatever its references (the device is released).
  void ReleaseAll(gpu::Device* device);
  unsigned MaskBuilds() const { return maskBuilds_; }
  size_t PendingBytes() const { return pendingBytes_; }
  TEngTextureMemory Memory() const;
  size_t OpenLocks() const { return lockBuffers_.size(); }

 private:
  // The first record of that exact name; none for an empty name.
  TEngineTexture* FindByName(const char* name);
  // The 1-bit alpha mask, from a whole read-only lock.
  void BuildAlphaMask(TEngineTexture* tex);
  // The record's device texture with its pixels in memory, read again from
  // the file when the device gave them back; null when they can't be had.
  // Pixels about to be written stay in memory from then on.
  gpu::Texture* PixelsInMemory(TEngineTexture* tex, bool forWriting);
  // Takes the record's kept file bytes off it (null when it keeps none). They
  // go back through Resource_Free, whose hook runs without the engine lock:
  // callers give them back once no record is left half-changed.
  void* TakePendingData(TEngineTexture* tex);
  // The largest side the device takes; kMaxImageSide without a device.
  int MaxImageSide();
  // A record with a device texture from an image in memory; none with a
  // reason. Fills the image information when given.
  TextureHandle CreateFromImage(const void* data, uint32 size, TEngImageInfo* info, const char* name,
                                std::string* error);

  ENG_Impl& eng_;
  std::list<std::unique_ptr<TEngineTexture>> textures_;  // creation order
  std::map<TextureHandle, TEngLockBuffer> lockBuffers_;
  unsigned maskBuilds_ = 0;  // alpha masks built so far
  size_t pendingBytes_ = 0;  // file bytes kept by records until their first use
};
