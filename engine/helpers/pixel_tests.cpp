// The pixel tests, the texture helpers and the cutting of region maps.
#include "engine/helpers/pixel_tests.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/eng.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/detail/region_cutting.h"
#include "engine/helpers/polygon.h"

namespace {

// Alpha as a fraction, computed as the threshold tests expect it: times
// 1/255 in single precision (51 then lies just above 0.2).
constexpr float kInv255 = 1.0f / 255.0f;
float AlphaOf(uint32_t pixel) { return static_cast<float>(pixel >> 24) * kInv255; }
float RedOf(uint32_t pixel) { return static_cast<float>((pixel >> 16) & 0xFFu) / 255.0f; }

// The placed texture as a rectangle for the polygon test.
VMPolygon PlacedRectangle(float x, float y, float w, float h) {
  VMPolygon p;
  p.AddPoint(engVector(x, y));
  p.AddPoint(engVector(x + w, y));
  p.AddPoint(engVector(x + w, y + h));
  p.AddPoint(engVector(x, y + h));
  return p;
}

// The text is passed as an argument to "%s", so a percent sign in it is not read as a format.
void Log(ENG* eng, const std::string& text) {
  if (eng) eng->System_Log("%s", text.c_str());
}

// A piece's sprite, owning the texture made for it.
class CRegionSprite final : public CEngSprite {
 public:
  CRegionSprite(TextureHandle texture, float x, float y, float w, float h)
      : CEngSprite(texture, x, y, w, h) {}
  ~CRegionSprite() override {
    // The handle is read from the quad at destruction, so whatever texture the quad holds then is
    // the one freed.
    if (eng_ && quad.tex) eng_->Texture_Free(quad.tex);
  }
  // A copy would hold the same handle and free the texture a second time.
  CRegionSprite(const CRegionSprite&) = delete;
  CRegionSprite& operator=(const CRegionSprite&) = delete;
};

// A loaded image texture: its pixels while locked, freed at the end.
class LockedImage {
 public:
  // The engine is used unchecked and its pointer kept, so it must be non-null and outlive this
  // object. With null data the texture stays null and Lock returns false.
  LockedImage(ENG* eng, const void* data, uint32 size) : eng_(eng) {
    if (data) texture_ = eng_->Texture_LoadFromMemory(data, size, &info_, nullptr);
  }
  ~LockedImage() {
    if (!texture_) return;
    // Only a lock that succeeded is undone, and before the texture is freed.
    if (pixels_) eng_->Texture_Unlock(texture_);
    eng_->Texture_Free(texture_);
  }
  LockedImage(const LockedImage&) = delete;
  LockedImage& operator=(const LockedImage&) = delete;

  // Locks the whole texture for reading; false when it did not load or
  // lock.
  bool Lock() {
    if (!texture_) return false;
    pitch_ = eng_->Texture_GetWidth(texture_, false);
    rows_ = eng_->Texture_GetHeight(texture_, false);
    pixels_ = eng_->Texture_Lock(texture_, true, 0, 0, 0, 0);
    return pixels_ != nullptr;
  }

  const TEngImageInfo& Info() const { return info_; }
  const uint32_t* Pixels() const { return pixels_; }
  int Pitch() const { return pitch_; }  // the texture's width as the device holds it
  int Rows() const { return rows_; }

 private:
  ENG* eng_;
  TextureHandle texture_ = nullptr;
  TEngImageInfo info_;
  uint32_t* pixels_ = nullptr;
  int pitch_ = 0, rows_ = 0;
};

// All three channels must be above 0, so pure red 0xFFFF0000 counts as a border pixel, not as part
// of a coloured area. Alpha plays no part.
bool Coloured(uint32_t pixel) {
  return ((pixel >> 16) & 0xFFu) > 0 && ((pixel >> 8) & 0xFFu) > 0 && (pixel & 0xFFu) > 0;
}

// The piece's texture and sprite, or null for a piece too small to keep.
std::unique_ptr<CEngSprite> BuildRegionSprite(ENG* eng, const region_detail::TRegion& region,
                                              const uint32_t* picture, const uint32_t* shade, int pitch,
                                              int shadeHeight) {
  // The region's w and h are differences between its outermost coordinates, hence the + 1: columns
  // 10 to 19 give w = 9 and need 10 texels.
  TextureHandle texture = eng->Texture_Create(region.w + 1, region.h + 1, 0);
  if (!texture) return nullptr;
  const int Wt = eng->Texture_GetWidth(texture, false);
  const int Ht = eng->Texture_GetHeight(texture, false);
  uint32_t* px = eng->Texture_Lock(texture, false, 0, 0, 0, 0);
  // A larger texture than asked for will do, since rows are addressed by Wt; a smaller one would
  // put the region's last column or row outside the locked memory.
  if (!px || Wt <= region.w || Ht <= region.h) {
    if (px) eng->Texture_Unlock(texture);
    eng->Texture_Free(texture);
    return nullptr;
  }
  // Texels the region does not cover must have alpha 0: the edge shading finds the piece's outline
  // by it.
  std::fill(px, px + static_cast<size_t>(Wt) * Ht, 0u);
  for (const TRegionPoint& p : region.points) {
    // The source index steps by the images' shared pitch; the target index below moves the box
    // corner to 0, 0 and steps by Wt. With minX = 10, image column 12 lands in column 2.
    const size_t s = static_cast<size_t>(p.y) * pitch + p.x;
    uint32_t c = picture[s];
    // The shade's red byte replaces the alpha: picture 0xFF112233 under shade 0x00800000 becomes
    // 0x80112233. Without a shade the picture's own alpha stays.
    if (shade) c = (c & 0x00FFFFFFu) | ((shade[s] >> 16) & 0xFFu) << 24;
    px[static_cast<size_t>(p.y - region.minY) * Wt + (p.x - region.minX)] = c;
  }
  // This needs every point copied already, since it compares neighbouring texels, and the texture
  // still locked.
  region_detail::ShadeRegionEdges(px, Wt, Ht, shade, region.minX, region.minY, pitch, shadeHeight);
  eng->Texture_Unlock(texture);
  if (Wt <= 5 || Ht <= 5) {
    eng->Texture_Free(texture);
    return nullptr;
  }
  // The sprite leaves out a frame of one texel on each side: of a texture 10 wide it covers
  // columns 1 to 8. From here on the sprite owns the texture.
  auto sprite = std::make_unique<CRegionSprite>(texture, 1.0f, 1.0f, static_cast<float>(Wt - 2),
                                                static_cast<float>(Ht - 2));
  sprite->quad.blend = BLEND_DEFAULT;
  sprite->hotX = 0;
  sprite->hotY = 0;
  return sprite;
}

}  // namespace

bool SpritePixelHit(CEngSprite* sprite, const engVector* point, float, float, bool boundsOnly) {
  if (!sprite || !point || !sprite->quad.tex) return false;
  ENG* eng = GetEngine();
  if (!eng) return false;
  return eng->Texture_HitTest(sprite->quad.tex, static_cast<int>(point->x), static_cast<int>(point->y),
                              boundsOnly);
}

bool SpritesOverlap(CEngSprite* a, float ax, float ay, CEngSprite* b, float bx, float by, int, int,
                    const void*, bool rectanglesOnly) {
  if (!a || !b) return false;
  ENG* eng = GetEngine();
  if (!eng) return false;
  return eng->Texture_MasksOverlap(a->quad.tex, static_cast<int>(ax), static_cast<int>(ay), b->quad.tex,
                                   static_cast<int>(bx), static_cast<int>(by), rectanglesOnly);
}

bool SpriteQuadsIntersect(CEngSprite* a, float ax, float ay, CEngSprite* b, float bx, float by, float,
                          float threshold, int) {
  if (!a || !b || !a->quad.tex || !b->quad.tex) return false;
  ENG* eng = GetEngine();
  if (!eng) return false;
  TextureHandle ta = a->quad.tex, tb = b->quad.tex;
  const int wa = eng->Texture_GetWidth(ta), ha = eng->Texture_GetHeight(ta);
  const int wb = eng->Texture_GetWidth(tb), hb = eng->Texture_GetHeight(tb);
  // Relative to the upper-left of the two.
  if (ax < bx) {
    // The difference is taken before ax is cleared: 100 and 130 become 0 and 30. Only the offset
    // between the two matters to the tests below.
    bx -= ax;
    ax = 0;
  } else {
    ax -= bx;
    bx = 0;
  }
  if (ay < by) {
    by -= ay;
    ay = 0;
  } else {
    ay -= by;
    by = 0;
  }
  const VMPolygon ra = PlacedRectangle(ax, ay, static_cast<float>(wa), static_cast<float>(ha));
  const VMPolygon rb = PlacedRectangle(bx, by, static_cast<float>(wb), static_cast<float>(hb));
  // Placings that do not meet are turned away before any texture is locked.
  if (!ra.Intersects(&rb, nullptr, true, nullptr)) return false;

  // Whole textures: the loops below read every row of each.
  const uint32_t* pa = eng->Texture_Lock(ta, true, 0, 0, 0, 0);
  // Two sprites may share one texture; it is then locked once, read through both pointers and
  // unlocked once.
  const uint32_t* pb = ta == tb ? pa : eng->Texture_Lock(tb, true, 0, 0, 0, 0);
  if (!pa || !pb) {
    if (pa) eng->Texture_Unlock(ta);
    if (pb && tb != ta) eng->Texture_Unlock(tb);
    return false;
  }
  bool hit = false;
  for (int i = 0; i < wa && !hit; ++i) {
    for (int j = 0; j < ha; ++j) {
      if (!(AlphaOf(pa[static_cast<size_t>(j) * wa + i]) > threshold)) continue;
      // A texel of a is carried into b's coordinates: with ax = 0 and bx = 30, column 40 of a lies
      // over column 10 of b.
      const int x = static_cast<int>(static_cast<float>(i) + ax - bx);
      const int y = static_cast<int>(static_cast<float>(j) + ay - by);
      if (x < 0 || y < 0 || x >= wb || y >= hb) continue;
      if (AlphaOf(pb[static_cast<size_t>(y) * wb + x]) > threshold) {
        hit = true;
        // This leaves only the inner loop; the outer one stops through its own test of hit.
        break;
      }
    }
  }
  eng->Texture_Unlock(ta);
  if (tb != ta) eng->Texture_Unlock(tb);
  return hit;
}

void TextureColorKey(TextureHandle* texture, float r, float g, float b) {
  if (!texture || !*texture) return;
  ENG* eng = GetEngine();
  if (!eng) return;
  const int w = eng->Texture_GetWidth(*texture), h = eng->Texture_GetHeight(*texture);
  uint32_t* px = eng->Texture_Lock(*texture, false, 0, 0, w, h);
  if (!px) return;
  for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i) {
    const uint32_t c = px[i];
    // Exact comparison works when the caller's value comes from the same division: 128 / 255.0f
    // matches byte 128, while 0.5 matches no byte. Alpha is not compared.
    if (static_cast<float>((c >> 16) & 0xFFu) / 255.0f == r &&
        static_cast<float>((c >> 8) & 0xFFu) / 255.0f == g && static_cast<float>(c & 0xFFu) / 255.0f == b)
      px[i] = 0;
  }
  eng->Texture_Unlock(*texture);
}

TextureHandle GetEngTextureFromMemory(const void* data, uint32 size, TEngImageInfo* info, const char* name) {
  std::puts("GetEngTextureFromMemory_TODO");
  if (!data) return nullptr;
  ENG* eng = GetEngine();
  return eng ? eng->Texture_LoadFromMemory(data, size, info, name) : nullptr;
}

bool LoadRegionMaps(const void* mask, uint32 maskSize, const void* picture, uint32 pictureSize,
                    const void* shade, uint32 shadeSize, TRegionMap* out) {
  ENG* eng = GetEngine();
  if (!eng || !eng->Gfx_GetDevice() || !mask || !picture || !out) return false;
  // These objects unlock and free their textures on each return below, so the early exits need no
  // cleanup.
  LockedImage maskImage(eng, mask, maskSize);
  LockedImage pictureImage(eng, picture, pictureSize);
  // A null pointer here means no shade was given, which is not logged; a shade that fails to load
  // or lock is.
  std::unique_ptr<LockedImage> shadeImage;
  if (shade) shadeImage = std::make_unique<LockedImage>(eng, shade, shadeSize);
  if (!maskImage.Lock()) {
    Log(eng, "Region maps: the mask image can't be read");
    return false;
  }
  if (!pictureImage.Lock()) {
    Log(eng, "Region maps: the picture can't be read");
    return false;
  }
  const int W = static_cast<int>(maskImage.Info().width);
  const int H = static_cast<int>(maskImage.Info().height);
  // Rows of the locked pixels are P apart, while only the first W columns belong to the image.
  // Mask indices therefore use P, and the visited marks, which cover just the image, use W.
  const int P = maskImage.Pitch();
  // The picture and the shade are read at the mask's pixel positions.
  if (W <= 0 || H <= 0 || W > P || H > maskImage.Rows()) {
    Log(eng, "Region maps: the mask image's size does not match its texture");
    return false;
  }
  // One index, y * P + x, serves all the images, so the sizes compared are those of the textures
  // as the device holds them, not those of the image files.
  if (pictureImage.Pitch() != P || pictureImage.Rows() != maskImage.Rows()) {
    Log(eng, "Region maps: the picture is " + std::to_string(pictureImage.Info().width) + " x " +
                 std::to_string(pictureImage.Info().height) + ", the mask " + std::to_string(W) + " x " +
                 std::to_string(H));
    return false;
  }
  // It stays null when the shade is absent or unusable; the pieces then keep the picture's alpha,
  // and the edge shading takes the shade as opaque white.
  const uint32_t* shadePixels = nullptr;
  int shadeHeight = 0;
  if (shadeImage) {
    // Lock has to come first: it fills in the pitch and rows compared after it.
    if (!shadeImage->Lock() || shadeImage->Pitch() != P || shadeImage->Rows() != maskImage.Rows()) {
      Log(eng,
          "Region maps: the shade image can't be read or its size differs from the mask's; the pieces get "
          "the plain bevel");
    } else {
      shadePixels = shadeImage->Pixels();
      shadeHeight = static_cast<int>(shadeImage->Info().height);
    }
  }

  const uint32_t* maskPixels = maskImage.Pixels();
  std::vector<uint8_t> visited(static_cast<size_t>(W) * H, 0);
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      // Border pixels never start a piece; they are only taken in by the fill of a coloured
      // neighbour. A coloured pixel already filled is passed over, so each connected area is cut
      // once.
      if (!Coloured(maskPixels[static_cast<size_t>(y) * P + x]) || visited[static_cast<size_t>(y) * W + x])
        continue;
      region_detail::TRegion region;
      region_detail::CollectRegion(x, y, W, H, P, maskPixels, &region, &visited);
      std::unique_ptr<CEngSprite> sprite =
          BuildRegionSprite(eng, region, pictureImage.Pixels(), shadePixels, P, shadeHeight);
      // The key is the corner of the box, not the pixel where the scan met the piece. A replaced
      // sprite frees its texture as it goes.
      if (sprite) (*out)[TRegionPoint{region.minX, region.minY}] = std::move(sprite);
    }
  }
  // True means the images could be used, even if no piece was kept.
  return true;
}

namespace region_detail {

// Breadth-first fill from (x, y) through the four direct neighbours. Points are appended to the
// region, and its minimum corner is lowered from the values it already holds, so those must start
// no lower than the coordinates to be found. The start pixel is taken whatever its colour. Bad
// arguments leave the region unchanged.
void CollectRegion(int x, int y, int W, int H, int pitch, const uint32_t* mask, TRegion* region,
                   std::vector<uint8_t>* visited) {
  if (x < 0 || y < 0 || x >= W || y >= H || !mask || !region || !visited ||
      visited->size() < static_cast<size_t>(W) * H)
    return;
  // Bit 1 of a visited entry: taken by any fill; bit 2: queued in this one
  // (a dark border pixel may join two pieces). Every queued point ends in
  // the region, so clearing bit 2 there afterwards leaves no trace.
  constexpr uint8_t kVisited = 1, kQueued = 2;
  std::vector<uint8_t>& marks = *visited;
  const size_t first = region->points.size();
  std::deque<TRegionPoint> queue;
  const auto push = [&](int px, int py) {
    if (px < 0 || py < 0 || px >= W || py >= H) return;
    uint8_t& m = marks[static_cast<size_t>(py) * W + px];
    if (m & kQueued) return;
    // Marked on queueing rather than on removal, so a pixel reached from several sides enters the
    // queue once.
    m |= kQueued;
    queue.push_back(TRegionPoint{px, py});
  };
  push(x, y);
  // Zero is a valid start, as push lets no negative coordinate through.
  int maxX = 0, maxY = 0;
  while (!queue.empty()) {
    const TRegionPoint p = queue.front();
    queue.pop_front();
    region->minX = std::min(region->minX, p.x);
    region->minY = std::min(region->minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
    region->points.push_back(p);
    marks[static_cast<size_t>(p.y) * W + p.x] |= kVisited;
    // A border pixel joins the region but does not spread. In a row of two coloured pixels, a dark
    // one and a coloured one, the first fill takes three pixels and stops; the second takes the
    // last pixel and the dark one again.
    if (Coloured(mask[static_cast<size_t>(p.y) * pitch + p.x])) {
      push(p.x + 1, p.y);
      push(p.x - 1, p.y);
      push(p.x, p.y + 1);
      push(p.x, p.y - 1);
    }
  }
  // Starting at `first` leaves out points that were in the region before this call.
  for (size_t i = first; i < region->points.size(); ++i) {
    const TRegionPoint& p = region->points[i];
    marks[static_cast<size_t>(p.y) * W + p.x] &= static_cast<uint8_t>(~kQueued);
  }
  // Differences, not counts: a region of a single pixel has w = 0 and h = 0.
  region->w = maxX - region->minX;
  region->h = maxY - region->minY;
}

// Adds delta, a fraction of full brightness, to red, green and blue; a negative one darkens. Alpha
// is kept, and fully transparent pixels stay as they are, so shading never widens a piece.
void BrightenPixel(uint32_t* pixel, float delta) {
  if (!pixel || !(*pixel >> 24)) return;
  const auto channel = [delta](uint32_t value) {
    const float v = static_cast<float>(value) / 255.0f + delta;
    // Limiting comes before the conversion, as a result above 255 would spill into the next
    // channel's bits.
    if (v >= 1.0f) return 255u;
    if (v <= 0.0f) return 0u;
    // The added half rounds to nearest: 100 with delta 0.2 gives about 151.
    return static_cast<uint32_t>(v * 255.0f + 0.5f);
  };
  const uint32_t c = *pixel;
  *pixel = (c & 0xFF000000u) | channel((c >> 16) & 0xFFu) << 16 | channel((c >> 8) & 0xFFu) << 8 |
           channel(c & 0xFFu);
}

// Works on the piece's pixels in two passes: the first lightens the upper half by the shade's red,
// the second draws a bevel along the outline found from alpha. minX and minY place the piece in
// the shade image, whose rows are `pitch` apart.
void ShadeRegionEdges(uint32_t* pixels, int Wt, int Ht, const uint32_t* shade, int minX, int minY, int pitch,
                      int shadeHeight) {
  if (!pixels || Wt <= 0 || Ht <= 0) return;
  // The shade pixel at an image position; outside the shade image, none.
  // Without a shade image every position is opaque white.
  const auto shadeAt = [&](int col, int row, uint32_t* value) {
    if (!shade) {
      *value = 0xFFFFFFFFu;
      return true;
    }
    if (row < 0 || col < 0 || row >= shadeHeight || col >= pitch) return false;
    *value = shade[static_cast<size_t>(row) * pitch + col];
    return true;
  };
  const auto at = [Wt](int x, int y) { return static_cast<size_t>(y) * Wt + x; };

  // The upper half is lightened where the shade is dark.
  for (int x = 0; x < Wt; ++x) {
    for (int y = 0; y < Ht; ++y) {
      uint32_t& p = pixels[at(x, y)];
      // The middle row is included: with Ht = 10, rows 0 to 5 are lightened.
      if (!(p >> 24) || y > Ht / 2) continue;
      uint32_t s = 0;
      // Red 1 gives a delta of 0 and changes nothing, as happens everywhere without a shade image.
      // A position outside the shade counts as red 0, and its delta of 1 turns the texel white.
      const float red = shadeAt(minX + x, minY + y, &s) ? RedOf(s) : 0.0f;
      BrightenPixel(&p, 1.0f - red);
    }
  }

  // Taken after the first pass, so its lightening is kept. Edges are judged from `first` while
  // colours change in `copy`, where steps add up: a texel near both a left and a top edge is
  // lightened for each.
  const std::vector<uint32_t> first(pixels, pixels + static_cast<size_t>(Wt) * Ht);
  std::vector<uint32_t> copy = first;
  const auto alpha = [&](int x, int y) {
    // Positions outside the texture count as transparent, so a piece reaching the border has an
    // edge there too. It also keeps the writes below in range: a neighbour is changed only when
    // its alpha is above 0.01, which an outside one never has.
    return x < 0 || y < 0 || x >= Wt || y >= Ht ? 0.0f : AlphaOf(first[at(x, y)]);
  };
  const auto shadeAlpha = [&](int x, int y) {
    uint32_t s = 0;
    return shadeAt(minX + x, minY + y, &s) ? AlphaOf(s) : 0.0f;
  };
  for (int x = 0; x < Wt; ++x) {
    for (int y = 0; y < Ht; ++y) {
      // Each test looks at both sides of (x, y) and changes a neighbour, making the bevel two
      // texels wide. With columns 2 to 5 opaque, x = 1 lightens column 2 and x = 2 lightens column
      // 3; x = 5 darkens column 4 and x = 6 darkens column 5.
      const float left = alpha(x - 1, y), right = alpha(x + 1, y);
      const float up = alpha(x, y - 1), down = alpha(x, y + 1);
      // The first opaque texels after a transparent left or top edge are
      // lightened, the last ones before a right or bottom edge darkened.
      if (left < 0.01f && right > 0.01f)
        BrightenPixel(&copy[at(x + 1, y)], (1.0f - shadeAlpha(x + 1, y)) + 0.2f);
      // The step grows as the shade's alpha falls: 0.2 where it is 1, 0.7 where it is 0.5.
      if (up < 0.01f && down > 0.01f)
        BrightenPixel(&copy[at(x, y + 1)], (1.0f - shadeAlpha(x, y + 1)) + 0.2f);
      // The same amount with its sign turned: under an opaque shade, byte 200 drops to about 149.
      if (right < 0.01f && left > 0.01f)
        BrightenPixel(&copy[at(x - 1, y)], -((1.0f - shadeAlpha(x - 1, y)) + 0.2f));
      if (down < 0.01f && up > 0.01f)
        BrightenPixel(&copy[at(x, y - 1)], -((1.0f - shadeAlpha(x, y - 1)) + 0.2f));
    }
  }
  // The finished bevel goes back into the caller's pixels in one copy.
  std::copy(copy.begin(), copy.end(), pixels);
}

}  // namespace region_detail
