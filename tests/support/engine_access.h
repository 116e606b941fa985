// The one way tests and benchmarks reach the engine's internals: the records
// that handles point at, and the parts of the engine object that the
// interface does not show (its program folder, its device, the steps the main
// loop takes). No test includes the engine's implementation header.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/eng.h"
#include "engine/detail/eng_graphics.h"
#include "engine/detail/eng_platform.h"
#include "engine/detail/eng_textures.h"
#include "engine/helpers/detail/region_cutting.h"

namespace audio {
class AudioSystem;
}  // namespace audio

class EngineTestAccess {
 public:
  // Whether the calling thread holds the engine lock.
  static bool LockHeldByThisThread();
  // Engine objects made in this process so far.
  static unsigned ObjectsMade();
  // The live engine's counted references; 0 without one.
  static int ReferenceCount();
  static std::string ProgramFolder(ENG* eng);
  static void SetProgramFolder(ENG* eng, const std::string& folder);
  static gpu::Device* Device(ENG* eng);
  // Lets the frame numbered `frame` draw only when it is one in `every`
  // (every frame when `every` is 1 or less): drawing is most of a frame's
  // cost under the software renderer. True when the frame draws.
  static bool DrawOneFrameIn(ENG* eng, int frame, int every);
  // One pixel of the back buffer (ARGB); 0 when it can't be read.
  static uint32_t BackBufferPixel(ENG* eng, int x, int y);
  static int PresentedHeight(ENG* eng);
  static gpu::Viewport Viewport(ENG* eng);
  static unsigned FrameCounter(ENG* eng);
  static unsigned MaskBuilds(ENG* eng);
  static bool IsTextureListed(ENG* eng, TextureHandle tex);
  static size_t OpenLocks(ENG* eng);            // textures locked and not unlocked
  // What the texture cache does to a texture unused for long.
  static void ReleaseDeviceTexture(ENG* eng, TextureHandle tex);
  // File bytes that textures loaded by name keep until their first use.
  static size_t PendingTextureBytes(ENG* eng);
  // Bytes the texture records hold: device pixels, alpha masks, kept file bytes.
  static void TextureMemory(ENG* eng, size_t* count, size_t* pixels, size_t* masks, size_t* pending);
  static TextureHandle BoundTexture(ENG* eng);  // what stage 0 of the device holds
  // A texture record as the engine makes them, without a device texture.
  static TextureHandle NewTextureRecord(ENG* eng, int width, int height, const char* name, int flags);
  static void PostError(ENG* eng, const char* text);

  // Steps of the main loop and the window procedure.
  static void ChangeFocus(ENG* eng, bool activating);
  static void ClearInputQueue(ENG* eng);  // the end of a frame
  static void PollMouseOver(ENG* eng);
  static void AdvanceTimers(ENG* eng, float dt);

  static audio::AudioSystem* SoundLibrary(ENG* eng);
  static bool SoundLibraryLoaded(ENG* eng);
  static bool SoundSilent(ENG* eng);
};
