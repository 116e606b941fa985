// A layered movie's timing: the begin step, the top movie, the group skip,
// the final fade-out, the layers' start, fade, life and timed actions in the
// full updater and in the simple one, and drawing.
#include "media/movie_instance.h"

#include <algorithm>

#include "engine/core/eng.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/motion.h"
#include "media/animation_manager.h"
#include "media/movie_services.h"
#include "media/particle_effects.h"
#include "schema/game_params.h"


namespace {

// Speeds for FadeMovieValue. At the rate stated there, c x 33.3 per second, this one takes the
// movie's alpha from 255 to 0 in about 0.77 seconds; the simple updater's speed of 2 needs about
// 3.8.
constexpr float kFinalFadeSpeed = 10.0f;
constexpr float kSimpleFinalFadeSpeed = 2.0f;
// The top movie lets the others go on this long before its end.
constexpr float kTopMovieRelease = 0.5f;
// Kept below 100 so that lowered music stays audible: Begin subtracts this percentage in unsigned
// arithmetic, where a percentage above 100 would wrap to a huge volume.
constexpr unsigned kMaxMusicReduce = 99;

// Moves a rotation or scale as the point (value x 1000, 0); false once it
// has arrived.
bool ApproachActionValue(float* value, float target, float speed) {
  // Rotations and scales are small numbers, so they are enlarged before MoveTowards, which works
  // on points. With y at 0 on both sides the motion runs along x alone; a scale of 1.5 travels as
  // x = 1500, and speed counts in thousandths.
  engVector point(*value * 1000.0f, 0.0f);
  const engVector goal(target * 1000.0f, 0.0f);
  const bool moving = MoveTowards(&point, &goal, speed);
  *value = point.x / 1000.0f;
  return moving;
}

void StopSound(CMovieLayer& layer) {
  layer.sound.StopLoop(true);
  layer.sound.StopOneShot(true);
}

}  // namespace

CMovieInstance::CMovieInstance(std::string name, const TVarnekMovie* desc)
    : name_(std::move(name)), desc_(desc) {}

// Gives back only what Begin recorded as taken. The top place is cleared before the end event goes
// out, so a listener never finds gTopMovie pointing at this dying movie; name_ is still valid,
// since members are destroyed after the body.
CMovieInstance::~CMovieInstance() {
  ReleaseLayers();
  // Cleared whichever movie set it. Another movie that hides the button sets it again in its next
  // full update.
  gMovieHidesCloseButton = false;
  if (toolbarLocked_) MovieHooks().EnableToolbar(false);
  if (musicLowered_) MovieHooks().SetMusicVolume(savedMusicVolume_);
  if (gTopMovie == this) gTopMovie = nullptr;
  MovieHooks().FireObjectEvent(IMovieHooks::kEndMovie, name_, "");
}

void CMovieInstance::BuildLayers() {
  ReleaseLayers();
  lifeTime_ = desc_->life_time;
  fastStop_ = desc_->fast_stop;
  hidesCloseButton_ = desc_->hide_button_close;
  // Layers never move once built: their videos are listed by address.
  layers_.reserve(desc_->Layers.size());
  // Each layer is constructed in its final place and then filled, within the capacity reserved
  // above. Growing the vector later would also leave groupLeader_ dangling.
  for (const TLayerMovie& layerDesc : desc_->Layers) layers_.emplace_back().Build(layerDesc);
}

// Without rebuild the layers, their textures and animation instances are kept and only rewound,
// which is how a restarting movie loops. begun_ is left alone, so a restart does not run Begin
// again; a second run would save the already lowered music volume as the one to restore.
void CMovieInstance::Start(bool rebuild) {
  if (!desc_) return;
  alpha_ = 255.0f;
  finished = false;
  musicReduce_ = std::min(desc_->volume_back_music_reduce, kMaxMusicReduce);
  if (rebuild) BuildLayers();
  for (CMovieLayer& layer : layers_) {
    layer.startTimer = layer.lifeTimer = layer.alpha = 0.0f;
    layer.finished = layer.started = false;
    layer.spritePos = layer.startSpritePos;
    layer.rotation = 0.0f;
    layer.scale = 1.0f;
    if (layer.animationId != -1) gAnimationManager.Rewind(layer.animationId);
    layer.video.Rewind();
    for (MovieLayerAction& action : layer.actions) {
      action.started = action.done = false;
      action.delayTimer = action.elapsed = 0.0f;
    }
  }
  clock_ = 0.0f;
}

void CMovieInstance::Update(float dt) {
  if (GetGameParams().scale_particle.empty())
    UpdateLayers(dt);
  else
    UpdateLayersSimple(dt);
}

// Needs a description, which UpdateLayers checks first. What is taken here is noted in
// toolbarLocked_ and musicLowered_ for the destructor to undo.
void CMovieInstance::Begin() {
  begun_ = true;
  toolbarLocked_ = desc_->hide_gui_element;
  if (toolbarLocked_) MovieHooks().EnableToolbar(true);
  int volume = 0;
  if (musicReduce_ != 0 && MovieHooks().GetMusicVolume(&volume)) {
    const unsigned v = volume > 0 ? static_cast<unsigned>(volume) : 0u;
    // The volume is saved as it was read, before negative values are raised to 0, so the
    // destructor puts back exactly what was there.
    savedMusicVolume_ = volume;
    musicLowered_ = true;
    // Whole-number percentage: volume 80 with a reduction of 25 gives 80 - 2000 / 100 = 60. The
    // division rounds down, so with the cap of 99 a volume of 1 or more never drops to 0.
    MovieHooks().SetMusicVolume(static_cast<int>(v - (musicReduce_ * v) / 100));
  }
  MovieHooks().FireObjectEvent(IMovieHooks::kBeginMovie, name_, "");
  // The latest movie to begin with top_video takes the place even from a movie that already holds
  // it.
  if (desc_->top_video) gTopMovie = this;
}

void CMovieInstance::UpdateLayers(float dt) {
  if (!desc_) return;
  // Comes before the top check, so a movie that begins behind another top movie still lowers the
  // music and locks the toolbar, and a new top movie can take over.
  if (!begun_) Begin();
  if (gTopMovie) {
    // The clock stands still for a movie held back here, so it later goes on from the same moment.
    if (gTopMovie != this) return;
    // With a life of 10 seconds the place is given up once the clock is past 9.5, and this movie
    // plays on to its end beside the others. A life shorter than 0.5 gives it up in the first
    // update.
    if (clock_ > lifeTime_ - kTopMovieRelease) gTopMovie = nullptr;
  }
  if (finished && !(flags_ & kFlagRestart)) return;
  if (desc_->Click_to_continue)
    if (ENG* eng = GetEngine(); eng && eng->Input_KeyUp(1)) StartNextGroup();
  // Repeated each frame, because the destruction of another movie instance clears the flag.
  if (hidesCloseButton_) gMovieHidesCloseButton = true;

  finished = false;
  clock_ += dt;
  if (clock_ >= lifeTime_) {
    // A fast stop finishes in the frame that reaches the life time and leaves alpha_ as it is.
    // Otherwise alpha_ sinks frame by frame, dimming the layers through the minimum in Render, and
    // the movie is finished only when the fade reports arrival.
    if (fastStop_ || !FadeMovieValue(&alpha_, 0.0f, kFinalFadeSpeed)) finished = true;
  }
  for (CMovieLayer& layer : layers_) UpdateLayer(layer, dt);
  // Done after the layers' update, so that the rewound timers and positions are not advanced in
  // the same frame.
  if (finished && (flags_ & kFlagRestart)) Start(false);
}

void CMovieInstance::CreateAnimation(CMovieLayer& layer) {
  // An id of -1 means no instance yet. This test lets the updater, Render and
  // CreateLayerAnimations all call in freely without making a second instance.
  if (layer.animationName.empty() || layer.animationId != -1) return;
  layer.animationId = gAnimationManager.CreateInstance(layer.animationName.c_str());
  gAnimationManager.Play(layer.animationId, true, false, false);
  gAnimationManager.SetLooping(layer.animationId, layer.animationLoop);
}

// Order matters: sound, emitter, animation and video are advanced first, then the layer ends,
// waits or lives, and only a living layer runs its actions. Because started is set further down,
// the sound begins in the update after the one that starts the layer.
void CMovieInstance::UpdateLayer(CMovieLayer& layer, float dt) {
  float step = dt;
  if (layer.started && !layer.finished) {
    if (!layer.soundStarted) {
      layer.sound.Start();
      layer.soundStarted = true;
    }
    layer.sound.Update(dt);
  }
  if (layer.emitter != -1) gParticleEffectManager.Update(layer.emitter, dt);
  CreateAnimation(layer);
  // A video that does not loop stops itself at its end.
  if (layer.video.HasEnded()) layer.started = false;
  if (layer.started && !layer.finished) {
    if (layer.animationId != -1) gAnimationManager.Update(layer.animationId, dt);
    layer.video.Update(dt);
  }
  if (layer.finished) {
    // A looping layer keeps its alpha and comes back without a fade-out. It takes up its life
    // again in the next update, since this branch returns.
    if (layer.loop) {
      layer.lifeTimer = 0.0f;
      layer.spritePos = layer.startSpritePos;
      layer.particlePos = layer.startParticlePos;
      layer.animationPos = layer.startAnimationPos;
      layer.finished = false;
    } else {
      FadeMovieValue(&layer.alpha, 0.0f, layer.fadeOutSpeed);
    }
    return;
  }
  if (!layer.started) {
    layer.startTimer += dt;
    if (layer.startTimer < layer.enableTime) return;
    if (!layer.videoName.empty()) {
      layer.video.Open(layer.videoName, nullptr);
      layer.video.SetLooping(layer.loop);
      layer.video.SetMaskSprite(layer.maskSprite.get());
    }
    layer.started = true;
    if (!layer.video.IsPlaying()) layer.video.Play();
    // Only the time past the enable time counts for the first step: enabled at 1.0 with the timer
    // at 1.03, the layer has lived 0.03 seconds. Life and action delays thus do not depend on
    // where the frame happened to fall.
    step = layer.startTimer - layer.enableTime;
  }
  FadeMovieValue(&layer.alpha, layer.maxAlpha, layer.fadeInSpeed);
  layer.lifeTimer += step;
  // The frame that uses up the life runs no actions, so an unfinished action leaves the layer
  // where the previous frame put it.
  if (layer.lifeTimer >= layer.lifeTime) {
    layer.finished = true;
    StopSound(layer);
    return;
  }

  bool allDone = true;
  // One flag per kind: a move, a turn and a scale may run side by side, but two moves run one
  // after the other in list order.
  bool free[MovieLayerAction::kKinds] = {true, true, true};
  for (MovieLayerAction& action : layer.actions) {
    if (action.done) continue;
    if (!action.started) {
      action.delayTimer += step;
      if (action.delayTimer < action.startDelay) continue;
      action.started = true;
      // The starting values are taken when the delay is over, not when the layer is built, because
      // earlier actions may have changed them.
      action.startSprite = layer.spritePos;
      action.startParticle = layer.particlePos;
      action.startAnimation = layer.animationPos;
      action.startRotation = layer.rotation;
      action.startScale = layer.scale;
    }
    const MovieLayerAction::Kind kind = action.GetKind();
    // A blocked action stays started with elapsed at 0, so it begins in full once its kind is
    // free. The kOther test must come first: its value of -1 is no index into free.
    if (kind != MovieLayerAction::kOther && !free[kind]) {
      action.delayTimer = action.startDelay;
      continue;
    }
    // From the elapsed time before this step; an action without a duration
    // goes straight to its target.
    const float p = action.duration > 0.0f ? action.elapsed / action.duration * 100.0f : 100.0f;
    action.elapsed += step;
    switch (kind) {
      case MovieLayerAction::kMove:
        // With 0.5 of 2 seconds elapsed p is 25, so a sprite going from x 100 to 200 stands at 125
        // in this frame.
        layer.spritePos = action.startSprite + (action.targetSprite - action.startSprite) * (p / 100.0f);
        layer.particlePos =
            action.startParticle + (action.targetParticle - action.startParticle) * (p / 100.0f);
        layer.animationPos =
            action.startAnimation + (action.targetAnimation - action.startAnimation) * (p / 100.0f);
        break;
      case MovieLayerAction::kRotate:
        layer.rotation = action.startRotation + (action.targetRotation - action.startRotation) * p / 100.0f;
        break;
      case MovieLayerAction::kScale:
        layer.scale = action.startScale + (action.targetScale - action.startScale) * p / 100.0f;
        break;
      default:
        break;
    }
    if (action.elapsed >= action.duration) {
      action.done = true;
      // The next action of a kind starts from where this one stopped.
      for (MovieLayerAction& other : layer.actions) {
        // This matters for an action that was started but blocked, whose starting values date from
        // before this one ended. It can run later in this same pass, since a finished action
        // leaves its kind free.
        if (kind == MovieLayerAction::kMove) {
          other.startSprite = layer.spritePos;
          other.startParticle = layer.particlePos;
          other.startAnimation = layer.animationPos;
        } else if (kind == MovieLayerAction::kRotate) {
          other.startRotation = layer.rotation;
        } else if (kind == MovieLayerAction::kScale) {
          other.startScale = layer.scale;
        }
      }
    }
    if (!action.done) {
      allDone = false;
      if (kind != MovieLayerAction::kOther) free[kind] = false;
    }
  }
  if (allDone && layer.loop) {
    // The positions go back before the actions can start again, so their new starting values come
    // from the reset layer.
    layer.ResetMotion();
    for (MovieLayerAction& action : layer.actions) {
      action.started = action.done = false;
      action.elapsed = 0.0f;
    }
  }
}

// Never runs Begin and ignores gTopMovie, so it takes neither the top place, the toolbar nor the
// music. Layer sounds are not started and videos not opened here; CreateLayerAnimations is what
// opens the videos beforehand.
void CMovieInstance::UpdateLayersSimple(float dt) {
  if (!desc_) return;
  if (finished && !(flags_ & kFlagRestart)) return;
  finished = false;
  clock_ += dt;
  if (clock_ >= lifeTime_) {
    if (fastStop_ || !FadeMovieValue(&alpha_, 0.0f, kSimpleFinalFadeSpeed)) finished = true;
  }
  for (CMovieLayer& layer : layers_) UpdateLayerSimple(layer, dt);
  if (finished && (flags_ & kFlagRestart)) Start(false);
}

void CMovieInstance::UpdateLayerSimple(CMovieLayer& layer, float dt) {
  if (layer.emitter != -1) gParticleEffectManager.Update(layer.emitter, dt);
  if (layer.animationId != -1) gAnimationManager.Update(layer.animationId, dt);
  layer.video.Update(dt);
  if (layer.finished) {
    FadeMovieValue(&layer.alpha, 0.0f, layer.fadeOutSpeed);
    return;
  }
  if (!layer.started) {
    layer.startTimer += dt;
    if (layer.startTimer < layer.enableTime) return;
    layer.started = true;
  }
  FadeMovieValue(&layer.alpha, layer.maxAlpha, layer.fadeInSpeed);
  layer.lifeTimer += dt;
  if (layer.lifeTimer >= layer.lifeTime) {
    layer.finished = true;
    return;
  }
  // One action at a time: the first that is not done blocks the rest.
  bool allDone = true;
  for (MovieLayerAction& action : layer.actions) {
    if (action.done) continue;
    allDone = false;
    action.started = true;
    bool moving = true;
    switch (action.GetKind()) {
      case MovieLayerAction::kMove:
        // Here duration is a speed. The sprite alone decides arrival: Build shifts the particle
        // and animation targets by the same distance, so the three arrive together when they set
        // out from their described places.
        moving = MoveTowards(&layer.spritePos, &action.targetSprite, action.duration);
        MoveTowards(&layer.particlePos, &action.targetParticle, action.duration);
        MoveTowards(&layer.animationPos, &action.targetAnimation, action.duration);
        break;
      case MovieLayerAction::kRotate:
        moving = ApproachActionValue(&layer.rotation, action.targetRotation, action.duration);
        break;
      case MovieLayerAction::kScale:
        moving = ApproachActionValue(&layer.scale, action.targetScale, action.duration);
        break;
      default:
        break;  // never arrives
    }
    if (!moving) action.done = true;
    // Whether it arrived or not, one action is handled per update, so the next one begins a frame
    // later. Start delays play no part here.
    break;
  }
  if (allDone && layer.loop) {
    layer.ResetMotion();
    for (MovieLayerAction& action : layer.actions) action.started = action.done = false;
  }
}

void CMovieInstance::Render(const engVector* offset, const float* scale) {
  if (finished || (gTopMovie && gTopMovie != this)) return;
  ENG* eng = GetEngine();
  const float s = scale ? *scale : 1.0f;
  for (CMovieLayer& layer : layers_) {
    if (!layer.started || (layer.finished && layer.alpha == 0.0f)) continue;
    engVector spritePos = layer.spritePos;
    engVector particlePos = layer.particlePos;
    engVector animationPos = layer.animationPos;
    // The movie's own offsetX and offsetY count only when the caller passes an offset.
    if (offset) {
      const engVector shift = *offset + engVector(offsetX, offsetY);
      spritePos += shift;
      particlePos += shift;
      animationPos += shift;
    }
    // The lowest of the three wins; they are not multiplied. A layer at 200 in a movie faded to
    // 120 with a limit of 255 is drawn at 120, and it starts to dim only when the movie's alpha
    // falls below its own.
    const int a = static_cast<int>(std::min({layer.alpha, alpha_, static_cast<float>(alphaLimit)}));
    if (layer.sprite) {
      CEngSprite& sprite = *layer.sprite;
      if (layer.hotSpot) {
        sprite.hotX = sprite.width / 2;
        sprite.hotY = sprite.height / 2;
      }
      // Tested second, so the far corner wins over the centre when both flags are set.
      if (layer.hotSpotFull) {
        sprite.hotX = sprite.width;
        sprite.hotY = sprite.height;
      }
      // Alpha goes in the top byte over white, so 128 gives 0x80FFFFFF. The clamp is needed
      // because owners write alphaLimit freely and a value outside 0 to 255 would spoil the byte.
      const uint32_t colour = static_cast<uint32_t>(std::clamp(a, 0, 255)) << 24 | 0x00FFFFFFu;
      RenderSprite(&sprite, spritePos.x, spritePos.y, layer.rotation, layer.scale * s, 0.0f, &colour);
    }
    CParticleEffectManager& particles = gParticleEffectManager;
    // The emitter is made at the first drawing after the layer has started, so a layer still
    // waiting for its enable time has none.
    if (!layer.particleName.empty() && layer.emitter == -1) {
      layer.emitter = particles.Create(layer.particleName.c_str());
      particles.Start(layer.emitter);
      particles.Move(layer.emitter, particlePos, true);
    }
    if (!layer.animationName.empty() && layer.animationId == -1) {
      CreateAnimation(layer);
      gAnimationManager.Update(layer.animationId, eng ? eng->Timer_GetDelta(0) : 0.0f);
    }
    if (layer.animationId != -1) {
      const float animationScale = layer.scale * s;
      gAnimationManager.Render(layer.animationId, animationPos.x * s, animationPos.y * s, layer.rotation,
                               &animationScale, &a);
    }
    layer.video.SetPosition(animationPos.x, animationPos.y);
    layer.video.Render(a);
    if (layer.emitter != -1) {
      particles.Move(layer.emitter, particlePos * s, true);
      particles.SetScale(layer.emitter, s);
      particles.Render(layer.emitter, &a, false);
    }
  }
}

// Looks for the first playing layer that leads a group, ends it with its group and moves the clock
// to that leader's end. Returns true while a leader was skipped or is still to come.
bool CMovieInstance::StartNextGroup() {
  CMovieLayer* leader = nullptr;
  for (CMovieLayer& layer : layers_) {
    if (layer.started && !layer.finished && layer.groupLed != 0) {
      leader = &layer;
      break;
    }
  }
  if (leader) {
    // The same leader is not skipped twice in a row, for instance a looping one that has come back
    // to life.
    if (leader == groupLeader_) return false;
    groupLeader_ = leader;
    StopSound(*leader);
    leader->lifeTimer = leader->lifeTime;
    clock_ = leader->enableTime + leader->lifeTime;
    for (CMovieLayer& layer : layers_) {
      // A second group, when set, decides alone: when group 3 is skipped, a layer with group 3 and
      // second group 5 plays on.
      if ((layer.group == leader->groupLed && layer.secondGroup == 0) ||
          layer.secondGroup == leader->groupLed) {
        // This lasts only for a member that has not started, which then ends in the update that
        // starts it. For a started one the loop below sets the timer from the clock.
        layer.lifeTimer = layer.lifeTime;
        StopSound(layer);
      }
    }
    // Brings the other layers to the new time. A leader enabled at 2 with a life of 5 sets the
    // clock to 7: a waiting layer enabled at 7.5 starts half a second later, and a playing one
    // enabled at 3 has lived 4.
    for (CMovieLayer& layer : layers_) {
      if (!layer.started)
        layer.startTimer = clock_;
      else
        layer.lifeTimer = clock_ - layer.enableTime;
    }
    return true;
  }
  for (const CMovieLayer& layer : layers_)
    if (layer.groupLed != 0 && !layer.started) return true;
  // No leader is playing or waiting, so the skip jumps to the movie's end, where the updater
  // begins the final fade.
  clock_ = lifeTime_;
  return false;
}

void CMovieInstance::CreateLayerAnimations() {
  for (CMovieLayer& layer : layers_) {
    CreateAnimation(layer);
    if (!layer.video.IsPlaying() && !layer.videoName.empty())
      layer.video.Open(layer.videoName, &layer.colorKey);
  }
}

void CMovieInstance::ReleaseLayers() {
  // Needed before the clear: emitters and animation instances are held as plain ids, which a
  // layer's destructor does not give back.
  for (CMovieLayer& layer : layers_) layer.Release();
  layers_.clear();
  // It points into the layers just destroyed.
  groupLeader_ = nullptr;
}
