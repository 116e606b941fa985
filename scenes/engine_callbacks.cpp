// The engine callbacks: the frame's and the render's fixed order of steps,
// the focus changes and the device loss.
#include "scenes/engine_callbacks.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#include "engine/core/eng.h"
#include "engine/gfx/gui_container.h"
#include "engine/helpers/cursor_set.h"
#include "engine/helpers/motion.h"
#include "engine/helpers/scene_draw_list.h"
#include "engine/helpers/text_format.h"
#include "gui/base_gui.h"
#include "gui/gui_manager.h"
#include "gui/xdialog.h"
#include "media/animation_manager.h"
#include "media/black_blender.h"
#include "media/lights.h"
#include "media/particle_effects.h"
#include "play/game_controller.h"
#include "scenes/app_shell.h"
#include "scenes/escape_key.h"
#include "scenes/scene_manager.h"
#include "scenes/shell_drawing.h"
#include "scenes/shell_seams.h"
#include "schema/game_params.h"
#include "services/event_dispatcher.h"
#include "services/frame_flags.h"
#include "services/play_hooks.h"
#include "services/render_targets.h"
#include "services/screen_layout.h"
#include "services/service_seams.h"
#include "services/sound_manager.h"

namespace {

// GUI pages by number.
constexpr int kMenuPage = 1;
constexpr int kPlayPage = 2;

constexpr int kDialogOnTop = 100;    // render order of the pause menu over everything
constexpr int kUnfocusedDim = 0xAA;  // the black over everything without the focus
constexpr int kDialogZoomingOut = 4;
// The smallest desktop the game is made for.
constexpr int kMinDesktopWidth = 1024;
constexpr int kMinDesktopHeight = 768;

TFrameState gFrame;

// "Open" is the enabled flag of the dialog.
bool IsOpen(const CBaseGui* control) { return control && control->IsEnabled(); }

void ShowDialogIfClosed(int page, const char* name, int renderOrder) {
  CXDialog* dialog = FindDialog(page, name);
  if (!dialog || IsOpen(dialog)) return;
  if (renderOrder >= 0) dialog->SetRenderOrder(renderOrder);
  dialog->Show();
}

void CloseDialogIfOpen(int page, const char* name, int result) {
  CXDialog* dialog = FindDialog(page, name);
  if (IsOpen(dialog)) dialog->Close(result);
}

// Runs the work with the engine's input enabled, whatever the game set.
template <class F>
auto WithInputEnabled(ENG* eng, F work) {
  const bool was = eng->Input_IsEnabled();
  eng->Input_SetEnabled(true);
  auto result = work();
  eng->Input_SetEnabled(was);
  return result;
}

bool DesktopKnown() { return Shell().desktopWidth > 0 && Shell().desktopHeight > 0; }

// Alt+Enter: the profile's full-screen option flips; a desktop smaller than
// the game keeps it in full screen and says why.
void ToggleFullScreen(ENG* eng) {
  IShellProfiles& profiles = ShellProfiles();
  if (!profiles.HasCurrentProfile()) return;
  if (!eng->Input_GetKeyState(ENGK_ALT) || !eng->Input_KeyUp(ENGK_ENTER)) return;
  const bool fullScreen = !profiles.GetFullScreen();
  profiles.SetFullScreen(fullScreen);
  const TGameParams& params = GetGameParams();
  const TShellState& shell = Shell();
  if (!fullScreen && DesktopKnown() &&
      (shell.desktopWidth < params.default_window_width ||
       shell.desktopHeight < params.default_window_height)) {
    profiles.SetFullScreen(true);
    ShowDialogIfClosed(GetGuiManager().GetCurrentPageIndex(), "resolution_windowed_mode", -1);
  }
}

void UpdateCursorMedia(float dt) {
  TGameParams& params = GetGameParams();
  for (int id : params.cursorAnimations) gAnimationManager.Update(id, dt);
  for (int handle : params.cursorParticles) gParticleEffectManager.Update(handle, dt);
}

bool IsIndexOf(int index, const std::vector<int>& list) {
  return index >= 0 && index < static_cast<int>(list.size());
}

// The cursor's animation and particle effect of the selected cursor.
void RenderCursorMedia(ENG* eng, float mx, float my) {
  TGameParams& params = GetGameParams();
  const int c = gCursorSet.GetCurrentIndex();
  if (eng->Input_IsMouseOver() && c != CCursorSet::kNoCursor) {
    if (IsIndexOf(c, params.cursorAnimations) && params.cursorAnimations[c] != gFrame.lastCursorAnimation) {
      gFrame.lastCursorAnimation = params.cursorAnimations[c];
      gAnimationManager.Rewind(gFrame.lastCursorAnimation);
    }
    if (IsIndexOf(c, params.cursorParticles) && params.cursorParticles[c] != gFrame.lastCursorEffect) {
      gParticleEffectManager.Stop(gFrame.lastCursorEffect, false);
      gFrame.lastCursorEffect = params.cursorParticles[c];
      gParticleEffectManager.Start(gFrame.lastCursorEffect);
    }
  }
  if (gFrame.lastCursorAnimation != -1) gAnimationManager.Render(gFrame.lastCursorAnimation, mx, my);
  if (IsIndexOf(c, params.cursorAnimations)) gFrame.lastCursorAnimation = params.cursorAnimations[c];
  for (size_t i = 0; i < params.cursorParticles.size(); ++i) {
    engVector at(mx, my);
    if (i < params.Cursors_Particles_delta.size()) at = at + params.Cursors_Particles_delta[i];
    gParticleEffectManager.Move(params.cursorParticles[i], at, true);
    gParticleEffectManager.Render(params.cursorParticles[i], nullptr, false);
  }
}

// The system's own cursor shows only where the game draws none of its own.
void UpdateSystemCursor(ENG* eng) {
  const int index = gCursorSet.GetCurrentIndex();
  const bool show = eng->Input_IsMouseOver() && !gCursorSet.GetCurrentSprite() &&
                    (index == CCursorSet::kDefaultCursor || index == CCursorSet::kCustomCursor);
  if (gFrame.systemCursorShown == static_cast<int>(show)) return;
  gFrame.systemCursorShown = show;
  eng->System_SetStateBool(BOOL_HIDE_MOUSE, !show);
}

void RenderCursorHolder() {
  if (CEngGui* holder = gCursorSet.Holder(); holder && CursorShown) holder->Render();
}

void Darken() {
  if (DarkenAlpha == 0.0f) return;
  MaxOverlayAlpha = std::max(MaxOverlayAlpha, RenderBlackOverlay(static_cast<int>(DarkenAlpha)));
}

// The profile's picture of where play is, into its folder's "screen".
void SnapshotProfileScreen(ENG* eng) {
  const std::wstring folder = ShellProfiles().GetCurrentProfileFolder();
  if (!folder.empty()) eng->System_SnapshotTo((folder + L"screen").c_str());
}

unsigned Milliseconds() {
  return static_cast<unsigned>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

}  // namespace

TFrameState& FrameState() { return gFrame; }

bool ShouldDarkenScene(size_t openDialogs, bool wantsBlackout, bool subSubLocationVisible,
                       const std::string& topName, bool topVisible, int topState) {
  if (openDialogs == 0) return wantsBlackout;
  if (subSubLocationVisible) return false;
  if (topVisible &&
      (topName == "hint_obj_dialog" || topName == "dialog_dialogs_obj" || topName == "dialog_dialogs"))
    return false;
  // The map of the house covers the whole screen: nothing under it is seen,
  // and its picture for the continue question is taken undimmed.
  if (topVisible && topName == "global_map_dialog") return false;
  if (openDialogs == 1 && topState == kDialogZoomingOut) return false;
  return true;
}

void RenderSceneBlackout(float dt) {
  constexpr float kFadePerSecond = 510.0f;
  if (SceneBlackoutAlpha > 0.0f) {
    MaxOverlayAlpha = std::max(MaxOverlayAlpha, RenderBlackOverlay(static_cast<int>(SceneBlackoutAlpha)));
    SceneBlackoutAlpha = std::max(0.0f, SceneBlackoutAlpha - kFadePerSecond * std::max(dt, 0.0f));
  }
  if (SceneBlackoutAlpha <= 0.0f && SceneBlackoutFlag) {
    SceneBlackoutFlag = false;
    SwitchGameRequest = false;
  }
}

void DarkenTarget(bool darken, bool wantsBlackout, float* target, float* speed) {
  if (darken && wantsBlackout) {
    *target = 50.0f;
    *speed = 255.0f;
  } else if (darken) {
    *target = GetGameParams().black_alpha;
    *speed = 500.0f;
  } else {
    *target = 0.0f;
    *speed = 500.0f;
  }
}

bool FrameFunc() {
  ENG* eng = GetEngine();
  if (!eng) return true;
  CGuiManager& gui = GetGuiManager();
  CSceneManager& scenes = GetSceneManager();

  CursorShown = true;
  ShellDevTools().RunKeys();
  const float dt = eng->Timer_GetDelta(0);
  if (MouseButtonReleased) SceneClickFree = true;
  ToggleFullScreen(eng);
  if (!gui.GetFocusedControl())
    if (CXDialog* top = gui.GetTopModalDialog()) top->SetFocus();
  if (LocationLoadDone) LoadingFinished = true;
  MouseOverButton = false;
  RequestedCursor = 0;
  gCursorSet.Select(CCursorSet::kDefaultCursor);
  ShellDialogs().AddFrameTime(dt);
  if (CEngGui* holder = gCursorSet.Holder()) holder->Update(dt);

  if (!LoadingFinished) {
    scenes.Tick(dt);
    return false;
  }

  // Escape answers the screen as the player saw it when pressing: before the
  // GUI and the scene move on in this frame, and only when no control that
  // was handed the key used it already.
  EscapeTaken = false;
  ForwardKeyboardInput();
  if (WithInputEnabled(eng, [&] { return eng->Input_KeyDown(ENGK_ESCAPE); }) && !EscapeTaken) HandleEscape();
  float mx = 0, my = 0;
  GetGameMousePos(&mx, &my);
  CBaseGui* hit = nullptr;
  gui.HitTest(mx, my, gui.GetCurrentPageIndex(), &hit);
  hit = ShellDevTools().RunLayoutTool(hit);

  ShellPlay().UpdateSceneScroller(dt);
  gSceneDrawList.AdvanceAnimations(dt);
  gAnimationManager.UpdateAutoStates(dt);
  gLightsManager.Update(dt);
  gScreenBackground.Update();

  WithInputEnabled(eng, [&] {
    gui.Update(dt);
    return 0;
  });
  gParticleEffectManager.UpdateGroups(dt);
  ShellPlay().UpdateHintBehavior(dt);
  scenes.Update(dt);
  if (WindowHasFocus) GetSoundManager().UpdateMusic(dt);

  const TShellState& shell = Shell();
  if (DesktopKnown() && (shell.desktopWidth < kMinDesktopWidth || shell.desktopHeight < kMinDesktopHeight) &&
      gui.GetCurrentPageIndex() == kMenuPage && !gFrame.resolutionWarningShown) {
    ShowDialogIfClosed(kMenuPage, "screen_resolution", -1);
    gFrame.resolutionWarningShown = true;
  }

  UpdateCursorMedia(dt);
  ShellDevTools().EndFrame();
  return gFrame.endRequested;
}

void RequestGameEnd() { gFrame.endRequested = true; }

void TakeClosingPicture() {
  CGameController* play = GetSceneManager().GetGameController();
  if (!play || !LoadingFinished || !play->PrepareClosePicture()) return;
  // Drawn at once, while the window stands: the frame the player saw last,
  // or the next level as it is entered. Nothing waits on the way out.
  RenderFunc();
  ProfileScreenshotUnderDialogs = false;
}

bool RenderFunc() {
  ENG* eng = GetEngine();
  if (!eng) return false;
  CGuiManager& gui = GetGuiManager();
  CSceneManager& scenes = GetSceneManager();

  if (ShellDevTools().TakeScreenshotRequest()) {
    std::error_code ec;
    std::filesystem::create_directories("ScreenShots", ec);
    eng->System_Snapshot(FormatText("ScreenShots//%u.jpg", Milliseconds()));
  }

  const bool wantsBlackout = scenes.IsBlackoutRequested();
  CXDialog* top = gui.GetTopModalDialog();
  const CBaseGui* subSub = gui.FindControl(kPlayPage, "subsublocation_dlg");
  const bool darken = ShouldDarkenScene(ModalDialogList.size(), wantsBlackout, subSub && subSub->IsVisible(),
                                        top ? top->GetName() : std::string(), top && top->IsVisible(),
                                        top ? ShellDialogs().GetDialogState(top) : 1);

  if (!eng->Gfx_BeginScene(nullptr)) return false;
  eng->Gfx_Clear(0xFF000000u);
  MaxOverlayAlpha = 0;

  if (!LoadingFinished) {
    scenes.RenderBeforeLower();
    DrawLayoutBars();
    RenderCursorHolder();
    eng->Gfx_EndScene();
    return false;
  }

  scenes.RenderLowerLayer();
  scenes.RenderMiddleLayer();
  if (CBaseGui* hint = gui.FindControl(kPlayPage, "hint_obj_dialog");
      hint && hint->IsVisible() && !hint->IsManualRender())
    hint->Render();

  // The darkening follows the dialogs also while a game runs from the map
  // (state 3, a replay among them): held there, it kept a replayed puzzle
  // dimmed with no dialog open, and the pause menu over it undimmed.
  const bool playSceneLoading = ControllerState == 1 && scenes.GetCurrentType() == SCENE_PLAY;
  if (!playSceneLoading) {
    float target = 0.0f, speed = 0.0f;
    DarkenTarget(darken, wantsBlackout, &target, &speed);
    float frameTime = eng->Timer_GetDelta(GetGameParams().pause_game_on_menu ? 1 : 0);
    ApproachScalarDt(&DarkenAlpha, &target, speed, &frameTime);
    if (DarkenAlpha == 0.0f) ShellPlay().ClearDarkenWaitFlags();
  }

  scenes.RenderAfterMiddle();
  gui.Render();
  // The upper layer redraws the head-up display over the window's games:
  // under a dialog it is dimmed as much as the page it stands on.
  scenes.RenderUpperLayer();
  // The picture of where play stopped: the page as play left it, taken
  // before the pause menu that has just come up over it is drawn.
  if (ProfileScreenshotUnderDialogs && gui.GetCurrentPageIndex() == kPlayPage && MaxOverlayAlpha == 0) {
    ProfileScreenshotUnderDialogs = false;
    if (!NoSaveFlag) SnapshotProfileScreen(eng);
  }
  // A dialog over another: the dialogs drawn before the topmost modal one
  // are dimmed under it as deep as the scene is under them, so that only
  // the top one reads as the one that answers.
  int drawnUnderTop = 0;
  bool topReached = false;
  const auto dimUnderTop = [&](CBaseGui* dialog) {
    if (topReached) return;
    if (dialog != top) {
      ++drawnUnderTop;
      return;
    }
    topReached = true;
    if (darken && drawnUnderTop > 0) {
      Darken();
      Darken();
    }
  };
  Darken();
  gui.RenderDialogs(false, true, dimUnderTop);
  Darken();
  gui.RenderDialogs(false, false, dimUnderTop);
  scenes.RenderAfterUpper();
  gui.RenderDialogs(true, false, dimUnderTop);
  RenderSceneBlackout(eng->Timer_GetDelta(0));

  if (RequestedCursor != 0) gCursorSet.Select(RequestedCursor);
  RequestedCursor = 0;

  if (CBaseGui* debug = gui.FindControl(gui.GetCurrentPageIndex(), "text_debug_gui_int")) {
    const bool on = gui.FindControl(kPlayPage, "hint_splash") != nullptr;
    debug->SetVisible(on);
    debug->SetEnabled(on);
    if (on) debug->Render();
  }
  if (ShellPlay().IsObjectStateViewOn())
    if (CBaseGui* view = gui.FindControl(kPlayPage, "game_obj_state"); view && view->IsVisible())
      view->Render();

  DrawLayoutBars();
  if (gCursorSet.Holder() && CursorShown) {
    float mx = 0, my = 0;
    GetGameMousePos(&mx, &my);
    gCursorSet.Holder()->Render();
    RenderCursorMedia(eng, mx, my);
  }
  UpdateSystemCursor(eng);

  // The profile's picture of where play is waits for a frame of the play
  // page with nothing dimmed or faded over it (a dialog that just closed
  // fades its dimming out over a few frames) and no dialog still opening or
  // closing (the map fades in).
  if (ProfileScreenshotRequest && !NoSaveFlag && gui.GetCurrentPageIndex() == kPlayPage && MaxOverlayAlpha == 0 &&
      (!top || ShellDialogs().GetDialogState(top) == XDIALOG_IDLE)) {
    ProfileScreenshotRequest = false;
    SnapshotProfileScreen(eng);
  }

  scenes.RenderLast();
  if (ShellDevTools().IsFpsDisplayOn())
    if (CBaseGui* fps = gui.FindControl(kPlayPage, "fps")) fps->Render();
  ShellDialogs().RenderPopups();
  if (!WindowHasFocus) MaxOverlayAlpha = std::max(MaxOverlayAlpha, RenderBlackOverlay(kUnfocusedDim));
  eng->Gfx_EndScene();

  if (ShellProfiles().HasCurrentProfile()) {
    UpdateScreenLayout();
    eng->System_SetStateBool(BOOL_WINDOWED, !ShellProfiles().GetFullScreen());
  }
  // Without the focus the loop keeps running; a short sleep spares the processor.
  if (!WindowHasFocus) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return false;
}

bool FocusLostFunc() {
  WindowHasFocus = false;
  if (ENG* eng = GetEngine()) eng->Channel_PauseAll();
  if (GetGuiManager().GetCurrentPageIndex() == kPlayPage && LoadingFinished) {
    CloseDialogIfOpen(kPlayPage, "setting_dialog", 0);
    ShowDialogIfClosed(kPlayPage, "menu_dialog", kDialogOnTop);
  }
  gEventDispatcher.Fire(TGuiEvent{EVENT_KIND_GAME, GAME_FOCUS_LOST, kNoSenderObject});
  return true;
}

bool FocusGainFunc() {
  WindowHasFocus = true;
  if (ENG* eng = GetEngine()) eng->Channel_ResumeAll();
  gEventDispatcher.Fire(TGuiEvent{EVENT_KIND_GAME, GAME_FOCUS_GAINED, kNoSenderObject});
  return true;
}

bool GfxLostFunc() {
  ShellMovies().OnDeviceLost();
  GetSceneManager().OnGraphicsLost();
  return true;
}

bool GfxRestoreFunc() {
  ShellMovies().OnDeviceRestored();
  gRenderTargetList.RecreateAll();
  GetSceneManager().OnGraphicsRestored();
  return true;
}
