// The fall planning of the match-three board core on a large board (256 x 256
// cells, every seventh piece gone, a few frozen and missing cells), beside a
// plain sweep that reads every cell's type and piece once, the floor of any
// pass over the board. The planning walks the per-cell arrays, never the
// pieces; each cell looks at a few neighbours.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "match3/match3_board.h"
#include "world/match3_world_object.h"

namespace {

constexpr int kSide = 256;

struct LargeBoard {
  LargeBoard() {
    board.width = board.height = kSide;
    board.cellWidth = board.cellHeight = 8;
    const int cells = kSide * kSide;
    board.cellTypes.assign(cells, M3_CELL_PLAIN);
    board.layerCounts.assign(cells, 0);
    board.peelCounts.assign(cells, 0);
    board.locks.assign(cells, 0);
    board.bonusCells.assign(cells, TMatch3BonusCell{});
    for (int i = 0; i < cells; i += 97) board.cellTypes[i] = M3_CELL_NONE;
    for (int i = 13; i < cells; i += 211) {
      board.cellTypes[i] = M3_CELL_FROZEN;
      board.layerCounts[i] = 1;
    }
    board.ResetPieces();
    pieces.resize(cells);
    for (int i = 0; i < cells; ++i) {
      pieces[i] = std::make_unique<CMatch3WorldObject>();
      pieces[i]->cellState = CELL_BASE_DEFAULT;
      pieces[i]->pieceKind = i % 5;
      if (board.cellTypes[i] != M3_CELL_NONE && i % 7 != 3) board.SetPiece(i, pieces[i].get());
    }
  }
  CMatch3Board board;
  std::vector<std::unique_ptr<CMatch3WorldObject>> pieces;
};

LargeBoard& Board() {
  static LargeBoard large;
  return large;
}

void BM_ComputeFallsLargeBoard(benchmark::State& state) {
  CMatch3Board& board = Board().board;
  board.direction = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(board.ComputeFalls());
  state.counters["planned"] = board.PlannedFalls();
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_ComputeFallsLargeBoard)->Arg(M3_DIR_DOWN)->Arg(M3_DIR_LEFT);

void BM_CellSweepLargeBoard(benchmark::State& state) {
  const CMatch3Board& board = Board().board;
  for (auto _ : state) {
    int taken = 0;
    for (int i = 0; i < kSide * kSide; ++i)
      taken += board.GetCellType(i) > 0 && board.GetPieceAt(i) != nullptr;
    benchmark::DoNotOptimize(taken);
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_CellSweepLargeBoard);

}  // namespace

BENCHMARK_MAIN();
