// The engine atlas and device of the particle wrapper: atlas textures made or
// loaded through the engine, pictures stretched into their rectangles pixel by
// pixel, and particles drawn as engine quads.
#include "media/mp_device.h"

#include <algorithm>
#include <string>

#include "media/mp_manager.h"
#include "media/mp_platform.h"
#include "media/particle_effects.h"
#include "schema/game_params.h"

namespace {

// Set by each MP_Device constructor, so the newest device is the one GetDevice returns. It is not
// owned.
MP_Device* gDevice = nullptr;

}  // namespace

MP_Device::MP_Device(int width, int height) : width_(width), height_(height) { gDevice = this; }

MP_Device::~MP_Device() {
  // A device that a newer one has replaced leaves the newer one registered when it is destroyed.
  if (gDevice == this) gDevice = nullptr;
}

MP_Device* MP_Device::GetDevice() { return gDevice; }

// The caller owns the result; MP_Manager::ApplyAtlasChange puts it straight into atlases_.
MP_Atlas* MP_Device_WRAP::NewAtlas(int width, int height, const char* file) {
  return new MP_Atlas_WRAP(width, height, file);
}

// When there is no engine or the load fails, texture_ stays null and the atlas object still
// exists; LoadTexture and ClearRect then return at once.
MP_Atlas_WRAP::MP_Atlas_WRAP(int width, int height, const char* file) : MP_Atlas(width, height, file) {
  ENG* eng = GetEngine();
  if (eng) {
    if (GetFile().empty()) {
      texture_ = eng->Texture_Create(width, height, 0);
    } else {
      const std::string folder = GetGameParams().particle_texture_new
                                     ? CurrentEffectFolder
                                     : std::string("Data/Sprites/fx_textures");
      const std::string path = folder + "/" + GetFile().c_str();
      texture_ = eng->Texture_Load(path.c_str());
      if (!texture_) eng->System_Log("Particle atlas %s can't be loaded", path.c_str());
    }
  }
  if (MP_Platform* platform = MP_Manager::GetInstance().GetPlatform()) platform->RestoreCurrentFolder();
  quad_.tex = texture_;
  for (TEngVertex& v : quad_.v) v.z = 0;
  quad_.blend = BLEND_DEFAULT;
}

MP_Atlas_WRAP::~MP_Atlas_WRAP() { Destroy(); }

void MP_Atlas_WRAP::Destroy() {
  // At exit the engine may be gone, and its textures with it.
  if (texture_) {
    if (ENG* eng = GetEngine()) eng->Texture_Free(texture_);
  }
  // The manager calls Destroy before it erases an atlas, and the destructor calls it again; the
  // null handle makes the second call do nothing, so the texture is freed once.
  texture_ = nullptr;
  quad_.tex = nullptr;
}

// The picture is loaded as a texture of its own, copied pixel by pixel into the atlas rectangle
// and freed again. Data held in memory goes before a file name; for such data the name serves the
// log only.
void MP_Atlas_WRAP::LoadTexture(const TMagicAtlasChange& change) {
  ENG* eng = GetEngine();
  if (!eng || !texture_) return;
  MP_Platform* platform = MP_Manager::GetInstance().GetPlatform();
  TextureHandle picture = nullptr;
  std::string name = "(held by the effect file)";
  if (change.data && change.dataSize > 0) {
    picture = eng->Texture_Load(static_cast<const char*>(change.data), static_cast<uint32>(change.dataSize));
  } else if (change.file) {
    name =
        std::string(platform ? platform->GetTextureFolder() : "Data/Sprites/fx_textures") + "/" + change.file;
    picture = eng->Texture_Load(name.c_str());
    if (platform) platform->RestoreCurrentFolder();
  }
  if (!picture) {
    eng->System_Log("Particle picture %s can't be loaded", name.c_str());
    return;
  }
  const int sw = eng->Texture_GetWidth(picture, true);
  const int sh = eng->Texture_GetHeight(picture, true);
  // Rows in locked memory are a full texture width apart, which may be more than the sw pixels
  // sampled. Stepping by sw would shear the picture wherever the two differ.
  const int pictureStride = eng->Texture_GetWidth(picture);
  const int atlasStride = eng->Texture_GetWidth(texture_);
  const int w = change.width, h = change.height;
  // The library's rectangle is checked against the texture before writing.
  const bool fits = sw > 0 && sh > 0 && w > 0 && h > 0 && change.x >= 0 && change.y >= 0 &&
                    change.x <= atlasStride - w && change.y <= eng->Texture_GetHeight(texture_) - h;
  // The pointer is to the rectangle's own corner, so the loops below count from 0. The picture is
  // locked only once the atlas lock has succeeded.
  uint32* dst = fits ? eng->Texture_Lock(texture_, false, change.x, change.y, w, h) : nullptr;
  const uint32* src = dst ? eng->Texture_Lock(picture, true, 0, 0, sw, sh) : nullptr;
  if (dst && src) {
    // Atlas pixel (i, j) takes picture pixel (i / kx, j / ky), truncated, with
    // kx = w / sw and ky = h / sh.
    for (int j = 0; j < h; ++j) {
      // With sh = 64 and h = 32, row j = 5 reads picture row 5 * 64 / 32 = 10. The last row, 31,
      // reads 62, and in general the result stays below sh. The product is taken in 64 bits so
      // that it can't overflow an int.
      const uint32* row = src + static_cast<size_t>(static_cast<long long>(j) * sh / h) * pictureStride;
      uint32* out = dst + static_cast<size_t>(j) * atlasStride;
      for (int i = 0; i < w; ++i) out[i] = row[static_cast<long long>(i) * sw / w];
    }
  } else {
    eng->System_Log("Particle picture %s can't be drawn into its atlas", name.c_str());
  }
  if (src) eng->Texture_Unlock(picture);
  if (dst) eng->Texture_Unlock(texture_);
  eng->Texture_Free(picture);
}

void MP_Atlas_WRAP::ClearRect(const TMagicAtlasChange& change) {
  ENG* eng = GetEngine();
  if (!eng || !texture_) return;
  const int stride = eng->Texture_GetWidth(texture_);
  const int w = change.width, h = change.height;
  // Subtracting the size instead of adding it to the position avoids overflow. In an atlas 256
  // wide, a rectangle 64 wide passes up to x = 192; one wider than the atlas makes the limit
  // negative and is refused.
  if (w <= 0 || h <= 0 || change.x < 0 || change.y < 0 || change.x > stride - w ||
      change.y > eng->Texture_GetHeight(texture_) - h)
    return;
  if (uint32* dst = eng->Texture_Lock(texture_, false, change.x, change.y, w, h)) {
    for (int j = 0; j < h; ++j) std::fill_n(dst + static_cast<size_t>(j) * stride, w, 0u);
    eng->Texture_Unlock(texture_);
  }
}

void MP_Atlas_WRAP::DrawParticle(const TMagicQuad& quad, const int* alphaCap) {
  ENG* eng = GetEngine();
  if (!eng) return;
  uint32 color = quad.color;
  if (alphaCap) {
    const uint32 cap = static_cast<uint32>(std::clamp(*alphaCap, 0, 255));
    // The alpha is the top byte. Colour 0xC0FFFFFF (alpha 192) with a cap of 128 becomes
    // 0x80FFFFFF; with a cap of 200 it stays as it is.
    if (cap < color >> 24) color = (color & 0x00FFFFFFu) | cap << 24;
  }
  for (int i = 0; i < 4; ++i) {
    TEngVertex& v = quad_.v[i];
    v.x = quad.corner[i].x;
    v.y = quad.corner[i].y;
    v.tx = quad.corner[i].u;
    v.ty = quad.corner[i].v;
    v.col = color;
    v.z = 0.5f;
  }
  eng->Gfx_RenderQuad(&quad_);
}

void MP_Atlas_WRAP::SetAdditive(bool additive) {
  // The blend stays in quad_ for the particles that follow, so MP_Emitter::Render sets it anew for
  // each list.
  quad_.blend = additive ? (BLEND_COLORMUL | BLEND_ALPHAADD | BLEND_NOZWRITE) : BLEND_DEFAULT;
}
