// The left button as both match-three games read it in a frame.
#pragma once

#include "engine/core/eng.h"
#include "engine/core/keys.h"

// Whether the left button counts as down in this frame: held now, or
// pressed since the last frame. A quick click, pressed and released between
// two frames, so reads as down for one frame and up in the next, the way a
// slower click does, and is never lost.
inline bool PointerButtonDown() {
  ENG* eng = GetEngine();
  return eng && (eng->Input_GetKeyState(ENG_MOUSE_LEFT) || eng->Input_KeyDown(ENG_MOUSE_LEFT));
}
