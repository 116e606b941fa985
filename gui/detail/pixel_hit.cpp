// The controls' pixel test over the engine's texture hit test.
#include "gui/detail/pixel_hit.h"

#include <cmath>

#include "engine/core/eng.h"
#include "engine/gfx/sprite.h"

bool GuiSpritePixelHit(const CEngSprite* sprite, float x, float y, bool boundsOnly) {
  if (!sprite || !sprite->quad.tex) return false;
  ENG* eng = GetEngine();
  // Points far outside any texture miss without an integer overflow.
  if (!eng || !std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e9f || std::fabs(y) > 1e9f)
    return false;
  return eng->Texture_HitTest(sprite->quad.tex, static_cast<int>(x), static_cast<int>(y), boundsOnly);
}
