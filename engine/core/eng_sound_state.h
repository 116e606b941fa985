// Sound fields of the engine object: the audio layer, the silent flag and the
// streams whose data the engine loaded itself.
#pragma once

#include <memory>

#include "engine/core/eng_types.h"
#include "platform/audio/audio_system.h"

// A stream plays from its data block, so the block read by Resource_Load for
// it lives until Stream_Free or StopSound.
struct TEngineStream {
  StreamHandle handle = 0;
  void* data = nullptr;
  std::unique_ptr<TEngineStream> next;
};

struct EngSoundState {
  std::unique_ptr<audio::AudioSystem> library;  // none while sound is not started
  bool silent = false;                          // no output device: loads give the dummy handle
  std::unique_ptr<TEngineStream> streams;       // newest first
};
