// The thread and lock wrappers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "engine/core/thread.h"

namespace {

std::atomic<int> g_runs{0};

uint32 CountingRoutine(void* param) {
  auto* gate = static_cast<std::atomic<bool>*>(param);
  while (!gate->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ++g_runs;
  return 0;
}

TEST(ThreadWrapper, StartsOnceUntilJoinedAndCanStartAgain) {
  std::unique_ptr<Thread> t(CreateThreadObject());
  ASSERT_NE(t, nullptr);
  t->Join();  // never started: returns at once
  std::atomic<bool> gate{false};
  g_runs = 0;
  ASSERT_TRUE(t->Start(CountingRoutine, &gate));
  EXPECT_FALSE(t->Start(CountingRoutine, &gate));
  gate = true;
  t->Join();
  EXPECT_EQ(g_runs, 1);
  ASSERT_TRUE(t->Start(CountingRoutine, &gate));
  t->Kill();  // waits for the routine
  EXPECT_EQ(g_runs, 2);
}

TEST(MutexWrapper, LocksOnlyWhileInitialisedAndIsRecursive) {
  std::unique_ptr<CMutex> m(CreateMutexObject());
  ASSERT_NE(m, nullptr);
  m->Lock();  // before Init: does nothing, does not block
  m->Unlock();
  m->Init();
  m->Init();  // a second Init changes nothing
  m->Lock();
  m->Lock();  // the same thread may lock twice
  std::atomic<bool> acquired{false};
  std::thread other([&] {
    m->Lock();
    acquired = true;
    m->Unlock();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(acquired);
  m->Unlock();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(acquired);  // still held once
  m->Unlock();
  other.join();
  EXPECT_TRUE(acquired);
  m->Destroy();
  m->Lock();  // after Destroy: does nothing
  m->Unlock();
}

}  // namespace
