// The developer flags that the developer keys set under "cheats_on" and that
// the play controller, the game modes, the main menu and some dialogs read.
// Without the switch they keep their initial value false. Fields of the game
// context (game_context.h).
#pragma once

// Set for the frame in which their key went down (once per press).
extern bool& DevKeyF4;  // F4 without Alt
extern bool& DevKeyF5;
extern bool& DevKeyF2;
extern bool& DevKeyL;
extern bool& DevKeyM;  // cleared at the end of the frame callback
// Ctrl+S: cleared when the screenshot has been taken.
extern bool& DevScreenshotRequest;
// Inverted by each press of their key.
extern bool& DevToggleTab;
extern bool& DevToggleF7;
extern bool& DevToggleF8;
extern bool& DevToggleF;  // F, also with Alt
extern bool& DevToggleA;
// Alt+F: the frame-rate display.
extern bool& FpsVisible;
