// One line per puzzle class: its header above, its game type and class name
// below, each list kept in order.
#include "puzzles/puzzle_modes.h"

#include <memory>

#include "play/game_mode_factory.h"
#include "puzzles/adds_correct.h"
#include "puzzles/collect_right.h"
#include "puzzles/game_gather_column.h"
#include "puzzles/game_new_tag.h"
#include "puzzles/game_puzzle.h"
#include "puzzles/game_rotation_around.h"
#include "puzzles/game_swap_object.h"
#include "puzzles/link_point.h"
#include "puzzles/link_point_figure.h"
#include "puzzles/lock_gate.h"
#include "puzzles/magic_circles.h"
#include "puzzles/rotate_disc.h"
#include "puzzles/sphere.h"
#include "puzzles/springs.h"
#include "puzzles/swap_counters.h"
#include "puzzles/tag.h"

namespace {

template <class Game>
std::unique_ptr<CBaseGame> Make() {
  return std::make_unique<Game>();
}

}  // namespace

void RegisterPuzzleGameModes() {
  CGameModeRegistry& modes = GameModeRegistry();
  modes.Register(10, "CTag", &Make<CTag>);
  modes.Register(20, "CCollectRightGame", &Make<CCollectRightGame>);
  modes.Register(22, "CAddsCorrect", &Make<CAddsCorrect>);
  modes.Register(23, "CMagicCircles", &Make<CMagicCircles>);
  modes.Register(24, "CSwapCounters", &Make<CSwapCounters>);
  modes.Register(30, "CSuperMagicCircles", &Make<CSuperMagicCircles>);
  modes.Register(39, "CLockGate", &Make<CLockGate>);
  modes.Register(47, "CSphere", &Make<CSphere>);
  modes.Register(55, "CGamePuzzle", &Make<CGamePuzzle>);
  modes.Register(56, "CLinkPointGame", &Make<CLinkPointGame>);
  modes.Register(57, "CGameNewTag", &Make<CGameNewTag>);
  modes.Register(59, "CGameSwapObject", &Make<CGameSwapObject>);
  modes.Register(60, "CGameRotateDisc", &Make<CGameRotateDisc>);
  modes.Register(61, "CGameGatherColumn", &Make<CGameGatherColumn>);
  modes.Register(63, "CGameRotationAround", &Make<CGameRotationAround>);
  modes.Register(73, "CLinkPointFigureGame", &Make<CLinkPointFigureGame>);
  modes.Register(77, "CGameSprings", &Make<CGameSprings>);
}
