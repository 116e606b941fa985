// Building a state's click mask from a sprite's alpha through the engine's
// texture interface, and testing a point against it.
#include "schema/click_mask.h"

#include <cstddef>

#include "engine/core/eng.h"
#include "engine/gfx/sprite.h"
#include "schema/object_records.h"

namespace {

// A coordinate of the sprite's image cut to a whole pixel toward zero and held
// to [0, limit]; not-a-number counts as 0.
int ClampedPixel(float value, int limit) {
  if (!(value > 0.0f)) return 0;
  if (value >= static_cast<float>(limit)) return limit;
  return static_cast<int>(value);
}

}  // namespace

bool TStateHidingObjDesc::BuildClickMask(const CEngSprite* sprite) {
  if (clickMask.bits) return true;
  if (!sprite || !sprite->quad.tex) return false;
  ENG* eng = GetEngine();
  if (!eng) return false;
  TextureHandle tex = sprite->quad.tex;
  const int texWidth = eng->Texture_GetWidth(tex);
  const int texHeight = eng->Texture_GetHeight(tex);
  if (texWidth <= 0 || texHeight <= 0) return false;

  // The image's rectangle in whole pixels, clipped to the texture: the mask
  // covers exactly what the sprite shows, with rows of `width` pixels.
  const int left = ClampedPixel(sprite->texX, texWidth);
  const int top = ClampedPixel(sprite->texY, texHeight);
  const int width = ClampedPixel(sprite->width, texWidth - left);
  const int height = ClampedPixel(sprite->height, texHeight - top);
  clickMask.x = static_cast<float>(left);
  clickMask.y = static_cast<float>(top);
  clickMask.width = static_cast<float>(width);
  clickMask.height = static_cast<float>(height);
  if (width == 0 || height == 0) return false;

  const uint32* pixels = eng->Texture_Lock(tex, true, 0, 0, texWidth, texHeight);
  if (!pixels) return false;
  const size_t pixelCount = static_cast<size_t>(width) * static_cast<size_t>(height);
  auto bits = std::make_shared<std::vector<uint8_t>>((pixelCount + 7) / 8, uint8_t{0});
  size_t n = 0;
  for (int r = top; r < top + height; ++r) {
    const uint32* row = pixels + static_cast<size_t>(r) * static_cast<size_t>(texWidth);
    for (int c = left; c < left + width; ++c, ++n) {
      if ((row[c] >> 24) != 0) (*bits)[n / 8] |= static_cast<uint8_t>(1u << (n % 8));
    }
  }
  eng->Texture_Unlock(tex);
  clickMask.byteCount = static_cast<int>(bits->size());
  clickMask.bits = std::move(bits);
  return true;
}

bool MaskPixelHit(const TStateHidingObjDesc* state, const engVector* point) {
  if (!state || !point) return false;
  const TClickMask& mask = state->clickMask;
  if (!mask.bits) return false;
  // Written so that not-a-number misses too.
  if (!(point->x >= 0.0f && point->x < mask.width && point->y >= 0.0f && point->y < mask.height))
    return false;
  const size_t n =
      static_cast<size_t>(mask.width) * static_cast<size_t>(point->y) + static_cast<size_t>(point->x);
  const size_t byte = n / 8;
  if (byte >= static_cast<size_t>(mask.byteCount) || byte >= mask.bits->size()) return false;
  return (((*mask.bits)[byte] >> (n % 8)) & 1u) != 0;
}
