/*
 * Keeps the draws of each frame in three queues that grow and shrink together, and draws one frame
 * again by its index. BeginFrame opens a frame and the Record methods add to the newest; a draw
 * arriving before the first BeginFrame is dropped. Textures are shared by all frames through held_
 * and stay referenced until Clear, even after the frames that used them have gone.
 */
#include "play/play_back.h"

#include "engine/core/eng.h"
#include "engine/helpers/vector.h"
#include "media/particle_effects.h"

CPlayBackRecording::~CPlayBackRecording() { Clear(); }

void CPlayBackRecording::Clear() {
  sprites_.clear();
  animations_.clear();
  particles_.clear();
  // Without an engine its textures have gone with it.
  if (ENG* eng = GetEngine())
    for (TextureHandle texture : held_) eng->Texture_Free(texture);
  held_.clear();
}

bool CPlayBackRecording::Hold(const CEngSprite& sprite) {
  const TextureHandle texture = sprite.quad.tex;
  // One reference per texture is enough however many draws use it, since Clear frees each entry of
  // held_ once. A sprite without a texture needs none.
  if (!texture || held_.count(texture)) return true;
  ENG* eng = GetEngine();
  if (!eng || !eng->Texture_AddRef(texture)) return false;
  held_.insert(texture);
  return true;
}

void CPlayBackRecording::BeginFrame() {
  sprites_.emplace_back();
  animations_.emplace_back();
  particles_.emplace_back();
  // All three lists drop their oldest frame together, so an index means the same frame in each.
  // Frame 7201 pushes out the first, and every index moves down by one.
  if (sprites_.size() <= kMaxFrames) return;
  sprites_.pop_front();
  animations_.pop_front();
  particles_.pop_front();
}

void CPlayBackRecording::RecordSprite(const CEngSprite& sprite, float x, float y, float rotation, float hscale,
                                      float vscale) {
  if (!sprites_.empty() && Hold(sprite)) sprites_.back().push_back({sprite, x, y, rotation, hscale, vscale});
}

void CPlayBackRecording::RecordAnimation(const char* name, int frame, const CEngSprite& picture, float x, float y,
                                         float rotation, float scale) {
  if (!animations_.empty() && Hold(picture))
    animations_.back().push_back({name ? name : "", frame, picture, x, y, rotation, scale});
}

void CPlayBackRecording::RecordParticles(int handle, float x, float y, bool toScreen) {
  if (!particles_.empty()) particles_.back().push_back({handle, x, y, toScreen});
}

// Sprites come first, then animations, then particles, whatever order they were mixed in when
// recorded.
void CPlayBackRecording::Draw(int frame, float frameTime) {
  if (Holds(sprites_, frame))
    for (TSpriteDraw& draw : sprites_[static_cast<size_t>(frame)])
      draw.sprite.RenderTransformed(draw.x, draw.y, draw.rotation, draw.hscale, draw.vscale);
  if (Holds(animations_, frame))
    for (TAnimationDraw& draw : animations_[static_cast<size_t>(frame)])
      draw.picture.RenderTransformed(draw.x, draw.y, draw.rotation, draw.scale, draw.scale);
  if (Holds(particles_, frame))
    for (const TParticleDraw& draw : particles_[static_cast<size_t>(frame)]) {
      // A system gone since is not drawn (the manager knows no such copy).
      gParticleEffectManager.Update(draw.system, frameTime);
      gParticleEffectManager.Move(draw.system, engVector(draw.x, draw.y), true);
      gParticleEffectManager.Render(draw.system, nullptr, draw.toScreen);
    }
}
