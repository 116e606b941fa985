// CEngSprite: texture coordinates, flips and the four ways of placing the
// quad before it goes to the engine's batch.
#include "engine/gfx/sprite.h"

#include <cmath>
#include <utility>

#include "engine/gfx/draw_recorder.h"

// Keeps one textured quad and fills in its screen corners for each draw. Corners run clockwise
// from the top left, and texture coordinates are fractions of the texture's size, with flips
// stored as swapped coordinates and remembered in xFlip and yFlip. Render goes through
// RenderStretched to RenderCorners, while RenderTransformed works out its own corners; both paths
// end in Submit, which applies the inset and hands the quad to the engine. Each sprite takes its
// own engine reference, which the destructor releases.
CEngSprite::CEngSprite(TextureHandle texture, float x, float y, float w, float h)
    : eng_(CreateEngine(ENG_VERSION)) {
  quad.tex = texture;
  quad.blend = BLEND_DEFAULT;
  for (TEngVertex& v : quad.v) {
    v.col = 0xFFFFFFFF;
    v.z = 0.5f;
  }
  texX = x;
  texY = y;
  width = w;
  height = h;
  if (texture && eng_) {
    texWidth = static_cast<float>(eng_->Texture_GetWidth(texture));
    texHeight = static_cast<float>(eng_->Texture_GetHeight(texture));
  } else {
    texWidth = 1;
    texHeight = 1;
  }
  // The constructor sets the rectangle without the inset (it is off anyway).
  SetTexCoords(x / texWidth, y / texHeight, (x + w) / texWidth, (y + h) / texHeight);
}

// Takes a reference of its own, because each destructor releases one.
CEngSprite::CEngSprite(const CEngSprite& other) : eng_(CreateEngine(ENG_VERSION)) {
  CopyFrom(other);
}

CEngSprite& CEngSprite::operator=(const CEngSprite& other) {
  CopyFrom(other);
  return *this;
}

CEngSprite::~CEngSprite() {
  if (eng_) eng_->System_Release();
}

// eng_ is left out on purpose: each sprite keeps the reference it took when constructed.
void CEngSprite::CopyFrom(const CEngSprite& o) {
  if (this == &o) return;
  quad = o.quad;
  texX = o.texX;
  texY = o.texY;
  width = o.width;
  height = o.height;
  texWidth = o.texWidth;
  texHeight = o.texHeight;
  scaleX = o.scaleX;
  scaleY = o.scaleY;
  hotX = o.hotX;
  hotY = o.hotY;
  xFlip = o.xFlip;
  yFlip = o.yFlip;
  insetOn = o.insetOn;
  inset = o.inset;
}

void CEngSprite::PutTexCorners(float l, float t, float r, float b) {
  quad.v[0].tx = l;
  quad.v[0].ty = t;
  quad.v[1].tx = r;
  quad.v[1].ty = t;
  quad.v[2].tx = r;
  quad.v[2].ty = b;
  quad.v[3].tx = l;
  quad.v[3].ty = b;
}

void CEngSprite::SetTexCoords(float l, float t, float r, float b) {
  PutTexCorners(l, t, r, b);
  // The coordinates are now unflipped; mirror them again as they were.
  const bool h = xFlip, v = yFlip;
  // SetFlip acts only on a difference from the flags, so without clearing them it would leave the
  // coordinates unmirrored.
  xFlip = false;
  yFlip = false;
  SetFlip(h, v);
}

void CEngSprite::SetTextureRect(float x, float y, float w, float h, bool adjustSize) {
  texX = x;
  texY = y;
  // Without this the drawn size stays, and a region of another size is stretched to it.
  if (adjustSize) {
    width = w;
    height = h;
  }
  float l = x / texWidth, t = y / texHeight;
  float r = (x + w) / texWidth, b = (y + h) / texHeight;
  // Pulls every edge inwards by inset texels: texels 0 to 32 with an inset of 0.5 become 0.5 to
  // 31.5.
  if (insetOn) {
    l += inset / texWidth;
    t += inset / texHeight;
    r -= inset / texWidth;
    b -= inset / texHeight;
  }
  SetTexCoords(l, t, r, b);
}

namespace {

void SwapUv(TEngVertex& a, TEngVertex& b) {
  std::swap(a.tx, b.tx);
  std::swap(a.ty, b.ty);
}

}  // namespace

// The arguments are the wanted state, not a toggle, so repeating a call changes nothing. With both
// flips each corner shows the texture of the one diagonally opposite, whichever swap comes first.
void CEngSprite::SetFlip(bool horizontal, bool vertical) {
  if (horizontal != xFlip) {
    SwapUv(quad.v[0], quad.v[1]);
    SwapUv(quad.v[2], quad.v[3]);
    xFlip = !xFlip;
  }
  if (vertical != yFlip) {
    SwapUv(quad.v[0], quad.v[3]);
    SwapUv(quad.v[1], quad.v[2]);
    yFlip = !yFlip;
  }
}

void CEngSprite::SetTexture(TextureHandle texture) {
  quad.tex = texture;
  float tw = 1, th = 1;
  if (texture && eng_) {
    tw = static_cast<float>(eng_->Texture_GetWidth(texture));
    th = static_cast<float>(eng_->Texture_GetHeight(texture));
  }
  // With an unchanged size the fractions still name the same texels.
  if (tw == texWidth && th == texHeight) return;
  // Back to texels through the old size, then through the new one; taking
  // the top-left and bottom-right corners keeps a flipped sprite flipped.
  const float l = quad.v[0].tx * texWidth / tw;
  // For example, 0.5 on a texture 256 high is texel 128, which is 0.25 on one 512 high.
  const float t = quad.v[0].ty * texHeight / th;
  const float r = quad.v[2].tx * texWidth / tw;
  const float b = quad.v[2].ty * texHeight / th;
  // Not SetTexCoords, which would mirror the already mirrored corners a second time.
  PutTexCorners(l, t, r, b);
  texWidth = tw;
  texHeight = th;
}

void CEngSprite::SetColor(uint32 color, int corner) {
  // -1 means all four corners; other numbers outside 0 to 3 are ignored.
  if (corner == -1) {
    for (TEngVertex& v : quad.v) v.col = color;
  } else if (corner >= 0 && corner < 4) {
    quad.v[corner].col = color;
  }
}

void CEngSprite::SetZ(float z, int corner) {
  if (corner == -1) {
    for (TEngVertex& v : quad.v) v.z = z;
  } else if (corner >= 0 && corner < 4) {
    quad.v[corner].z = z;
  }
}

void CEngSprite::Render(float x, float y) {
  // Places the hot spot at x, y: width 32, hotX 16 and scale 2 at x 100 span 68 to 132.
  const float x1 = x - hotX * scaleX;
  const float y1 = y - hotY * scaleY;
  const float x2 = x + (width - hotX) * scaleX;
  const float y2 = y + (height - hotY) * scaleY;
  RenderStretched(x1, y1, x2, y2);
}

void CEngSprite::RenderTransformed(float x, float y, float rotation, float hscale,
                                   float vscale) {
  const float h = hscale * scaleX;
  float v = vscale * scaleY;
  // A zero vertical scale means the same as the horizontal one, tested after scaleY is multiplied
  // in.
  if (v == 0) v = h;
  const float a1 = -hotX * h, b1 = -hotY * v;
  const float a2 = (width - hotX) * h, b2 = (height - hotY) * v;
  // Measured from the hot spot, so the rotation below turns around it.
  const float corners[4][2] = {{a1, b1}, {a2, b1}, {a2, b2}, {a1, b2}};
  if (rotation == 0) {
    for (int i = 0; i < 4; ++i) {
      quad.v[i].x = x + corners[i][0];
      quad.v[i].y = y + corners[i][1];
    }
  } else {
    // With y growing downwards, a positive angle turns the sprite clockwise.
    const float c = std::cos(rotation), s = std::sin(rotation);
    for (int i = 0; i < 4; ++i) {
      const float a = corners[i][0], b = corners[i][1];
      quad.v[i].x = x + a * c - b * s;
      quad.v[i].y = y + a * s + b * c;
    }
  }
  // Recorded before Submit shifts the corners by the inset.
  if (IDrawRecorder* recorder = GetDrawRecorder()) recorder->RecordSprite(*this, x, y, rotation, hscale, vscale);
  Submit();
}

void CEngSprite::RenderStretched(float x1, float y1, float x2, float y2) {
  RenderCorners(x1, y1, x2, y1, x2, y2, x1, y2);
}

void CEngSprite::RenderCorners(float x0, float y0, float x1, float y1, float x2, float y2,
                               float x3, float y3) {
  quad.v[0].x = x0;
  quad.v[0].y = y0;
  quad.v[1].x = x1;
  quad.v[1].y = y1;
  quad.v[2].x = x2;
  quad.v[2].y = y2;
  quad.v[3].x = x3;
  quad.v[3].y = y3;
  Submit();
}

// Changes the corners in place, so each draw has to write fresh positions before calling it;
// otherwise the inset would add up. With 0.5, an unrotated span of 68 to 132 becomes 68.5 to
// 131.5.
void CEngSprite::Submit() {
  if (insetOn) {
    // Along the screen axes, also for a rotated sprite.
    const float d = inset;
    quad.v[0].x += d;
    quad.v[0].y += d;
    quad.v[1].x -= d;
    quad.v[1].y += d;
    quad.v[2].x -= d;
    quad.v[2].y -= d;
    quad.v[3].x += d;
    quad.v[3].y -= d;
  }
  if (eng_) eng_->Gfx_RenderQuad(&quad);
}
