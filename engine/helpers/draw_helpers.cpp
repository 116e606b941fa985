// The drawing helpers.
#include "engine/helpers/draw_helpers.h"

#include <cmath>

#include "engine/core/eng.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/screen_transform.h"
#include "engine/helpers/vector.h"

namespace {

// The four corner colours of a sprite, to put back after a temporary colour.
struct CornerColours {
  // Kept per corner because a sprite may carry a gradient, which a single saved colour would
  // flatten.
  explicit CornerColours(const CEngSprite& s) {
    for (int i = 0; i < 4; ++i) colours[i] = s.quad.v[i].col;
  }
  void Restore(CEngSprite* s) const {
    for (int i = 0; i < 4; ++i) s->SetColor(colours[i], i);
  }
  uint32_t colours[4];
};

// The alpha byte of a highlight: truncated, kept within a byte.
uint32_t HighlightAlpha(float alpha) {
  // The negated test also catches NaN. Converting NaN or a value outside the integer's range would
  // be undefined, so both ends are settled before the cast; 254.9 gives 254.
  if (!(alpha > 0.0f)) return 0;
  if (alpha >= 255.0f) return 255;
  return static_cast<uint32_t>(alpha);
}

// The override goes into the sprite itself, since drawing reads the colours from its corners. They
// are put back straight after the draw, so other users of the same sprite see no change.
void RenderColoured(CEngSprite* sprite, float x, float y, float rotation, float hscale, float vscale,
                    const uint32_t* colour) {
  if (!colour) {
    sprite->RenderTransformed(x, y, rotation, hscale, vscale);
    return;
  }
  const CornerColours own(*sprite);
  sprite->SetColor(*colour, -1);
  sprite->RenderTransformed(x, y, rotation, hscale, vscale);
  own.Restore(sprite);
}

}  // namespace

void RenderSprite(CEngSprite* sprite, float x, float y, float rotation, float hscale, float vscale,
                  const uint32_t* colour, const TSpriteHighlight* highlight) {
  if (!sprite) return;
  RenderColoured(sprite, x, y, rotation, hscale, vscale, colour);
  if (!highlight || highlight->count <= 0) return;

  // RenderColoured has already restored the corners, so this saves the sprite's own colours and
  // not the override.
  const CornerColours own(*sprite);
  const int blend = sprite->quad.blend;
  // Colour multiply, alpha add, no z-write: an additive pass.
  sprite->quad.blend = BLEND_COLORMUL | BLEND_ALPHAADD | BLEND_NOZWRITE;
  // The mask drops the colour's high byte, which would otherwise mix into the alpha: alpha 127.9
  // with colour 0xFFFF8000 gives 0x7FFF8000.
  sprite->SetColor((HighlightAlpha(highlight->alpha) << 24) | (highlight->colour & 0xFFFFFF), -1);
  for (int32_t i = 0; i < highlight->count; ++i) sprite->RenderTransformed(x, y, rotation, hscale, vscale);
  sprite->quad.blend = blend;
  own.Restore(sprite);
}

void RenderSpriteScreen(CEngSprite* sprite, float x, float y, float rotation, float hscale, float vscale,
                        const uint32_t* colour) {
  if (!sprite) return;
  const CScreenTransform& screen = GetScreenTransform();
  engVector at;
  screen.ToScreen(&at, engVector(x, y));
  // A vertical scale of 0 is still 0 after the multiplication, so it keeps its meaning of using
  // the horizontal one.
  RenderColoured(sprite, at.x, at.y, rotation, hscale * screen.scale, vscale * screen.scale, colour);
}

// The quad is taken by value because its corners are overwritten with screen positions; the
// caller's copy stays in game space.
void RenderQuadScreen(TEngQuad quad) {
  ENG* eng = GetEngine();
  if (!eng) return;
  const CScreenTransform& screen = GetScreenTransform();
  for (TEngVertex& v : quad.v) {
    engVector at;
    screen.ToScreen(&at, engVector(v.x, v.y));
    v.x = at.x;
    v.y = at.y;
  }
  eng->Gfx_RenderQuad(&quad);
}

void RenderRectScreen(float left, float top, float right, float bottom, uint32_t colour) {
  // Read in pairs, the arrays give top-left, top-right, bottom-right, bottom-left, the corner
  // order of a quad.
  const float xs[4] = {left, right, right, left};
  const float ys[4] = {top, top, bottom, bottom};
  TEngQuad quad;
  quad.tex = nullptr;
  quad.blend = BLEND_ALPHABLEND;
  for (int i = 0; i < 4; ++i) quad.v[i] = TEngVertex{xs[i], ys[i], 0.5f, colour, 0.0f, 0.0f};
  RenderQuadScreen(quad);
}

void DrawThickLine(float x1, float y1, float x2, float y2, uint32_t colour, float width, float capWidth) {
  ENG* eng = GetEngine();
  if (!eng) return;
  const float z = 0.5f;
  if (!(width > 0.0f) && !(capWidth > 0.0f)) {
    eng->Gfx_RenderLine(x1, y1, x2, y2, colour, z);
    return;
  }
  const engVector p1(x1, y1);
  const engVector p2(x2, y2);
  engVector u = p2 - p1;
  u.Normalize();  // two equal points give (0, 0): every line becomes a point
  // The unit normal, along which both sides and caps are offset by half their width. A line from
  // (0, 0) to (10, 0) has the normal (0, 1), so width 4 at scale 1 puts the sides at about y = 2
  // and y = -2.
  const engVector n(-u.y, u.x);
  const float scale = GetScreenTransform().scale;
  auto line = [&](const engVector& a, const engVector& b) {
    eng->Gfx_RenderLine(a.x, a.y, b.x, b.y, colour, z);
  };
  if (width > 0.0f) {
    const engVector h = n * (width * scale * 0.5f);
    line(p1 + h, p2 + h);
    line(p1 - h, p2 - h);
  }
  if (capWidth > 0.0f) {
    // With a width the long sides already join the caps; at 0 the centre line does.
    if (width == 0.0f) line(p1, p2);
    const engVector c = n * (capWidth * scale * 0.5f);
    line(p1 + c, p1 - c);
    line(p2 + c, p2 - c);
  }
}

void DrawSpriteSegment(CEngSprite* sprite, float x1, float y1, float x2, float y2, const uint32_t* colour) {
  if (!sprite) return;
  const engVector d(x2 - x1, y2 - y1);
  const float angle = d.AngleTo();
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  // Saved first because SetTextureRect overwrites them, and the last call needs them to give the
  // sprite its full image back.
  const float texX = sprite->texX, texY = sprite->texY;
  const float width = sprite->width, height = sprite->height;
  // The length in screen units becomes the width in texels, drawn at scale 1: from (10, 20) to
  // (13, 24) the cut is 5 texels wide. Only the width changes, so the image keeps its thickness.
  sprite->SetTextureRect(texX, texY, length, height, true);
  RenderSprite(sprite, x1, y1, angle, 1.0f, 0.0f, colour, nullptr);
  sprite->SetTextureRect(texX, texY, width, height, true);
}
