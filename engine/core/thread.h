// Threads and locks behind two small interfaces: the loading screen runs on a
// Thread, and the loading lock is a CMutex.
#pragma once

#include "engine/core/eng_types.h"

class Thread {
 public:
  virtual ~Thread() = default;
  // Runs routine(param) on a new thread; false when this one is running.
  virtual bool Start(engThreadRoutine routine, void* param) = 0;
  // Ends this thread's use of the routine: waits for the routine to return
  // (a thread cannot be stopped from outside safely).
  virtual void Kill() = 0;
  // Waits until the routine has returned.
  virtual void Join() = 0;
};

class CMutex {
 public:
  virtual ~CMutex() = default;
  virtual void Init() = 0;
  virtual void Destroy() = 0;
  // Recursive for the thread that holds it; nothing before Init or after Destroy.
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
};

// Caller owns the result (delete through the interface).
Thread* CreateThreadObject();
CMutex* CreateMutexObject();
