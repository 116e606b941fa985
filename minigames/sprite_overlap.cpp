#include "minigames/sprite_overlap.h"

#include "engine/core/eng.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/pixel_tests.h"

namespace {

// The overlap reads masks made when a texture is first loaded; a picture
// that was never drawn has none yet. A pixel test loads it (once).
void EnsureMask(ENG* eng, CEngSprite* sprite) {
  if (sprite->quad.tex) eng->Texture_HitTest(sprite->quad.tex, 0, 0);
}

}  // namespace

bool PlacedSpritesOverlap(CEngSprite* a, const engVector& at, CEngSprite* b, const engVector& bt) {
  ENG* eng = GetEngine();
  if (!eng || !a || !b) return false;
  EnsureMask(eng, a);
  EnsureMask(eng, b);
  return SpritesOverlap(a, at.x - a->hotX, at.y - a->hotY, b, bt.x - b->hotX, bt.y - b->hotY, 0, 0, nullptr, false);
}
