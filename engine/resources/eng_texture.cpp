// Textures: reference-counted records, lazy device textures, the cache and
// the alpha masks.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "engine/detail/dds_image.h"
#include "engine/detail/eng_impl.h"
#include "engine/resources/image_codec.h"
#include "platform/gpu/device.h"

namespace {

// Textures drawn less recently than this many frames give their device
// texture back.
constexpr unsigned kCacheFrames = 180;

// File bytes that textures loaded by name may keep, all together, until
// their first use; past it a texture's file is read again at that use.
constexpr size_t kMaxPendingBytes = 64u << 20;

// A decoded image, ready to become a device texture.
struct DeviceImage {
  int width = 0, height = 0;
  int format = ENG_FMT_A8R8G8B8;
  std::vector<uint32_t> argb;   // what the device draws
  std::vector<uint8_t> blocks;  // the top level of a DXT image
};

bool IsDxtFormat(int format) {
  return format == ENG_FMT_DXT1 || format == ENG_FMT_DXT3 || format == ENG_FMT_DXT5;
}

DdsFormat DdsFormatOf(int format) {
  switch (format) {
    case ENG_FMT_DXT1: return DdsFormat::kDxt1;
    case ENG_FMT_DXT3: return DdsFormat::kDxt3;
    default: return DdsFormat::kDxt5;
  }
}

int EngFormatOf(DdsFormat f) {
  switch (f) {
    case DdsFormat::kDxt1: return ENG_FMT_DXT1;
    case DdsFormat::kDxt3: return ENG_FMT_DXT3;
    case DdsFormat::kDxt5: return ENG_FMT_DXT5;
    case DdsFormat::kA8R8G8B8: return ENG_FMT_A8R8G8B8;
    case DdsFormat::kX8R8G8B8: return ENG_FMT_X8R8G8B8;
    default: return ENG_FMT_UNKNOWN;
  }
}

// One attempt at decoding an image for the device. With ownFormat a DDS
// image keeps its format, which fails for layouts the device has no format
// for; otherwise every image becomes A8R8G8B8. PNG and JPEG images are
// A8R8G8B8 either way.
bool DecodeForDevice(const void* data, size_t size, bool ownFormat, DeviceImage* out,
                     std::string* error) {
  if (!IsDds(data, size)) {
    DecodedImage img;
    if (!DecodeImage(data, size, &img, error)) return false;
    out->width = img.width;
    out->height = img.height;
    out->format = ENG_FMT_A8R8G8B8;
    out->argb = std::move(img.argb);
    out->blocks.clear();
    return true;
  }
  DdsHeader h;
  if (!ReadDdsHeader(data, size, &h, error)) return false;
  if (ownFormat && h.format == DdsFormat::kMasked) {
    if (error) *error = "the device has no texture format for this DDS pixel layout";
    return false;
  }
  if (!DecodeDds(data, size, h, &out->argb, error)) return false;
  out->width = h.width;
  out->height = h.height;
  out->format = ownFormat ? EngFormatOf(h.format) : ENG_FMT_A8R8G8B8;
  out->blocks.clear();
  if (ownFormat && IsDxt(h.format)) {
    const uint8_t* src = static_cast<const uint8_t*>(data) + h.dataOffset;
    out->blocks.assign(src, src + h.levelSize);
  }
  return true;
}

// A DDS image is tried in its own format first, then as A8R8G8B8; any other
// image has one choice only.
bool DecodeTwoWays(const void* data, size_t size, DeviceImage* out, std::string* error) {
  const bool dds = IsDds(data, size);
  if (DecodeForDevice(data, size, dds, out, error)) return true;
  if (!dds) return false;
  std::string second;
  if (DecodeForDevice(data, size, false, out, &second)) return true;
  if (error) *error += "; as A8R8G8B8: " + second;
  return false;
}

gpu::Texture* MakeDeviceTexture(gpu::Device* device, DeviceImage* img, std::string* error) {
  if (!device) {
    if (error) *error = "no graphics device";
    return nullptr;
  }
  const gpu::Format format =
      img->format == ENG_FMT_X8R8G8B8 ? gpu::Format::X8R8G8B8 : gpu::Format::A8R8G8B8;
  gpu::Texture* dev = device->CreateTextureFrom(img->width, img->height, format, std::move(img->argb), error);
  if (!dev) return nullptr;
  dev->MarkDirty();
  return dev;
}

void FillImageInfo(const void* data, size_t size, const ImageHeader& h, TEngImageInfo* info) {
  if (!info) return;
  info->width = static_cast<uint32>(h.width);
  info->height = static_cast<uint32>(h.height);
  info->depth = 1;
  info->mipLevels = static_cast<uint32>(h.mipLevels);
  switch (h.type) {
    case ImageFileType::kPng:
      info->fileFormat = ENG_IFF_PNG;
      info->format = h.hasAlpha ? ENG_FMT_A8R8G8B8 : ENG_FMT_X8R8G8B8;
      break;
    case ImageFileType::kJpeg:
      info->fileFormat = ENG_IFF_JPG;
      info->format = ENG_FMT_X8R8G8B8;
      break;
    default: {
      info->fileFormat = ENG_IFF_DDS;
      DdsHeader dds;
      info->format = ReadDdsHeader(data, size, &dds, nullptr) ? EngFormatOf(dds.format)
                                                              : ENG_FMT_UNKNOWN;
      break;
    }
  }
}

bool MaskBit(const TEngineTexture* tex, long long index) {
  if (index < 0) return false;
  const unsigned long long byte = static_cast<unsigned long long>(index) / 8;
  if (byte >= tex->alphaMask.size()) return false;
  return (tex->alphaMask[byte] & (0x80u >> (index % 8))) != 0;
}

}  // namespace

TEngineTexture* EngTextures::NewRecord(int width, int height, gpu::Texture* deviceTexture, const char* name,
                                       int flags) {
  auto record = std::make_unique<TEngineTexture>();
  TEngineTexture* tex = record.get();
  tex->references = 1;
  tex->deviceTexture = deviceTexture;
  tex->width = tex->texWidth = width;
  tex->height = tex->texHeight = height;
  tex->flags = flags;
  tex->name = name ? name : "";
  tex->lastFrameUsed = 0;
  if (deviceTexture && deviceTexture->format == gpu::Format::X8R8G8B8)
    tex->format = ENG_FMT_X8R8G8B8;
  textures_.push_back(std::move(record));
  return tex;
}

TEngTextureMemory EngTextures::Memory() const {
  TEngTextureMemory m;
  for (const std::unique_ptr<TEngineTexture>& t : textures_) {
    ++m.textures;
    if (t->deviceTexture) m.pixels += t->deviceTexture->pixels.size() * sizeof(uint32_t);
    m.pixels += t->blocks.size();
    m.masks += t->alphaMask.size();
    if (t->pendingData) m.pending += t->pendingSize;
  }
  return m;
}

bool EngTextures::IsListed(TextureHandle tex) const {
  return tex && std::any_of(textures_.begin(), textures_.end(),
                            [tex](const std::unique_ptr<TEngineTexture>& t) { return t.get() == tex; });
}

TEngineTexture* EngTextures::FindByName(const char* name) {
  // Unnamed records (created, from memory without a name, targets) are
  // never found.
  if (!name || !*name) return nullptr;
  for (const std::unique_ptr<TEngineTexture>& tex : textures_)
    if (tex->name == name) return tex.get();
  return nullptr;
}

int EngTextures::MaxImageSide() {
  gpu::Device* device = eng_.Graphics().HasDevice() ? eng_.Graphics().Device() : nullptr;
  return device ? std::min(device->MaxTextureSize(), kMaxImageSide) : kMaxImageSide;
}

void* EngTextures::TakePendingData(TEngineTexture* tex) {
  void* data = tex->pendingData;
  pendingBytes_ -= tex->pendingSize;
  tex->pendingData = nullptr;
  tex->pendingSize = 0;
  return data;
}

bool EngTextures::LoadData(TEngineTexture* tex) {
  if (!eng_.Graphics().HasDevice() || !tex) return false;
  if (tex->deviceTexture) return true;
  if (tex->name.empty()) return false;
  // A size once refused is refused again at the header, quietly: the file
  // is not read a second time.
  if (tex->sizeRefused) return false;
  uint32 size = tex->pendingSize;
  void* data = TakePendingData(tex);
  if (!data) data = eng_.Resources().Load(tex->name.c_str(), &size);
  if (!data) return false;

  // The size is checked at the header, before anything is allocated for the
  // pixels.
  ImageHeader header;
  std::string why;
  const bool headerRead = ReadImageHeader(data, size, &header, &why);
  if (header.sizeRefused ||
      (headerRead && !ImageSizeAllowed(header.width, header.height, MaxImageSide(), &why))) {
    eng_.Resources().Free(data);
    tex->sizeRefused = true;
    eng_.System_Log("%s: %s", tex->name.c_str(), why.c_str());
    eng_.PostError(("Can't create texture " + tex->name).c_str());
    return false;
  }
  DeviceImage img;
  gpu::Texture* dev = nullptr;
  if (DecodeTwoWays(data, size, &img, &why)) dev = MakeDeviceTexture(eng_.Graphics().Device(), &img, &why);
  eng_.Resources().Free(data);
  if (!dev) {
    eng_.System_Log("%s: %s", tex->name.c_str(), why.c_str());
    eng_.PostError(("Can't create texture " + tex->name).c_str());
    return false;
  }
  tex->deviceTexture = dev;
  tex->format = img.format;
  tex->blocks = std::move(img.blocks);
  dev->releaseAfterUpload = (tex->flags & TEXTURE_RELOADABLE) != 0;
  // Counted as used now, so that a texture loaded for a lock or a size is
  // not given back by the cache at the end of this very frame.
  tex->lastFrameUsed = eng_.FrameCounter();
  if (tex->alphaMask.empty()) BuildAlphaMask(tex);
  return true;
}

gpu::Texture* EngTextures::PixelsInMemory(TEngineTexture* tex, bool forWriting) {
  if (!tex->deviceTexture) LoadData(tex);
  gpu::Texture* dev = tex->deviceTexture;
  if (!dev) return nullptr;
  if (forWriting) dev->releaseAfterUpload = false;
  if (dev->renderTarget || !dev->pixels.empty()) return dev;
  uint32 size = 0;
  void* data = tex->name.empty() ? nullptr : eng_.Resources().Load(tex->name.c_str(), &size);
  DeviceImage img;
  std::string why = "the file can't be read again";
  bool read = data && DecodeTwoWays(data, size, &img, &why);
  if (data) eng_.Resources().Free(data);
  if (read && (img.width != dev->width || img.height != dev->height)) {
    read = false;
    why = "the file changed its size";
  }
  if (!read) {
    eng_.System_Log("%s: %s", tex->name.c_str(), why.c_str());
    return nullptr;
  }
  dev->pixels = std::move(img.argb);
  return dev;
}

void EngTextures::BuildAlphaMask(TEngineTexture* tex) {
  const size_t pixels = static_cast<size_t>(tex->width) * static_cast<size_t>(tex->height);
  tex->alphaMask.assign(pixels / 8 + 1, 0);
  ++maskBuilds_;
  const uint32* px = Lock(tex, true, 0, 0, 0, 0);
  if (!px) return;
  // Rows of the lock lie the device texture's width apart; the mask is laid
  // out by the image size, which is the same unless the file changed.
  const gpu::Texture* dev = tex->deviceTexture;
  const int w = std::min(tex->width, dev->width);
  const int h = std::min(tex->height, dev->height);
  for (int y = 0; y < h; ++y) {
    const uint32* row = px + static_cast<size_t>(y) * dev->width;
    for (int x = 0; x < w; ++x) {
      if (!(row[x] >> 24)) continue;
      const size_t i = static_cast<size_t>(x) + static_cast<size_t>(y) * tex->width;
      tex->alphaMask[i / 8] |= static_cast<uint8_t>(0x80u >> (i % 8));
    }
  }
  Unlock(tex);
}

TextureHandle EngTextures::Create(int width, int height, int) {
  // Every kind is one A8R8G8B8 level whose pixels live in memory, so each
  // kind can be locked and drawn.
  gpu::Texture* dev = nullptr;
  if (eng_.Graphics().HasDevice()) {
    std::string reason;
    dev = eng_.Graphics().Device()->CreateTexture(width, height, gpu::Format::A8R8G8B8, &reason);
  }
  if (!dev) {
    eng_.PostError("Can't create static texture ");
    return nullptr;
  }
  return NewRecord(width, height, dev, nullptr, 0);
}

TextureHandle EngTextures::CreateFromImage(const void* data, uint32 size, TEngImageInfo* info,
                                           const char* name, std::string* error) {
  ImageHeader header;
  if (!data || size == 0) {
    *error = "no image data";
    return nullptr;
  }
  if (!ReadImageHeader(data, size, &header, error)) return nullptr;
  FillImageInfo(data, size, header, info);
  if (!eng_.Graphics().HasDevice()) {
    *error = "no graphics device";
    return nullptr;
  }
  if (!ImageSizeAllowed(header.width, header.height, MaxImageSide(), error)) return nullptr;
  // The file's own format where the device has it, else A8R8G8B8.
  DeviceImage img;
  if (!DecodeTwoWays(data, size, &img, error)) return nullptr;
  gpu::Texture* dev = MakeDeviceTexture(eng_.Graphics().Device(), &img, error);
  if (!dev) return nullptr;
  TEngineTexture* tex = NewRecord(img.width, img.height, dev, name, 0);
  tex->format = img.format;
  tex->blocks = std::move(img.blocks);
  return tex;
}

TextureHandle EngTextures::LoadFromMemory(const void* data, uint32 size, TEngImageInfo* info,
                                          const char* name) {
  if (TEngineTexture* found = FindByName(name)) {
    ++found->references;
    ImageHeader header;
    if (data && size && ReadImageHeader(data, size, &header, nullptr))
      FillImageInfo(data, size, header, info);
    return found;
  }
  std::string why;
  TextureHandle tex = CreateFromImage(data, size, info, name, &why);
  // Failure is not posted here, only logged.
  if (!tex) eng_.System_Log("Texture_LoadFromMemory: %s", why.c_str());
  return tex;
}

TextureHandle EngTextures::Load(const char* nameOrData, uint32 size) {
  if (size > 0) {
    std::string why;
    TextureHandle tex = CreateFromImage(nameOrData, size, nullptr, nullptr, &why);
    if (!tex) {
      eng_.System_Log("Texture_Load: %s", why.c_str());
      eng_.PostError("Can't create texture ");
    }
    return tex;
  }

  const char* name = nameOrData;
  if (TEngineTexture* found = FindByName(name)) {
    ++found->references;
    return found;
  }
  // Only the header is read now; the pixels follow at the first use, from
  // the bytes kept here while the budget allows.
  uint32 length = 0;
  void* data = name && *name ? eng_.Resources().Load(name, &length) : nullptr;
  if (data) {
    ImageHeader header;
    std::string why;
    const bool ok = ReadImageHeader(data, length, &header, &why) &&
                    ImageSizeAllowed(header.width, header.height, MaxImageSide(), &why);
    if (ok) {
      TEngineTexture* tex = NewRecord(header.width, header.height, nullptr, name, TEXTURE_RELOADABLE);
      if (length <= kMaxPendingBytes - pendingBytes_) {
        tex->pendingData = data;
        tex->pendingSize = length;
        pendingBytes_ += length;
      } else {
        eng_.Resources().Free(data);
      }
      return tex;
    }
    eng_.Resources().Free(data);
    eng_.System_Log("%s: %s", name, why.c_str());
  }
  eng_.PostError((std::string("Can't create texture ") + (name ? name : "")).c_str());
  return nullptr;
}

void EngTextures::Free(TextureHandle tex) {
  if (!IsListed(tex)) return;
  if (--tex->references > 0) return;
  void* pending = TakePendingData(tex);
  eng_.Graphics().ReleaseDeviceTexture(tex);
  lockBuffers_.erase(tex);
  textures_.remove_if([tex](const std::unique_ptr<TEngineTexture>& t) { return t.get() == tex; });
  if (pending) eng_.Resources().Free(pending);
}

bool EngTextures::AddRef(TextureHandle tex) {
  if (!IsListed(tex)) return false;
  ++tex->references;
  return true;
}

int EngTextures::GetWidth(TextureHandle tex, bool imageSize) {
  if (!IsListed(tex)) return 1;
  if (imageSize) return tex->width;
  if (tex->texWidth) return tex->texWidth;
  if (!tex->deviceTexture) LoadData(tex);
  if (!tex->deviceTexture) return 1;
  tex->texWidth = tex->deviceTexture->width;
  return tex->texWidth;
}

int EngTextures::GetHeight(TextureHandle tex, bool imageSize) {
  if (!IsListed(tex)) return 1;
  if (imageSize) return tex->height;
  if (tex->texHeight) return tex->texHeight;
  if (!tex->deviceTexture) LoadData(tex);
  if (!tex->deviceTexture) return 1;
  tex->texHeight = tex->deviceTexture->height;
  return tex->texHeight;
}

uint32* EngTextures::Lock(TextureHandle tex, bool readOnly, int left, int top, int width, int height) {
  if (!IsListed(tex)) return nullptr;
  if (!tex->deviceTexture) LoadData(tex);
  gpu::Texture* dev = tex->deviceTexture;
  if (!dev) return nullptr;
  // Render targets live in the device only.
  if (dev->renderTarget) {
    eng_.PostError("Can't lock texture");
    return nullptr;
  }
  if (width == 0 || height == 0) {
    left = top = 0;
    width = dev->width;
    height = dev->height;
  }
  if (left < 0 || top < 0 || width < 0 || height < 0 || left > dev->width - width ||
      top > dev->height - height) {
    eng_.PostError("Can't lock texture");
    return nullptr;
  }
  const size_t first = static_cast<size_t>(top) * dev->width + left;
  const size_t count = static_cast<size_t>(dev->width) * dev->height;

  TEngLockBuffer lock;
  lock.readOnly = readOnly;
  if (IsDxtFormat(tex->format)) {
    // The blocks are decompressed whole; what the caller changes in the
    // array is not written back.
    const DdsFormat f = DdsFormatOf(tex->format);
    if (tex->blocks.size() < DxtLevelSize(dev->width, dev->height, f)) {
      eng_.PostError("Can't lock texture");
      return nullptr;
    }
    try {
      lock.pixels.assign(count, 0u);
    } catch (const std::bad_alloc&) {
      eng_.PostError("Can't lock texture");
      return nullptr;
    }
    DecompressDxt(tex->blocks.data(), dev->width, dev->height, f, lock.pixels.data());
    // A second lock without an unlock replaces the first one's array.
    TEngLockBuffer& entry = lockBuffers_[tex];
    entry = std::move(lock);
    return entry.pixels.data() + first;
  }
  if (tex->format != ENG_FMT_A8R8G8B8 && tex->format != ENG_FMT_X8R8G8B8) return nullptr;
  const bool releasable = dev->releaseAfterUpload;
  if (!PixelsInMemory(tex, !readOnly)) {
    eng_.PostError("Can't lock texture");
    return nullptr;
  }
  // Locked pixels stay in memory until the unlock.
  dev->releaseAfterUpload = false;
  lock.releaseAfter = readOnly && releasable;
  lockBuffers_[tex] = std::move(lock);
  return dev->pixels.data() + first;
}

void EngTextures::Unlock(TextureHandle tex) {
  if (!IsListed(tex) || !tex->deviceTexture) return;
  auto it = lockBuffers_.find(tex);
  if (it == lockBuffers_.end()) return;
  // The drawing thread refreshes its copy of a changed 32-bit texture.
  if (!IsDxtFormat(tex->format) && !it->second.readOnly) tex->deviceTexture->MarkDirty();
  if (it->second.releaseAfter) {
    tex->deviceTexture->releaseAfterUpload = true;
    tex->deviceTexture->ReleaseUploadedPixels();
  }
  lockBuffers_.erase(it);
}

bool EngTextures::HitTest(TextureHandle tex, int x, int y, bool boundsOnly) {
  if (!IsListed(tex)) return false;
  if (x < 0 || y < 0 || x >= tex->width || y >= tex->height) return false;
  if (boundsOnly) return true;
  if (!tex->alphaMask.empty())
    return MaskBit(tex, static_cast<long long>(x) + static_cast<long long>(y) * tex->width);
  const uint32* px = Lock(tex, true, 0, 0, 0, 0);
  if (!px) return false;
  const gpu::Texture* dev = tex->deviceTexture;
  const bool hit = x < dev->width && y < dev->height &&
                   (px[static_cast<size_t>(y) * dev->width + x] >> 24) != 0;
  Unlock(tex);
  return hit;
}

bool EngTextures::MasksOverlap(TextureHandle a, int ax, int ay, TextureHandle b, int bx, int by,
                               bool rectanglesOnly) {
  if (!IsListed(a) || !IsListed(b)) return false;
  // The placed rectangles first: apart, the masks are not looked at.
  const long long x1 = std::max<long long>(ax, bx);
  const long long y1 = std::max<long long>(ay, by);
  const long long x2 = std::min<long long>(static_cast<long long>(ax) + a->width,
                                           static_cast<long long>(bx) + b->width);
  const long long y2 = std::min<long long>(static_cast<long long>(ay) + a->height,
                                           static_cast<long long>(by) + b->height);
  if (x1 >= x2 || y1 >= y2) return false;
  if (a->alphaMask.empty() || b->alphaMask.empty()) return false;
  if (rectanglesOnly) return true;
  for (long long y = y1; y < y2; ++y) {
    for (long long x = x1; x < x2; ++x) {
      const long long ia = (y - ay) * a->width + (x - ax);
      const long long ib = (y - by) * b->width + (x - bx);
      if (MaskBit(a, ia) && MaskBit(b, ib)) return true;
    }
  }
  return false;
}

int EngTextures::FillRGB(const void* bitmap, TextureHandle tex, const void* alphaPixels) {
  if (!bitmap || !IsListed(tex) || !tex->deviceTexture) {
    eng_.System_Log("Texture_FillRGB: no bitmap, texture or device texture");
    return ENG_E_FAIL;
  }
  gpu::Texture* dev = tex->deviceTexture;
  if (dev->renderTarget || IsDxtFormat(tex->format)) {
    eng_.System_Log("Texture_FillRGB: the texture can't be locked");
    return ENG_E_INVALIDCALL;
  }
  if (!PixelsInMemory(tex, true)) return ENG_E_FAIL;
  // A packed bitmap: the header's own size, then its width and height, then
  // 3-byte pixels (blue, green, red), rows bottom-up. The header must be a
  // bitmap header and the picture must lie within the texture before any
  // pixel is read.
  const unsigned char* p = static_cast<const unsigned char*>(bitmap);
  uint32_t headerSize = 0;
  int32_t width = 0, height = 0;
  std::memcpy(&headerSize, p, 4);
  std::memcpy(&width, p + 4, 4);
  std::memcpy(&height, p + 8, 4);
  if (headerSize < 40 || headerSize > 124 || width <= 0 || height <= 0 || width > dev->width ||
      height > dev->height) {
    eng_.System_Log(
        "Texture_FillRGB: a bitmap (header %u bytes, %d x %d) that does not fit the "
        "texture (%d x %d)",
        headerSize, width, height, dev->width, dev->height);
    return ENG_E_FAIL;
  }
  const unsigned char* src = p + headerSize;
  const unsigned char* alpha = static_cast<const unsigned char*>(alphaPixels);
  for (int r = 0; r < height; ++r) {
    uint32_t* dst = dev->pixels.data() + static_cast<size_t>(height - 1 - r) * dev->width;
    for (int c = 0; c < width; ++c) {
      const size_t at = (static_cast<size_t>(r) * width + c) * 3;
      const uint32_t a = alpha ? alpha[at] : 255u;
      dst[c] = a << 24 | uint32_t(src[at + 2]) << 16 | uint32_t(src[at + 1]) << 8 | src[at];
    }
  }
  dev->MarkDirty();
  return ENG_OK;
}

bool EngTextures::WriteFrame(int width, int height, const uint32* pixels, TextureHandle tex,
                             TextureHandle alpha) {
  if (!pixels || !IsListed(tex)) return false;
  if (!tex->deviceTexture) LoadData(tex);
  gpu::Texture* dev = tex->deviceTexture;
  if (!dev || dev->renderTarget || IsDxtFormat(tex->format) || !PixelsInMemory(tex, true)) {
    eng_.System_Log("Texture_WriteFrame: the texture can't be locked");
    return false;
  }
  if (width <= 0 || height <= 0 || width > dev->width || height > dev->height) {
    eng_.System_Log("Texture_WriteFrame: a frame of %d x %d does not fit the texture (%d x %d)", width,
                    height, dev->width, dev->height);
    return false;
  }
  // The alpha texture counts only with a device texture that can be locked.
  const uint32* alphaPx = nullptr;
  int alphaPitch = 0;
  if (IsListed(alpha) && alpha != tex && alpha->deviceTexture && !alpha->deviceTexture->renderTarget) {
    const gpu::Texture* adev = alpha->deviceTexture;
    if (width > adev->width || height > adev->height) {
      eng_.System_Log("Texture_WriteFrame: a frame of %d x %d does not fit the alpha texture (%d x %d)",
                      width, height, adev->width, adev->height);
      return false;
    }
    alphaPx = Lock(alpha, true, 0, 0, 0, 0);
    alphaPitch = adev->width;
  }
  // A frame converted straight into the texture's own memory (rows at its
  // width) gets only its alpha.
  const bool inPlace = pixels == dev->pixels.data();
  const size_t srcPitch = inPlace ? static_cast<size_t>(dev->width) : static_cast<size_t>(width);
  for (int y = 0; y < height; ++y) {
    const uint32* src = pixels + static_cast<size_t>(y) * srcPitch;
    uint32_t* dst = dev->pixels.data() + static_cast<size_t>(y) * dev->width;
    if (!alphaPx) {
      if (!inPlace) std::copy(src, src + width, dst);
      continue;
    }
    const uint32* a = alphaPx + static_cast<size_t>(y) * alphaPitch;
    for (int x = 0; x < width; ++x) dst[x] = (src[x] & 0x00FFFFFFu) | ((a[x] >> 16) & 0xFFu) << 24;
  }
  dev->MarkDirty();
  if (alphaPx) Unlock(alpha);
  return true;
}

int EngTextures::Upload(TextureHandle source, TextureHandle target) {
  if (!IsListed(source) || !IsListed(target) || !eng_.Graphics().HasDevice() || !source->deviceTexture ||
      !target->deviceTexture)
    return ENG_E_INVALIDCALL;
  gpu::Texture* s = source->deviceTexture;
  gpu::Texture* t = target->deviceTexture;
  if (s == t) return ENG_OK;
  // Both must be 32-bit textures in memory of one size.
  if (s->renderTarget || t->renderTarget || IsDxtFormat(source->format) ||
      IsDxtFormat(target->format) || s->width != t->width || s->height != t->height) {
    eng_.System_Log("Texture_Upload: textures of different kinds or sizes (%d x %d, %d x %d)", s->width,
                    s->height, t->width, t->height);
    return ENG_E_INVALIDCALL;
  }
  if (!PixelsInMemory(source, false)) return ENG_E_FAIL;
  // The target's pixels are all replaced: they are its own from now on.
  t->releaseAfterUpload = false;
  t->pixels = s->pixels;
  t->MarkDirty();
  s->ReleaseUploadedPixels();
  return ENG_OK;
}

void EngTextures::UpdateCache(unsigned frameCounter) {
  // While a frame is open (the loading screen's) its batch may hold any
  // texture: the cache waits for a later frame.
  if (eng_.Graphics().IsFrameOpen()) return;
  for (const std::unique_ptr<TEngineTexture>& record : textures_) {
    TEngineTexture* tex = record.get();
    if (!tex->deviceTexture || !(tex->flags & TEXTURE_RELOADABLE)) continue;
    if (frameCounter - tex->lastFrameUsed <= kCacheFrames) continue;
    // A texture still locked keeps its pixels until it is unlocked.
    if (lockBuffers_.count(tex)) continue;
    eng_.Graphics().ReleaseDeviceTexture(tex);
    tex->blocks.clear();
    tex->blocks.shrink_to_fit();
  }
}

void EngTextures::ReleaseAll(gpu::Device* device) {
  std::vector<void*> pending;
  for (const std::unique_ptr<TEngineTexture>& tex : textures_) {
    if (void* data = TakePendingData(tex.get())) pending.push_back(data);
    if (device && tex->deviceTexture) device->ReleaseTexture(tex->deviceTexture);
  }
  textures_.clear();
  lockBuffers_.clear();
  for (void* data : pending) eng_.Resources().Free(data);
}

// The records' device textures belong to the device, which gives them back
// itself when it goes. Kept file bytes go back to the resource files, which
// outlive this area.
EngTextures::~EngTextures() {
  std::vector<void*> pending;
  for (const std::unique_ptr<TEngineTexture>& tex : textures_)
    if (void* data = TakePendingData(tex.get())) pending.push_back(data);
  textures_.clear();
  for (void* data : pending) eng_.Resources().Free(data);
}

// ---- The Texture_ operations of the engine object ----

TextureHandle ENG_Impl::Texture_Create(int width, int height, int kind) {
  ENG_GUARD();
  return textures_.Create(width, height, kind);
}

TextureHandle ENG_Impl::Texture_LoadFromMemory(const void* data, uint32 size, TEngImageInfo* info,
                                               const char* name) {
  ENG_GUARD();
  return textures_.LoadFromMemory(data, size, info, name);
}

TextureHandle ENG_Impl::Texture_Load(const char* nameOrData, uint32 size, bool /*mipmaps*/) {
  ENG_GUARD();
  return textures_.Load(nameOrData, size);
}

void ENG_Impl::Texture_Free(TextureHandle tex, int /*ignored*/) {
  ENG_GUARD();
  textures_.Free(tex);
}

bool ENG_Impl::Texture_AddRef(TextureHandle tex) {
  ENG_GUARD();
  return textures_.AddRef(tex);
}

int ENG_Impl::Texture_GetWidth(TextureHandle tex, bool imageSize) {
  ENG_GUARD();
  return textures_.GetWidth(tex, imageSize);
}

int ENG_Impl::Texture_GetHeight(TextureHandle tex, bool imageSize) {
  ENG_GUARD();
  return textures_.GetHeight(tex, imageSize);
}

uint32* ENG_Impl::Texture_Lock(TextureHandle tex, bool readOnly, int left, int top, int width, int height) {
  ENG_GUARD();
  return textures_.Lock(tex, readOnly, left, top, width, height);
}

void ENG_Impl::Texture_Unlock(TextureHandle tex) {
  ENG_GUARD();
  textures_.Unlock(tex);
}

int ENG_Impl::Texture_FillRGB(const void* bitmap, TextureHandle tex, bool /*discard*/,
                              const void* alphaPixels) {
  ENG_GUARD();
  return textures_.FillRGB(bitmap, tex, alphaPixels);
}

bool ENG_Impl::Texture_HitTest(TextureHandle tex, int x, int y, bool boundsOnly) {
  ENG_GUARD();
  return textures_.HitTest(tex, x, y, boundsOnly);
}

bool ENG_Impl::Texture_MasksOverlap(TextureHandle a, int ax, int ay, TextureHandle b, int bx, int by,
                                    bool rectanglesOnly) {
  ENG_GUARD();
  return textures_.MasksOverlap(a, ax, ay, b, bx, by, rectanglesOnly);
}

int ENG_Impl::Texture_Upload(TextureHandle source, TextureHandle target) {
  ENG_GUARD();
  return textures_.Upload(source, target);
}

bool ENG_Impl::Texture_WriteFrame(int width, int height, const uint32* pixels, TextureHandle tex,
                                  TextureHandle alpha) {
  ENG_GUARD();
  return textures_.WriteFrame(width, height, pixels, tex, alpha);
}
