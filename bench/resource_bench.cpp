// Resource_Load from a pack of a few hundred entries (indexed once when it is
// attached, so the cost no longer grows with the entry's position) beside the
// same bytes read from the disk through the case-insensitive resolver.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/engine_access.h"
#include "tools/make_pack/pack_writer.h"

namespace {

constexpr int kEntries = 300;

std::string EntryName(int i) {
  char name[64];
  std::snprintf(name, sizeof name, "Data/Gui/page_%03d.xml", i);
  return name;
}

// A page of a few KiB that compresses like XML does.
std::string EntryText(int i) {
  std::string s = "<page>\n";
  for (int line = 0; line < 60; ++line)
    s += "  <control name=\"ctl_" + std::to_string(i * 100 + line) + "\" x=\"" +
         std::to_string(line * 7 % 1024) + "\" y=\"" + std::to_string(line * 13 % 768) + "\"/>\n";
  return s + "</page>\n";
}

struct BenchData {
  std::string programFolder;
  ENG* eng = nullptr;
};

// The files are laid out once: the pack for the pack loads, the loose
// files under "Loose/" for the disk loads.
BenchData& Data() {
  static BenchData data = [] {
    BenchData d;
    const auto root = std::filesystem::temp_directory_path() / "resource_bench";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "Loose/Data/Gui");
    std::vector<tools::PackEntry> entries;
    for (int i = 0; i < kEntries; ++i) {
      entries.push_back({EntryName(i), EntryText(i), "", true});
      std::ofstream(root / "Loose" / EntryName(i), std::ios::binary) << EntryText(i);
    }
    tools::WritePack((root / "bench.zip").string(), entries);
    d.programFolder = root.string() + "/";
    d.eng = CreateEngine(ENG_VERSION);
    EngineTestAccess::SetProgramFolder(d.eng, d.programFolder);
    return d;
  }();
  return data;
}

void LoadLoop(benchmark::State& state, const std::string& name) {
  ENG* eng = Data().eng;
  uint64_t bytes = 0;
  for (auto _ : state) {
    uint32 size = 0;
    void* p = eng->Resource_Load(name.c_str(), &size);
    if (!p) {
      state.SkipWithError("load failed");
      return;
    }
    bytes += size;
    eng->Resource_Free(p);
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// The entry at the given position of the pack: the same cost wherever it lies.
void BM_PackLoad(benchmark::State& state) {
  ENG* eng = Data().eng;
  eng->Resource_RemoveAllPacks();
  eng->Resource_AddPack("bench.zip");
  const int index = static_cast<int>(state.range(0));
  LoadLoop(state, EntryName(index));
  eng->Resource_RemoveAllPacks();
}
BENCHMARK(BM_PackLoad)->Arg(0)->Arg(kEntries / 2)->Arg(kEntries - 1);

// The same entry from the disk, its name written as on the disk (one stat
// finds it) or in other letter case with backslashes (each component is
// looked for in its folder's listing).
void BM_DiskLoad(benchmark::State& state) {
  Data().eng->Resource_RemoveAllPacks();
  const int index = static_cast<int>(state.range(0));
  std::string name = "Loose/" + EntryName(index);
  if (state.range(1)) {
    for (char& c : name) c = c == '/' ? '\\' : static_cast<char>(std::toupper(c));
  }
  LoadLoop(state, name);
}
BENCHMARK(BM_DiskLoad)
    ->ArgNames({"entry", "mixed_case"})
    ->Args({kEntries / 2, 0})
    ->Args({kEntries / 2, 1});

}  // namespace

BENCHMARK_MAIN();
