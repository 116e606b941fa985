// The play scene, its load and the loading screen's thread.
#include "scenes/hiding_objects_scene.h"

#include <chrono>
#include <thread>

#include "engine/core/eng.h"
#include "engine/core/thread.h"
#include "engine/gfx/gui_container.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/cursor_set.h"
#include "engine/helpers/scene_draw_list.h"
#include "engine/helpers/screen_transform.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "gui/base_gui.h"
#include "gui/gui_manager.h"
#include "media/animation_manager.h"
#include "platform/os/clock.h"
#include "scenes/engine_callbacks.h"
#include "scenes/scene_manager.h"
#include "scenes/shell_seams.h"
#include "schema/game_params.h"
#include "services/event_dispatcher.h"
#include "services/frame_flags.h"
#include "services/loading_progress.h"
#include "services/screen_layout.h"
#include "services/service_seams.h"
#include "world/find_lantern.h"
#include "world/tiegel_tool.h"


// Loads a play location on the calling thread while a second thread draws the loading screen, then
// hands the frame's updates and drawing mostly to the controller. Load prepares what the drawing
// thread reads, starts it, runs the controller's load, then lowers LoadingInProgress and joins the
// thread. That flag is what ends the drawing loop, so it has to fall before a join. FrameFunc
// later turns LocationLoadDone into LoadingFinished, which moves RenderFunc from the loading
// picture to the scene's layers. Release gives up the games, the movie, the subscriptions and the
// location.
void DeleteLoadingThread() { LoadingThread.reset(); }

namespace {

// The share of the loading progress that the play scene clears first.
constexpr int kSecondShare = 1;
// The loading thread gives the main thread's loading a moment between two
// pictures, so that the two do not fight over the engine without a pause.
constexpr auto kLoadingPause = std::chrono::milliseconds(1);

void Log(const char* text) {
  // The "%s" keeps a percent sign in the text from being read as a format.
  if (ENG* eng = GetEngine()) eng->System_Log("%s", text);
}

// The sprite stays the resource manager's: the scene never deletes it, and tests for null before
// drawing because there may be no manager.
CEngSprite* MainSprite(const char* name) { return gResources ? gResources->GetSprite(name) : nullptr; }

// The lens games' picture of the scene: the middle layer (which starts with
// the screen background) and the pass after it, of whichever scene is
// current, so it stays installed when a play scene is replaced.
void DrawScenePass() {
  GetSceneManager().RenderMiddleLayer();
  GetSceneManager().RenderAfterMiddle();
}

}  // namespace

CHidingObjectsScene::CHidingObjectsScene() : controller_(MakePlayController()), editor_(MakeSceneEditor()) {}

void InstallScenePassRenderer() { SetScenePassRenderer(&DrawScenePass); }

CHidingObjectsScene::~CHidingObjectsScene() {
  // A scene deleted without its release still lets no thread draw it.
  LoadingInProgress = false;
  // The thread works through a bare pointer to this scene, so it must be over before the members
  // are destroyed.
  if (LoadingThread) LoadingThread->Join();
}

void CHidingObjectsScene::SetLoadingBackground() {
  gScreenBackground.SetBackSprite(MainSprite(kLoadingBackSprite));
  const TextureHandle texture = gResources ? gResources->GetTexture(kLoadingBackTexture) : nullptr;
  gScreenBackground.SetTexture(&texture);
}

bool CHidingObjectsScene::Load(const char* path) {
  // From here FrameFunc only ticks the scene manager and RenderFunc draws only the loading pass,
  // until LocationLoadDone is seen.
  LoadingFinished = false;
  SetLoadingShare(kSecondShare, 0.0f);
  SetLoadingBackground();
  scriptPath_ = path ? path : "";
  background_ = MainSprite(kBackground);
  frame_ = MainSprite(kFrame);
  frameOverlay_ = MainSprite(kFrameOverlay);
  bar_ = MainSprite(kBar);
  cursor_ = MainSprite(kCursor);

  // The events are keyed by this base pointer, which may differ in address from the scene's own,
  // so the same pointer serves for starting the fade and for subscribing.
  CBlackBlender* fader = this;
  fader->Cancel();
  fader->Start(true, true, false, nullptr);
  gEventDispatcher.Subscribe(EVENT_KIND_GAME, GAME_FADE_BLACK, fader, this,
                             &CHidingObjectsScene::OnFaderBlack, true);
  CGuiManager& gui = GetGuiManager();
  gui.SwitchPage(kPage);
  if (CBaseGui* exit = gui.FindControl(kPage, "exit_dialog"))
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_DIALOG_CLOSED_OK, exit, this,
                               &CHidingObjectsScene::OnExitDialogOk, true);
  controller_->BindHintSplashButtons();
  CBaseGameInitializatorScene::Load(scriptPath_.empty() ? nullptr : scriptPath_.c_str());
  // Set again after the base class's load, so that the loading picture is in place whatever that
  // load left in the background.
  SetLoadingBackground();

  ResetLoadingProgress();
  // A value left true by an earlier load would let FrameFunc end the loading screen too early.
  LocationLoadDone = false;
  LoadingThread.reset(CreateThreadObject());
  controller_->Fader().Cancel();
  controller_->Fader().Start(true, true, false, nullptr);
  const TGameParams& params = GetGameParams();
  if (!params.add_to_loading_anim.empty())
    loadingAnimation_ = gAnimationManager.CreateInstance(params.add_to_loading_anim.c_str());
  loadingMovie_ = params.movie_loading.empty() ? nullptr : ShellMovies().GetInstance(params.movie_loading);
  if (loadingAnimation_ != -1) {
    gAnimationManager.DrawPausesFrom(loadingAnimation_, &loadingPauses_);
    gAnimationManager.Stop(loadingAnimation_);
    gAnimationManager.Play(loadingAnimation_, true);
    loadingAnimationRunning_ = true;
  }

  framesDrawn_ = 0;
  // Raised before the thread starts: its loop tests the flag first and would otherwise leave
  // without drawing a picture.
  LoadingInProgress = true;
  if (!LoadingThread || !LoadingThread->Start(&CHidingObjectsScene::LoadingScreenThreadProc, this))
    Log("Play: the loading screen's thread did not start; the location loads without it");
  // Runs on this thread while the other one draws; a thread that failed to start costs only the
  // moving picture.
  const bool loaded = controller_->Load();
  editor_->Init();

  // Set for a failed load too, so that the next FrameFunc leaves the loading state either way.
  LocationLoadDone = true;
  LoadingInProgress = false;
  if (LoadingThread) LoadingThread->Join();
  LoadingThread.reset();
  // What the loading thread's faders announced is told now, on this thread.
  gEventDispatcher.DeliverQueued();
  if (!loaded) {
    Log("Play: the location did not load; back to the main menu");
    GetSceneManager().ChangeScene(SCENE_MAIN_MENU, false);
    return true;
  }

  if (CBaseGui* map = gui.FindControl(kPage, "global_map_dialog_locations")) map->Update(0.0f);
  fader->Start(false, false, false, nullptr);
  // Set before the event is fired, so its handlers already find the scene marked as loaded.
  PlaySceneLoaded = true;
  gEventDispatcher.Fire(TGuiEvent{EVENT_KIND_GAME, GAME_LOCATION_LOADED, kNoSenderObject});
  return true;
}

void CHidingObjectsScene::OnFaderBlack(void* /*source*/, void* owner) {
  // The cast must name the type that was subscribed as owner, since a void pointer carries no base
  // adjustment.
  static_cast<CHidingObjectsScene*>(owner)->CBlackBlender::Reset();
}

// Only sets a flag: the loop ends when FrameFunc reaches its last return, which it does not do
// while LoadingFinished is false.
void CHidingObjectsScene::OnExitDialogOk(void* /*source*/, void* /*owner*/) { RequestGameEnd(); }

uint32 CHidingObjectsScene::LoadingScreenThreadProc(void* param) {
  auto* scene = static_cast<CHidingObjectsScene*>(param);
  plat::IClock& clock = plat::SystemClock();
  uint32_t last = clock.Milliseconds();
  while (scene->LoadingInProgress) {
    // For example, last at 4294967290 and now at 10 give 16 ms, a step of 0.016 s.
    const uint32_t now = clock.Milliseconds();
    // Unsigned: the clock's wrap-around still gives the right difference.
    const float dt = static_cast<float>(now - last) / 1000.0f;
    last = now;
    scene->DrawLoadingFrame(dt);
    std::this_thread::sleep_for(kLoadingPause);
  }
  return 0;
}

void CHidingObjectsScene::DrawLoadingFrame(float dt) {
  ENG* eng = GetEngine();
  if (!eng) return;
  // Time advances before the scene is begun, so the fades and the animation keep their pace even
  // when the engine refuses a frame; framesDrawn_ counts finished frames only.
  UpdateEveryFrame(dt);
  if (!eng->Gfx_BeginScene(nullptr)) return;
  eng->Gfx_Clear(0);
  RenderBeforeLower();
  DrawLayoutBars();
  // The mouse as the engine last saw it: events are read by the main thread
  // only, after the load.
  if (CEngGui* holder = gCursorSet.Holder()) holder->Render();
  eng->Gfx_EndScene();
  ++framesDrawn_;
}

void CHidingObjectsScene::UpdateEveryFrame(float dt) {
  controller_->Fader().Update(dt);
  CBlackBlender::Update(dt);
  if (loadingAnimation_ != -1) {
    gAnimationManager.Update(loadingAnimation_, dt);
    // Tells of the update just made, so it is read before another instance is updated; an ended
    // animation is rewound and played again until the load is over.
    if (gAnimationManager.LastUpdateEnded) {
      gAnimationManager.Reset(loadingAnimation_);
      gAnimationManager.Stop(loadingAnimation_);
      gAnimationManager.Play(loadingAnimation_, true);
    }
  }
  if (loadingMovie_) ShellMovies().Update(loadingMovie_, dt);
}

// Called by the loading thread during Load and by RenderFunc until LoadingFinished is set; the
// sprites are drawn back to front, the fade last.
void CHidingObjectsScene::RenderBeforeLower() {
  if (!LoadingFinished) {
    if (background_) background_->Render(0, 0);
    CScreenTransform& screen = GetScreenTransform();
    screen.offsetX = screen.offsetY = 0.0f;
    const TGameParams& params = GetGameParams();
    const engVector at = params.loading_position;
    const engVector barAt = params.loading_position + params.delta_status;
    if (frame_) frame_->Render(at.x, at.y);
    const float fill = GetLoadingFill();
    if (bar_) {
      const float x = bar_->texX, y = bar_->texY, w = bar_->width, h = bar_->height;
      // Fill is a percentage: at 25 a bar 400 wide shows its left 100. The full rectangle is put
      // back after drawing, because the next frame reads the width from the sprite again.
      bar_->SetTextureRect(x, y, w * fill / 100.0f, h);
      bar_->Render(barAt.x, barAt.y);
      bar_->SetTextureRect(x, y, w, h);
      if (frameOverlay_) frameOverlay_->Render(at.x, at.y);
      if (cursor_) {
        // The hot spot slides with the fill, so the cursor stays within the bar: one 40 wide has
        // it at 0 when empty, 10 at 25 percent and 40 when full.
        if (!params.loading_cursor_in_center) cursor_->hotX = fill * (cursor_->width / 100.0f);
        cursor_->Render(barAt.x + w * fill / 100.0f - bar_->hotX, barAt.y);
      }
    } else if (frameOverlay_) {
      frameOverlay_->Render(at.x, at.y);
    }
  }
  if (loadingAnimationRunning_) {
    const engVector at = GetGameParams().loading_anim_pos;
    gAnimationManager.Render(loadingAnimation_, at.x, at.y);
  }
  if (loadingMovie_) ShellMovies().Render(loadingMovie_);
  CBlackBlender::Render();
}

void CHidingObjectsScene::Update(float dt) {
  CBaseScene::Update(dt);
  controller_->Update(dt);
  editor_->Update(dt);
}

// The lens games' picture runs this as well as the frame, so it may be called more than once a
// frame and should only draw.
void CHidingObjectsScene::RenderMiddleLayer() {
  gScreenBackground.Render();
  controller_->RenderGameUnderlay();
  // Named by its base class on purpose: this class's own RenderUpperLayer draws the controller's
  // upper part, which belongs after the GUI page.
  CBaseScene::RenderUpperLayer();
  controller_->RenderGames();
  controller_->RenderPointer();
}

// RenderFunc calls this after the dialogs and the cursor, so the controller's fade covers them
// too.
void CHidingObjectsScene::RenderLast() { controller_->Fader().Render(); }

// Drawn between RenderFunc's dialog passes: over the dialogs of the first two, under those of the
// last.
void CHidingObjectsScene::RenderAfterUpper() {
  controller_->RenderAfterUpper();
  // The crucible being carried goes over the HUD it was taken from.
  if (TiegelTool* tool = GetTiegelTool()) tool->RenderDrag();
}

void CHidingObjectsScene::RenderUpperLayer() { controller_->RenderUpper(); }

void CHidingObjectsScene::RenderAfterMiddle() {
  controller_->RenderPointer();
  controller_->RenderGameCursorMarks();
}

bool CHidingObjectsScene::IsMiniWindowActive() { return controller_->IsMiniWindowOpen(); }

// With no dialog open, this alone makes RenderFunc darken the scene, towards alpha 50 at 255 a
// second, about 0.2 s from clear.
bool CHidingObjectsScene::IsBlackoutRequested() { return controller_->IsBlackoutRequested(); }

void CHidingObjectsScene::Release() {
  controller_->ReleaseGames();
  LoadingThread.reset();
  if (loadingMovie_) ShellMovies().Release(loadingMovie_);
  loadingMovie_ = nullptr;
  controller_->LeaveLocation();
  // Removes the handlers subscribed with this scene as owner, so that no later event calls into a
  // released scene.
  gEventDispatcher.RemoveOwner(this);
  CBaseGameInitializatorScene::Release();
  editor_->ReleaseResources();
  gAnimationManager.ReleaseInstance(loadingAnimation_, true);
  loadingAnimationRunning_ = false;
  controller_->ClearTutorial();
  PlaySceneLoaded = false;
  // Only forgotten, not deleted, as the sprites are borrowed from the resource manager.
  background_ = frame_ = frameOverlay_ = bar_ = cursor_ = nullptr;
}
