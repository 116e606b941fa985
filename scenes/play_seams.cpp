// The factories of the play seams.
#include "scenes/play_seams.h"
#include "engine/helpers/seam_list.h"

#include "scenes/play_controller.h"

namespace {

// Holds one replaceable factory for each play seam and makes the objects the scenes own. Each Make
// function tries its factory and falls back to a default when there is none or it returns null, so
// callers get an object either way. The setters differ: the controller's replaces freely, while
// the other two ask AcceptProvider first.
PlayControllerFactory gControllerFactory;
SceneEditorFactory gEditorFactory;
MiniGamesSessionFactory gSessionFactory;

}  // namespace

// No acceptance check here: a later factory replaces the earlier one, and an empty one brings back
// CScenePlayController.
void SetPlayControllerFactory(PlayControllerFactory factory) { gControllerFactory = std::move(factory); }

std::unique_ptr<IPlayController> MakePlayController() {
  std::unique_ptr<IPlayController> made = gControllerFactory ? gControllerFactory() : nullptr;
  // Covers both an empty factory and one that returned null.
  return made ? std::move(made) : MakeScenePlayController();
}

void SetSceneEditorFactory(SceneEditorFactory factory) {
  // Functions cannot be compared: any second one is refused.
  if (AcceptProvider("SceneEditorFactory", gEditorFactory ? &gEditorFactory : nullptr,
                     factory ? &factory : nullptr))
    gEditorFactory = std::move(factory);
}
bool HasSceneEditorFactory() { return static_cast<bool>(gEditorFactory); }

std::unique_ptr<ISceneEditor> MakeSceneEditor(TCallSite where) {
  // The factory is called only when SeamPointer gives a non-null pointer, since calling an empty
  // std::function throws.
  std::unique_ptr<ISceneEditor> made =
      SeamPointer(gEditorFactory ? &gEditorFactory : nullptr, "SceneEditorFactory", where) ? gEditorFactory()
                                                                                           : nullptr;
  // The interface itself serves as the inactive editor, because its virtual methods all have empty
  // bodies.
  return made ? std::move(made) : std::make_unique<ISceneEditor>();
}

void SetMiniGamesSessionFactory(MiniGamesSessionFactory factory) {
  // Empty functions are passed as null, so the check can tell installing from clearing.
  if (AcceptProvider("MiniGamesSessionFactory", gSessionFactory ? &gSessionFactory : nullptr,
                     factory ? &factory : nullptr))
    gSessionFactory = std::move(factory);
}

std::unique_ptr<IMiniGamesSession> MakeMiniGamesSession(TCallSite where) {
  std::unique_ptr<IMiniGamesSession> made =
      SeamPointer(gSessionFactory ? &gSessionFactory : nullptr, "MiniGamesSessionFactory", where)
          ? gSessionFactory()
          : nullptr;
  return made ? std::move(made) : std::make_unique<IMiniGamesSession>();
}

namespace {

// Whether each of this file's seams has a provider installed.
[[maybe_unused]] const bool kSeamsListed =
    RegisterSeam("SceneEditorFactory", [] { return static_cast<bool>(gEditorFactory); }) &&
    RegisterSeam("MiniGamesSessionFactory", [] { return static_cast<bool>(gSessionFactory); });

}  // namespace
