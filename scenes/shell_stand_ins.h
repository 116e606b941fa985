// What start-up installs behind the seams, in one step: the scenes' thin
// adapters to the profile manager (through shell_profiles.h), the movie and
// animation managers and the level list, and every other folder's provider.
#pragma once

#include <string>

#include "scenes/shell_seams.h"

// The scenes' movies through the movie manager, with the videos' textures
// made again after a device reset, and the animation manager's free-running
// animations for the scene draw list.
class CShellMovieManager final : public IShellMovies {
 public:
  void RenderAutoStates() override;
  bool Load() override;
  void ReleaseAll() override;
  CMovieInstance* GetInstance(const std::string& name) override;
  void Release(CMovieInstance* movie) override;
  void SetLooping(CMovieInstance* movie) override;
  void SetPosition(CMovieInstance* movie, const engVector& position) override;
  void Update(CMovieInstance* movie, float dt) override;
  void Render(CMovieInstance* movie) override;
  bool IsFinished(CMovieInstance* movie) override;
  void SetFinished(CMovieInstance* movie) override;
  bool StartNextGroup(CMovieInstance* movie) override;
  void ReleaseLayers(CMovieInstance* movie) override;
  void OnDeviceLost() override;
  void OnDeviceRestored() override;
};

// The play controller's seam as far as it is built: the level list and the
// location loader's editor modes.
class CShellPlayLevels final : public IShellPlay {
 public:
  bool LoadLevelList(const char* path) override;
  // The scene scroller and the tutorial runner, once per frame.
  void UpdateSceneScroller(float dt) override;
  void UpdateHintBehavior(float dt) override;
};

// Start-up's one step that installs every provider behind the seams, before
// any service that calls them starts; shutdown removes them all again.
void InstallProviders();
void RemoveProviders();
