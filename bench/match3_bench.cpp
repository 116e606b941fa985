// The match-three game's own passes on square boards from 8 x 8 to 128 x 128
// cells, with the demo's pieces made by the registry: filling the board, a
// band of pieces cleared and the board brought to rest (falls and new pieces,
// the motion done at once), and one frame of a resting board; beside a plain
// walk of the cell lists, the floor of any pass. Each reports its complexity
// by cells: every pass should fit O(N).
#include <benchmark/benchmark.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "bench/bench_support.h"
#include "engine/resources/vfs_files.h"
#include "match3/match3.h"
#include "media/animation_manager.h"
#include "profiles/profile.h"
#include "services/play_hooks.h"
#include "world/world_install.h"
#include "world/world_registry.h"

namespace {

// The demo file of a name, matching each part of the path without regard
// to case (the data names files as it likes).
std::string DemoPath(const std::string& name) {
  namespace fs = std::filesystem;
  fs::path at(ENG_DEMO_DIR);
  std::string rest = name;
  std::replace(rest.begin(), rest.end(), '\\', '/');
  std::stringstream parts(rest);
  std::string part;
  while (std::getline(parts, part, '/')) {
    if (part.empty()) continue;
    fs::path next = at / part;
    if (!fs::exists(next)) {
      std::error_code error;
      for (const auto& entry : fs::directory_iterator(at, error))
        if (strcasecmp(entry.path().filename().c_str(), part.c_str()) == 0) next = entry.path();
    }
    at = next;
  }
  return at.string();
}

// Files of the demo tree, read from the disk.
void* ReadDemoFile(const char* name, uint32* size) {
  std::ifstream in(DemoPath(name ? name : ""), std::ios::binary);
  if (!in) return nullptr;
  std::ostringstream text;
  text << in.rdbuf();
  const std::string bytes = text.str();
  auto* block = new char[bytes.size() + 1];
  std::copy(bytes.begin(), bytes.end(), block);
  block[bytes.size()] = '\0';
  if (size) *size = static_cast<uint32>(bytes.size());
  return block;
}
void FreeDemoFile(void* data) { delete[] static_cast<char*>(data); }
void FreeDemoFileVfs(void** data) {
  FreeDemoFile(*data);
  *data = nullptr;
}

bool Setup() {
  static bool ready = [] {
    std::string home = "/tmp/match3_bench_home";
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    ENG* eng = bench::NewWindowedEngine();
    eng->System_SetStateString(STRING_LOG_FILE, (home + "/engine.log").c_str());
    eng->System_SetLoadHook(HOOK_RESOURCE_LOAD, ReadDemoFile);
    eng->System_SetFreeHook(HOOK_RESOURCE_FREE, FreeDemoFile);
    if (!bench::StartEngine(eng)) return false;
    SetVfsFileOperations(ReadDemoFile, FreeDemoFileVfs);
    InstallWorldRegistry();
    GetAnimationManager().Load();
    gWorldObjectRegistry.LoadMapObjects("Data/Maps/Demo/Objects.xml", "Data/Maps/Demo/Objects.res");
    CProfileManager& profiles = GetProfileManager();
    if (!profiles.FindProfile(L"Bench")) profiles.CreateProfile(L"Bench", "rank");
    profiles.SelectProfile(L"Bench");
    return profiles.GetCurrentProfile() != nullptr;
  }();
  return ready;
}

std::string Description(int side) {
  std::string words, zeros;
  for (int i = 0; i < side * side; ++i) {
    words += i ? " 1" : "1";
    zeros += i ? " 0" : "0";
  }
  return "<TWordsDesc><Puzzle><field_data><position><x>0</x><y>0</y></position></field_data></"
         "Puzzle><words>" +
         words + "</words><iterations_matrix>" + zeros +
         "</iterations_matrix><time_spawn_period>1000</time_spawn_period><width>" + std::to_string(side) +
         "</width><height>" + std::to_string(side) +
         "</height><width_segment>8</width_segment><height_segment>8</height_segment>"
         "<random_objects size=\"4\"><action>m3_red</action><action>m3_green</action><action>m3_blue</action>"
         "<action>m3_yellow</action></random_objects></TWordsDesc>";
}

std::unique_ptr<CMatch3> NewGame(int side) {
  gWorldObjectRegistry.DeleteAllObjects();
  auto game = std::make_unique<CMatch3>();
  CurrentGame = game.get();
  game->LoadDescription(Description(side).c_str());
  game->phase = M3_PHASE_PLAY;
  game->introRunning = false;
  return game;
}

int EmptyCells(CMatch3& game) {
  int empty = 0;
  for (int cell = 0; cell < game.board.CellCount(); ++cell) empty += game.board.GetPieceAt(cell) ? 0 : 1;
  return empty;
}

void BM_FillBoard(benchmark::State& state) {
  if (!Setup()) return state.SkipWithError("no engine");
  const int side = static_cast<int>(state.range(0));
  std::unique_ptr<CMatch3> game;
  for (auto _ : state) {
    state.PauseTiming();
    game.reset();
    game = NewGame(side);
    state.ResumeTiming();
    game->FillBoard();
  }
  game.reset();
  CurrentGame = nullptr;
  gWorldObjectRegistry.DeleteAllObjects();
  state.SetComplexityN(side * side);
}
BENCHMARK(BM_FillBoard)->RangeMultiplier(2)->Range(8, 128)->Complexity(benchmark::oN);

// A row band of a quarter of the board cleared, then falls committed and
// spawn passes run until nothing falls. A fall moves a piece by one cell, so
// the pieces above the band fall through as many passes as the band is high:
// the counter "falls" gives the one-cell falls of a clearing, the work the
// fall rule asks for.
void BM_ClearBandToRest(benchmark::State& state) {
  if (!Setup()) return state.SkipWithError("no engine");
  const int side = static_cast<int>(state.range(0));
  std::unique_ptr<CMatch3> game;
  int falls = 0;
  for (auto _ : state) {
    state.PauseTiming();
    game.reset();
    game = NewGame(side);
    game->FillBoard();
    falls = 0;
    state.ResumeTiming();
    for (int y = side / 2; y < side / 2 + side / 4; ++y)
      for (int x = 0; x < side; ++x) game->DestroyPieceAt(game->board.IndexOf(x, y), false);
    for (int pass = 0; pass < 4 * side && game->board.ComputeFalls(); ++pass) {
      falls += game->board.PlannedFalls();
      game->StepFalls();
      for (int cell = 0; cell < game->board.CellCount(); ++cell)
        if (const int target = game->board.FallTarget(cell); target >= 0)
          if (CMatch3WorldObject* piece = game->board.GetPieceAt(cell))
            game->board.GetCellCentre(target, &piece->position);
      game->CommitFalls();
      game->SpawnPass();
    }
  }
  state.counters["empty_after"] = EmptyCells(*game);
  state.counters["falls"] = falls;
  game.reset();
  CurrentGame = nullptr;
  gWorldObjectRegistry.DeleteAllObjects();
  state.SetComplexityN(side * side);
}
BENCHMARK(BM_ClearBandToRest)->RangeMultiplier(2)->Range(8, 128)->Complexity(benchmark::oN);

void BM_RestingUpdate(benchmark::State& state) {
  if (!Setup()) return state.SkipWithError("no engine");
  const int side = static_cast<int>(state.range(0));
  std::unique_ptr<CMatch3> game = NewGame(side);
  game->FillBoard();
  // The registry's list of live objects first: the board drops the pieces
  // that are not on it.
  gWorldObjectRegistry.UpdateObjects(0.0f);
  game->snapPieces = true;
  game->MovePiecesToCells();
  for (auto _ : state) game->Update(1.0f / 60.0f);
  state.counters["empty_after"] = EmptyCells(*game);  // 0: the board stayed at rest
  game.reset();
  CurrentGame = nullptr;
  gWorldObjectRegistry.DeleteAllObjects();
  state.SetComplexityN(side * side);
}
BENCHMARK(BM_RestingUpdate)->RangeMultiplier(2)->Range(8, 128)->Complexity(benchmark::oN);

// The floor: every cell's type and piece read once.
void BM_CellWalk(benchmark::State& state) {
  if (!Setup()) return state.SkipWithError("no engine");
  const int side = static_cast<int>(state.range(0));
  std::unique_ptr<CMatch3> game = NewGame(side);
  game->FillBoard();
  for (auto _ : state) {
    int sum = 0;
    for (int cell = 0; cell < game->board.CellCount(); ++cell)
      sum += game->board.GetCellType(cell) + (game->board.GetPieceAt(cell) ? 1 : 0);
    benchmark::DoNotOptimize(sum);
  }
  game.reset();
  CurrentGame = nullptr;
  gWorldObjectRegistry.DeleteAllObjects();
  state.SetComplexityN(side * side);
}
BENCHMARK(BM_CellWalk)->RangeMultiplier(2)->Range(8, 128)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
