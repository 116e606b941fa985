// The sprite-effect base and the blinking effect.
#include "media/sprite_effect.h"

#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/motion.h"

// Draws a sprite at its owner's position and can blink its alpha. The base only renders, while the
// blinking kind changes the sprite's colour in Update and leaves the drawing to the base Render.
// Both write to the sprite itself, so colour changes outlast the call and show wherever that
// sprite is drawn.
CSpriteEffect::CSpriteEffect(CEngSprite* sprite) : sprite(sprite) {}

void CSpriteEffect::Update(float /*dt*/) {}

std::unique_ptr<IHeldSpriteEffect> CSpriteEffect::Clone() const { return std::make_unique<CSpriteEffect>(*this); }

std::unique_ptr<IHeldSpriteEffect> CWinkingEffect::Clone() const {
  return std::make_unique<CWinkingEffect>(*this);
}

void CSpriteEffect::Render(float px, float py, float rotation, TSpriteEffectPlacement* placement, float scale,
                           float alpha) {
  if (!sprite) return;
  const uint32_t color = sprite->quad.v[0].col;
  const uint32_t spriteAlpha = color >> 24;
  const int wanted = static_cast<int>(alpha);
  // Only ever lowers: with a colour alpha of 200, 128.7 gives 128 and 255 leaves 200. A later,
  // higher alpha doesn't bring the old value back.
  if (wanted < static_cast<int>(spriteAlpha)) {
    const uint32_t a = wanted < 0 ? 0u : static_cast<uint32_t>(wanted);
    sprite->SetColor((color & 0x00FFFFFFu) | (a << 24));
  }
  RenderSpriteScreen(sprite, px, py, rotation, scale, scale);
  if (placement) {
    placement->x = px;
    placement->y = py;
    placement->rotation = rotation;
    placement->color = sprite->quad.v[0].col;
  }
}

void CSpriteEffect::Assign(const CSpriteEffect& other) {
  if (&other == this) return;
  name = other.name;
  firstFlag = other.firstFlag;
  secondFlag = other.secondFlag;
  x = other.x;
  y = other.y;
  sprite = other.sprite;
  for (int i = 0; i < 5; ++i) values[i] = other.values[i];
}

CWinkingEffect::CWinkingEffect(CEngSprite* sprite, float firstTarget, float secondTarget, float speed)
    : CSpriteEffect(sprite) {
  values[0].f = firstTarget;
  values[1].f = secondTarget;
  // The blink starts from 0, whatever alpha the sprite has.
  values[2].f = 0.0f;
  values[3].f = speed;
  values[4].i = 0;
}

void CWinkingEffect::Update(float /*dt*/) {
  if (!sprite) return;
  float& alpha = values[2].f;
  int& phase = values[4].i;
  const float target = phase == 0 ? values[0].f : values[1].f;
  // The new phase's target is first used at the next update.
  if (!ApproachScalarDt(&alpha, &target, values[3].f)) phase = phase == 0 ? 1 : 0;
  const int a = static_cast<int>(alpha);
  // Targets may lie outside the byte range: with a target of 300 the sprite stays opaque while the
  // value travels above 255.
  const uint32_t byte = a < 0 ? 0u : a > 255 ? 255u : static_cast<uint32_t>(a);
  sprite->SetColor((sprite->quad.v[0].col & 0x00FFFFFFu) | (byte << 24));
}
