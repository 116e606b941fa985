// Pixel-exact tests on sprites (a click hits only an opaque texel; two
// placed pictures touch only where both are opaque), two texture helpers (a
// colour key and loading from memory without a name) and the region maps:
// a picture cut into bevelled puzzle pieces along the coloured areas of a
// mask image. Coordinates are texels from the image's top-left, truncated
// towards zero. Main thread only. (The click-mask test of object states,
// MaskPixelHit, lives with those records in schema/click_mask.h.)
#pragma once

#include <map>
#include <memory>

#include "engine/core/eng_types.h"
#include "engine/helpers/vector.h"

class CEngSprite;

// Whether the texel of the sprite's texture under the point is opaque (per
// the texture's alpha mask); with boundsOnly, whether it lies within the
// texture. The scale and tolerance are not used.
bool SpritePixelHit(CEngSprite* sprite, const engVector* point, float scale, float tolerance,
                    bool boundsOnly);

// Whether the two whole textures placed at the two points overlap in opaque
// texels (per their alpha masks); with rectanglesOnly, whether their placed
// rectangles overlap. The two integers and the click mask are not used.
bool SpritesOverlap(CEngSprite* a, float ax, float ay, CEngSprite* b, float bx, float by, int, int,
                    const void* clickMask, bool rectanglesOnly);

// Whether the two whole textures placed at the two points touch where both
// are more opaque than the threshold (alpha / 255 above it). Their placed
// rectangles must overlap with an area. The seventh and ninth arguments are
// not used.
bool SpriteQuadsIntersect(CEngSprite* a, float ax, float ay, CEngSprite* b, float bx, float by, float,
                          float threshold, int);

// Makes every texel whose red, green and blue (each / 255) equal r, g, b
// exactly transparent black. Nothing for a null or none handle.
void TextureColorKey(TextureHandle* texture, float r, float g, float b);

// Texture_LoadFromMemory; none for null data. A texture without a name is
// never looked up by name.
TextureHandle GetEngTextureFromMemory(const void* data, uint32 size, TEngImageInfo* info, const char* name);

// A pixel of a mask image.
struct TRegionPoint {
  int x = 0;
  int y = 0;
};

struct RegionPointLess {
  bool operator()(const TRegionPoint& a, const TRegionPoint& b) const {
    return a.x < b.x || (a.x == b.x && a.y < b.y);
  }
};

// Puzzle pieces by the top-left corner of their box in the mask image. Each
// piece sprite owns its texture: dropping it frees both.
using TRegionMap = std::map<TRegionPoint, std::unique_ptr<CEngSprite>, RegionPointLess>;

// Cuts the picture into pieces along the mask's coloured areas (red, green
// and blue all above 0), each with the dark border pixels that touch it.
// With a shade image, a piece's alpha is the shade's red channel and its
// bevel follows the shade. Pieces 5 texels or less across are dropped; a key
// already in the map is replaced. False, with the map untouched, without a
// drawing device, without mask or picture data, when an image does not
// load or lock, or when the picture's size differs from the mask's (a
// shade of another size is logged and not used).
bool LoadRegionMaps(const void* mask, uint32 maskSize, const void* picture, uint32 pictureSize,
                    const void* shade, uint32 shadeSize, TRegionMap* out);
