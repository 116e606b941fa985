// The game space on the screen: the game draws in 1024 x 768 points (1280 x
// 800 with the profile's wide-screen option, or the configured default
// size). In a window it maps one to one onto the client area; in full screen
// the engine's view transform scales it evenly, as large as the desktop
// takes, and centres it between black bars: left and right on a desktop
// wider than the game, above and below on one narrower (5:4), so that its
// picture keeps its proportions on any desktop. Also the mouse in game
// space, the bars' drawing and the keyboard forwarding to the GUI.
#pragma once

#include <string>

#include "engine/helpers/rect.h"

// The layout's state (main thread).
struct TScreenLayout {
  int screenWidth = 0;    // the size given to the engine: the desktop in full
  int screenHeight = 0;   // screen, the game size in a window
  float stretchX = 0.0f;  // the view transform's scale in full screen; 0 in a window
  float stretchY = 0.0f;  // (the same as stretchX: the scale is even)
  float offsetX = 0.0f;   // where the game space starts on the screen, in pixels
  float offsetY = 0.0f;
  engRect leftBar;  // the black bars in game space; all zero when there are none
  engRect rightBar;
  engRect topBar;
  engRect bottomBar;
  // The game size of the last layout, used while no profile is current.
  float lastGameWidth = 1024.0f;
  float lastGameHeight = 768.0f;
};

const TScreenLayout& GetScreenLayout();

// The extent of the current scene that the location loader sets (10000 each
// at start); the layout writes the current screen width into the first.
extern float (&SceneExtent)[3];

// Where the desktop's size comes from: the platform's display unless a test
// installs its own (null puts the platform's back).
using DesktopSizeSource = bool (*)(int* width, int* height);
void SetDesktopSizeSource(DesktopSizeSource source);

// The game size: (0, 0) without a current profile; (1280, 800) with its
// wide-screen option; else the configured default window size.
void GetGameScreenSize(int* width, int* height);
// Gives the engine the screen size: the desktop's, or the game size when the
// current profile plays in a window.
void ApplyScreenSize();
// ApplyScreenSize, then the view transform and the bars for the window mode.
void UpdateScreenLayout();

// The mouse in game space: the client position with the full-screen offset
// and scale of the current layout taken off.
void GetGameMousePos(float* x, float* y);
// The left button as the scene reads it: held, or pressed this frame (a
// press and release within one frame still counts as held for that frame);
// never while the GUI drops the press (ClickDropped).
bool IsGameMouseButtonHeld();
// Converts the game-space point to client pixels in place and moves the
// mouse there.
void SetGameMousePos(float* x, float* y);

// Cuts the drawing to a game-space rectangle: in full screen the layout's
// scale and offset turn it into the back buffer's pixels. Null, or an
// empty rectangle, draws on the whole screen again.
void SetGameClipping(const engRect* area);

// An opaque black rectangle whose corners keep their game-space place.
void DrawBlackBar(float x1, float y1, float x2, float y2);
// The current layout's bars, each drawn with DrawBlackBar.
void DrawLayoutBars();

// Hands this frame's characters and keys to the GUI once loading has finished.
// Returns false.
bool ForwardKeyboardInput();

// The low byte of each character.
std::string WideToNarrow(const std::wstring& wide);
