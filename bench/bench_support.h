// Shared pieces of the benchmark programs: an engine on a small window without
// splash, data files served from memory through the engine's file hooks, and
// a console reporter that keeps each benchmark's time for the comparisons the
// programs print after their runs.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/core/eng.h"

namespace bench {

// A windowed engine of the given size without splash; sound is off unless
// asked for. The caller may set more states before StartEngine.
inline ENG* NewWindowedEngine(int width = 1024, int height = 768, bool sound = false) {
  ENG* eng = CreateEngine(ENG_VERSION);
  eng->System_SetStateBool(BOOL_WINDOWED, true);
  eng->System_SetStateBool(BOOL_SHOW_SPLASH, false);
  if (!sound) eng->System_SetStateBool(BOOL_USE_SOUND, false);
  eng->System_SetStateInt(INT_SCREEN_WIDTH, width);
  eng->System_SetStateInt(INT_SCREEN_HEIGHT, height);
  return eng;
}

// System_Initiate, saying why on stderr when it fails.
inline bool StartEngine(ENG* eng) {
  if (eng->System_Initiate()) return true;
  std::fprintf(stderr, "engine: %s\n", eng->System_GetErrorMessage());
  return false;
}

// Data files held in memory by name, handed out as the engine's load hook
// and the file operations expect: a fresh zero-terminated block per read.
inline std::map<std::string, std::string>& MemoryFiles() {
  static std::map<std::string, std::string> files;
  return files;
}
inline void* ServeMemoryFile(const char* name, uint32* size) {
  auto it = MemoryFiles().find(name ? name : "");
  if (it == MemoryFiles().end()) return nullptr;
  auto* block = new char[it->second.size() + 1];
  std::memcpy(block, it->second.data(), it->second.size());
  block[it->second.size()] = '\0';
  if (size) *size = static_cast<uint32>(it->second.size());
  return block;
}
inline void FreeMemoryFile(void* data) { delete[] static_cast<char*>(data); }
inline void FreeMemoryFileVfs(void** data) {
  FreeMemoryFile(*data);
  *data = nullptr;
}

// Prints as the console reporter does and keeps, per benchmark function, the
// real and CPU time of an iteration in the benchmark's unit: the median when
// runs are repeated, else the last run.
class TimeKeepingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type != Run::RT_Iteration && !median) continue;
      const std::string& name = run.run_name.function_name;
      if (median || !medians_.count(name)) {
        real_[name] = run.GetAdjustedRealTime();
        cpu_[name] = run.GetAdjustedCPUTime();
      }
      if (median) medians_[name] = true;
    }
  }
  // 0 for a benchmark that did not run (filtered out).
  double RealTime(const std::string& name) const { return Find(real_, name); }
  double CpuTime(const std::string& name) const { return Find(cpu_, name); }

 private:
  static double Find(const std::map<std::string, double>& times, const std::string& name) {
    auto it = times.find(name);
    return it == times.end() ? 0.0 : it->second;
  }
  std::map<std::string, double> real_;
  std::map<std::string, double> cpu_;
  std::map<std::string, bool> medians_;
};

// The body of a benchmark program's main: offscreen video, the benchmark
// options, the set-up (which makes *eng), the runs, the comparison the
// program prints, its tear-down and the engine's release. 1 when the set-up
// fails.
inline int RunBenchmarks(int argc, char** argv, ENG* const& eng, bool (*setup)(),
                         void (*print)(const TimeKeepingReporter&), void (*teardown)() = nullptr) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  if (!setup()) {
    if (eng) eng->System_Release();
    return 1;
  }
  TimeKeepingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  print(reporter);
  if (teardown) teardown();
  eng->System_Release();
  return 0;
}

}  // namespace bench
