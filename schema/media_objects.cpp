// Emitter handles shared by record copies and freed once.
#include "schema/media_objects.h"

#include <atomic>

namespace {
std::atomic<IRecordParticles*> gRecordParticles{nullptr};
}  // namespace

void SetRecordParticles(IRecordParticles* particles) { gRecordParticles.store(particles); }
IRecordParticles* GetRecordParticles() { return gRecordParticles.load(); }

void TEmitterHandle::Set(int handle) {
  if (handle == kNone) {
    cell_.reset();
    return;
  }
  cell_ = std::make_shared<int>(handle);
}

void TEmitterHandle::Free() {
  if (!cell_) return;
  const int handle = *cell_;
  *cell_ = kNone;  // before the call: a copy freed from inside sees none
  cell_.reset();
  if (handle == kNone) return;
  if (IRecordParticles* particles = GetRecordParticles()) particles->FreeEmitter(handle);
}

void TEmitterHandle::Forget() {
  if (cell_) *cell_ = kNone;
  cell_.reset();
}
