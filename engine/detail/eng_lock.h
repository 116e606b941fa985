// The engine lock: one reentrant lock for the one engine object. Every
// operation of the engine interface takes it first (ENG_GUARD, checked by a
// test), so the loading-screen thread and the main thread never change the
// engine's state at the same time. The engine calls the game back, and waits,
// without it (EngineUnlocked), so a game thread that holds a lock of its own
// and calls the engine never waits for a thread that waits for it.
//
// The thread that runs the engine's loop keeps the drawing device's context
// between its frames while no other thread may draw: no engine thread runs
// (Thread, engine/core/thread.h) and no other thread has drawn. A thread that
// needs the context meanwhile waits without the lock, and the loop's thread
// gives the context up whenever it enters or leaves the engine while someone
// waits, and when it starts or waits for an engine thread.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

namespace gpu {
class Device;
}

class EngineLock {
 public:
  // The process's one lock; it outlives every engine object (never
  // destroyed: engine calls made while the process ends still find it).
  static EngineLock& Get() {
    static EngineLock* lock = new EngineLock();
    return *lock;
  }

  // A thread that holds the lock already only counts the level, inline:
  // engine calls inside a batch cost no call and no atomic read-modify-write.
  // Only the holder ever writes its own id into owner_, and clears it before
  // the mutex goes, so a thread that reads its own id there holds the lock.
  void Lock() {
    const std::thread::id self = std::this_thread::get_id();
    if (owner_.load(std::memory_order_relaxed) == self) {
      ++depth_;
      return;
    }
    LockFirst(self);
  }
  void Unlock() {
    if (--depth_ > 0) return;
    UnlockLast();
  }
  // Whether the calling thread holds the lock.
  bool HeldByThisThread() const { return owner_.load(std::memory_order_relaxed) == std::this_thread::get_id(); }
  // Gives back every level the calling thread holds and says how many; 0 when
  // it holds none.
  int ReleaseAll();
  // Takes the lock again as often as ReleaseAll gave it back.
  void Reacquire(int depth);

  // The device whose kept context is given to waiting threads; null for none.
  // Set and cleared while the lock is held.
  void SetContextDevice(gpu::Device* device);
  // Gives the device's context up when this thread keeps it and another
  // thread waits for it (a relaxed load when nobody waits).
  void ServeContextWaiters();
  // An engine thread starts (it may draw: the context is given up and shared
  // until every such thread has ended), did not start after all, or ends (on
  // its own thread).
  void ThreadStarting();
  void ThreadNotStarted();
  void ThreadEnded();

 private:
  EngineLock() = default;
  void LockFirst(std::thread::id self);
  void UnlockLast();
  std::mutex mutex_;  // taken once by the holder; its further levels are counted
  std::atomic<std::thread::id> owner_{};
  int depth_ = 0;  // levels held by the owner; read and written only while held
  std::atomic<gpu::Device*> contextDevice_{nullptr};
  std::mutex threadsMutex_;  // the count and the device's shared flag change together
  int threadsRunning_ = 0;   // engine threads started and not ended
};

// Holds the engine lock for its scope.
class EngineGuard {
 public:
  EngineGuard() { EngineLock::Get().Lock(); }
  ~EngineGuard() { EngineLock::Get().Unlock(); }
  EngineGuard(const EngineGuard&) = delete;
  EngineGuard& operator=(const EngineGuard&) = delete;
};

// Releases the engine lock for its scope (the game's callbacks, sleeps) and
// takes it again afterwards at the same depth.
class EngineUnlocked {
 public:
  EngineUnlocked() : depth_(EngineLock::Get().ReleaseAll()) {}
  ~EngineUnlocked() { EngineLock::Get().Reacquire(depth_); }
  EngineUnlocked(const EngineUnlocked&) = delete;
  EngineUnlocked& operator=(const EngineUnlocked&) = delete;

 private:
  int depth_;
};

// The first statement of every operation of the engine interface.
#define ENG_GUARD() const EngineGuard engineGuard_
