// One line per puzzle class: its header above, its game type and class name
// below, each list kept in order.
#include "puzzles/puzzle_modes.h"

#include <memory>

#include "play/game_mode_factory.h"
#include "puzzles/adds_correct.h"
#include "puzzles/collect_right.h"
#include "puzzles/flower.h"
#include "puzzles/game_gather_column.h"
#include "puzzles/game_levers.h"
#include "puzzles/game_mirror.h"
#include "puzzles/game_new_tag.h"
#include "puzzles/game_paint.h"
#include "puzzles/game_puzzle.h"
#include "puzzles/game_rotation_around.h"
#include "puzzles/game_swap_object.h"
#include "puzzles/gears.h"
#include "puzzles/height_control.h"
#include "puzzles/hexagon_puzzle.h"
#include "puzzles/insert_shape.h"
#include "puzzles/keys.h"
#include "puzzles/lift.h"
#include "puzzles/link_point.h"
#include "puzzles/link_point_figure.h"
#include "puzzles/lock_gate.h"
#include "puzzles/locker.h"
#include "puzzles/magic_circles.h"
#include "puzzles/maze.h"
#include "puzzles/motion_element.h"
#include "puzzles/notepad.h"
#include "puzzles/open_lock.h"
#include "puzzles/palette_flower.h"
#include "puzzles/put_in_place.h"
#include "puzzles/read_words.h"
#include "puzzles/rotate_disc.h"
#include "puzzles/shield.h"
#include "puzzles/sphere.h"
#include "puzzles/springs.h"
#include "puzzles/stone_lines.h"
#include "puzzles/swap_counters.h"
#include "puzzles/table.h"
#include "puzzles/tag.h"

namespace {

// One maker is instantiated for each class named in the list below, and its address serves as a
// plain function pointer. Game must derive from CBaseGame and have a constructor without
// arguments, or the list does not compile. The new puzzle is handed over as a base pointer that
// the caller owns.
template <class Game>
std::unique_ptr<CBaseGame> Make() {
  return std::make_unique<Game>();
}

}  // namespace

// Hands over the makers' addresses without calling them, so no puzzle is built in this function.
// Each number is a game type and appears once in the list; the rows are not sorted by number, so
// look through all of them before taking a new one.
void RegisterPuzzleGameModes() {
  // Held by reference, so that the entries land in the registry itself and not in a copy that
  // would end with this function.
  CGameModeRegistry& modes = GameModeRegistry();
  // The quoted name is a separate string that the compiler cannot compare with the template
  // argument. When a class is renamed, change both by hand.
  modes.Register(10, "CTag", &Make<CTag>);
  modes.Register(33, "CLocker", &Make<CLocker>);
  modes.Register(45, "CKeys", &Make<CKeys>);
  modes.Register(28, "CHeightControlGame", &Make<CHeightControlGame>);
  modes.Register(41, "CGears", &Make<CGears>);
  modes.Register(46, "CFlower", &Make<CFlower>);
  modes.Register(49, "CShield", &Make<CShield>);
  modes.Register(32, "CStoneLines", &Make<CStoneLines>);
  modes.Register(34, "CMaze", &Make<CMaze>);
  modes.Register(37, "CTable", &Make<CTable>);
  modes.Register(48, "CLift", &Make<CLift>);
  modes.Register(20, "CCollectRightGame", &Make<CCollectRightGame>);
  modes.Register(22, "CAddsCorrect", &Make<CAddsCorrect>);
  modes.Register(23, "CMagicCircles", &Make<CMagicCircles>);
  modes.Register(24, "CSwapCounters", &Make<CSwapCounters>);
  // This class has no header of its own name in the includes above; its declaration comes in
  // through another of them, so dropping an include that looks unrelated can break this row.
  modes.Register(30, "CSuperMagicCircles", &Make<CSuperMagicCircles>);
  modes.Register(39, "CLockGate", &Make<CLockGate>);
  modes.Register(47, "CSphere", &Make<CSphere>);
  modes.Register(55, "CGamePuzzle", &Make<CGamePuzzle>);
  modes.Register(56, "CLinkPointGame", &Make<CLinkPointGame>);
  modes.Register(57, "CGameNewTag", &Make<CGameNewTag>);
  modes.Register(62, "CGameLevers", &Make<CGameLevers>);
  modes.Register(76, "CHexagonPuzzle", &Make<CHexagonPuzzle>);
  modes.Register(68, "CGameInsertShapeInPoint", &Make<CGameInsertShapeInPoint>);
  modes.Register(75, "CGameMirror", &Make<CGameMirror>);
  modes.Register(59, "CGameSwapObject", &Make<CGameSwapObject>);
  modes.Register(60, "CGameRotateDisc", &Make<CGameRotateDisc>);
  modes.Register(61, "CGameGatherColumn", &Make<CGameGatherColumn>);
  modes.Register(63, "CGameRotationAround", &Make<CGameRotationAround>);
  modes.Register(73, "CLinkPointFigureGame", &Make<CLinkPointFigureGame>);
  modes.Register(77, "CGameSprings", &Make<CGameSprings>);
  modes.Register(53, "CMotionElement", &Make<CMotionElement>);
  // The number repeats the game type given in the class's header, here 71 in put_in_place.h; keep
  // the two in step.
  modes.Register(71, "CGamePutInPlace", &Make<CGamePutInPlace>);
  modes.Register(67, "CGamePaint", &Make<CGamePaint>);
  modes.Register(27, "COpenLockGame", &Make<COpenLockGame>);
  modes.Register(29, "CNotePadGame", &Make<CNotePadGame>);
  modes.Register(44, "CPaletteFlower", &Make<CPaletteFlower>);
  modes.Register(12, "CReadWords", &Make<CReadWords>);
}
