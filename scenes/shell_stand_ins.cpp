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

bool CShellPlayLevels::LoadLocation(int mode, const std::string& location, const std::string& second, int number) {
  return ::LoadLocation(mode, location, second, number, nullptr);
}

int CShellPlayLevels::GetGameState(int game) { return ::GetGameState(game); }

void CShellPlayLevels::OpenMiniGameWindow(int gameNumber, const TGame* game) {
  CGameController* controller = GetGameController();
  if (!controller || !game) return;
  // The level's own entry for the game gives the window its place, if it has one.
  const TSubGameDesc* entry = nullptr;
  if (CurrentGameDesc)
    for (const TSubGameDesc& candidate : CurrentGameDesc->subgames)
      if (candidate.game == gameNumber) entry = &candidate;
  controller->OpenMiniGameWindow(gameNumber, entry, false);
}

void CShellPlayLevels::UpdateSceneScroller(float) { GetSceneScroller().Update(); }

bool CShellPlayLevels::UsesSceneScroll() { return ::UsesSceneScroll(); }

void CShellPlayLevels::UpdateHintBehavior(float dt) { gHintBehavior.Update(dt); }
bool CShellPlayLevels::AllowsButtonClick(const CBaseGui* button) { return gHintBehavior.AllowsButtonClick(button); }
TStepHint* CShellPlayLevels::GetCurrentStep() { return gHintBehavior.GetCurrentStep(); }
void CShellPlayLevels::RecordTutorialButtonClick(const std::string& name) { ::RecordTutorialButtonClick(name); }
void CShellPlayLevels::RecordTutorialDialogShown(const std::string& name) { ::RecordTutorialDialogShown(name); }
void CShellPlayLevels::RecordTutorialDialogHidden(const std::string& name) { ::RecordTutorialDialogHidden(name); }
void CShellPlayLevels::SetTutorialLastInventoryObject(const std::string& name) {
  ::SetTutorialLastInventoryObject(name);
}
bool CShellPlayLevels::IsMenuDialogOpen() { return ::IsMenuDialogOpen(); }
bool CShellPlayLevels::IsGetObjectPending() { return ::IsGetObjectPending(); }

bool CShellPlayLevels::CurrentGameConsumesClick() { return CurrentGame && CurrentGame->ConsumesClick(); }

bool CShellPlayLevels::IsPaletteMiniGameOpen() {
  CGameController* controller = GetGameController();
  return controller && controller->RunsPaletteGame();
}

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
}

void RemoveShellStandIns() {
  SetShellMovies(nullptr);
  SetShellProfiles(nullptr);
  SetMovieHooks(nullptr);
  DevTools().Reset();
  SetShellDevTools(nullptr);
  SetShellPlay(nullptr);
}
