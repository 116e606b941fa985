// Tracker music through the engine: the module is loaded from memory, its
// length asked, played from the start and from a later order, and mixed.
#include <string>

#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/sound_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ENG* eng = fuzz::Engine();
  if (size == 0) return 0;
  MusicHandle m = eng->Music_Load(reinterpret_cast<const char*>(data), static_cast<uint32>(size));
  if (m) {
    eng->Music_GetLength(m);
    eng->Music_Play(m, true, 100);
    fuzz::MixFrames(eng, 4096);
    eng->Music_SetPos(m, 1, 3);
    int order = 0, row = 0;
    eng->Music_GetPos(m, &order, &row);
    eng->Music_SetInstrumentVolume(m, 1, 0);
    eng->Music_SetChannelVolume(m, 0, 50);
    fuzz::MixFrames(eng, 2048);
  }
  eng->Music_Free(m);
  eng->Channel_StopAll();
  return 0;
}
