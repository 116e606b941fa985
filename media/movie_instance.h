// A playing layered movie: CMovieInstance holds one CMovieLayer per layer of
// its description, is shared by every owner of the same movie name (the
// manager counts their references) and is advanced and drawn by its owners
// once a frame. While it plays it may take the screen alone (the top movie),
// lock the play toolbar, lower the music and hide the close button, and it
// tells the scene objects when it begins and ends.
#pragma once

#include <string>
#include <vector>

#include "engine/helpers/vector.h"
#include "media/movie_layer.h"
#include "schema/media_records.h"

class CMovieInstance;

// The movie that takes the screen alone while it plays, or null.
extern CMovieInstance*& gTopMovie;
// Set while a playing movie hides the close button; cleared when any movie
// instance is destroyed.
extern bool& gMovieHidesCloseButton;

class CMovieInstance {
 public:
  // Flag bits of AddFlags.
  static constexpr int kFlagRestart = 1;  // start over once finished

  // The manager makes instances; desc is its description of the movie.
  CMovieInstance(std::string name, const TVarnekMovie* desc);
  // Releases the layers, gives back what the movie took (toolbar, music,
  // top place) and fires "END_MOVIE".
  ~CMovieInstance();
  CMovieInstance(const CMovieInstance&) = delete;
  CMovieInstance& operator=(const CMovieInstance&) = delete;

  // One of the two updaters: the simple one while the game parameter
  // "scale_particle" is set.
  void Update(float dt);
  void UpdateLayers(float dt);
  void UpdateLayersSimple(float dt);
  // Draws the layers; a null offset adds nothing, a null scale means 1.
  void Render(const engVector* offset, const float* scale);
  // From the beginning; rebuild makes the layers again from the description.
  void Start(bool rebuild);
  // The skip of "Click_to_continue": ends the current group of layers.
  bool StartNextGroup();
  // Creates the layers' animation instances and opens their videos at once.
  void CreateLayerAnimations();
  void ReleaseLayers();
  void AddFlags(int bits) { flags_ |= bits; }

  const std::string& GetName() const { return name_; }
  int GetReferenceCount() const { return referenceCount_; }
  const TVarnekMovie* GetDescription() const { return desc_; }
  const std::vector<CMovieLayer>& GetLayers() const { return layers_; }
  std::vector<CMovieLayer>& GetLayers() { return layers_; }
  int GetFlags() const { return flags_; }
  float GetClock() const { return clock_; }
  float GetAlpha() const { return alpha_; }
  float GetLifeTime() const { return lifeTime_; }
  bool IsToolbarLocked() const { return toolbarLocked_; }

  // Read and written by owners directly.
  bool finished = false;
  int alphaLimit = 255;
  float offsetX = 0.0f;
  float offsetY = 0.0f;

 private:
  friend class CMovieManager;

  void BuildLayers();
  // The one-time begin step of the full updater.
  void Begin();
  void UpdateLayer(CMovieLayer& layer, float dt);
  void UpdateLayerSimple(CMovieLayer& layer, float dt);
  // Creates, plays and loops the layer's animation when it has none yet.
  void CreateAnimation(CMovieLayer& layer);

  std::string name_;
  int referenceCount_ = 1;
  const TVarnekMovie* desc_ = nullptr;
  std::vector<CMovieLayer> layers_;
  int flags_ = 0;
  float lifeTime_ = 0.0f;
  float clock_ = 0.0f;
  float alpha_ = 255.0f;
  bool fastStop_ = false;
  bool toolbarLocked_ = false;
  bool begun_ = false;
  bool hidesCloseButton_ = false;
  int savedMusicVolume_ = 0;
  bool musicLowered_ = false;
  unsigned musicReduce_ = 0;  // percent, at most 99
  CMovieLayer* groupLeader_ = nullptr;
};
