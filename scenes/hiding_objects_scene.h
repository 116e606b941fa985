// CHidingObjectsScene: the scene in which the game is played. It embeds the
// play controller and the developer's scene editor. Loading a location takes
// long, so while the main thread loads, a second thread keeps drawing the
// loading screen (background, frame, the bar filled by the loading progress,
// its cursor, the loading animation and movie, the scene's fader). When the
// load ends the thread is joined, the scene darkens into play and announces
// the loaded location with game event {1, 17}.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "engine/core/eng_types.h"
#include "engine/helpers/random_stream.h"
#include "media/black_blender.h"
#include "scenes/base_game_scene.h"
#include "scenes/play_seams.h"

class CEngSprite;
class CMovieInstance;
class Thread;

// The loading screen's thread while a load runs; null otherwise (main
// thread only).
extern std::unique_ptr<Thread>& LoadingThread;
// Waits for and deletes a loading thread that is still there (shutdown).
void DeleteLoadingThread();

class CHidingObjectsScene : public CBaseGameInitializatorScene, public CBlackBlender {
 public:
  static constexpr int kPage = 2;
  static constexpr const char* kLoadingBackSprite = "spt_loading_back";
  static constexpr const char* kLoadingBackTexture = "tex_back_loading";
  static constexpr const char* kBackground = "spt_back_loading";
  static constexpr const char* kFrame = "spt_canvas_loading";
  static constexpr const char* kFrameOverlay = "spt_canvas_loading_over";
  static constexpr const char* kBar = "spt_canvas_loading_line";
  static constexpr const char* kCursor = "spt_loading_cursor";

  CHidingObjectsScene();
  ~CHidingObjectsScene() override;

  // The whole load: the loading screen's set-up, page 2, the scene's
  // resources, then the controller's load while the loading thread draws,
  // the thread joined, the darkening into play and event {1, 17}. When the
  // controller's load fails the main menu is asked for instead. True.
  bool Load(const char* path) override;
  void Update(float dt) override;
  void RenderMiddleLayer() override;
  void RenderLast() override;
  void RenderAfterUpper() override;
  void RenderUpperLayer() override;
  void RenderAfterMiddle() override;
  void Release() override;
  // The loading update: both faders, the loading animation (restarted
  // whenever it ends) and the loading movie.
  void UpdateEveryFrame(float dt) override;
  // The loading screen; its picture only while the loading is unfinished,
  // the animation, movie and fader always.
  void RenderBeforeLower() override;
  bool IsMiniWindowActive() override;
  bool IsBlackoutRequested() override;

  // The loading thread's routine; param is the scene.
  static uint32 LoadingScreenThreadProc(void* param);

  IPlayController& Controller() { return *controller_; }
  bool IsLoadingInProgress() const { return LoadingInProgress; }
  int GetLoadingAnimation() const { return loadingAnimation_; }
  // The loading screens the thread has drawn in the current or last load.
  static int LoadingFramesDrawn() { return framesDrawn_; }

 private:
  static void OnFaderBlack(void* source, void* owner);
  static void OnExitDialogOk(void* source, void* owner);
  void SetLoadingBackground();
  // One picture of the loading screen on the loading thread.
  void DrawLoadingFrame(float dt);

  std::atomic<bool> LoadingInProgress{false};
  int loadingAnimation_ = -1;
  // The loading animation's pauses: it runs on the loading thread, which
  // must not draw from the play's stream (the main thread deals from it).
  RandomStream loadingPauses_;
  bool loadingAnimationRunning_ = false;
  CMovieInstance* loadingMovie_ = nullptr;
  std::unique_ptr<IPlayController> controller_;
  std::unique_ptr<ISceneEditor> editor_;
  CEngSprite* background_ = nullptr;
  CEngSprite* frame_ = nullptr;
  CEngSprite* frameOverlay_ = nullptr;
  CEngSprite* bar_ = nullptr;
  CEngSprite* cursor_ = nullptr;
  std::string scriptPath_;
  static inline std::atomic<int> framesDrawn_{0};
};

// Installs the lens games' picture of the scene: the middle layer and the
// pass after it of whichever scene is current.
void InstallScenePassRenderer();
