// CBaseScene: what every scene is and has. The scene manager hands a new
// scene the names of its animations, particles and movies files and then
// loads it with its own resource script; the base keeps the scene's
// animations, movies and particle effects running every frame and draws
// each of the three depth layers (lower, middle, upper) in the render pass
// the render callback gives it. Scenes derive from it and add their own
// behaviour around these operations.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "schema/media_records.h"
#include "schema/scene_records.h"

class CEngResourceManager;
class CMovieInstance;

class CBaseScene {
 public:
  enum Layer : int { kLowerLayer = 0, kMiddleLayer = 1, kUpperLayer = 2, kLayerCount = 3 };

  CBaseScene();
  virtual ~CBaseScene();
  CBaseScene(const CBaseScene&) = delete;
  CBaseScene& operator=(const CBaseScene&) = delete;

  // Makes the scene's resource manager from the script; false for a null
  // path.
  virtual bool Load(const char* path);
  // The scene animations, then the particle and movie layers and the scene
  // movies.
  virtual void Update(float dt);
  // Animations placed under the GUI, then the middle movie and particle layers.
  virtual void RenderMiddleLayer();
  virtual void RenderLowerLayer();
  virtual void RenderLast() {}
  virtual void RenderAfterUpper() {}
  // Animations above the GUI, every scene movie, the upper layers.
  virtual void RenderUpperLayer();
  virtual void RenderAfterMiddle() {}
  // Frees everything the scene holds (the manager deletes it right after).
  virtual void Release();
  // Runs, like RenderBeforeLower, only while a location loads.
  virtual void UpdateEveryFrame(float /*dt*/) {}
  virtual void RenderBeforeLower() {}
  virtual void OnGraphicsLost() {}
  virtual void OnGraphicsRestored() {}
  virtual bool IsMiniWindowActive() { return false; }
  virtual bool IsBlackoutRequested() { return false; }

  // The three files (from the disk, else through the file system module).
  // False for a null path, an unreadable file or another root element; the
  // lists stay empty then.
  bool LoadAnimationsFile(const char* path);
  bool LoadParticlesFile(const char* path);
  bool LoadMoviesFile(const char* path);

  void StartParticleLayer(int layer);
  void UpdateParticleLayer(int layer, float dt);
  void RenderParticleLayer(int layer);
  void ReleaseParticleLayer(int layer);
  void AttachMovieLayer(int layer);
  void UpdateMovieLayer(int layer, float dt);
  void RenderMovieLayer(int layer);
  void ReleaseMovieLayer(int layer);

  // Keeps the particle layers silent from now on (before the menu's movie).
  void SilenceParticleSounds();

  CEngResourceManager* GetResources() const { return resources_.get(); }
  // What the scene holds, for its derived scenes and tests.
  const std::vector<THOObject>& GetPlacements() const { return placements_.Objects; }
  std::vector<TMagicParticleDescStruct>& ParticleLayer(int layer);
  std::vector<TMagicParticleDescStruct>& MovieLayer(int layer);

  // One running scene animation: its instance, whether it waits or plays,
  // and the seconds left while it waits.
  struct SceneAnimation {
    enum State : int { kWaiting = 0, kPlaying = 1 };
    int id = -1;
    int state = kWaiting;
    float timer = 0.0f;
    size_t placement = 0;  // index into the placements
  };
  const std::vector<SceneAnimation>& GetSceneAnimations() const { return animations_; }
  const std::vector<CMovieInstance*>& GetSceneMovies() const { return movies_; }

 protected:
  std::unique_ptr<CEngResourceManager> resources_;

 private:
  void RenderSceneAnimations(bool underGui);

  TSceneAnimations placements_;
  std::array<std::vector<TMagicParticleDescStruct>, kLayerCount> particleLayers_;
  std::array<std::vector<TMagicParticleDescStruct>, kLayerCount> movieLayers_;
  std::vector<SceneAnimation> animations_;
  std::vector<CMovieInstance*> movies_;
};
