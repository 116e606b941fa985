// The solver that plays each demo game of the mini window, by sub-location
// and game number; one line per game.
#pragma once

#include <map>
#include <memory>

#include "tests/match3/solvers/features_board_solver.h"
#include "tests/match3/solvers/helper_solvers.h"
#include "tests/match3/solvers/small_board_solver.h"
#include "tests/minigames/solvers/mini_game_solvers.h"
#include "tests/puzzles/solvers/adds_correct_solver.h"
#include "tests/puzzles/solvers/around_solver.h"
#include "tests/puzzles/solvers/columns_solver.h"
#include "tests/puzzles/solvers/elements_solver.h"
#include "tests/puzzles/solvers/figure_solver.h"
#include "tests/puzzles/solvers/flower_solver.h"
#include "tests/puzzles/solvers/gears_solver.h"
#include "tests/puzzles/solvers/hexagon_solver.h"
#include "tests/puzzles/solvers/home_swap_solvers.h"
#include "tests/puzzles/solvers/keys_solver.h"
#include "tests/puzzles/solvers/letters_solver.h"
#include "tests/puzzles/solvers/levers_solver.h"
#include "tests/puzzles/solvers/lift_solver.h"
#include "tests/puzzles/solvers/links_solver.h"
#include "tests/puzzles/solvers/lock_gate_solver.h"
#include "tests/puzzles/solvers/locker_solver.h"
#include "tests/puzzles/solvers/lockparts_solver.h"
#include "tests/puzzles/solvers/magic_circles_solver.h"
#include "tests/puzzles/solvers/maze_solver.h"
#include "tests/puzzles/solvers/mirror_solver.h"
#include "tests/puzzles/solvers/neighbours_solver.h"
#include "tests/puzzles/solvers/notepad_solver.h"
#include "tests/puzzles/solvers/paint_solver.h"
#include "tests/puzzles/solvers/palette_flowers_solver.h"
#include "tests/puzzles/solvers/pegs_solver.h"
#include "tests/puzzles/solvers/places_solver.h"
#include "tests/puzzles/solvers/rotate_disc_solver.h"
#include "tests/puzzles/solvers/slides_solver.h"
#include "tests/puzzles/solvers/sliding_solver.h"
#include "tests/puzzles/solvers/solver.h"
#include "tests/puzzles/solvers/sphere_solver.h"
#include "tests/puzzles/solvers/springs_solver.h"
#include "tests/puzzles/solvers/stones_solver.h"
#include "tests/puzzles/solvers/swap_solver.h"
#include "tests/puzzles/solvers/table_solver.h"

namespace solve {

// Gives every solver a maker of the same signature, whatever its class, so that plain function
// pointers to the makers fit in one table. A Strategy must derive from Solver and be constructible
// without arguments.
template <class Strategy>
std::unique_ptr<Solver> MakeSolver() {
  // The pointer to the concrete solver converts to one to Solver on return, and ownership passes
  // to the caller.
  return std::make_unique<Strategy>();
}

// Null for a game no solver here plays.
inline std::unique_ptr<Solver> SolverForDemoGame(int n, int subLocation = 0) {
  // Sub-location 1: its picture helper.
  if (subLocation == 1) return n == 1 ? MakeSolver<PictureHelperSolver>() : nullptr;
  // The table below covers sub-location 0 only, and the same number can mean different things
  // elsewhere: game 1 has a solver in sub-location 1 but none in sub-location 0. Any other
  // sub-location gets null before the table is touched.
  if (subLocation != 0) return nullptr;
  // Built once, on the first call that gets this far, and shared by later calls. It holds makers
  // and not solvers, so each request gets a new solver with no memory of an earlier game. The keys
  // are game numbers within the sub-location. The map sorts them, so the order of the rows has no
  // effect and 57 may stand before 50; two numbers may share a solver, as 66 and 67 do. A number
  // must appear in one row only, because the map keeps a single entry per key and drops a repeated
  // one without an error. A new game needs its row here and its solver's header included above.
  static const std::map<int, std::unique_ptr<Solver> (*)()> kSolvers = {
      {2, &MakeSolver<SwapGridSolver>},
      {3, &MakeSolver<SceneClicksSolver>},
      {12, &MakeSolver<WordsSolver>},
      {13, &MakeSolver<DollSolver>},
      {37, &MakeSolver<SmallBoardSolver>},
      {14, &MakeSolver<StrangeSolver>},
      {15, &MakeSolver<ButtonsSolver>},
      {16, &MakeSolver<SafeSolver>},
      {17, &MakeSolver<DoorTilesSolver>},
      {18, &MakeSolver<EnergySolver>},
      {19, &MakeSolver<EyesSolver>},
      {20, &MakeSolver<MemorySolver>},
      {21, &MakeSolver<JigsawSolver>},
      {22, &MakeSolver<BarnGateSolver>},
      {23, &MakeSolver<ReliefSolver>},
      {24, &MakeSolver<BoxesSolver>},
      {25, &MakeSolver<CardsSolver>},
      {26, &MakeSolver<ClockSolver>},
      {27, &MakeSolver<CollectorSolver>},
      {28, &MakeSolver<WebSolver>},
      {29, &MakeSolver<FadingLockSolver>},
      {30, &MakeSolver<SinkingLockSolver>},
      {31, &MakeSolver<RopeSolver>},
      {32, &MakeSolver<DoorPartsSolver>},
      {33, &MakeSolver<BarsSolver>},
      {34, &MakeSolver<GardenSolver>},
      {35, &MakeSolver<FeaturesBoardSolver>},
      {36, &MakeSolver<HelperBoardSolver>},
      {38, &MakeSolver<TilesSolver>},
      {39, &MakeSolver<SwapSolver>},
      {40, &MakeSolver<FifteenSolver>},
      {41, &MakeSolver<HexagonSolver>},
      {42, &MakeSolver<KeysSolver>},
      {43, &MakeSolver<LeversSolver>},
      {44, &MakeSolver<LockerSolver>},
      {45, &MakeSolver<FlowerSolver>},
      {46, &MakeSolver<GearsSolver>},
      {47, &MakeSolver<PegsSolver>},
      {48, &MakeSolver<HeightsSolver>},
      {49, &MakeSolver<ShieldSolver>},
      {57, &MakeSolver<LiftSolver>},
      {58, &MakeSolver<MazeSolver>},
      {59, &MakeSolver<MirrorSolver>},
      {60, &MakeSolver<StonesSolver>},
      {61, &MakeSolver<TableSolver>},
      {50, &MakeSolver<ColumnsSolver>},
      {51, &MakeSolver<LinksSolver>},
      {52, &MakeSolver<FigureSolver>},
      {53, &MakeSolver<AroundSolver>},
      {54, &MakeSolver<CountersSolver>},
      {55, &MakeSolver<CollectSolver>},
      {56, &MakeSolver<NeighboursSolver>},
      {62, &MakeSolver<LockGateSolver>},
      {63, &MakeSolver<RotateDiscSolver>},
      {64, &MakeSolver<SphereSolver>},
      {65, &MakeSolver<SpringsSolver>},
      {66, &MakeSolver<MagicCirclesSolver>},
      {67, &MakeSolver<MagicCirclesSolver>},
      {68, &MakeSolver<AddsCorrectSolver>},
      {69, &MakeSolver<ElementsSolver>},
      {70, &MakeSolver<LettersSolver>},
      {71, &MakeSolver<NotepadSolver>},
      {72, &MakeSolver<PaletteFlowersSolver>},
      {73, &MakeSolver<LockPartsSolver>},
      {74, &MakeSolver<PaintSolver>},
      {75, &MakeSolver<PlacesSolver>},
  };
  // The map is const, so it is searched with find; indexing with brackets would not compile, as
  // that may insert a missing key.
  const auto found = kSolvers.find(n);
  // The maker is called only here, so a lookup creates the one solver asked for and no others.
  // Number 49 yields a new ShieldSolver, while 4, which has no row, yields null; a caller must
  // check for null before using the result.
  return found == kSolvers.end() ? nullptr : found->second();
}

}  // namespace solve
