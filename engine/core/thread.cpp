// The thread and lock on the C++ standard library.
#include "engine/core/thread.h"

#include <memory>
#include <mutex>
#include <new>
#include <thread>

#include "engine/detail/eng_lock.h"
#include "platform/os/system.h"

namespace {

class ThreadStd final : public Thread {
 public:
  ~ThreadStd() override { Join(); }

  bool Start(engThreadRoutine routine, void* param) override {
    if (running_ || !routine) return false;
    // The routine may draw: the drawing context is shared while it runs.
    EngineLock::Get().ThreadStarting();
    try {
      thread_ = std::thread([routine, param] {
        routine(param);
        EngineLock::Get().ThreadEnded();
        // The routine may have drawn: the platform's data for this thread goes with it.
        plat::ReleaseThreadData();
      });
    } catch (const std::system_error&) {
      EngineLock::Get().ThreadNotStarted();
      return false;
    }
    running_ = true;
    return true;
  }

  void Kill() override { Join(); }

  void Join() override {
    if (!running_) return;
    // The routine may be waiting for the drawing context this thread keeps.
    EngineLock::Get().ServeContextWaiters();
    if (thread_.joinable()) thread_.join();
    running_ = false;
  }

 private:
  bool running_ = false;
  std::thread thread_;
};

class CMutexStd final : public CMutex {
 public:
  void Init() override {
    if (!mutex_) mutex_ = std::make_unique<std::recursive_mutex>();
  }
  void Destroy() override { mutex_.reset(); }
  void Lock() override {
    if (mutex_) mutex_->lock();
  }
  void Unlock() override {
    if (mutex_) mutex_->unlock();
  }

 private:
  std::unique_ptr<std::recursive_mutex> mutex_;
};

}  // namespace

Thread* CreateThreadObject() { return new (std::nothrow) ThreadStd(); }
CMutex* CreateMutexObject() { return new (std::nothrow) CMutexStd(); }
