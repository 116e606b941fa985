// What the play scene, the next-location scene and the mini-games mode need
// of the play subsystem (the play controller with its tutorial runner, the
// mini-games session, the world-object registry and the profile's progress)
// and of the developer's scene editor. Each scene owns the objects it
// embeds, made by the installed factory: by default the play controller
// (CGameController behind IPlayController) and, until their subsystems
// exist, an inactive editor and an empty mini-games session. Main thread
// only, but for what a controller's Load says of its own threads.
#pragma once

#include <functional>
#include <memory>

#include "engine/helpers/call_site.h"
#include "media/black_blender.h"

class CEngResourceManager;
class CGameController;

// The play controller as the play scene drives it (the tutorial runner's
// two calls included).
class IPlayController {
 public:
  virtual ~IPlayController() = default;
  // Loads the head-up display, the dialogs, the global objects and the
  // current location. Runs on the main thread while the loading screen's
  // thread draws, so it draws nothing itself; it writes the loading progress
  // (services/loading_progress.h). False when the location did not load.
  virtual bool Load() = 0;
  virtual void Update(float /*dt*/) {}
  // The drawing passes: the games, the pointer, the upper (head-up display
  // and overlays) and the after-upper pass.
  virtual void RenderGames() {}
  virtual void RenderPointer() {}
  virtual void RenderUpper() {}
  virtual void RenderAfterUpper() {}
  // The current game's underlay and cursor-mark passes (nothing without a
  // game).
  virtual void RenderGameUnderlay() {}
  virtual void RenderGameCursorMarks() {}
  // The controller's own fader.
  virtual CBlackBlender& Fader() = 0;
  // A mini-game window is open in the current location.
  virtual bool IsMiniWindowOpen() { return false; }
  virtual bool IsBlackoutRequested() { return false; }
  virtual void ReleaseGames() {}
  // Closes the open dialogs and stores the location's progress.
  virtual void LeaveLocation() {}
  // The play controller itself, when this is it.
  virtual CGameController* GameController() { return nullptr; }
  // The tutorial runner: its splash buttons' handlers, and its reset with no
  // scripts.
  virtual void BindHintSplashButtons() {}
  virtual void ClearTutorial() {}
};

// The developer's scene editor embedded in the play scene.
class ISceneEditor {
 public:
  virtual ~ISceneEditor() = default;
  virtual void Init() {}
  virtual void Update(float /*dt*/) {}
  // Releases the editor's resource list.
  virtual void ReleaseResources() {}
};

// The mini-games session embedded in the mini-games mode.
class IMiniGamesSession {
 public:
  virtual ~IMiniGamesSession() = default;
  virtual void SetResourceManager(CEngResourceManager* /*resources*/) {}
  virtual void RegisterButtons() {}
  virtual void Start() {}
  virtual void Update(float /*dt*/) {}
  virtual void Render() {}
  // Clears the level list and stores the mini-games progress.
  virtual void Release() {}
  virtual bool IsDimmed() { return false; }
  // Forgets the selected game (index -1, no game).
  virtual void ResetSelection() {}
};

using PlayControllerFactory = std::function<std::unique_ptr<IPlayController>()>;
using SceneEditorFactory = std::function<std::unique_ptr<ISceneEditor>()>;
using MiniGamesSessionFactory = std::function<std::unique_ptr<IMiniGamesSession>()>;

// Install a factory (null puts the default back; the scene editor's and the
// mini-games session's refuse a second one while one is installed); Make*
// never fails.
void SetPlayControllerFactory(PlayControllerFactory factory);
std::unique_ptr<IPlayController> MakePlayController();
void SetSceneEditorFactory(SceneEditorFactory factory);
bool HasSceneEditorFactory();
std::unique_ptr<ISceneEditor> MakeSceneEditor(TCallSite where = TCallSite::Here());
void SetMiniGamesSessionFactory(MiniGamesSessionFactory factory);
std::unique_ptr<IMiniGamesSession> MakeMiniGamesSession(TCallSite where = TCallSite::Here());
