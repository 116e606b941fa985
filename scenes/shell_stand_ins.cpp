// The movie manager's adapter and the installation of the shell's providers.
#include "scenes/shell_stand_ins.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/eng.h"
#include "engine/helpers/vector.h"
#include "media/animation_manager.h"
#include "media/movie_instance.h"
#include "media/movie_manager.h"
#include "media/movie_services.h"
#include "media/video_object.h"
#include "platform/os/text.h"
#include "play/game_controller.h"
#include "play/hint_behavior.h"
#include "play/level_list.h"
#include "play/location_loader.h"
#include "play/play_provider.h"
#include "play/saved_game.h"
#include "play/particle_hint.h"
#include "gui/media_hooks.h"
#include "gui/toolbar_panel.h"
#include "scenes/scene_editor.h"
#include "play/scene_scroller.h"
#include "scenes/dev_keys.h"
#include "scenes/shell_profiles.h"
#include "schema/game_params.h"
#include "schema/location_records.h"
#include "services/play_hooks.h"
#include "services/sound_manager.h"
#include "world/base_game.h"

void CShellMovieManager::RenderAutoStates() { gAnimationManager.RenderAutoStates(); }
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
bool CShellMovieManager::IsFinished(CMovieInstance* movie) { return !movie || movie->finished; }
void CShellMovieManager::SetFinished(CMovieInstance* movie) {
  if (movie) movie->finished = true;
}
bool CShellMovieManager::StartNextGroup(CMovieInstance* movie) { return movie && movie->StartNextGroup(); }
void CShellMovieManager::ReleaseLayers(CMovieInstance* movie) {
  if (movie) movie->ReleaseLayers();
}
void CShellMovieManager::OnDeviceLost() { NotifyVideosDeviceLost(); }
void CShellMovieManager::OnDeviceRestored() { NotifyVideosDeviceRestored(); }

bool CShellPlayLevels::LoadLevelList(const char* path) { return gLevelList.Load(path); }

void CShellPlayLevels::UpdateSceneScroller(float) { GetSceneScroller().Update(); }

void CShellPlayLevels::UpdateHintBehavior(float dt) { gHintBehavior.Update(dt); }

namespace {
CShellMovieManager gShellMovies;
CShellPlayLevels gShellPlay;
}  // namespace

void InstallShellStandIns() {
  SetShellMovies(&gShellMovies);
  SetShellProfiles(&ShellProfileManager());
  SetMovieHooks(&ProfileMovieHooks());
  SetShellDevTools(&DevTools());
  SetShellPlay(&gShellPlay);
  InstallPlayAnswers(nullptr);
  // The seams whose default is the real provider get it installed, so that
  // the list of neutral seams names only those still waiting for theirs.
  SetGuiMediaHooks(&ManagerGuiMediaHooks());
  SetToolbarPartAccess(&ControlToolbarParts());
  SetHintEffects(&ParticleHintEffects());
  SetPlaySavedGame(&ProfileSavedGame());
  SetEditorListAccess(&ListBoxEditorRows());
}

void RemoveShellStandIns() {
  SetShellMovies(nullptr);
  SetShellProfiles(nullptr);
  SetMovieHooks(nullptr);
  DevTools().Reset();
  SetShellDevTools(nullptr);
  SetShellPlay(nullptr);
  SetPlayServices(nullptr);
  SetGuiMediaHooks(nullptr);
  SetToolbarPartAccess(nullptr);
  SetHintEffects(nullptr);
  SetPlaySavedGame(nullptr);
  SetEditorListAccess(nullptr);
}
