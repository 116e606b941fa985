// One layer of a playing layered movie: the run-time copy of a "Layer" of the
// movie's description with its sprite, mask sprite, particle emitter,
// animation instance, video and sound, its timers and fades, and its timed
// actions (MovieLayerAction), which move, turn and scale it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/eng_types.h"
#include "engine/helpers/vector.h"
#include "media/video_object.h"
#include "schema/common_records.h"
#include "schema/media_records.h"
#include "schema/sound_desc.h"

class CEngSprite;

// One timed action of a layer ("move", "rotate" or "scale").
struct MovieLayerAction {
  // The kinds that wait for each other; other types move nothing.
  enum Kind { kMove = 0, kRotate = 1, kScale = 2, kKinds = 3, kOther = -1 };

  bool started = false;
  bool done = false;
  float startDelay = 0.0f;  // "on_time"
  float delayTimer = 0.0f;
  std::string type;
  float duration = 0.0f;  // "coeff": seconds, or a speed in the simple updater
  float elapsed = 0.0f;
  engVector startSprite, startParticle, startAnimation;
  engVector targetSprite, targetParticle, targetAnimation;
  float startRotation = 0.0f;
  float startScale = 1.0f;
  float targetRotation = 0.0f;
  float targetScale = 0.0f;

  Kind GetKind() const;
};

// A texture the layer loaded and frees; a moved layer hands it over.
class CMovieLayerTexture {
 public:
  CMovieLayerTexture() = default;
  ~CMovieLayerTexture() { Free(); }
  CMovieLayerTexture(CMovieLayerTexture&& other) noexcept : tex_(other.tex_) { other.tex_ = nullptr; }
  CMovieLayerTexture& operator=(CMovieLayerTexture&& other) noexcept {
    if (this != &other) {
      Free();
      tex_ = other.tex_;
      other.tex_ = nullptr;
    }
    return *this;
  }
  CMovieLayerTexture(const CMovieLayerTexture&) = delete;
  CMovieLayerTexture& operator=(const CMovieLayerTexture&) = delete;

  TextureHandle Get() const { return tex_; }
  void Reset(TextureHandle tex = nullptr) {
    Free();
    tex_ = tex;
  }

 private:
  void Free();
  TextureHandle tex_ = nullptr;
};

class CMovieLayer {
 public:
  CMovieLayer() = default;
  ~CMovieLayer() = default;
  CMovieLayer(CMovieLayer&&) = default;
  CMovieLayer& operator=(CMovieLayer&&) = default;
  CMovieLayer(const CMovieLayer&) = delete;
  CMovieLayer& operator=(const CMovieLayer&) = delete;

  // Copies the description and loads the layer's textures (a texture that
  // fails leaves that sprite out); one action per "action" with its targets.
  void Build(const TLayerMovie& desc);
  // Frees the textures and sprites, stops the sound, destroys the emitter,
  // releases the animation instance and stops the video.
  void Release();
  // Positions back to the description's, rotation 0, scale 1.
  void ResetMotion();

  // The sprites are declared after their textures, so they go first.
  CMovieLayerTexture spriteTexture;
  std::unique_ptr<CEngSprite> sprite;
  engVector spritePos;
  std::string particleName;
  int emitter = -1;
  engVector particlePos;
  std::string animationName;
  int animationId = -1;
  engVector animationPos;  // also the video's position
  float rotation = 0.0f;
  float scale = 1.0f;
  float enableTime = 0.0f;
  float startTimer = 0.0f;
  float lifeTime = 0.0f;
  float lifeTimer = 0.0f;
  bool finished = false;
  bool started = false;
  bool hotSpot = false;
  bool hotSpotFull = false;
  std::string videoName;
  float alpha = 0.0f;
  float maxAlpha = 255.0f;
  float fadeInSpeed = 100.0f;
  float fadeOutSpeed = 100.0f;
  bool loop = false;
  engVector startSpritePos, startParticlePos, startAnimationPos;
  bool animationLoop = false;
  bool soundStarted = false;
  TSoundDesc sound;
  CAVIObject video;
  std::vector<MovieLayerAction> actions;
  ColorKey colorKey;
  CMovieLayerTexture maskTexture;
  std::unique_ptr<CEngSprite> maskSprite;
  int groupLed = 0;     // "parent"
  int group = 0;        // "child"
  int secondGroup = 0;  // "child_second"
};

// Fades a value as the point (value x 10, 0) towards (target x 10, 0) with
// MoveTowards: speed c changes it by c x 33.3 per second of the engine's
// frame. False once it has arrived.
bool FadeMovieValue(float* value, float target, float speed);
