#include "minigames/mini_game_modes.h"

#include <memory>

#include "minigames/collector_puzzle.h"
#include "minigames/color_web.h"
#include "minigames/combination_lock.h"
#include "minigames/connect_rope.h"
#include "minigames/doll.h"
#include "minigames/door_adel.h"
#include "minigames/door_garden.h"
#include "minigames/door_police.h"
#include "minigames/find_words.h"
#include "minigames/puzzle_game.h"
#include "play/game_mode_factory.h"

void RegisterMiniGameModes() {
  GameModeRegistry().Register(5, "CPuzzleGame", [] { return std::unique_ptr<CBaseGame>(new CPuzzleGame()); });
  GameModeRegistry().Register(11, "CFindWords", [] { return std::unique_ptr<CBaseGame>(new CFindWords()); });
  GameModeRegistry().Register(69, "CDoll", [] { return std::unique_ptr<CBaseGame>(new CDoll()); });
  GameModeRegistry().Register(66, "CCollectorPuzzle",
                              [] { return std::unique_ptr<CBaseGame>(new CCollectorPuzzle()); });
  GameModeRegistry().Register(74, "CColorWeb", [] { return std::unique_ptr<CBaseGame>(new CColorWeb()); });
  GameModeRegistry().Register(70, "CGameCombinationLock",
                              [] { return std::unique_ptr<CBaseGame>(new CGameCombinationLock()); });
  GameModeRegistry().Register(79, "CGameCombinationLock_2",
                              [] { return std::unique_ptr<CBaseGame>(new CGameCombinationLock_2()); });
  GameModeRegistry().Register(72, "CGameConnectRope",
                              [] { return std::unique_ptr<CBaseGame>(new CGameConnectRope()); });
  GameModeRegistry().Register(42, "CDoorAdel", [] { return std::unique_ptr<CBaseGame>(new CDoorAdel()); });
  GameModeRegistry().Register(50, "CDoorPolice",
                              [] { return std::unique_ptr<CBaseGame>(new CDoorPolice()); });
  GameModeRegistry().Register(35, "CDoorGarden",
                              [] { return std::unique_ptr<CBaseGame>(new CDoorGarden()); });
}
