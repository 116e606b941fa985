#include "minigames/mini_game_modes.h"

#include <memory>

#include "minigames/puzzle_game.h"
#include "play/game_mode_factory.h"

void RegisterMiniGameModes() {
  GameModeRegistry().Register(5, "CPuzzleGame", [] { return std::unique_ptr<CBaseGame>(new CPuzzleGame()); });
}
