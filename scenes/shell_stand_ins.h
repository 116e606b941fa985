// What start-up installs behind the seams of the folders below until the
// subsystems that own them exist: an automatic profile made of the default
// settings (held in memory, nothing written), and the media managers behind
// the GUI's and the engine's media hooks.
#pragma once

#include "engine/helpers/upper_hooks.h"
#include "gui/media_hooks.h"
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

// Animations and particle layers for the controls, and the animation
// manager's free-running animations for the scene draw list. Movies stay
// with the neutral answers until the movie manager exists.
class CShellMediaHooks final : public IGuiMediaHooks, public IEngineMediaHooks {
 public:
  int CreateInstance(const std::string& name) override;
  bool Play(int id, bool play, bool restart, bool delayed) override;
  void UpdateAnimation(int id, float dt) override;
  void RenderAnimation(int id, float x, float y, float rotation, const float* scale,
                       const int* alpha) override;
  bool ReleaseInstance(int* id, bool unload) override;
  void StartParticleLayer(std::vector<TMagicParticleDescStruct>& layer) override;
  void UpdateParticleLayer(std::vector<TMagicParticleDescStruct>& layer, float dt) override;
  void RenderParticleLayer(std::vector<TMagicParticleDescStruct>& layer) override;
  void ReleaseParticleLayer(std::vector<TMagicParticleDescStruct>& layer) override;
  void RenderAutoStates() override;
};

// The stand-ins start-up installs (and shutdown removes).
CStandInProfile& StandInProfile();
void InstallShellStandIns();
void RemoveShellStandIns();
