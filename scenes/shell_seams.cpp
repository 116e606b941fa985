// The installed providers of the shell's seams and their neutral stand-ins.
#include "scenes/shell_seams.h"
#include "engine/helpers/seam_list.h"

#include <memory>

#include "engine/core/thread.h"
#include "scenes/authorize_scene.h"
#include "scenes/hiding_objects_scene.h"
#include "scenes/play_seams.h"
#include "scenes/scene_editor.h"
#include "scenes/shell_drawing.h"
#include "services/game_context.h"

namespace {

TSeamSlot<IShellProfiles> gProfiles{"IShellProfiles"};
TSeamSlot<IShellPlay> gPlay{"IShellPlay"};
TSeamSlot<IShellDialogs> gDialogs{"IShellDialogs"};
TSeamSlot<IShellMovies> gMovies{"IShellMovies"};
TSeamSlot<IShellDevTools> gDevTools{"IShellDevTools"};

}  // namespace

void SetShellProfiles(IShellProfiles* provider) {
  if (gProfiles.Install(provider)) SetProfileService(provider);
}
IShellProfiles& ShellProfiles(TCallSite where) { return gProfiles.Get(where); }
void SetShellPlay(IShellPlay* provider) { gPlay.Install(provider); }
IShellPlay& ShellPlay(TCallSite where) { return gPlay.Get(where); }
void SetShellDialogs(IShellDialogs* provider) { gDialogs.Install(provider); }
IShellDialogs& ShellDialogs(TCallSite where) { return gDialogs.Get(where); }
IMenuDialogs& MenuDialogs(TCallSite where) { return gDialogs.Get(where); }
void SetShellMovies(IShellMovies* provider) {
  if (gMovies.Install(provider)) SetEngineMediaHooks(provider);
}
IShellMovies& ShellMovies(TCallSite where) { return gMovies.Get(where); }
void SetShellDevTools(IShellDevTools* provider) { gDevTools.Install(provider); }
IShellDevTools& ShellDevTools(TCallSite where) { return gDevTools.Get(where); }

namespace {

// The scenes' flags, the black sprite and the play scene's loading thread.
struct TScenesContext {
  bool sceneSaveRequestMode2 = false;
  bool sceneSaveRequestMode3 = false;
  CEngSprite* blackSprite = nullptr;
  std::unique_ptr<Thread> loadingThread;
  bool firstRunMoviePlayed = false;
  bool noSaveFolderSaid = false;
};
TScenesContext gScenesPart;

}  // namespace

bool& SceneSaveRequestMode2 = gScenesPart.sceneSaveRequestMode2;
bool& SceneSaveRequestMode3 = gScenesPart.sceneSaveRequestMode3;
CEngSprite*& gBlackSprite = gScenesPart.blackSprite;
std::unique_ptr<Thread>& LoadingThread = gScenesPart.loadingThread;
bool& FirstRunMoviePlayed = gScenesPart.firstRunMoviePlayed;
bool& NoSaveFolderSaid = gScenesPart.noSaveFolderSaid;

namespace {

// The scenes' part of the game context: their providers and factories (the
// lower floors' slots go with them) and their flags.
void ResetShellContext() {
  SetShellProfiles(nullptr);
  SetShellPlay(nullptr);
  SetShellDialogs(nullptr);
  SetShellMovies(nullptr);
  SetShellDevTools(nullptr);
  SetPlayControllerFactory(nullptr);
  SetSceneEditorFactory(nullptr);
  SetMiniGamesSessionFactory(nullptr);
  SetEditorListAccess(nullptr);
  // A loading thread left over is joined before it goes.
  if (LoadingThread) LoadingThread->Join();
  gScenesPart = TScenesContext{};
  // A fresh start has not begun yet.
  EndSeamChecks();
  ClearNeutralCalls();
}

[[maybe_unused]] const bool kShellContextRegistered = (AddGameContextReset(&ResetShellContext), true);

}  // namespace

namespace {

// Whether each of this file's seams has a provider installed.
[[maybe_unused]] const bool kSeamsListed =
    RegisterSeam("IShellProfiles", [] { return gProfiles.installed != nullptr; }) &&
    RegisterSeam("IShellPlay", [] { return gPlay.installed != nullptr; }) &&
    RegisterSeam("IShellDialogs", [] { return gDialogs.installed != nullptr; }) &&
    RegisterSeam("IShellMovies", [] { return gMovies.installed != nullptr; }) &&
    RegisterSeam("IShellDevTools", [] { return gDevTools.installed != nullptr; });

}  // namespace
