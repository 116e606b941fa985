// Building and releasing a movie layer.
#include "media/movie_layer.h"

#include "engine/core/eng.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/motion.h"
#include "media/animation_manager.h"
#include "media/particle_effects.h"

namespace {

// A sprite over the whole texture, or null (the texture freed again).
std::unique_ptr<CEngSprite> LoadWholeSprite(const std::string& file, CMovieLayerTexture* texture) {
  // Emptied first, so that the early returns below leave no old texture behind.
  texture->Reset();
  ENG* eng = GetEngine();
  if (!eng || file.empty()) return nullptr;
  TextureHandle tex = eng->Texture_Load(file.c_str());
  if (!tex) return nullptr;
  const auto w = static_cast<float>(eng->Texture_GetWidth(tex));
  const auto h = static_cast<float>(eng->Texture_GetHeight(tex));
  if (w <= 0 || h <= 0) {
    // The texture is not yet in its holder here, so nothing else would free it.
    eng->Texture_Free(tex);
    return nullptr;
  }
  texture->Reset(tex);
  return std::make_unique<CEngSprite>(tex, 0.0f, 0.0f, w, h);
}

void FreeSprite(std::unique_ptr<CEngSprite>* sprite, CMovieLayerTexture* texture) {
  // The sprite goes before the texture it draws from.
  sprite->reset();
  texture->Reset();
}

}  // namespace

// The match is exact, including letter case; another spelling counts as kOther.
MovieLayerAction::Kind MovieLayerAction::GetKind() const {
  if (type == "move") return kMove;
  if (type == "rotate") return kRotate;
  if (type == "scale") return kScale;
  return kOther;
}

bool FadeMovieValue(float* value, float target, float speed) {
  // The same method as for action values, but with tenths as the unit: alpha 255 travels as x =
  // 2550. No frame time is passed in, so a shortened first step of a layer does not shorten its
  // fade.
  engVector point(*value * 10.0f, 0.0f);
  const engVector goal(target * 10.0f, 0.0f);
  const bool moving = MoveTowards(&point, &goal, speed);
  *value = point.x / 10.0f;
  return moving;
}

void CMovieLayerTexture::Free() {
  // Without an engine there is nothing to free the texture with, and the handle is just dropped.
  if (tex_)
    if (ENG* eng = GetEngine()) eng->Texture_Free(tex_);
  tex_ = nullptr;
}

// Fills in what comes from the description. The timers, alpha and the started and finished flags
// are left to CMovieInstance::Start, which must follow.
void CMovieLayer::Build(const TLayerMovie& desc) {
  sprite = LoadWholeSprite(desc.resource, &spriteTexture);
  spritePos = startSpritePos = desc.create_position;
  particleName = desc.particle;
  particlePos = startParticlePos = desc.create_fx_position;
  animationName = desc.animation;
  animationPos = startAnimationPos = desc.create_anim_position;
  animationLoop = desc.anim_loop;
  videoName = desc.movie_avi;
  hotSpot = desc.hot_spot;
  hotSpotFull = desc.hot_spot_full;
  enableTime = desc.enable_time;
  lifeTime = desc.life_time;
  fadeInSpeed = desc.alpha_enable_coeff;
  fadeOutSpeed = desc.alpha_disable_coeff;
  maxAlpha = desc.max_alpha;
  loop = desc.loop;
  sound = desc.sound;
  soundStarted = false;
  colorKey = desc.color_key;
  groupLed = desc.parent;
  group = desc.child;
  secondGroup = desc.child_second;
  maskSprite = LoadWholeSprite(desc.movie_sprite_mask, &maskTexture);

  actions.clear();
  actions.reserve(desc.affine_behavior.size());
  for (const TAffineBehavior& b : desc.affine_behavior) {
    MovieLayerAction a;
    a.startDelay = b.on_time;
    a.type = b.type;
    a.duration = b.coeff;
    a.targetSprite = b.move_position;
    // The description gives a target for the sprite only; particles and animation keep their
    // distance from it. With the sprite made at x 100, the particles at 120 and a move to 300, the
    // particles go to 320.
    a.targetParticle = b.move_position - desc.create_position + desc.create_fx_position;
    a.targetAnimation = b.move_position - desc.create_position + desc.create_anim_position;
    a.targetRotation = b.rotation;
    a.targetScale = b.scale;
    actions.push_back(a);
  }
}

void CMovieLayer::Release() {
  // The video was given a plain pointer to the mask sprite, so it must let go before that sprite
  // is freed.
  video.SetMaskSprite(nullptr);
  FreeSprite(&sprite, &spriteTexture);
  FreeSprite(&maskSprite, &maskTexture);
  sound.StopLoop(true);
  sound.StopOneShot(true);
  gParticleEffectManager.Destroy(emitter);
  gAnimationManager.ReleaseInstance(animationId, true);
  video.Stop();
}

// Timers, alpha and the actions' own state stay as they are; callers that repeat the actions clear
// those flags themselves.
void CMovieLayer::ResetMotion() {
  spritePos = startSpritePos;
  particlePos = startParticlePos;
  animationPos = startAnimationPos;
  rotation = 0.0f;
  scale = 1.0f;
}
