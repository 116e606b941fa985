// The engine lock.
#include "engine/detail/eng_lock.h"

#include "engine/core/eng_batch.h"
#include "platform/gpu/device.h"

// Runs the engine-wide lock, which one thread may hold several levels deep, and lets threads
// waiting for the graphics context in at set moments. Taking the first level records owner and
// depth and then serves those waiters; ReleaseAll gives up all levels and returns their number for
// Reacquire. A count of running threads, under a mutex of its own, decides whether the device's
// context is shared.
void EngineLock::LockFirst(std::thread::id self) {
  mutex_.lock();
  owner_.store(self, std::memory_order_relaxed);
  depth_ = 1;
  ServeContextWaiters();
}

void EngineLock::ServeContextWaiters() {
  gpu::Device* device = contextDevice_.load(std::memory_order_acquire);
  if (device && device->ContextWanted()) device->ServeContextWaiters();
}

void EngineLock::SetContextDevice(gpu::Device* device) {
  std::lock_guard<std::mutex> lock(threadsMutex_);
  if (device) device->SetContextShared(threadsRunning_ > 0);
  contextDevice_.store(device, std::memory_order_release);
}

void EngineLock::ThreadStarting() {
  std::lock_guard<std::mutex> lock(threadsMutex_);
  // Only the step from 0 to 1 switches sharing on; a device set later gets the state from
  // SetContextDevice.
  if (++threadsRunning_ > 1) return;
  if (gpu::Device* device = contextDevice_.load(std::memory_order_acquire)) {
    device->SetContextShared(true);
    device->GiveUpKeptContext();
  }
}

void EngineLock::ThreadNotStarted() {
  std::lock_guard<std::mutex> lock(threadsMutex_);
  if (--threadsRunning_ > 0) return;
  if (gpu::Device* device = contextDevice_.load(std::memory_order_acquire)) device->SetContextShared(false);
}

void EngineLock::ThreadEnded() {
  std::lock_guard<std::mutex> lock(threadsMutex_);
  gpu::Device* device = contextDevice_.load(std::memory_order_acquire);
  if (device) device->ThreadEnded();
  if (--threadsRunning_ == 0 && device) device->SetContextShared(false);
}

void EngineLock::UnlockLast() {
  // Cleared while the mutex is still held, or it could wipe out the next owner's entry.
  owner_.store(std::thread::id(), std::memory_order_relaxed);
  mutex_.unlock();
}

int EngineLock::ReleaseAll() {
  if (!HeldByThisThread()) return 0;
  // The game's callbacks and the engine's waits run without the lock: a
  // thread waiting for the context gets it first.
  ServeContextWaiters();
  const int depth = depth_;
  for (int i = 0; i < depth; ++i) Unlock();
  return depth;
}

void EngineLock::Reacquire(int depth) {
  for (int i = 0; i < depth; ++i) Lock();
}

EngineCallBatch::EngineCallBatch() { EngineLock::Get().Lock(); }
EngineCallBatch::~EngineCallBatch() { EngineLock::Get().Unlock(); }

// A thread without the lock gets depth 0, so the destructor takes nothing back.
EngineBatchPause::EngineBatchPause() : depth_(EngineLock::Get().ReleaseAll()) {}
EngineBatchPause::~EngineBatchPause() { EngineLock::Get().Reacquire(depth_); }
