// Emitter handles shared by record copies and freed once.
#include "schema/media_objects.h"

#include <atomic>

#include "engine/helpers/seam_list.h"

namespace {
// Keeps the installed particle system in one atomic pointer and gives the copies of an emitter
// handle one shared heap cell, so a release through one copy reaches them all.
std::atomic<IRecordParticles*> gRecordParticles{nullptr};

[[maybe_unused]] const bool kRecordParticlesSeamListed =
    RegisterSeam("IRecordParticles", [] { return gRecordParticles.load() != nullptr; });
}  // namespace

void SetRecordParticles(IRecordParticles* particles) {
  if (AcceptProvider("IRecordParticles", gRecordParticles.load(), particles))
    gRecordParticles.store(particles);
}
IRecordParticles* GetRecordParticles(TCallSite where) {
  return SeamPointer(gRecordParticles.load(), "IRecordParticles", where);
}

void TEmitterHandle::Set(int handle) {
  if (handle == kNone) {
    cell_.reset();
    return;
  }
  // A new cell, not a write into the old one, which earlier copies still read.
  cell_ = std::make_shared<int>(handle);
}

void TEmitterHandle::Free() {
  if (!cell_) return;
  const int handle = *cell_;
  *cell_ = kNone;  // before the call: a copy freed from inside sees none
  cell_.reset();
  // Another copy may have left -1 in the shared cell already; then nothing remains to free.
  if (handle == kNone) return;
  if (IRecordParticles* particles = GetRecordParticles()) particles->FreeEmitter(handle);
}

void TEmitterHandle::Forget() {
  if (cell_) *cell_ = kNone;
  cell_.reset();
}
