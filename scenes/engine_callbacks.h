// The six functions the engine's main loop calls: the frame (update every
// service of the game in a fixed order), the render (draw the scene's
// layers, the GUI, the dialogs, the darkening behind them, popups and the
// cursor in a fixed order), the focus changes and the loss and restoring of
// the drawing device. Main thread only.
#pragma once

#include <string>

// True ends the main loop (the menu's way out, RequestGameEnd); no key ends
// it: Escape follows its one rule (escape_key.h).
bool FrameFunc();
bool RenderFunc();
bool FocusLostFunc();
bool FocusGainFunc();
bool GfxLostFunc();
bool GfxRestoreFunc();

// Ends the main loop at the end of the current frame, through the normal
// shutdown (the menu's way out).
void RequestGameEnd();

// The game ends, however it was left (its window closed, the menu's way
// out): in play the continue question's picture is taken of where Continue
// will go.
void TakeClosingPicture();

// Whether the scene is darkened behind the open dialogs, from what the
// render callback sees: the number of open modal dialogs, the scene's wish,
// whether "subsublocation_dlg" of page 2 is visible, and the topmost
// dialog's name, visibility and dialog state (4: zooming out).
bool ShouldDarkenScene(size_t openDialogs, bool wantsBlackout, bool subSubLocationVisible,
                       const std::string& topName, bool topVisible, int topState);

// The darkening's target alpha and speed per second for a frame.
void DarkenTarget(bool darken, bool wantsBlackout, float* target, float* speed);

// Draws the scene blackout (SceneBlackoutAlpha) over the frame, raising
// MaxOverlayAlpha, and lowers it by dt seconds of its half-second fade; once
// it is 0 the blackout's flag and the hub's game switch request are cleared.
void RenderSceneBlackout(float dt);

// The frame state the callbacks keep between frames, reset by start-up.
struct TFrameState {
  bool resolutionWarningShown = false;  // "screen_resolution" shown once
  int lastCursorAnimation = -1;         // instance drawn at the mouse
  int lastCursorEffect = -1;            // effect handle started at the mouse
  int systemCursorShown = -1;           // -1 before the first decision
  bool endRequested = false;            // RequestGameEnd was called
};
TFrameState& FrameState();
