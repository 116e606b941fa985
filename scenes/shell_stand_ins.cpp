// The movie manager's adapter and the installation of the shell's providers.
#include "scenes/shell_stand_ins.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/eng.h"
#include "engine/helpers/vector.h"
#include "engine/resources/main_resources.h"
#include "gui/flight_target.h"
#include "gui/gui_manager.h"
#include "gui/media_hooks.h"
#include "gui/toolbar_panel.h"
#include "media/animation_manager.h"
#include "media/black_blender.h"
#include "media/movie_instance.h"
#include "media/movie_manager.h"
#include "media/movie_services.h"
#include "media/particle_effects.h"
#include "media/video_object.h"
#include "minigames/mini_window_link.h"
#include "platform/os/text.h"
#include "play/game_controller.h"
#include "play/hint_behavior.h"
#include "play/level_list.h"
#include "play/location_loader.h"
#include "play/menu_callbacks.h"
#include "play/particle_hint.h"
#include "play/play_dialogs.h"
#include "play/play_provider.h"
#include "play/saved_game.h"
#include "play/scene_scroller.h"
#include "profiles/dialog_seams.h"
#include "scenes/dev_keys.h"
#include "scenes/hiding_objects_scene.h"
#include "scenes/menu_dialog_hooks.h"
#include "scenes/mini_games_mode.h"
#include "scenes/play_controller.h"
#include "scenes/play_seams.h"
#include "scenes/scene_editor.h"
#include "scenes/scene_manager.h"
#include "scenes/shell_dialogs.h"
#include "scenes/shell_profiles.h"
#include "schema/game_params.h"
#include "schema/location_records.h"
#include "schema/media_objects.h"
#include "schema/scene_registry.h"
#include "schema/sound_desc.h"
#include "services/engine_hooks.h"
#include "services/play_hooks.h"
#include "services/sound_manager.h"
#include "services/world_hooks.h"
#include "world/base_game.h"
#include "world/find_lantern.h"
#include "world/world_install.h"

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

void InstallProviders() {
  // The engine's and the services' floors: the shell's own services, the
  // managers that answer for themselves (the GUI manager, the scene manager
  // with its play controller, the sound and particle managers).
  InstallEngineShellHooks();
  GetGuiManager();
  InstallGuiFlightTarget(true);
  GetSceneManager();
  SetSceneSoundPlayer(&GetSoundManager());
  SetRecordParticles(&gParticleEffectManager);
  SetGlobalResourcesQuery([] { return gResources != nullptr; });
  // The shell's adapters, and the profile's chain below them.
  SetShellMovies(&gShellMovies);
  SetShellProfiles(&ShellProfileManager());
  SetShellDevTools(&DevTools());
  SetShellPlay(&gShellPlay);
  // The world-object registry; movies hear the profile, the controller and
  // the registry through one provider.
  InstallWorldRegistry(nullptr, &ProfileMovieHooks());
  // The play controller's chain (attached while a play scene loads its
  // level), its scene changes and the mini window.
  InstallPlayAnswers(nullptr);
  InstallPlaySceneChanger();
  InstallMiniWindowLink();
  InstallScenePassRenderer();
  // The seams whose default is the real provider get it installed, so that
  // the list of neutral seams names only those still waiting for theirs.
  SetGuiMediaHooks(&ManagerGuiMediaHooks());
  SetToolbarPartAccess(&ControlToolbarParts());
  SetHintEffects(&ParticleHintEffects());
  SetPlaySavedGame(&ProfileSavedGame());
  SetEditorListAccess(&ListBoxEditorRows());
  // The menu's profile dialogs, the scene editor, the game dialogs' chain
  // (with the scenes' answers to them), the play dialogs' stand-ins and the
  // mini-games session.
  InstallProfileDialogs();
  InstallSceneEditor();
  InstallGameDialogs();
  InstallPlayDialogsAndSession();
}

void RemoveProviders() {
  SetShellMovies(nullptr);
  SetShellProfiles(nullptr);
  SetMovieHooks(nullptr);
  SetWorldHooks(nullptr);
  SetSceneRegistry(nullptr);
  DevTools().Reset();
  SetShellDevTools(nullptr);
  SetShellPlay(nullptr);
  SetPlayServices(nullptr);
  SetMusicTrackSelector(nullptr);
  SetPlaySceneChanger(nullptr);
  SetMiniWindowLink(nullptr);
  SetScenePassRenderer(nullptr);
  SetGuiMediaHooks(nullptr);
  SetToolbarPartAccess(nullptr);
  SetHintEffects(nullptr);
  SetPlaySavedGame(nullptr);
  SetEditorListAccess(nullptr);
  SetProfileDialogHooks(nullptr);
  SetSceneEditorFactory(nullptr);
  RemoveGameDialogs();
  SetCustomDifficultyAccess({});
  SetMiniGamesSessionFactory(nullptr);
  SetGlobalResourcesQuery(nullptr);
  SetSceneSoundPlayer(nullptr);
  SetRecordParticles(nullptr);
  SetEngineShellHooks(nullptr);
}
