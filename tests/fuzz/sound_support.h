// Pulls mixed frames from the engine's sound library, as its output would.
#pragma once

#include <vector>

#include "platform/audio/audio_system.h"
#include "tests/support/engine_access.h"

namespace fuzz {

inline void MixFrames(ENG* eng, int frames) {
  audio::AudioSystem* lib = EngineTestAccess::SoundLibrary(eng);
  if (!lib) return;
  std::vector<float> out(1024 * 2);
  for (int done = 0; done < frames; done += 1024) lib->Render(out.data(), 1024);
}

}  // namespace fuzz
