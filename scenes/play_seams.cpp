// The factories and hooks of the play seams, and the stand-in controller.
#include "scenes/play_seams.h"

#include "services/loading_progress.h"

namespace {

PlayControllerFactory gControllerFactory;
SceneEditorFactory gEditorFactory;
MiniGamesSessionFactory gSessionFactory;

// The share the object descriptions fill, and how far they take the bar.
constexpr int kDescriptionsShare = 0;
constexpr float kDescriptionsPart = 75.0f;
constexpr int kLocationShare = 1;

}  // namespace

bool CStandInController::Load() {
  for (int step = 1; step <= kSteps; ++step)
    SetLoadingShare(kDescriptionsShare, kDescriptionsPart * static_cast<float>(step) / kSteps);
  SetLoadingShare(kLocationShare, 100.0f - kDescriptionsPart);
  return true;
}

void SetPlayControllerFactory(PlayControllerFactory factory) { gControllerFactory = std::move(factory); }

std::unique_ptr<IPlayController> MakePlayController() {
  std::unique_ptr<IPlayController> made = gControllerFactory ? gControllerFactory() : nullptr;
  return made ? std::move(made) : std::make_unique<CStandInController>();
}

void SetSceneEditorFactory(SceneEditorFactory factory) { gEditorFactory = std::move(factory); }

std::unique_ptr<ISceneEditor> MakeSceneEditor() {
  std::unique_ptr<ISceneEditor> made = gEditorFactory ? gEditorFactory() : nullptr;
  return made ? std::move(made) : std::make_unique<ISceneEditor>();
}

void SetMiniGamesSessionFactory(MiniGamesSessionFactory factory) { gSessionFactory = std::move(factory); }

std::unique_ptr<IMiniGamesSession> MakeMiniGamesSession() {
  std::unique_ptr<IMiniGamesSession> made = gSessionFactory ? gSessionFactory() : nullptr;
  return made ? std::move(made) : std::make_unique<IMiniGamesSession>();
}
