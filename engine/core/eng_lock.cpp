// The engine lock.
#include "engine/detail/eng_lock.h"

EngineLock& EngineLock::Get() {
  // Never destroyed: engine calls made while the process ends still find it.
  static EngineLock* lock = new EngineLock();
  return *lock;
}

// A thread that holds the lock already only counts the level: engine calls
// nested in engine calls cost no atomic read-modify-write. Only the holder
// ever writes its own id into owner_, and clears it before the mutex goes,
// so a thread that reads its own id there holds the lock.
void EngineLock::Lock() {
  const std::thread::id self = std::this_thread::get_id();
  if (owner_.load(std::memory_order_relaxed) == self) {
    ++depth_;
    return;
  }
  mutex_.lock();
  owner_.store(self, std::memory_order_relaxed);
  depth_ = 1;
}

void EngineLock::Unlock() {
  if (--depth_ > 0) return;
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
