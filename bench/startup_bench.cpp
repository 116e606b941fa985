// Start-up of the game on the demo tree, headless: the time from the start
// of AppInit to the first splash frame presented, beside the bare engine's
// time from its creation to its first presented frame in the same run (the
// ratio is the shell's own start-up cost). Then whole programs, started
// afresh in turns: the game binary and a minimal SDL2 + OpenGL program, each
// from its start to its first present (libraries loaded included), and the
// ratio. Last the memory of a fresh process at the main menu after the
// first-run movie, with its music playing (peak and resident, on a stepping
// clock), beside the minimal program's at its first frame, with what holds
// the difference (libraries, heap, the texture records' pixels, the sound
// samples, the freed heap the allocator keeps).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/eng.h"
#include "platform/audio/audio_system.h"
#include "platform/os/clock.h"
#include "scenes/app_shell.h"
#include "scenes/authorize_scene.h"
#include "scenes/engine_callbacks.h"
#include "scenes/scene_manager.h"
#include "services/plugins.h"
#include "services/sound_manager.h"
#include "tests/support/engine_access.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// A line of the kernel's status file in MiB: "VmRSS:" (the resident set) or
// "VmHWM:" (its peak).
double StatusMiB(const char* wanted) {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == wanted) {
      double kb = 0;
      status >> kb;
      return kb / 1024.0;
    }
    status.ignore(4096, '\n');
  }
  return 0;
}

double ResidentMiB() { return StatusMiB("VmRSS:"); }

// The files mapped into the process, by name.
std::set<std::string> MappedFiles() {
  std::set<std::string> files;
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    const size_t slash = line.find('/');
    if (slash != std::string::npos) files.insert(line.substr(slash));
  }
  return files;
}

// The resident set by where it lies, in MiB: the GL driver's libraries (the
// files mapped between the process's start and its first frame: the
// software rasteriser and its compiler), the libraries mapped after the
// first frame (the video module and what it loads), the program and the
// other libraries, the heap, and other anonymous memory (thread stacks,
// large blocks, the driver's buffers).
struct ResidentParts {
  double driver = 0, later = 0, libraries = 0, heap = 0, anonymous = 0;
};

ResidentParts ResidentByPlace(const std::set<std::string>& atStart,
                              const std::set<std::string>& atFirstFrame) {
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
      else if (!atStart.count(name) && atFirstFrame.count(name))
        parts.driver += mib;
      else if (!atStart.count(name))
        parts.later += mib;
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

// What the wrapped callbacks watch for: the first present, or the main menu
// after the first-run movie with its music playing (and a few frames more,
// so that what the movie left is released).
enum class Until { kFirstFrame, kMenuAfterMovie };
bool g_presented = false;
Until g_until = Until::kFirstFrame;
int g_menuFrames = 0;
SteppingClock* g_clock = nullptr;
std::set<std::string> g_filesAtStart, g_filesAtFirstFrame;
// The resident set and the video module's libraries a few frames into the
// first-run movie, where the peak falls.
double g_movieResident = 0, g_movieLibraries = 0;
int g_movieFrames = 0;

bool MenuShownWithMusic() {
  if (GetSceneManager().GetCurrentType() != SCENE_MAIN_MENU) return false;
  const auto* menu = dynamic_cast<const CAuthorizeScene*>(GetSceneManager().GetCurrentScene());
  if (!menu || menu->GetState() != CAuthorizeScene::kMenuState || menu->GetMovie()) return false;
  CSoundManager& sounds = GetSoundManager();
  return sounds.IsChannelPlaying(sounds.GetMenuMusicChannel());
}

bool Frame() {
  if (g_clock) g_clock->now += 50;
  if (g_until == Until::kFirstFrame && g_presented) return true;
  const bool end = FrameFunc();
  if (g_until == Until::kMenuAfterMovie && MenuShownWithMusic()) ++g_menuFrames;
  if (g_until == Until::kMenuAfterMovie && gOpenVideoStream && ++g_movieFrames == 10) {
    g_movieResident = ResidentMiB();
    g_movieLibraries = ResidentByPlace(g_filesAtStart, g_filesAtFirstFrame).later;
  }
  // The frames wait for the menu's music to play, up to some 2000 of them.
  static int frames = 0;
  return end || g_menuFrames >= 20 || (g_until == Until::kMenuAfterMovie && ++frames > 2000);
}

bool Render() {
  RenderFunc();
  if (!g_presented && g_until == Until::kMenuAfterMovie) g_filesAtFirstFrame = MappedFiles();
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
// (or the main menu after the movie); false when it did not start.
bool RunShell(Until until, double* seconds) {
  g_presented = false;
  g_until = until;
  g_menuFrames = 0;
  LoadPluginsFrom(ENG_BIN_DIR);
  const auto start = Clock::now();
  if (AppInit("") != 0) return false;
  // AppInit noted this program's folder for the video module: the game's
  // folder has it.
  LoadPluginsFrom(ENG_BIN_DIR);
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
    const bool ok = RunShell(Until::kFirstFrame, &seconds);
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

// The child process of MemoryAtMenu: the shell on a stepping clock through
// the splash and the first-run movie to the main menu with its music; then
// its peak and resident memory and where the resident set lies, written as
// "name value" lines to `out`. Returns the process's exit status.
int MenuMemoryChild(const fs::path& work, const fs::path& out) {
  std::error_code ec;
  fs::current_path(work / "demo", ec);
  g_filesAtStart = MappedFiles();
  SteppingClock clock;
  EnginePlatform p = GetEnginePlatform();
  p.clock = &clock;
  SetEnginePlatform(p);
  g_clock = &clock;
  const bool ok = RunShell(Until::kMenuAfterMovie, nullptr) && g_menuFrames > 0;
  std::ofstream file(out);
  file << "ok " << (ok ? 1 : 0) << "\n";
  file << "peak_MiB " << StatusMiB("VmHWM:") << "\n";
  file << "resident_MiB " << ResidentMiB() << "\n";
  const ResidentParts parts = ResidentByPlace(g_filesAtStart, g_filesAtFirstFrame);
  file << "movie_resident_MiB " << g_movieResident << "\n";
  file << "movie_libraries_MiB " << g_movieLibraries << "\n";
  file << "driver_MiB " << parts.driver << "\n";
  file << "later_libraries_MiB " << parts.later << "\n";
  file << "libraries_MiB " << parts.libraries << "\n";
  file << "heap_MiB " << parts.heap << "\n";
  file << "anonymous_MiB " << parts.anonymous << "\n";
  const struct mallinfo2 heap = mallinfo2();
  file << "heap_in_use_MiB " << static_cast<double>(heap.uordblks + heap.hblkhd) / 1048576.0 << "\n";
  file << "heap_free_kept_MiB " << static_cast<double>(heap.fordblks) / 1048576.0 << "\n";
  if (ENG* eng = Shell().engine) {
    size_t count = 0, pixels = 0, masks = 0, pending = 0;
    EngineTestAccess::TextureMemory(eng, &count, &pixels, &masks, &pending);
    file << "textures " << count << "\n";
    file << "tex_pixels_MiB " << static_cast<double>(pixels) / 1048576.0 << "\n";
    file << "tex_masks_MiB " << static_cast<double>(masks) / 1048576.0 << "\n";
    file << "tex_file_bytes_MiB " << static_cast<double>(pending) / 1048576.0 << "\n";
    if (audio::AudioSystem* sound = EngineTestAccess::SoundLibrary(eng)) {
      const audio::SampleMemory held = sound->SampleMemoryInUse();
      file << "samples " << held.samples << "\n";
      file << "sample_pcm_MiB " << static_cast<double>(held.decodedBytes) / 1048576.0 << "\n";
      file << "sample_compressed_MiB " << static_cast<double>(held.compressedBytes) / 1048576.0 << "\n";
    }
  }
  file << "video_module_loaded " << (gOpenVideoStream ? 1 : 0) << "\n";
  AppShutdown();
  return ok ? 0 : 1;
}

// Starts `program` in `folder` with `extra` ("NAME=value" entries, replacing
// those names in this process's environment) and waits for it; false when
// it could not start. `start` is the monotonic clock just before the spawn.
bool RunProgram(const std::string& program, const fs::path& folder, const std::vector<std::string>& extra,
                timespec* start = nullptr) {
  std::vector<std::string> env = extra;
  for (char** e = environ; *e; ++e) {
    bool replaced = false;
    for (const std::string& x : extra)
      replaced = replaced || std::strncmp(*e, x.c_str(), x.find('=') + 1) == 0;
    if (!replaced) env.emplace_back(*e);
  }
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string path = program;
  char* argv[] = {path.data(), nullptr};
  std::error_code ec;
  const fs::path before = fs::current_path(ec);
  fs::current_path(folder, ec);
  if (start) clock_gettime(CLOCK_MONOTONIC, start);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, envp.data());
  fs::current_path(before, ec);
  if (spawned != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return true;
}

// One program started with the first-frame probe preloaded, in `folder`;
// milliseconds from the spawn to its first present, its resident set then
// and its peak, false when it did not present.
bool ProgramFirstFrame(const std::string& program, const fs::path& folder, double* ms, double* residentMiB,
                       double* peakMiB = nullptr) {
  const fs::path mark = WorkFolder() / "first_frame";
  std::error_code ec;
  fs::remove(mark, ec);
  timespec start{};
  if (!RunProgram(program, folder,
                  {std::string("LD_PRELOAD=") + ENG_BENCH_DIR + "/libfirst_frame_probe.so",
                   "FIRST_FRAME_FILE=" + mark.string()},
                  &start))
    return false;
  std::ifstream in(mark);
  long long presentedNs = 0;
  long kb = 0, peakKb = 0;
  if (!(in >> presentedNs >> kb >> peakKb)) return false;
  *ms = static_cast<double>(presentedNs - (static_cast<long long>(start.tv_sec) * 1000000000LL + start.tv_nsec)) / 1e6;
  *residentMiB = static_cast<double>(kb) / 1024.0;
  if (peakMiB) *peakMiB = static_cast<double>(peakKb) / 1024.0;
  return true;
}

constexpr const char* kMenuChildFile = "STARTUP_BENCH_MENU_FILE";
constexpr const char* kMenuChildWork = "STARTUP_BENCH_WORK";

// The memory at the main menu after the first-run movie, in a fresh process
// (this program again, as MenuMemoryChild), beside the minimal program's at
// its first frame; what holds the difference.
void PrintMemoryAtMenu() {
  const fs::path out = WorkFolder() / "menu_memory";
  std::error_code ec;
  fs::remove(out, ec);
  // A fresh per-user folder: the menu shows as on a first run.
  fs::remove_all(WorkFolder() / "share", ec);
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  std::map<std::string, double> at;
  if (RunProgram(self.string(), WorkFolder(),
                 {std::string(kMenuChildFile) + "=" + out.string(),
                  std::string(kMenuChildWork) + "=" + WorkFolder().string()})) {
    std::ifstream in(out);
    std::string name;
    double value = 0;
    while (in >> name >> value) at[name] = value;
  }
  if (at["ok"] != 1) {
    std::printf("\nmemory at the main menu: the game did not reach its menu after the movie\n");
    return;
  }
  double ms = 0, minimalResident = 0, minimalPeak = 0;
  const bool minimal = ProgramFirstFrame(std::string(ENG_BENCH_DIR) + "/minimal_gl_program", WorkFolder(),
                                         &ms, &minimalResident, &minimalPeak);
  const char* threads = std::getenv("LP_NUM_THREADS");
  std::printf(
      "\nmemory at the main menu after the first-run movie, its music playing (a fresh process; llvmpipe\n"
      "threads: %s):\n"
      "  peak %.1f MiB, resident at the menu %.1f MiB (goal: 145 and 130 at most); the minimal SDL2 + "
      "OpenGL\n"
      "  program at its first frame: peak %.1f MiB, resident %.1f MiB\n"
      "  during the movie (where the peak falls): resident %.1f MiB, of it the video module and the\n"
      "  libraries it loads %.1f MiB\n",
      threads ? threads : "as many as cores", at["peak_MiB"], at["resident_MiB"], minimal ? minimalPeak : 0.0,
      minimal ? minimalResident : 0.0, at["movie_resident_MiB"], at["movie_libraries_MiB"]);
  std::printf(
      "  at the menu: GL driver libraries %.1f, the program and the libraries it starts with %.1f,\n"
      "  libraries the video module left (they cannot be unloaded; the module itself is %s) %.1f,\n"
      "  heap %.1f, other anonymous memory %.1f MiB; the allocator holds %.1f MiB in use (the GL\n"
      "  driver's compiled shaders, draw buffers, framebuffers and copies of the textures drawn among\n"
      "  them) and %.1f MiB freed; the %.0f texture records hold %.1f MiB of pixels, %.1f MiB of alpha\n"
      "  masks and %.1f MiB of file bytes not yet decoded; the %.0f sound samples hold %.2f MiB decoded\n"
      "  and %.2f MiB of compressed data decoded as it plays\n",
      at["driver_MiB"], at["libraries_MiB"], at["video_module_loaded"] == 1 ? "loaded" : "unloaded",
      at["later_libraries_MiB"], at["heap_MiB"], at["anonymous_MiB"], at["heap_in_use_MiB"],
      at["heap_free_kept_MiB"], at["textures"], at["tex_pixels_MiB"], at["tex_masks_MiB"],
      at["tex_file_bytes_MiB"], at["samples"], at["sample_pcm_MiB"], at["sample_compressed_MiB"]);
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

// Keeps each benchmark's time for the ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration) ms_[run.run_name.function_name] = run.GetAdjustedRealTime();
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
  }

 private:
  std::map<std::string, double> ms_;
};

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (const char* out = std::getenv(kMenuChildFile)) {
    const char* work = std::getenv(kMenuChildWork);
    return work ? MenuMemoryChild(work, out) : 1;
  }
  benchmark::Initialize(&argc, argv);
  if (!PrepareFolder()) return 1;
  // The first window and device of a process load the system's drivers:
  // neither side is charged with that.
  EngineFirstFrame(nullptr, nullptr);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio();
  PrintProgramsToFirstFrame(7);
  PrintMemoryAtMenu();
  std::error_code ec;
  fs::current_path(fs::temp_directory_path(), ec);
  fs::remove_all(WorkFolder(), ec);
  return 0;
}
