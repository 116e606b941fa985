// The factories of the play seams.
#include "scenes/play_seams.h"
#include "engine/helpers/seam_list.h"

#include "scenes/play_controller.h"

namespace {

PlayControllerFactory gControllerFactory;
SceneEditorFactory gEditorFactory;
MiniGamesSessionFactory gSessionFactory;

}  // namespace

void SetPlayControllerFactory(PlayControllerFactory factory) { gControllerFactory = std::move(factory); }

std::unique_ptr<IPlayController> MakePlayController() {
  std::unique_ptr<IPlayController> made = gControllerFactory ? gControllerFactory() : nullptr;
  return made ? std::move(made) : MakeScenePlayController();
}

void SetSceneEditorFactory(SceneEditorFactory factory) { gEditorFactory = std::move(factory); }
bool HasSceneEditorFactory() { return static_cast<bool>(gEditorFactory); }

std::unique_ptr<ISceneEditor> MakeSceneEditor() {
  std::unique_ptr<ISceneEditor> made = gEditorFactory ? gEditorFactory() : nullptr;
  return made ? std::move(made) : std::make_unique<ISceneEditor>();
}

void SetMiniGamesSessionFactory(MiniGamesSessionFactory factory) { gSessionFactory = std::move(factory); }

std::unique_ptr<IMiniGamesSession> MakeMiniGamesSession() {
  std::unique_ptr<IMiniGamesSession> made = gSessionFactory ? gSessionFactory() : nullptr;
  return made ? std::move(made) : std::make_unique<IMiniGamesSession>();
}

namespace {

// Whether each of this file's seams has a provider installed.
[[maybe_unused]] const bool kSeamsListed =
    RegisterSeam("SceneEditorFactory", [] { return static_cast<bool>(gEditorFactory); }) &&
    RegisterSeam("MiniGamesSessionFactory", [] { return static_cast<bool>(gSessionFactory); });

}  // namespace
