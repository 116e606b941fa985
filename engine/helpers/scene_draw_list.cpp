// The screen background, the scene draw list and the scroll strip.
#include "engine/helpers/scene_draw_list.h"

#include "engine/core/eng.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/motion.h"
#include "engine/helpers/screen_transform.h"
#include "engine/helpers/upper_hooks.h"

// Draws the play scene's backdrop and the scrolling strip. The background keeps borrowed sprites
// and a wind; its update only advances the wind, and its render draws everything under one zoom
// and the shared alpha, changing the global screen offsets just for that time. The draw list
// passes its own rendering on to the media hooks.
float gBackgroundAlpha = 255.0f;
bool gLocationReady = true;
CSceneDrawList gSceneDrawList;
CScreenBackground& gScreenBackground = gSceneDrawList.background;

namespace {

// White with the background alpha, truncated and kept within a byte.
uint32_t BackgroundColour() {
  const float a = gBackgroundAlpha;
  // The negated test sends NaN to 0, so the cast only sees values between 0 and 255. An alpha of
  // 127.9 becomes 127, the colour 0x7FFFFFFF.
  const uint32_t alpha = !(a > 0.0f) ? 0u : a >= 255.0f ? 255u : static_cast<uint32_t>(a);
  return alpha << 24 | 0x00FFFFFFu;
}

}  // namespace

void CScreenBackground::SetBackSprite(CEngSprite* sprite, const std::vector<CEngSprite*>* extras) {
  if (!gLocationReady) return;
  if (sprite) {
    sprite->hotX = 0;
    sprite->hotY = 0;
  }
  back_ = sprite;
  if (extras) extras_ = *extras;
}

void CScreenBackground::SetTexture(const TextureHandle* texture) {
  texture_ = texture ? *texture : nullptr;
  UpdateWind();
}

void CScreenBackground::Update() { UpdateWind(); }

void CScreenBackground::UpdateWind() {
  if (!wind_) return;
  ENG* eng = GetEngine();
  wind_->Update(eng ? eng->Timer_GetDelta(0) : 0.0f);
}

void CScreenBackground::Render() {
  CScreenTransform& screen = GetScreenTransform();
  // The scaled offsets live in the global transform, where the wind reads them. Without the
  // restore at the end, the zoom would multiply them again every frame.
  const float savedX = screen.offsetX;
  const float savedY = screen.offsetY;
  screen.offsetX *= zoom_;
  screen.offsetY *= zoom_;

  const uint32_t colour = BackgroundColour();
  int gameWidth = 0, gameHeight = 0;
  EngineShellHooks().GetGameSpaceSize(&gameWidth, &gameHeight);
  const float halfX = static_cast<float>(gameWidth) / 2;
  const float halfY = static_cast<float>(gameHeight) / 2;
  // Keeps a zoomed picture centred on the game space.
  const float shiftX = zoom_ * halfX - halfX;
  // With zoom 1.5 and a game height of 600, halfY is 300 and shiftY 150, so drawing starts 150
  // units above the top.
  const float shiftY = zoom_ * halfY - halfY;
  float px = 0.0f, py = 0.0f;
  if (EnginePlayHooks().UsesSceneScroll()) {
    px = screen.offsetX;
    py = screen.offsetY;
  }
  // The scroll is subtracted in x but added in y, the same signs as in CScreenTransform::ToScreen.
  const float x = -px - shiftX;
  const float y = py - shiftY;

  if (back_) RenderSprite(back_, x, y, 0.0f, zoom_, 0.0f, &colour);
  for (CEngSprite* extra : extras_)
    if (extra) RenderSprite(extra, x, y, 0.0f, zoom_, 0.0f, &colour);
  if (wind_) wind_->Render();

  screen.offsetX = savedX;
  screen.offsetY = savedY;
}

void CSceneDrawList::RenderIfEnabled() {
  if (enabled_) Render();
}

void CSceneDrawList::Render() { EngineMediaHooks().RenderAutoStates(); }

void CScrollStrip::Update(float) {
  if (paused_) return;
  const float target = -kLength;
  if (!ApproachScalarDt(&offset_, &target, kSpeed)) offset_ = 0.0f;
}

void CScrollStrip::Render() {
  if (!sprite_) return;
  RenderSprite(sprite_, offset_, 0.0f, 0.0f, 1.0f, 0.0f);
  // At offset -1500 the first copy ends at 548, where the second begins. Down to -1024 the first
  // copy alone still reaches x = 1024.
  if (offset_ > -kLength && offset_ < -kLength / 2)
    RenderSprite(sprite_, offset_ + kLength, 0.0f, 0.0f, 1.0f, 0.0f);
}
