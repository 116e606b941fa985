#include "minigames/mini_game_modes.h"

#include <memory>

#include "minigames/doll.h"
#include "minigames/energy_chain.h"
#include "minigames/find_words.h"
#include "minigames/game_eyes.h"
#include "minigames/memory_game.h"
#include "minigames/open_safe.h"
#include "minigames/press_buttons.h"
#include "minigames/puzzle_game.h"
#include "minigames/strange_puzzle.h"
#include "play/game_mode_factory.h"

void RegisterMiniGameModes() {
  GameModeRegistry().Register(5, "CPuzzleGame", [] { return std::unique_ptr<CBaseGame>(new CPuzzleGame()); });
  GameModeRegistry().Register(11, "CFindWords", [] { return std::unique_ptr<CBaseGame>(new CFindWords()); });
  GameModeRegistry().Register(69, "CDoll", [] { return std::unique_ptr<CBaseGame>(new CDoll()); });
  GameModeRegistry().Register(19, "CStrangePuzzleGame",
                              [] { return std::unique_ptr<CBaseGame>(new CStrangePuzzleGame()); });
  GameModeRegistry().Register(21, "CPressButtonsGame",
                              [] { return std::unique_ptr<CBaseGame>(new CPressButtonsGame()); });
  GameModeRegistry().Register(17, "COpenSafeGame", [] { return std::unique_ptr<CBaseGame>(new COpenSafeGame()); });
  GameModeRegistry().Register(26, "COpenDoorGame", [] { return std::unique_ptr<CBaseGame>(new COpenDoorGame()); });
  GameModeRegistry().Register(31, "CEnergyChain", [] { return std::unique_ptr<CBaseGame>(new CEnergyChain()); });
  GameModeRegistry().Register(58, "CGameEyes", [] { return std::unique_ptr<CBaseGame>(new CGameEyes()); });
  GameModeRegistry().Register(16, "CMemoryGame", [] { return std::unique_ptr<CBaseGame>(new CMemoryGame()); });
}
