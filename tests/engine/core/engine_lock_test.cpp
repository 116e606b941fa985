// The engine lock: every operation of the interface takes it (checked on the
// sources), the game's callbacks run without it, results handed out stay the
// calling thread's, and references are counted from any thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/eng_batch.h"
#include "tests/support/engine_access.h"
#include "tests/support/fake_platform.h"
#include "tests/support/test_paths.h"

namespace {

using test::ScopedFakePlatform;

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The names of the interface's operations, from its header: the word before
// the first "(" after each "virtual".
std::set<std::string> InterfaceOperations() {
  const std::string header = test::ReadWholeFile(ENG_SOURCE_DIR "/engine/core/eng.h");
  std::set<std::string> names;
  for (size_t at = header.find("virtual "); at != std::string::npos;
       at = header.find("virtual ", at + 1)) {
    size_t end = header.find('(', at);
    if (end == std::string::npos) break;
    while (end > at && !IsNameChar(header[end - 1])) --end;
    size_t begin = end;
    while (begin > at && IsNameChar(header[begin - 1])) --begin;
    names.insert(header.substr(begin, end - begin));
  }
  return names;
}

// Each definition ENG_Impl::Name(...) { ... } of an operation in the engine's
// sources, and whether its body begins with the guard.
struct Definition {
  std::string file;
  bool guarded = false;
};

std::multimap<std::string, Definition> OperationDefinitions(const std::set<std::string>& names) {
  std::multimap<std::string, Definition> found;
  const std::string marker = "ENG_Impl::";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(ENG_SOURCE_DIR "/engine")) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    const std::string text = test::ReadWholeFile(entry.path().string());
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
      size_t p = at + marker.size();
      size_t nameEnd = p;
      while (nameEnd < text.size() && IsNameChar(text[nameEnd])) ++nameEnd;
      const std::string name = text.substr(p, nameEnd - p);
      if (!names.count(name) || nameEnd >= text.size() || text[nameEnd] != '(') continue;
      // The parameter list, then a body: a definition, not a call.
      int depth = 0;
      size_t q = nameEnd;
      for (; q < text.size(); ++q) {
        if (text[q] == '(') ++depth;
        if (text[q] == ')' && --depth == 0) break;
      }
      size_t b = text.find_first_not_of(" \t\n", q + 1);
      if (b == std::string::npos || text[b] != '{') continue;
      const size_t first = text.find_first_not_of(" \t\n", b + 1);
      Definition d;
      d.file = entry.path().filename().string();
      d.guarded = first != std::string::npos && text.compare(first, 12, "ENG_GUARD();") == 0;
      found.emplace(name, d);
    }
  }
  return found;
}

TEST(EngineLock, EveryOperationOfTheInterfaceBeginsWithTheGuard) {
  const std::set<std::string> names = InterfaceOperations();
  ASSERT_GT(names.size(), 130u);  // the header was read
  // The random stream is the main thread's alone: unguarded, a draw from
  // another thread is a race the thread checker's build reports.
  const std::set<std::string> mainThreadOnly = {"Random_Seed", "Random_Int", "Random_Float"};
  const auto definitions = OperationDefinitions(names);
  for (const std::string& name : names) {
    const auto range = definitions.equal_range(name);
    ASSERT_EQ(std::distance(range.first, range.second), 1)
        << "ENG_Impl::" << name << " must be defined once, out of line, in engine/";
    EXPECT_EQ(range.first->second.guarded, !mainThreadOnly.count(name))
        << "ENG_Impl::" << name << " in " << range.first->second.file
        << (mainThreadOnly.count(name) ? " begins with ENG_GUARD();" : " does not begin with ENG_GUARD();");
  }
}

// ---- Callbacks ----

struct Seen {
  std::vector<std::string> callbacks;
  bool anyLocked = false;
};
Seen* g_seen = nullptr;
test::FakeOsHost* g_os = nullptr;

bool Note(const char* name, bool result) {
  g_seen->callbacks.push_back(name);
  if (EngineTestAccess::LockHeldByThisThread()) g_seen->anyLocked = true;
  return result;
}

TEST(EngineLock, TheGameIsCalledBackWithoutTheLock) {
  ScopedFakePlatform fake;
  Seen seen;
  g_seen = &seen;
  g_os = &fake.os;
  ENG* eng = CreateEngine(ENG_VERSION);
  eng->System_SetStateBool(BOOL_SHOW_SPLASH, false);
  eng->System_SetStateFunc(FUNC_GFX_LOST, [] { return Note("lost", true); });
  eng->System_SetStateFunc(FUNC_GFX_RESTORE, [] { return Note("restore", true); });
  eng->System_SetStateFunc(FUNC_FOCUS_LOST, [] { return Note("focus lost", true); });
  eng->System_SetStateFunc(FUNC_EXIT, [] { return Note("exit", true); });
  eng->System_SetStateFunc(FUNC_RENDER, [] { return Note("render", false); });
  eng->System_SetStateFunc(FUNC_FRAME, [] {
    // The first frame asks the window to close: the exit callback, then the
    // window goes away and the loop ends.
    plat::OsEvent close;
    close.type = plat::OsEventType::CloseRequest;
    g_os->Queue(close);
    return Note("frame", false);
  });
  ASSERT_TRUE(eng->System_Initiate());
  fake.clock.stepPerRead = 16;
  eng->System_SetStateInt(INT_FPS, -1);  // vertical sync: a device reset
  // The window loses its focus as the loop starts; the loop goes on.
  eng->System_SetStateBool(BOOL_DONT_SUSPEND, true);
  plat::OsEvent away;
  away.type = plat::OsEventType::Deactivate;
  fake.os.Queue(away);
  EXPECT_TRUE(eng->System_Start());
  EXPECT_FALSE(seen.anyLocked);
  for (const char* name : {"lost", "restore", "frame", "render", "exit", "focus lost"})
    EXPECT_NE(std::find(seen.callbacks.begin(), seen.callbacks.end(), name), seen.callbacks.end())
        << name;
  EXPECT_FALSE(EngineTestAccess::LockHeldByThisThread());
  g_seen = nullptr;
  eng->System_Release();
}

// ---- Batches ----

// A batch holds the lock over the engine calls inside it, so another thread's
// call waits for the batch's end; a pause inside gives every level back (and
// the thread holds none), and the batch holds the lock again after it.
TEST(EngineLock, ABatchHoldsTheLockAcrossItsCallsAndAPauseGivesItBack) {
  ScopedFakePlatform fake;
  ENG* eng = CreateEngine(ENG_VERSION);
  std::atomic<bool> otherCalled{false};
  std::thread other;
  {
    const EngineCallBatch batch;
    EXPECT_TRUE(EngineTestAccess::LockHeldByThisThread());
    eng->Timer_GetTime(0);  // nested: only a level more
    EXPECT_TRUE(EngineTestAccess::LockHeldByThisThread());
    {
      const EngineBatchPause pause;
      EXPECT_FALSE(EngineTestAccess::LockHeldByThisThread());
      std::thread t([eng] { eng->Timer_GetTime(0); });
      t.join();  // would never end if the pause kept a level
    }
    EXPECT_TRUE(EngineTestAccess::LockHeldByThisThread());
    other = std::thread([&] {
      eng->Timer_GetTime(0);
      otherCalled = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(otherCalled.load());
  }
  other.join();
  EXPECT_TRUE(otherCalled.load());
  EXPECT_FALSE(EngineTestAccess::LockHeldByThisThread());
  eng->System_Release();
}

// ---- Results and references across threads ----

TEST(EngineLock, ResultsHandedOutStayTheCallingThreads) {
  ScopedFakePlatform fake;
  ENG* eng = CreateEngine(ENG_VERSION);
  const std::string dir = test::MakeTempFolder("lock_results");
  EngineTestAccess::SetProgramFolder(eng, dir);
  const char* path = eng->Resource_MakePath("mine.txt");
  const char* value = eng->Ini_GetString("a", "b", "my default");
  EngineTestAccess::PostError(eng, "my error");
  const char* error = eng->System_GetErrorMessage();
  std::thread other([eng] {
    eng->Resource_MakePath("theirs.txt");
    eng->Ini_GetString("a", "b", "their default");
    EngineTestAccess::PostError(eng, "their error");
    eng->System_GetErrorMessage();
  });
  other.join();
  EXPECT_EQ(std::string(path), dir + "mine.txt");
  EXPECT_STREQ(value, "my default");
  EXPECT_STREQ(error, "my error");
  // The engine's own state is one: the last error is the other thread's.
  EXPECT_STREQ(eng->System_GetErrorMessage(), "their error");
  eng->System_Release();
}

TEST(EngineLock, ReferencesTakenAndGivenBackOnManyThreadsAddUp) {
  ScopedFakePlatform fake;
  ENG* held = CreateEngine(ENG_VERSION);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([held] {
      for (int i = 0; i < 500; ++i) {
        ENG* eng = CreateEngine(ENG_VERSION);
        if (eng != held) ADD_FAILURE() << "a second engine object";
        eng->Timer_GetTime(0);
        eng->System_Release();
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(EngineTestAccess::ReferenceCount(), 1);
  EXPECT_EQ(GetEngine(), held);
  held->System_Release();
  EXPECT_EQ(GetEngine(), nullptr);
}

}  // namespace
