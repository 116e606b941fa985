// The stand-in profile and the media hooks.
#include "scenes/shell_stand_ins.h"

#include "media/animation_manager.h"
#include "scenes/base_scene.h"
#include "schema/game_params.h"
#include "services/sound_manager.h"

void CStandInProfile::Init() {
  const TDefSettings& d = GetGameParams().default_settings;
  exists_ = true;
  options_ = TProfileServiceOptions{};
  options_.musicVolume = d.music_volume;
  options_.soundVolume = d.sound_volume;
  options_.effectsVolume = d.sound_effects_volume;
  options_.environmentVolume = d.sound_envirinment_volume;
  options_.voiceVolume = d.sound_voice_volume;
  // The settings have no defaults of their own for these: every effect shows.
  options_.specialEffects = true;
  options_.sparklesOnActiveAreas = true;
  options_.sparklesOnHiddenObjects = true;
  fullScreen_ = d.full_screen;
  customCursor_ = d.custom_cursor;
  wideScreen_ = d.wide_screen;
}

void CStandInProfile::ApplySoundOptions() {
  if (!exists_) return;
  GetSoundManager().SetGroupVolumes(options_.soundVolume, options_.effectsVolume, options_.environmentVolume,
                                    options_.voiceVolume);
}

bool CStandInProfile::GetCurrentProfileOptions(TProfileServiceOptions* options) {
  if (!exists_ || !options) return false;
  *options = options_;
  options->fullScreen = fullScreen_;
  options->wideScreen = wideScreen_;
  return true;
}

bool CStandInProfile::GetCurrentProfileCursorOptions(bool* customCursor, bool* tutorialRunning) {
  if (!exists_) return false;
  if (customCursor) *customCursor = customCursor_;
  if (tutorialRunning) *tutorialRunning = false;
  return true;
}

int CShellMediaHooks::CreateInstance(const std::string& name) {
  return gAnimationManager.CreateInstance(name.c_str());
}

bool CShellMediaHooks::Play(int id, bool play, bool restart, bool delayed) {
  return gAnimationManager.Play(id, play, restart, delayed);
}

void CShellMediaHooks::UpdateAnimation(int id, float dt) { gAnimationManager.Update(id, dt); }

void CShellMediaHooks::RenderAnimation(int id, float x, float y, float rotation, const float* scale,
                                       const int* alpha) {
  gAnimationManager.Render(id, x, y, rotation, scale, alpha);
}

bool CShellMediaHooks::ReleaseInstance(int* id, bool unload) {
  return id && gAnimationManager.ReleaseInstance(*id, unload);
}

void CShellMediaHooks::StartParticleLayer(std::vector<TMagicParticleDescStruct>& layer) {
  StartParticleEntries(layer);
}

void CShellMediaHooks::UpdateParticleLayer(std::vector<TMagicParticleDescStruct>& layer, float dt) {
  UpdateParticleEntries(layer, dt);
}

void CShellMediaHooks::RenderParticleLayer(std::vector<TMagicParticleDescStruct>& layer) {
  RenderParticleEntries(layer);
}

void CShellMediaHooks::ReleaseParticleLayer(std::vector<TMagicParticleDescStruct>& layer) {
  ReleaseParticleEntries(layer);
}

void CShellMediaHooks::RenderAutoStates() { gAnimationManager.RenderAutoStates(); }

namespace {
CShellMediaHooks gMediaHooks;
}  // namespace

CStandInProfile& StandInProfile() {
  static CStandInProfile profile;
  return profile;
}

void InstallShellStandIns() {
  CStandInProfile& profile = StandInProfile();
  SetShellProfiles(&profile);
  SetProfileService(&profile);
  SetEngineProfileHooks(&profile);
  SetGuiMediaHooks(&gMediaHooks);
  SetEngineMediaHooks(&gMediaHooks);
}

void RemoveShellStandIns() {
  StandInProfile().Reset();
  SetShellProfiles(nullptr);
  SetProfileService(nullptr);
  SetEngineProfileHooks(nullptr);
  SetGuiMediaHooks(nullptr);
  SetEngineMediaHooks(nullptr);
}
