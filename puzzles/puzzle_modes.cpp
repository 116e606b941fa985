// One line per puzzle class: its header above, its game type and class name
// below, each list kept in order.
#include "puzzles/puzzle_modes.h"

#include <memory>

#include "play/game_mode_factory.h"
#include "puzzles/adds_correct.h"
#include "puzzles/game_new_tag.h"
#include "puzzles/game_puzzle.h"
#include "puzzles/lock_gate.h"
#include "puzzles/magic_circles.h"
#include "puzzles/rotate_disc.h"
#include "puzzles/sphere.h"
#include "puzzles/springs.h"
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
  modes.Register(22, "CAddsCorrect", &Make<CAddsCorrect>);
  modes.Register(23, "CMagicCircles", &Make<CMagicCircles>);
  modes.Register(30, "CSuperMagicCircles", &Make<CSuperMagicCircles>);
  modes.Register(39, "CLockGate", &Make<CLockGate>);
  modes.Register(47, "CSphere", &Make<CSphere>);
  modes.Register(55, "CGamePuzzle", &Make<CGamePuzzle>);
  modes.Register(57, "CGameNewTag", &Make<CGameNewTag>);
  modes.Register(60, "CGameRotateDisc", &Make<CGameRotateDisc>);
  modes.Register(77, "CGameSprings", &Make<CGameSprings>);
}
