// Sound fields of the engine object.
#pragma once

struct EngSoundState {
  bool loaded = false;  // the audio layer is started
  bool silent = false;  // no output device: loads give the dummy handle
};
