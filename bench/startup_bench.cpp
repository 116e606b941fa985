// Start-up of the game on the demo tree, headless: the time from the start
// of AppInit to the first splash frame presented, beside the bare engine's
// time from its creation to its first presented frame in the same run (the
// ratio is the shell's own start-up cost); and the resident memory after the
// whole splash (both logos, run on a stepping clock), beside the bare
// engine's after its first frame, with where it lies (libraries, heap, the
// texture records' pixels, masks and kept file bytes). Then whole programs, started afresh in
// turns: the game binary and a minimal SDL2 + OpenGL program, each from its
// start to its first present (libraries loaded included), and the ratio.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/core/eng.h"
#include "platform/os/clock.h"
#include "scenes/app_shell.h"
#include "scenes/engine_callbacks.h"
#include "scenes/scene_manager.h"
#include "services/plugins.h"
#include "tests/support/engine_access.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// The process's resident set ("VmRSS", in kB) from the kernel's status file.
double ResidentMiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      double kb = 0;
      status >> kb;
      return kb / 1024.0;
    }
    status.ignore(4096, '\n');
  }
  return 0;
}

// The resident set by where it lies, in MiB: the GL driver's libraries (the
// software rasteriser and its compiler), the other libraries, the heap, and
// other anonymous memory (thread stacks, large blocks, the driver's buffers).
struct ResidentParts {
  double driver = 0, libraries = 0, heap = 0, anonymous = 0;
};

ResidentParts ResidentByPlace() {
  ResidentParts parts;
  std::ifstream maps("/proc/self/smaps");
  std::string line, name;
  while (std::getline(maps, line)) {
    if (line.empty()) continue;
    if (line.compare(0, 4, "Rss:") == 0) {
      const double mib = std::strtod(line.c_str() + 4, nullptr) / 1024.0;
      if (name == "[heap]")
        parts.heap += mib;
      else if (name.empty() || name[0] == '[')
        parts.anonymous += mib;
      else if (name.find("libLLVM") != std::string::npos || name.find("/dri/") != std::string::npos ||
               name.find("libgallium") != std::string::npos)
        parts.driver += mib;
      else
        parts.libraries += mib;
      continue;
    }
    // A mapping's first line: "start-end perms offset dev inode [path]".
    const size_t dash = line.find('-');
    if (dash == std::string::npos || dash == 0 || !std::isxdigit(static_cast<unsigned char>(line[0])) ||
        line.find(':') < dash)
      continue;
    int field = 0;
    size_t at = 0;
    while (field < 5 && at != std::string::npos) {
      at = line.find_first_not_of(' ', line.find(' ', at));
      ++field;
    }
    name = at == std::string::npos ? std::string() : line.substr(at);
  }
  return parts;
}

// A clock that moves 50 ms every frame (and 1 ms at every read, so that the
// main loop never waits for it).
class SteppingClock : public plat::IClock {
 public:
  uint32_t Milliseconds() override { return ++now; }
  void Sleep(uint32_t) override {}
  uint32_t now = 1000;
};

// What the wrapped callbacks watch for.
bool g_presented = false;
bool g_untilMenu = false;
SteppingClock* g_clock = nullptr;

bool Frame() {
  if (g_clock) g_clock->now += 50;
  if (!g_untilMenu && g_presented) return true;
  const bool end = FrameFunc();
  return end || (g_untilMenu && GetSceneManager().GetCurrentType() == SCENE_MAIN_MENU);
}

bool Render() {
  RenderFunc();
  g_presented = true;
  return false;
}

// A copy of the demo tree (with its pack when the build made one) as the
// working folder, and the per-user folders beside it.
// The process id names it ("/proc/self" links to it).
fs::path WorkFolder() {
  std::error_code ec;
  const std::string pid = fs::read_symlink("/proc/self", ec).string();
  return fs::temp_directory_path() / ("startup_bench_" + (ec ? std::string("run") : pid));
}

bool PrepareFolder() {
  const fs::path work = WorkFolder();
  std::error_code ec;
  fs::remove_all(work, ec);
  fs::create_directories(work / "run", ec);
  fs::copy(ENG_DEMO_DIR, work / "demo", fs::copy_options::recursive, ec);
  if (ec) {
    std::fprintf(stderr, "can't copy the demo tree: %s\n", ec.message().c_str());
    return false;
  }
  fs::current_path(work / "demo");
  setenv("XDG_DATA_HOME", (work / "share").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (work / "run").c_str(), 1);
  return true;
}

// The shell from AppInit until the first splash frame has been presented
// (or, untilMenu, until the main menu follows the splash); false when it
// did not start.
bool RunShell(bool untilMenu, double* seconds) {
  g_presented = false;
  g_untilMenu = untilMenu;
  LoadPluginsFrom(ENG_BIN_DIR);
  const auto start = Clock::now();
  if (AppInit("") != 0) return false;
  ENG* eng = Shell().engine;
  eng->System_SetStateFunc(FUNC_FRAME, Frame);
  eng->System_SetStateFunc(FUNC_RENDER, Render);
  AppRun();
  if (seconds) *seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return !Shell().runFailed && g_presented;
}

void ShellToFirstSplashFrame(benchmark::State& state) {
  for (auto _ : state) {
    double seconds = 0;
    const bool ok = RunShell(false, &seconds);
    state.SetIterationTime(seconds);
    AppShutdown();
    if (!ok) {
      state.SkipWithError("the game did not start");
      break;
    }
  }
}

// The bare engine: created, its window and device made, one frame cleared
// and presented; the time it took, the memory then, and the engine ended.
bool EngineFirstFrame(double* seconds, double* resident) {
  const auto start = Clock::now();
  ENG* eng = CreateEngine(ENG_VERSION);
  eng->System_SetStateString(STRING_LOG_FILE, "bench_engine.log");
  eng->System_SetStateBool(BOOL_WINDOWED, true);
  eng->System_SetStateBool(BOOL_SHOW_SPLASH, false);
  eng->System_SetStateInt(INT_SCREEN_WIDTH, 1024);
  eng->System_SetStateInt(INT_SCREEN_HEIGHT, 768);
  const bool ok = eng->System_Initiate() && eng->Gfx_BeginScene(nullptr);
  if (ok) {
    eng->Gfx_Clear(0xFF000000u);
    eng->Gfx_EndScene();
  }
  if (seconds) *seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (resident) *resident = ResidentMiB();
  eng->System_Shutdown();
  eng->System_Release();
  return ok;
}

void EngineToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    double seconds = 0, resident = 0;
    const bool ok = EngineFirstFrame(&seconds, &resident);
    state.SetIterationTime(seconds);
    state.counters["resident_MiB"] = resident;
    if (!ok) {
      state.SkipWithError("the engine did not start");
      break;
    }
  }
}

// One run through both logos; its time is the whole splash on a stepping
// clock (frames as fast as they draw), its counter the memory after it.
void ResidentAfterSplash(benchmark::State& state) {
  SteppingClock clock;
  EnginePlatform saved = GetEnginePlatform();
  EnginePlatform p = saved;
  p.clock = &clock;
  SetEnginePlatform(p);
  g_clock = &clock;
  for (auto _ : state) {
    double seconds = 0;
    const bool ok = RunShell(true, &seconds);
    state.SetIterationTime(seconds);
    state.counters["resident_MiB"] = ResidentMiB();
    const ResidentParts parts = ResidentByPlace();
    state.counters["driver_MiB"] = parts.driver;
    state.counters["libraries_MiB"] = parts.libraries;
    state.counters["heap_MiB"] = parts.heap;
    state.counters["anonymous_MiB"] = parts.anonymous;
    if (ENG* eng = Shell().engine) {
      size_t count = 0, pixels = 0, masks = 0, pending = 0;
      EngineTestAccess::TextureMemory(eng, &count, &pixels, &masks, &pending);
      state.counters["textures"] = static_cast<double>(count);
      state.counters["tex_pixels_MiB"] = static_cast<double>(pixels) / 1048576.0;
      state.counters["tex_masks_MiB"] = static_cast<double>(masks) / 1048576.0;
      state.counters["tex_file_bytes_MiB"] = static_cast<double>(pending) / 1048576.0;
    }
    AppShutdown();
    if (!ok) {
      state.SkipWithError("the game did not start");
      break;
    }
  }
  g_clock = nullptr;
  SetEnginePlatform(saved);
}

// One program started with the first-frame probe preloaded, in `folder`;
// milliseconds from the spawn to its first present and its resident set
// then, false when it did not present.
bool ProgramFirstFrame(const std::string& program, const fs::path& folder, double* ms, double* residentMiB) {
  const fs::path mark = WorkFolder() / "first_frame";
  std::error_code ec;
  fs::remove(mark, ec);
  const std::string preload = std::string("LD_PRELOAD=") + ENG_BENCH_DIR + "/libfirst_frame_probe.so";
  const std::string markEnv = "FIRST_FRAME_FILE=" + mark.string();
  std::vector<std::string> env = {preload, markEnv};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "LD_PRELOAD=", 11) != 0 && std::strncmp(*e, "FIRST_FRAME_FILE=", 17) != 0)
      env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string path = program;
  char* argv[] = {path.data(), nullptr};
  const fs::path before = fs::current_path(ec);
  fs::current_path(folder, ec);
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, envp.data());
  fs::current_path(before, ec);
  if (spawned != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream in(mark);
  long long presentedNs = 0;
  long kb = 0;
  if (!(in >> presentedNs >> kb)) return false;
  *ms = static_cast<double>(presentedNs - (static_cast<long long>(start.tv_sec) * 1000000000LL + start.tv_nsec)) / 1e6;
  *residentMiB = static_cast<double>(kb) / 1024.0;
  return true;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The game and the minimal program in turns, so a load on the machine falls
// on both alike; the medians and their ratio.
void PrintProgramsToFirstFrame(int rounds) {
  const std::string game = std::string(ENG_BIN_DIR) + "/game";
  const std::string minimal = std::string(ENG_BENCH_DIR) + "/minimal_gl_program";
  const fs::path demo = WorkFolder() / "demo";
  std::vector<double> gameMs, minimalMs, gameMiB;
  for (int i = 0; i < rounds; ++i) {
    double ms = 0, mib = 0;
    if (ProgramFirstFrame(game, demo, &ms, &mib)) {
      gameMs.push_back(ms);
      gameMiB.push_back(mib);
    }
    if (ProgramFirstFrame(minimal, WorkFolder(), &ms, &mib)) minimalMs.push_back(ms);
  }
  if (gameMs.empty() || minimalMs.empty()) {
    std::printf("\nstart to first frame: a program did not present (game %zu, minimal %zu of %d runs)\n",
                gameMs.size(), minimalMs.size(), rounds);
    return;
  }
  const double g = Median(gameMs), m = Median(minimalMs);
  std::printf(
      "start to first frame (whole programs, median of %d interleaved runs): game %.1f ms, minimal SDL2 + "
      "OpenGL program %.1f ms, ratio %.2f (goal 1.5 at most); game resident then %.1f MiB\n",
      rounds, g, m, g / m, Median(gameMiB));
}

BENCHMARK(ShellToFirstSplashFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(EngineToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(ResidentAfterSplash)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// Keeps each benchmark's time for the ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration) {
        ms_[run.run_name.function_name] = run.GetAdjustedRealTime();
        if (run.run_name.function_name == "ResidentAfterSplash")
          for (const auto& [name, counter] : run.counters) menu_[name] = counter.value;
      }
  }
  void PrintRatio() const {
    const auto time = [&](const char* name) {
      auto it = ms_.find(name);
      return it == ms_.end() ? 0.0 : it->second;
    };
    const double shell = time("ShellToFirstSplashFrame"), engine = time("EngineToFirstFrame");
    if (shell > 0 && engine > 0)
      std::printf(
          "\nstart-up to the first splash frame %.1f ms, the bare engine's first frame %.1f ms, ratio %.2f\n",
          shell, engine, shell / engine);
    const auto at = [&](const char* name) {
      auto it = menu_.find(name);
      return it == menu_.end() ? 0.0 : it->second;
    };
    if (at("resident_MiB") > 0) {
      std::printf("resident memory at the main menu %.1f MiB (goal below 120 MiB)\n", at("resident_MiB"));
      std::printf(
          "  of it: GL driver libraries %.1f, other libraries %.1f, heap %.1f, other anonymous %.1f MiB;\n"
          "  the %.0f texture records hold %.1f MiB of pixels (the driver holds its own copy of each\n"
          "  texture drawn), %.1f MiB of alpha masks and %.1f MiB of file bytes not yet decoded\n",
          at("driver_MiB"), at("libraries_MiB"), at("heap_MiB"), at("anonymous_MiB"), at("textures"),
          at("tex_pixels_MiB"), at("tex_masks_MiB"), at("tex_file_bytes_MiB"));
    }
  }

 private:
  std::map<std::string, double> ms_;
  std::map<std::string, double> menu_;  // the counters at the main menu
};

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  if (!PrepareFolder()) return 1;
  // The first window and device of a process load the system's drivers:
  // neither side is charged with that.
  EngineFirstFrame(nullptr, nullptr);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio();
  PrintProgramsToFirstFrame(7);
  std::error_code ec;
  fs::current_path(fs::temp_directory_path(), ec);
  fs::remove_all(WorkFolder(), ec);
  return 0;
}
