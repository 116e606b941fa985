// The frame-level flags of the engine callbacks that controls, dialogs and
// play code read and write during a frame (fields of the game context,
// game_context.h). The frame callback resets them
// at the start of every frame; LoadingFinished, WindowHasFocus,
// SceneClickFree and MouseOverButton are in service_seams.h, MouseButtonReleased and ProfileScreenshotRequest
// with the globals of play (play_hooks.h), MaxOverlayAlpha beside the screen fader.
#pragma once

#include <vector>

// Set by the play scene when its loading ends; the frame callback then sets
// LoadingFinished again.
extern bool& LocationLoadDone;
// Set at the start of every frame; game code clears it to hide the cursor
// for the frame.
extern bool& CursorShown;
// The cursor controls ask for during the frame (0: none); reset every frame.
extern int& RequestedCursor;
// Opacity 0-255 of the black drawn over the scene behind dialogs.
extern float& DarkenAlpha;
// The full-screen black over the frame (0-255) that a conversation or the
// location map leaves when it ends play or a script; the render callback
// draws it over everything but the cursor, lowers it to 0, then clears the
// flag (and SwitchGameRequest). Raise the flag with the alpha.
extern float& SceneBlackoutAlpha;
extern bool& SceneBlackoutFlag;
// This frame's Escape was used by a control that answers it itself (a list's
// row being named gives up its typing): the frame callback leaves it alone.
// Cleared by the frame callback before the keys are handed out.
extern bool& EscapeTaken;
// This frame's presses of the left button, in order: true for one that the
// system counts as a repeat of the press before it (the rest of a double or
// triple click). Set by the keyboard forwarding, which reads the presses,
// and taken by the GUI's input of the frame.
extern std::vector<bool>& LeftPressRepeats;
// The GUI drops this frame's left button: a click closed a dialog in this
// frame, or the press repeats such a click or one a button took, and must
// reach nothing that lay under it (the scene neither).
extern bool& ClickDropped;
