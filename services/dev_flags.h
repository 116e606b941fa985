// The developer flags that the developer keys set under "cheats_on" and that
// the play controller, the game modes, the main menu and some dialogs read.
// Without the switch they keep their initial value false.
#pragma once

// Set for the frame in which their key went down (once per press).
inline bool DevKeyF4 = false;  // F4 without Alt
inline bool DevKeyF5 = false;
inline bool DevKeyF2 = false;
inline bool DevKeyL = false;
inline bool DevKeyM = false;  // cleared at the end of the frame callback
// Ctrl+S: cleared when the screenshot has been taken.
inline bool DevScreenshotRequest = false;
// Inverted by each press of their key.
inline bool DevToggleTab = false;
inline bool DevToggleF7 = false;
inline bool DevToggleF8 = false;
inline bool DevToggleF = false;  // F, also with Alt
inline bool DevToggleA = false;
// Alt+F: the frame-rate display.
inline bool FpsVisible = false;
