// What start-up installs behind the seams of the folders below until the
// subsystems that own them exist: an automatic profile made of the default
// settings (held in memory, nothing written), and the animation manager
// behind the engine's media hooks. The movie manager is installed beside
// them.
#pragma once

#include "engine/helpers/upper_hooks.h"
#include "scenes/shell_seams.h"
#include "services/service_seams.h"

// The profile the profile manager makes when none exists: the game
// parameters' "default_settings", in memory only.
class CStandInProfile final : public IShellProfiles, public IProfileService, public IEngineProfileHooks {
 public:
  // Makes the profile from the default settings.
  void Init() override;
  bool HasCurrentProfile() override { return exists_; }
  bool GetFullScreen() override { return exists_ && fullScreen_; }
  void SetFullScreen(bool fullScreen) override { fullScreen_ = fullScreen; }
  bool GetCustomCursor() override { return !exists_ || customCursor_; }
  bool GetWideScreen() override { return exists_ && wideScreen_; }
  // The group volumes of the sound manager.
  void ApplySoundOptions() override;

  bool GetCurrentProfileOptions(TProfileServiceOptions* options) override;
  bool GetCurrentProfileCursorOptions(bool* customCursor, bool* tutorialRunning) override;

  // Forgets the profile.
  void Reset() { exists_ = false; }

 private:
  bool exists_ = false;
  TProfileServiceOptions options_;
  bool fullScreen_ = false;
  bool customCursor_ = true;
  bool wideScreen_ = false;
};

// The animation manager's free-running animations for the scene draw list.
class CShellMediaHooks final : public IEngineMediaHooks {
 public:
  void RenderAutoStates() override;
};

// The scenes' movies through the movie manager, with the videos' textures
// made again after a device reset.
class CShellMovieManager final : public IShellMovies {
 public:
  bool Load() override;
  void ReleaseAll() override;
  CMovieInstance* GetInstance(const std::string& name) override;
  void Release(CMovieInstance* movie) override;
  void SetLooping(CMovieInstance* movie) override;
  void SetPosition(CMovieInstance* movie, const engVector& position) override;
  void Update(CMovieInstance* movie, float dt) override;
  void Render(CMovieInstance* movie) override;
  void ReleaseLayers(CMovieInstance* movie) override;
  void OnDeviceLost() override;
  void OnDeviceRestored() override;
};

// The stand-ins start-up installs (and shutdown removes).
CStandInProfile& StandInProfile();
void InstallShellStandIns();
void RemoveShellStandIns();
