/*
 * Fills the game mode registry with the mini-games, tying each type number to a class name and a
 * function that makes the game. Nothing is constructed while registering: every entry hands over a
 * small lambda, and a game comes into being only when that lambda is called. The result is a
 * unique_ptr to CBaseGame, so whoever calls it owns the new game and handles it through the common
 * base. Registration has to run before a mode is looked up by its number or name.
 */
#include "minigames/barn_gate.h"
#include "minigames/bas_relief.h"
#include "minigames/box_rotate.h"
#include "minigames/card_pairs.h"
#include "minigames/classic_puzzle.h"
#include "minigames/clock_hands.h"
#include "minigames/collector_puzzle.h"
#include "minigames/color_web.h"
#include "minigames/combination_lock.h"
#include "minigames/connect_rope.h"
#include "minigames/doll.h"
#include "minigames/door_adel.h"
#include "minigames/door_garden.h"
#include "minigames/door_police.h"
#include "minigames/energy_chain.h"
#include "minigames/find_words.h"
#include "minigames/game_eyes.h"
#include "minigames/memory_game.h"
#include "minigames/mini_game_modes.h"
#include "minigames/open_safe.h"
#include "minigames/press_buttons.h"
#include "minigames/puzzle_game.h"
#include "minigames/strange_puzzle.h"
#include "play/game_mode_factory.h"

// The numbers are all different and follow no order, so a new entry needs one not used here. The
// text is spelled exactly like the class in its lambda. Each lambda names unique_ptr<CBaseGame> as
// its result, so all of them share one return type whatever class they build. A class added here
// must derive from CBaseGame and be constructible without arguments.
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
  GameModeRegistry().Register(19, "CStrangePuzzleGame",
                              [] { return std::unique_ptr<CBaseGame>(new CStrangePuzzleGame()); });
  GameModeRegistry().Register(21, "CPressButtonsGame",
                              [] { return std::unique_ptr<CBaseGame>(new CPressButtonsGame()); });
  GameModeRegistry().Register(17, "COpenSafeGame", [] { return std::unique_ptr<CBaseGame>(new COpenSafeGame()); });
  GameModeRegistry().Register(26, "COpenDoorGame", [] { return std::unique_ptr<CBaseGame>(new COpenDoorGame()); });
  GameModeRegistry().Register(31, "CEnergyChain", [] { return std::unique_ptr<CBaseGame>(new CEnergyChain()); });
  GameModeRegistry().Register(58, "CGameEyes", [] { return std::unique_ptr<CBaseGame>(new CGameEyes()); });
  // CMemoryGame derives from CFindWords, which derives from CPuzzleGame, yet each has an entry of
  // its own (16, 11 and 5). The number alone decides which of them is built, so changing one entry
  // does not affect the other two.
  GameModeRegistry().Register(16, "CMemoryGame", [] { return std::unique_ptr<CBaseGame>(new CMemoryGame()); });
  GameModeRegistry().Register(13, "CClassicPuzzle", [] { return std::unique_ptr<CBaseGame>(new CClassicPuzzle()); });
  GameModeRegistry().Register(40, "CBarnGate", [] { return std::unique_ptr<CBaseGame>(new CBarnGate()); });
  GameModeRegistry().Register(38, "CBasRelief", [] { return std::unique_ptr<CBaseGame>(new CBasRelief()); });
  GameModeRegistry().Register(52, "CGameBoxRotate", [] { return std::unique_ptr<CBaseGame>(new CGameBoxRotate()); });
  GameModeRegistry().Register(54, "CGameCard", [] { return std::unique_ptr<CBaseGame>(new CGameCard()); });
  GameModeRegistry().Register(36, "CClock", [] { return std::unique_ptr<CBaseGame>(new CClock()); });
}
