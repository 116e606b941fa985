// The engine reached from two threads on the real device (headless): textures
// and resources loaded on a second thread while the main thread runs frames,
// the loading screen drawn by a worker while the main thread loads, the
// context the loop's thread keeps between frames handed to a thread that
// draws, and the device refused to a thread that does not hold the open frame. Run in the
// ThreadSanitizer build (README) they show that the engine's state is shared
// safely.
#include <SDL2/SDL_thread.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/thread.h"
#include "tests/support/engine_access.h"
#include "tests/support/gfx_fixture.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/test_paths.h"

namespace {

using gfxtest::ColorNear;

constexpr int kItems = 12;
constexpr int kSide = 8;
constexpr uint32_t kBlack = 0xFF000000u;

uint32_t ColorOf(int i) { return 0xFF000000u | static_cast<uint32_t>(i * 20 + 10) << 16 | 0x4080u; }
std::string TextureName(int i) { return "tex" + std::to_string(i) + ".png"; }
std::string DataName(int i) { return "data/item" + std::to_string(i) + ".bin"; }
std::string DataOf(int i) { return std::string(static_cast<size_t>(100 + i), static_cast<char>('a' + i)); }

// What a loading thread does with item i: the texture by name with its pixels
// and mask, a resource file, a path and a setting (random numbers are the
// main thread's: engine/helpers/random_stream.h). Failures
// are counted, not asserted, off the test's thread.
TextureHandle LoadItem(ENG* eng, const std::string& folder, int i, std::atomic<int>* failures) {
  TextureHandle tex = eng->Texture_Load(TextureName(i).c_str(), 0, false);
  const uint32* px = tex ? eng->Texture_Lock(tex, true, 0, 0, 0, 0) : nullptr;
  if (!px || px[0] != ColorOf(i)) ++*failures;
  if (px) eng->Texture_Unlock(tex);
  if (!eng->Texture_HitTest(tex, 1, 1, false)) ++*failures;
  uint32 size = 0;
  void* data = eng->Resource_Load(DataName(i).c_str(), &size);
  if (!data || std::string(static_cast<const char*>(data), size) != DataOf(i)) ++*failures;
  eng->Resource_Free(data);
  if (std::string(eng->Resource_MakePath(DataName(i).c_str())) != folder + DataName(i)) ++*failures;
  eng->Ini_SetInt("Loading", "last", i);
  if (eng->Ini_GetInt("Loading", "last", -1) != i) ++*failures;
  return tex;
}

// Draws the texture over the top-left corner and reads the middle back.
uint32_t DrawAndProbe(ENG* eng, gpu::Device* dev, TextureHandle tex) {
  if (!eng->Gfx_BeginScene(nullptr)) return 0;
  eng->Gfx_Clear(kBlack);
  const TEngQuad q = gfxtest::MakeQuad(0, 0, kSide, kSide, 0xFFFFFFFFu, tex);
  eng->Gfx_RenderQuad(&q);
  eng->Gfx_EndScene();
  std::vector<uint32_t> px;
  return dev->ReadBackBuffer(kSide / 2, kSide / 2, 1, 1, &px) ? px[0] : 0;
}

// Runs the engine's loop with the frame function; the run is reachable
// through its global meanwhile.
template <class Run>
bool RunLoop(ENG* eng, Run* run, Run** global, bool (*frame)()) {
  *global = run;
  eng->System_SetStateFunc(FUNC_FRAME, frame);
  const bool ran = eng->System_Start();
  *global = nullptr;
  return ran;
}

// Whether a new thread may open a frame now (and close it).
bool NewThreadOpensAFrame(ENG* eng) {
  bool begun = false;
  std::thread next([&] {
    begun = eng->Gfx_BeginScene(nullptr);
    if (begun) eng->Gfx_EndScene();
    // SDL keeps data for each thread that used it; one it did not start
    // gives it back itself.
    SDL_TLSCleanup();
  });
  next.join();
  return begun;
}

class EngineThreads : public gfxtest::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    if (HasFatalFailure()) return;
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    folder = test::MakeTempFolder("threads/" + name);
    std::filesystem::create_directories(folder + "data");
    EngineTestAccess::SetProgramFolder(eng, folder);
    eng->System_SetStateString(STRING_LOG_FILE, "engine.log");
    eng->System_SetStateString(STRING_INI_FILE, "settings.ini");
    for (int i = 0; i < kItems; ++i) {
      test::WriteWholeFile(folder + TextureName(i),
                           test::EncodePng(test::Pixels(kSide * kSide, ColorOf(i)), kSide, kSide));
      test::WriteWholeFile(folder + DataName(i), DataOf(i));
    }
  }
  std::string Log() { return test::ReadWholeFile(folder + "engine.log"); }

  std::string folder;
};

// ---- Loading on a second thread while the main thread runs frames ----

struct MainLoopRun {
  ENG* eng = nullptr;
  gpu::Device* dev = nullptr;
  std::mutex mutex;  // guards ready and loaderDone
  std::deque<std::pair<int, TextureHandle>> ready;
  bool loaderDone = false;
  int drawn = 0;
  int wrongColors = 0;
  int frames = 0;
};
MainLoopRun* g_run = nullptr;

// Each frame draws, and draws the next texture the loader handed over, then
// gives it back.
bool FrameDrawingWhatWasLoaded() {
  MainLoopRun& run = *g_run;
  ++run.frames;
  std::pair<int, TextureHandle> item{-1, nullptr};
  bool loaderDone = false;
  {
    std::lock_guard<std::mutex> lock(run.mutex);
    if (!run.ready.empty()) {
      item = run.ready.front();
      run.ready.pop_front();
    }
    loaderDone = run.loaderDone && run.ready.empty();
  }
  if (!item.second) {
    if (run.eng->Gfx_BeginScene(nullptr)) {
      run.eng->Gfx_Clear(kBlack);
      run.eng->Gfx_EndScene();
    }
    return loaderDone || run.frames > 1000000;
  }
  if (!ColorNear(DrawAndProbe(run.eng, run.dev, item.second), ColorOf(item.first), 0)) ++run.wrongColors;
  run.eng->Texture_Free(item.second, 0);
  ++run.drawn;
  return false;
}

TEST_F(EngineThreads, TexturesAndResourcesLoadOnASecondThreadWhileTheMainThreadRunsFrames) {
  MainLoopRun run;
  run.eng = eng;
  run.dev = dev;
  std::atomic<int> failures{0};
  std::thread loader([&] {
    for (int i = 0; i < kItems; ++i) {
      TextureHandle tex = LoadItem(eng, folder, i, &failures);
      std::lock_guard<std::mutex> lock(run.mutex);
      run.ready.emplace_back(i, tex);
    }
    std::lock_guard<std::mutex> lock(run.mutex);
    run.loaderDone = true;
  });
  EXPECT_TRUE(RunLoop(eng, &run, &g_run, FrameDrawingWhatWasLoaded));
  loader.join();

  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(run.drawn, kItems);
  EXPECT_EQ(run.wrongColors, 0);
  EXPECT_EQ(Log().find("Can't"), std::string::npos) << Log();
}

// ---- The loading screen: a worker draws while the main thread loads ----

struct LoadingRun {
  ENG* eng = nullptr;
  gpu::Device* dev = nullptr;
  std::string folder;
  std::atomic<int> failures{0};
  std::atomic<int> screenFrames{0};
  int wrongColors = 0;
};
LoadingRun* g_loading = nullptr;

// One frame of the game: it loads a location while a worker draws the loading
// screen, waits for the worker (the engine lock is not held meanwhile), then
// draws what it loaded.
bool FrameLoadingALocation() {
  LoadingRun& run = *g_loading;
  std::atomic<bool> loaded{false};
  std::thread screen([&run, &loaded] {
    while (!loaded.load() || run.screenFrames.load() < 3) {
      if (!run.eng->Gfx_BeginScene(nullptr)) {
        ++run.failures;
        break;
      }
      run.eng->Gfx_Clear(0xFF202020u);
      const TEngQuad bar = gfxtest::MakeQuad(10, 500, 10.0f + run.screenFrames.load() % 700, 20, 0xFFFFFFFFu);
      run.eng->Gfx_RenderQuad(&bar);
      run.eng->Gfx_EndScene();
      ++run.screenFrames;
    }
    // SDL keeps data for each thread that used it; one it did not start
    // gives it back itself.
    SDL_TLSCleanup();
  });
  std::vector<TextureHandle> textures;
  for (int i = 0; i < kItems; ++i) textures.push_back(LoadItem(run.eng, run.folder, i, &run.failures));
  loaded = true;
  screen.join();
  for (int i = 0; i < kItems; ++i) {
    if (!ColorNear(DrawAndProbe(run.eng, run.dev, textures[i]), ColorOf(i), 0)) ++run.wrongColors;
    run.eng->Texture_Free(textures[i], 0);
  }
  return true;
}

TEST_F(EngineThreads, TheLoadingScreenDrawsWhileTheMainThreadLoads) {
  LoadingRun run;
  run.eng = eng;
  run.dev = dev;
  run.folder = folder;
  EXPECT_TRUE(RunLoop(eng, &run, &g_loading, FrameLoadingALocation));
  EXPECT_EQ(run.failures.load(), 0);
  EXPECT_GE(run.screenFrames.load(), 3);
  EXPECT_EQ(run.wrongColors, 0);
  EXPECT_EQ(Log().find("Can't"), std::string::npos) << Log();
}

// ---- The loop's thread keeps the context between its frames ----

struct KeptContextRun {
  ENG* eng = nullptr;
  gpu::Device* dev = nullptr;
  int frame = 0;
  uint64_t takesAfterFirstFrame = 0, takesAfterThirdFrame = 0;
  std::atomic<int> threadFrames{0};
  std::atomic<bool> threadFailed{false};
  bool threadTimedOut = false;
  uint32_t probed = 0;
};
KeptContextRun* g_kept = nullptr;

constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kGreen = 0xFF00FF00u;

void DrawFullFrame(ENG* eng, uint32_t colour) {
  if (!eng->Gfx_BeginScene(nullptr)) return;
  eng->Gfx_Clear(kBlack);
  const TEngQuad q = gfxtest::MakeQuad(0, 0, kSide, kSide, colour);
  eng->Gfx_RenderQuad(&q);
  eng->Gfx_EndScene();
}

// An engine thread's routine: three frames of the loading screen.
uint32 DrawThreeFrames(void* param) {
  auto* run = static_cast<KeptContextRun*>(param);
  for (int i = 0; i < 3; ++i) {
    if (!run->eng->Gfx_BeginScene(nullptr)) {
      run->threadFailed = true;
      break;
    }
    run->eng->Gfx_Clear(0xFF202020u);
    run->eng->Gfx_EndScene();
    ++run->threadFrames;
  }
  return 0;
}

// Frames 1 to 3 draw and read back on the loop's thread; frame 4 starts an
// engine thread that draws while this one waits without calling the engine
// (a load that computes); frame 5 draws again here.
bool FrameKeepingTheContext() {
  KeptContextRun& run = *g_kept;
  ++run.frame;
  std::vector<uint32_t> px;
  if (run.frame <= 3) {
    DrawFullFrame(run.eng, kBlue);
    run.dev->ReadBackBuffer(1, 1, 1, 1, &px);
    if (run.frame == 1) run.takesAfterFirstFrame = run.dev->Counters().contextTakes;
    if (run.frame == 3) run.takesAfterThirdFrame = run.dev->Counters().contextTakes;
    return false;
  }
  if (run.frame == 4) {
    std::unique_ptr<Thread> thread(CreateThreadObject());
    if (!thread || !thread->Start(&DrawThreeFrames, &run)) return true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (run.threadFrames.load() < 3 && !run.threadFailed.load() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    run.threadTimedOut = run.threadFrames.load() < 3 && !run.threadFailed.load();
    thread->Join();
    return run.threadTimedOut;
  }
  DrawFullFrame(run.eng, kGreen);
  if (run.dev->ReadBackBuffer(1, 1, 1, 1, &px)) run.probed = px[0];
  return true;
}

TEST_F(EngineThreads, TheLoopsThreadKeepsTheContextBetweenFramesAndGivesItToAnEngineThread) {
  KeptContextRun run;
  run.eng = eng;
  run.dev = dev;
  EXPECT_TRUE(RunLoop(eng, &run, &g_kept, FrameKeepingTheContext));
  EXPECT_EQ(run.frame, 5);
  // Frames 2 and 3, with their read-backs, took the context nowhere anew.
  EXPECT_GT(run.takesAfterFirstFrame, 0u);
  EXPECT_EQ(run.takesAfterThirdFrame, run.takesAfterFirstFrame);
  EXPECT_FALSE(run.threadTimedOut) << "the engine thread waited for the context";
  EXPECT_FALSE(run.threadFailed.load());
  EXPECT_EQ(run.threadFrames.load(), 3);
  EXPECT_TRUE(ColorNear(run.probed, kGreen, 0)) << std::hex << run.probed;
  EXPECT_EQ(Log().find("Can't"), std::string::npos) << Log();
  // The loop has ended: the context is free for any thread.
  EXPECT_TRUE(NewThreadOpensAFrame(eng));
}

// A thread of its own that draws while the loop's thread keeps the context
// gets it as soon as the loop's thread next calls the engine.
struct ForeignThreadRun {
  ENG* eng = nullptr;
  int frame = 0;
  bool begun = false;
  bool calledBack = false;
};
ForeignThreadRun* g_foreign = nullptr;

bool FrameBesideAForeignThread() {
  ForeignThreadRun& run = *g_foreign;
  if (++run.frame == 1) {
    DrawFullFrame(run.eng, kBlue);
    return false;
  }
  std::atomic<bool> done{false};
  std::thread other([&run, &done] {
    run.begun = run.eng->Gfx_BeginScene(nullptr);
    if (run.begun) run.eng->Gfx_EndScene();
    done = true;
    SDL_TLSCleanup();
  });
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done.load() && std::chrono::steady_clock::now() < until) {
    run.eng->Timer_GetTime(0);  // an engine call: the loop's thread gives the context up here
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  run.calledBack = done.load();
  other.join();
  DrawFullFrame(run.eng, kGreen);
  return true;
}

TEST_F(EngineThreads, AForeignThreadGetsTheKeptContextAtTheLoopThreadsNextEngineCall) {
  ForeignThreadRun run;
  run.eng = eng;
  EXPECT_TRUE(RunLoop(eng, &run, &g_foreign, FrameBesideAForeignThread));
  EXPECT_TRUE(run.calledBack);
  EXPECT_TRUE(run.begun);
  EXPECT_TRUE(ColorNear(Pixel(1, 1), kGreen, 0));
  EXPECT_EQ(Log().find("Can't"), std::string::npos) << Log();
}

// ---- The open frame belongs to its thread ----

TEST_F(EngineThreads, AThreadThatDoesNotHoldTheOpenFrameIsRefusedTheDevice) {
  constexpr uint32_t kRed = 0xFFFF0000u;
  ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
  eng->Gfx_Clear(kBlack);
  Quad(0, 0, 10, 10, kRed);
  bool begun = true;
  std::thread other([&] {
    const TEngQuad green = gfxtest::MakeQuad(20, 0, 10, 10, 0xFF00FF00u);
    eng->Gfx_RenderQuad(&green);
    eng->Gfx_Clear(0xFF0000FFu);
    eng->Gfx_SetClipping(0, 0, 5, 5);
    begun = eng->Gfx_BeginScene(nullptr);
    eng->Gfx_EndScene();
  });
  other.join();
  EXPECT_FALSE(begun);
  // The frame is still this thread's and ends as drawn here.
  Quad(40, 0, 10, 10, kRed);
  eng->Gfx_EndScene();
  EXPECT_TRUE(ColorNear(Pixel(5, 5), kRed, 0));
  EXPECT_TRUE(ColorNear(Pixel(25, 5), kBlack, 0));
  EXPECT_TRUE(ColorNear(Pixel(45, 5), kRed, 0));
  EXPECT_NE(Log().find("the frame is open on another thread"), std::string::npos) << Log();
  // After the frame another thread may open the next one.
  EXPECT_TRUE(NewThreadOpensAFrame(eng));
}

}  // namespace
