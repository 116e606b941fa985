// The engine lock.
#include "engine/detail/eng_lock.h"

EngineLock& EngineLock::Get() {
  // Never destroyed: engine calls made while the process ends still find it.
  static EngineLock* lock = new EngineLock();
  return *lock;
}

void EngineLock::Lock() {
  mutex_.lock();
  if (depth_++ == 0) owner_.store(std::this_thread::get_id());
}

void EngineLock::Unlock() {
  if (--depth_ == 0) owner_.store(std::thread::id());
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
