// The stand-in profile and the media hooks.
#include "scenes/shell_stand_ins.h"

#include "engine/helpers/vector.h"
#include "media/animation_manager.h"
#include "media/movie_instance.h"
#include "media/movie_manager.h"
#include "media/video_object.h"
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

void CShellMediaHooks::RenderAutoStates() { gAnimationManager.RenderAutoStates(); }

namespace {
CShellMediaHooks gMediaHooks;
}  // namespace

CStandInProfile& StandInProfile() {
  static CStandInProfile profile;
  return profile;
}

bool CShellMovieManager::Load() { return gMovieManager.Load(); }
void CShellMovieManager::ReleaseAll() { gMovieManager.ReleaseAll(); }
CMovieInstance* CShellMovieManager::GetInstance(const std::string& name) {
  return gMovieManager.GetInstance(name);
}
void CShellMovieManager::Release(CMovieInstance* movie) {
  if (movie) gMovieManager.Release(movie);
}
void CShellMovieManager::SetLooping(CMovieInstance* movie) {
  if (movie) movie->AddFlags(CMovieInstance::kFlagRestart);
}
void CShellMovieManager::SetPosition(CMovieInstance* movie, const engVector& position) {
  if (!movie) return;
  movie->offsetX = position.x;
  movie->offsetY = position.y;
}
void CShellMovieManager::Update(CMovieInstance* movie, float dt) {
  if (movie) movie->Update(dt);
}
void CShellMovieManager::Render(CMovieInstance* movie) {
  if (movie) movie->Render(nullptr, nullptr);
}
void CShellMovieManager::ReleaseLayers(CMovieInstance* movie) {
  if (movie) movie->ReleaseLayers();
}
void CShellMovieManager::OnDeviceLost() { NotifyVideosDeviceLost(); }
void CShellMovieManager::OnDeviceRestored() { NotifyVideosDeviceRestored(); }

namespace {
CShellMovieManager gShellMovies;
}  // namespace

void InstallShellStandIns() {
  SetShellMovies(&gShellMovies);
  CStandInProfile& profile = StandInProfile();
  SetShellProfiles(&profile);
  SetProfileService(&profile);
  SetEngineProfileHooks(&profile);
  SetEngineMediaHooks(&gMediaHooks);
}

void RemoveShellStandIns() {
  SetShellMovies(nullptr);
  StandInProfile().Reset();
  SetShellProfiles(nullptr);
  SetProfileService(nullptr);
  SetEngineProfileHooks(nullptr);
  SetEngineMediaHooks(nullptr);
}
