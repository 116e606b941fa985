// The engine lock.
#include "engine/detail/eng_lock.h"

#include "engine/core/eng_batch.h"

void EngineLock::LockFirst(std::thread::id self) {
  mutex_.lock();
  owner_.store(self, std::memory_order_relaxed);
  depth_ = 1;
}

void EngineLock::UnlockLast() {
  owner_.store(std::thread::id(), std::memory_order_relaxed);
  mutex_.unlock();
}

int EngineLock::ReleaseAll() {
  if (!HeldByThisThread()) return 0;
  const int depth = depth_;
  for (int i = 0; i < depth; ++i) Unlock();
  return depth;
}

void EngineLock::Reacquire(int depth) {
  for (int i = 0; i < depth; ++i) Lock();
}

EngineCallBatch::EngineCallBatch() { EngineLock::Get().Lock(); }
EngineCallBatch::~EngineCallBatch() { EngineLock::Get().Unlock(); }

EngineBatchPause::EngineBatchPause() : depth_(EngineLock::Get().ReleaseAll()) {}
EngineBatchPause::~EngineBatchPause() { EngineLock::Get().Reacquire(depth_); }
