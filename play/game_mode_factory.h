// The game-mode factory: a game description's "game_type" to a new game
// object. The table of types and class names is fixed here; the creators are
// registered at start-up by the folders that hold the classes. Main thread.
#pragma once

#include <map>
#include <memory>
#include <string>

class CBaseGame;

using GameModeType = int;
using GameModeCreator = std::unique_ptr<CBaseGame> (*)();

class CGameModeRegistry {
 public:
  // The class of a type in the table: 0, 2-79 and 641; null for every other.
  static const char* ClassNameOf(GameModeType type);

  // Registers the creator of the type's class. Refused, with a log line, for
  // a type without a class, a class name that is not the type's or no
  // creator. Types 64 and 641 share their class, and so one creator. A later
  // registration of a type replaces the earlier one.
  bool Register(GameModeType type, const std::string& className, GameModeCreator creator);
  // A new object of the type's class; null for a type without a class and,
  // with a log line, for one whose creator is not registered.
  std::unique_ptr<CBaseGame> Create(GameModeType type) const;
  bool HasCreator(GameModeType type) const;
  // Forgets every creator.
  void Clear() { creators_.clear(); }

 private:
  std::map<GameModeType, GameModeCreator> creators_;
};

// The one registry of the game.
CGameModeRegistry& GameModeRegistry();

// The play controller's factory: GameModeRegistry().Create(type).
std::unique_ptr<CBaseGame> GameModeFactory(GameModeType type);

// Registers the game modes the world folder holds (the hidden-object game).
void RegisterWorldGameModes();
