// Two hot paths of the application shell, each beside a peer in the same
// run: 200 small files read through the file system module from its pack
// beside the same bytes read straight through minizip (entries found by a
// stored position, the fastest way minizip offers), and an event fired to
// 100 registrations beside 100 plain calls through function pointers.
#include <benchmark/benchmark.h>
#include <minizip/unzip.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/eng_types.h"
#include "engine/resources/vfs_files.h"
#include "platform/os/system.h"
#include "services/event_dispatcher.h"
#include "services/plugins.h"
#include "tools/make_pack/pack_writer.h"

namespace {

constexpr int kFiles = 200;

std::string FileName(int i) {
  char name[64];
  std::snprintf(name, sizeof name, "Data/Scripts/Objects/object_%03d.xml", i);
  return name;
}

// A small document of a few hundred bytes that compresses like XML.
std::string FileText(int i) {
  std::string s = "<Object>\n  <name>object_" + std::to_string(i) + "</name>\n";
  for (int line = 0; line < 6 + i % 5; ++line)
    s += "  <state n=\"" + std::to_string(line) + "\" sprite=\"spt_obj_" + std::to_string(i) + "_" +
         std::to_string(line) + "\"/>\n";
  return s + "</Object>\n";
}

struct PackFixture {
  std::string pack;
  std::vector<std::string> names;
  bool moduleLoaded = false;
};

// The pack is written once into a game folder, and the module is loaded
// with that folder as the working folder.
PackFixture& Fixture() {
  static PackFixture f = [] {
    PackFixture d;
    const auto root = std::filesystem::temp_directory_path() / "services_bench";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "Packs");
    std::vector<tools::PackEntry> entries;
    for (int i = 0; i < kFiles; ++i) {
      entries.push_back({FileName(i), FileText(i), "", true});
      d.names.push_back(FileName(i));
    }
    d.pack = (root / kVfsPackName).string();
    tools::WritePack(d.pack, entries);
    const std::string before = plat::WorkingFolder();
    plat::SetWorkingFolder(root.string());
    LoadPluginsFrom(ENG_BIN_DIR);
    plat::SetWorkingFolder(before);
    d.moduleLoaded = gVfsModule && gVfsModule->IsPackMode();
    return d;
  }();
  return f;
}

void BM_VfsModuleRead200(benchmark::State& state) {
  PackFixture& f = Fixture();
  if (!f.moduleLoaded) {
    state.SkipWithError("the file system module is not beside the benchmarks' build (build/bin)");
    return;
  }
  size_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& name : f.names) {
      uint32 size = 0;
      void* buffer = VfsReadFile(name.c_str(), &size);
      benchmark::DoNotOptimize(buffer);
      bytes += size;
      VfsFreeBuffer(buffer);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_VfsModuleRead200);

void BM_MinizipRead200(benchmark::State& state) {
  PackFixture& f = Fixture();
  unzFile zip = unzOpen64(f.pack.c_str());
  if (!zip) {
    state.SkipWithError("the pack cannot be opened");
    return;
  }
  // Positions found once, as the module's index does.
  std::vector<unz64_file_pos> positions;
  for (const std::string& name : f.names) {
    unz64_file_pos pos{};
    if (unzLocateFile(zip, name.c_str(), 0) != UNZ_OK || unzGetFilePos64(zip, &pos) != UNZ_OK) {
      state.SkipWithError("an entry is missing");
      unzClose(zip);
      return;
    }
    positions.push_back(pos);
  }
  size_t bytes = 0;
  for (auto _ : state) {
    for (unz64_file_pos& pos : positions) {
      unz_file_info64 info{};
      unzGoToFilePos64(zip, &pos);
      unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0);
      unzOpenCurrentFile(zip);
      std::vector<char> buffer(info.uncompressed_size + 1);
      const int got = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(info.uncompressed_size));
      buffer[info.uncompressed_size] = '\0';
      unzCloseCurrentFile(zip);
      benchmark::DoNotOptimize(buffer.data());
      bytes += got > 0 ? static_cast<size_t>(got) : 0;
    }
  }
  unzClose(zip);
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_MinizipRead200);

constexpr int kSubscribers = 100;
int gCalls = 0;
void Count(void*, void*) { ++gCalls; }

void BM_FireTo100Subscribers(benchmark::State& state) {
  CEventDispatcher dispatcher;
  static int owners[kSubscribers];
  static int sender;
  for (int& owner : owners) dispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, &sender, &owner, Count, true);
  gCalls = 0;
  for (auto _ : state) dispatcher.Fire({EVENT_KIND_CONTROL, GUI_CLICK, &sender});
  benchmark::DoNotOptimize(gCalls);
  state.SetItemsProcessed(state.iterations() * kSubscribers);
}
BENCHMARK(BM_FireTo100Subscribers);

// The peer: the same 100 calls through a plain list of function pointers.
void BM_PlainCallsTo100(benchmark::State& state) {
  static int owners[kSubscribers];
  static int sender;
  std::vector<std::pair<TEventCallback, void*>> calls;
  for (int& owner : owners) calls.emplace_back(Count, &owner);
  benchmark::DoNotOptimize(calls.data());
  gCalls = 0;
  for (auto _ : state)
    for (const auto& [callback, owner] : calls) callback(&sender, owner);
  benchmark::DoNotOptimize(gCalls);
  state.SetItemsProcessed(state.iterations() * kSubscribers);
}
BENCHMARK(BM_PlainCallsTo100);

}  // namespace

BENCHMARK_MAIN();
