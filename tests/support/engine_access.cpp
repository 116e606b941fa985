// The tests' access point: the only file outside engine/ that includes the
// engine's implementation header.
#include "tests/support/engine_access.h"

#include <vector>

#include "engine/detail/eng_impl.h"
#include "platform/gpu/device.h"

namespace {

// The cast is unchecked: eng must be a live engine object, not null. The functions below that go
// through it depend on this.
ENG_Impl& Impl(ENG* eng) { return *static_cast<ENG_Impl*>(eng); }

}  // namespace

// Takes no EngineGuard, unlike most functions here: holding the lock to ask the question would
// make the answer true every time.
bool EngineTestAccess::LockHeldByThisThread() { return EngineLock::Get().HeldByThisThread(); }

unsigned EngineTestAccess::ObjectsMade() { return ENG_Impl::objectsMade_.load(); }

// Looks up the live instance instead of taking a pointer, so a test can still ask after the last
// release, when a pointer of its own would dangle.
int EngineTestAccess::ReferenceCount() {
  const ENG_Impl* eng = ENG_Impl::Instance();
  return eng ? eng->refCount_.load() : 0;
}

// The string is returned by value, and that result is built before the guard lets go of the lock.
std::string EngineTestAccess::ProgramFolder(ENG* eng) {
  const EngineGuard guard;
  return Impl(eng).resources_.ProgramFolder();
}

void EngineTestAccess::SetProgramFolder(ENG* eng, const std::string& folder) {
  const EngineGuard guard;
  Impl(eng).resources_.SetProgramFolder(folder);
}

// Hands out a bare pointer without the lock, and the callers below check it for null before use.
gpu::Device* EngineTestAccess::Device(ENG* eng) { return Impl(eng).graphics_.Device(); }

// With every = 3, frames 0, 3 and 6 draw. The flag is set on each call, so a drawn frame also ends
// the skipping left by the one before. Without an engine or device the answer is still returned
// and nothing is set.
bool EngineTestAccess::DrawOneFrameIn(ENG* eng, int frame, int every) {
  const bool drawn = every <= 1 || frame % every == 0;
  if (gpu::Device* device = eng ? Device(eng) : nullptr) device->SetDrawsSkipped(!drawn);
  return drawn;
}

// A one-pixel read; the empty check keeps px[0] valid even if the read reports success without
// data.
uint32_t EngineTestAccess::BackBufferPixel(ENG* eng, int x, int y) {
  std::vector<uint32_t> px;
  gpu::Device* device = Device(eng);
  return device && device->ReadBackBuffer(x, y, 1, 1, &px) && !px.empty() ? px[0] : 0;
}

int EngineTestAccess::PresentedHeight(ENG* eng) {
  const EngineGuard guard;
  return Impl(eng).graphics_.PresentedHeight();
}

gpu::Viewport EngineTestAccess::Viewport(ENG* eng) {
  const EngineGuard guard;
  return Impl(eng).graphics_.CurrentViewport();
}

unsigned EngineTestAccess::FrameCounter(ENG* eng) {
  const EngineGuard guard;
  return Impl(eng).frameCounter_;
}

unsigned EngineTestAccess::MaskBuilds(ENG* eng) {
  const EngineGuard guard;
  return Impl(eng).textures_.MaskBuilds();
}

bool EngineTestAccess::IsTextureListed(ENG* eng, TextureHandle tex) {
  const EngineGuard guard;
  return Impl(eng).textures_.IsListed(tex);
}

void EngineTestAccess::ReleaseDeviceTexture(ENG* eng, TextureHandle tex) {
  const EngineGuard guard;
  Impl(eng).graphics_.ReleaseDeviceTexture(tex);
}

size_t EngineTestAccess::PendingTextureBytes(ENG* eng) {
  const EngineGuard guard;
  return Impl(eng).textures_.PendingBytes();
}

// All four figures come from one Memory() call under one lock, so they belong to the same moment.
// Each pointer is written without a check and must not be null.
void EngineTestAccess::TextureMemory(ENG* eng, size_t* count, size_t* pixels, size_t* masks,
                                     size_t* pending) {
  const EngineGuard guard;
  const TEngTextureMemory m = Impl(eng).textures_.Memory();
  *count = m.textures;
  *pixels = m.pixels;
  *masks = m.masks;
  *pending = m.pending;
}

size_t EngineTestAccess::OpenLocks(ENG* eng) {
  const EngineGuard guard;
  return Impl(eng).textures_.OpenLocks();
}

TextureHandle EngineTestAccess::BoundTexture(ENG* eng) {
  const EngineGuard guard;
  return Impl(eng).graphics_.BoundTexture();
}

TextureHandle EngineTestAccess::NewTextureRecord(ENG* eng, int width, int height, const char* name,
                                                 int flags) {
  const EngineGuard guard;
  return Impl(eng).textures_.NewRecord(width, height, nullptr, name, flags);
}

void EngineTestAccess::PostError(ENG* eng, const char* text) {
  const EngineGuard guard;
  Impl(eng).PostError(text);
}

// This and the next three functions each run a single engine step under the lock, so a test can
// trigger it without running the main loop.
void EngineTestAccess::ChangeFocus(ENG* eng, bool activating) {
  const EngineGuard guard;
  Impl(eng).ChangeFocus(activating);
}

void EngineTestAccess::ClearInputQueue(ENG* eng) {
  const EngineGuard guard;
  Impl(eng).input_.ClearQueue();
}

void EngineTestAccess::PollMouseOver(ENG* eng) {
  const EngineGuard guard;
  Impl(eng).input_.PollMouseOver();
}

void EngineTestAccess::AdvanceTimers(ENG* eng, float dt) {
  const EngineGuard guard;
  Impl(eng).AdvanceTimers(dt);
}

// Returned without the lock, like Device(); the two queries below do take it.
audio::AudioSystem* EngineTestAccess::SoundLibrary(ENG* eng) { return Impl(eng).sound_.Library(); }

bool EngineTestAccess::SoundLibraryLoaded(ENG* eng) {
  const EngineGuard guard;
  return Impl(eng).sound_.LibraryLoaded();
}

bool EngineTestAccess::SoundSilent(ENG* eng) {
  const EngineGuard guard;
  return Impl(eng).sound_.Silent();
}
