// The base scene: its resources, scene animations and movies, and the three
// layers of particle effects and movies.
#include "scenes/base_scene.h"

#include "engine/resources/resource_manager.h"
#include "gui/gui_manager.h"
#include "media/animation_manager.h"
#include "media/particle_layer.h"
#include "scenes/scene_timer.h"
#include "scenes/shell_seams.h"

namespace {

// The kinds of placement the animations file holds.
constexpr int kPlacementAnimation = 1;
// LoadAnimationsFile passes over a placement whose type is neither of these two values.
constexpr int kPlacementMovie = 3;
// The repeat wait that keeps a silenced sound from ever playing again.
constexpr float kSilencedWait = 1000000.0f;

}  // namespace

// ---- The scene ----

CBaseScene::CBaseScene() = default;

// Defined here, where CEngResourceManager is a complete type, as the unique_ptr member needs. The
// animations and movies are held as plain ids and pointers, so destruction does not give them
// back; Release has to run before it.
CBaseScene::~CBaseScene() = default;

// The layer must be 0, 1 or 2: the array access checks no range. The same holds for MovieLayer and
// for the layer methods built on the two.
std::vector<TMagicParticleDescStruct>& CBaseScene::ParticleLayer(int layer) {
  return particleLayers_[static_cast<size_t>(layer)];
}

std::vector<TMagicParticleDescStruct>& CBaseScene::MovieLayer(int layer) {
  return movieLayers_[static_cast<size_t>(layer)];
}

// Only a null path gives false; the result does not tell whether the script could be read.
bool CBaseScene::Load(const char* path) {
  if (!path) return false;
  resources_ = std::make_unique<CEngResourceManager>(path);
  return true;
}

bool CBaseScene::LoadAnimationsFile(const char* path) {
  if (!path || !*path) return false;
  // Read into a local first, so a file that fails to load leaves the present placements untouched.
  TSceneAnimations read;
  if (!LoadSceneAnimations(path, &read)) return false;
  placements_ = std::move(read);
  IShellMovies& movies = ShellMovies();
  for (size_t i = 0; i < placements_.Objects.size(); ++i) {
    const THOObject& placement = placements_.Objects[i];
    if (placement.type == kPlacementAnimation) {
      const int id = gAnimationManager.CreateInstance(placement.name.c_str());
      // A placement without an instance is skipped, so positions in animations_ and in the
      // placements can differ. That is why each entry stores its placement's index, and why the
      // placements must not change while entries refer to them.
      if (id == -1) continue;
      animations_.push_back(SceneAnimation{id, SceneAnimation::kWaiting, placement.anim_begin, i});
      gAnimationManager.Play(id, true, false, false);
    } else if (placement.type == kPlacementMovie) {
      CMovieInstance* movie = movies.GetInstance(placement.name);
      if (!movie) continue;
      if (placement.loop) movies.SetLooping(movie);
      movies.SetPosition(movie, placement.position);
      movies_.push_back(movie);
    }
  }
  return true;
}

bool CBaseScene::LoadParticlesFile(const char* path) {
  if (!path || !*path) return false;
  TSceneMagicParticles read;
  if (!LoadSceneParticles(path, &read)) return false;
  // The order follows the Layer enum: lower is 0, middle 1, upper 2.
  particleLayers_ = {std::move(read.lower_layer), std::move(read.middle_layer), std::move(read.upper_layer)};
  for (int layer = 0; layer < kLayerCount; ++layer) StartParticleLayer(layer);
  return true;
}

bool CBaseScene::LoadMoviesFile(const char* path) {
  if (!path || !*path) return false;
  TSceneMagicParticles read;
  if (!LoadSceneMovies(path, &read)) return false;
  movieLayers_ = {std::move(read.lower_layer), std::move(read.middle_layer), std::move(read.upper_layer)};
  for (int layer = 0; layer < kLayerCount; ++layer) AttachMovieLayer(layer);
  return true;
}

// The leading :: picks the free function of the same name. Without it the lookup would stop at
// this method, which takes an int, and the call would not compile.
void CBaseScene::StartParticleLayer(int layer) { ::StartParticleLayer(ParticleLayer(layer)); }

void CBaseScene::UpdateParticleLayer(int layer, float dt) { ::UpdateParticleLayer(ParticleLayer(layer), dt); }

void CBaseScene::RenderParticleLayer(int layer) { ::RenderParticleLayer(ParticleLayer(layer)); }

void CBaseScene::ReleaseParticleLayer(int layer) {
  // A looping sound would outlive its scene.
  for (TMagicParticleDescStruct& entry : ParticleLayer(layer)) entry.sound.StopLoop(true);
  ::ReleaseParticleLayer(ParticleLayer(layer));
}

void CBaseScene::AttachMovieLayer(int layer) {
  // The instance may be null for an unknown name; the update, render and release methods check for
  // that.
  for (TMagicParticleDescStruct& entry : MovieLayer(layer))
    entry.movieInstance = ShellMovies().GetInstance(entry.name);
}

void CBaseScene::UpdateMovieLayer(int layer, float dt) {
  for (TMagicParticleDescStruct& entry : MovieLayer(layer))
    if (entry.movieInstance) ShellMovies().Update(entry.movieInstance, dt);
}

void CBaseScene::RenderMovieLayer(int layer) {
  for (TMagicParticleDescStruct& entry : MovieLayer(layer))
    if (entry.movieInstance) ShellMovies().Render(entry.movieInstance);
}

void CBaseScene::ReleaseMovieLayer(int layer) {
  for (TMagicParticleDescStruct& entry : MovieLayer(layer)) {
    if (entry.movieInstance) ShellMovies().Release(entry.movieInstance);
    entry.movieInstance = nullptr;
  }
  MovieLayer(layer).clear();
}

// Stops the running loops, then sets the long wait and clears the name so that no sound starts
// later. The effects themselves go on. Only entries already in the layers are changed: a particles
// file loaded afterwards brings its own sounds.
void CBaseScene::SilenceParticleSounds() {
  for (auto& layer : particleLayers_) {
    for (TMagicParticleDescStruct& entry : layer) {
      entry.sound.StopLoop(true);
      entry.sound.timer = kSilencedWait;
      entry.sound.name.clear();
    }
  }
}

// Each animation alternates between waiting and playing. With anim_begin 2 and anim_idle 5 it
// waits 2 seconds, plays through once, waits 5 seconds, plays again, and so on.
void CBaseScene::Update(float dt) {
  for (SceneAnimation& a : animations_) {
    if (a.state == SceneAnimation::kWaiting) {
      if (CountTowards(&a.timer, 0.0f, 1.0f, dt)) {
        a.state = SceneAnimation::kPlaying;
        // A stopped instance does not advance: the next round starts it.
        gAnimationManager.Play(a.id, true, false, false);
      }
      continue;
    }
    gAnimationManager.Update(a.id, dt);
    // The flag belongs to the shared manager and speaks of its latest Update, so it has to be read
    // before another instance is updated.
    if (gAnimationManager.LastUpdateEnded) {
      gAnimationManager.Stop(a.id);
      a.state = SceneAnimation::kWaiting;
      a.timer = placements_.Objects[a.placement].anim_idle;
    }
  }
  for (int layer = 0; layer < kLayerCount; ++layer) UpdateParticleLayer(layer, dt);
  for (int layer = 0; layer < kLayerCount; ++layer) UpdateMovieLayer(layer, dt);
  for (CMovieInstance* movie : movies_) ShellMovies().Update(movie, dt);
}

// Called with true in the middle pass and with false in the upper one, so a placement is drawn in
// just one of them. The state is not checked: a waiting animation is drawn too.
void CBaseScene::RenderSceneAnimations(bool underGui) {
  for (const SceneAnimation& a : animations_) {
    const THOObject& placement = placements_.Objects[a.placement];
    if (placement.under_gui != underGui) continue;
    gAnimationManager.Render(a.id, placement.position.x, placement.position.y, placement.rotation);
  }
}

void CBaseScene::RenderLowerLayer() {
  // Movies come before particles in each of the three layers, so the particles appear on top of
  // them.
  RenderMovieLayer(kLowerLayer);
  RenderParticleLayer(kLowerLayer);
}

void CBaseScene::RenderMiddleLayer() {
  RenderSceneAnimations(true);
  RenderMovieLayer(kMiddleLayer);
  RenderParticleLayer(kMiddleLayer);
}

void CBaseScene::RenderUpperLayer() {
  RenderSceneAnimations(false);
  // Scene movies are drawn here whatever their placement's under_gui says; that flag sorts only
  // the animations.
  for (CMovieInstance* movie : movies_) ShellMovies().Render(movie);
  RenderMovieLayer(kUpperLayer);
  RenderParticleLayer(kUpperLayer);
}

// Gives back what the load methods acquired. The placements stay filled, but once animations_ is
// empty no entry indexes them.
void CBaseScene::Release() {
  resources_.reset();
  GetGuiManager().ReleaseCurrentPage();
  for (SceneAnimation& a : animations_) gAnimationManager.ReleaseInstance(a.id, true);
  animations_.clear();
  IShellMovies& movies = ShellMovies();
  for (CMovieInstance* movie : movies_) {
    // The layers go first, while the movie instance is still held.
    movies.ReleaseLayers(movie);
    movies.Release(movie);
  }
  movies_.clear();
  for (int layer = 0; layer < kLayerCount; ++layer) ReleaseParticleLayer(layer);
  for (int layer = 0; layer < kLayerCount; ++layer) ReleaseMovieLayer(layer);
}
