#include "minigames/mini_game_modes.h"

#include <memory>

#include "minigames/barn_gate.h"
#include "minigames/bas_relief.h"
#include "minigames/box_rotate.h"
#include "minigames/card_pairs.h"
#include "minigames/classic_puzzle.h"
#include "minigames/clock_hands.h"
#include "minigames/doll.h"
#include "minigames/find_words.h"
#include "minigames/puzzle_game.h"
#include "play/game_mode_factory.h"

void RegisterMiniGameModes() {
  GameModeRegistry().Register(5, "CPuzzleGame", [] { return std::unique_ptr<CBaseGame>(new CPuzzleGame()); });
  GameModeRegistry().Register(11, "CFindWords", [] { return std::unique_ptr<CBaseGame>(new CFindWords()); });
  GameModeRegistry().Register(69, "CDoll", [] { return std::unique_ptr<CBaseGame>(new CDoll()); });
  GameModeRegistry().Register(13, "CClassicPuzzle", [] { return std::unique_ptr<CBaseGame>(new CClassicPuzzle()); });
  GameModeRegistry().Register(40, "CBarnGate", [] { return std::unique_ptr<CBaseGame>(new CBarnGate()); });
  GameModeRegistry().Register(38, "CBasRelief", [] { return std::unique_ptr<CBaseGame>(new CBasRelief()); });
  GameModeRegistry().Register(52, "CGameBoxRotate", [] { return std::unique_ptr<CBaseGame>(new CGameBoxRotate()); });
  GameModeRegistry().Register(54, "CGameCard", [] { return std::unique_ptr<CBaseGame>(new CGameCard()); });
  GameModeRegistry().Register(36, "CClock", [] { return std::unique_ptr<CBaseGame>(new CClock()); });
}
