// From a number to a record of the loaded location: the active player's
// block, a sub-location, a game of the current sub-location, its sub-games;
// and the sub-location conditions ("enable_work_dependes"), parsed once into
// a table and checked against the player's progress. Main thread only.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "schema/location_records.h"

class CGameProgress;

// The first record matching the number, or null; nothing is created.
TPlayerBlockDesc* FindPlayerBlock(TLocation& location, int playerIndex);
TSubLocation* FindSubLocation(TLocation& location, int number);
// In CurrentLocation: the sub-location numbered CurrentSubLocation, then its
// game of that number.
TGame* FindGameInCurrentSubLocation(int gameNumber);
// That game's "subgames", or null.
std::vector<TSubGameDesc>* GetSubGamesOfGame(int gameNumber);
// The first game of the sub-location whose "game_type" is below 3.
TGame* FindFirstSceneGame(TSubLocation* subLocation);
// The element at the index; null outside the list.
TGame* GameAt(std::vector<TGame>& games, int index);
TSubLocation* SubLocationAt(std::vector<TSubLocation>& subLocations, int index);

// The game of the sub-location was played to its end (its entry lists it
// among the games done).
bool IsGamePlayedToEnd(const CGameProgress& progress, int subLocation, int game);
// Every game of the location that is played on its own (not a sub-game) was
// played to its end: the location's story is over.
bool IsLocationPlayedToEnd(const TLocation& location, const CGameProgress& progress);

// The condition kinds by index, each with the name searched for in a
// condition text: "subloc", "game", "sub", "window", "finish_window",
// "min_emotion", "max_emotion".
inline constexpr int kSubLocationConditionKinds = 7;
extern const std::array<const char*, kSubLocationConditionKinds> kSubLocationConditionNames;

// One parsed condition; `second` is empty but for kinds 1 and 2.
struct SubLocationCondition {
  std::string first;
  std::string second;

  bool operator==(const SubLocationCondition&) const = default;
};

// By sub-location number, by kind, the conditions in the order parsed.
using SubLocationConditionMap = std::map<int, std::map<int, std::vector<SubLocationCondition>>>;
extern SubLocationConditionMap& SubLocationConditionTable;

// The text after the first ":" that follows the name's first occurrence;
// empty without the name or the colon.
std::string GetConditionValue(const std::string& name, const std::string& condition);
// Kinds 1 and 2 split the value at its first "|" (false without one); the
// other kinds keep it whole as `first`; kinds outside 0-6 are false.
bool SplitConditionValue(int kind, const std::string& value, SubLocationCondition* out);

// Rebuilds SubLocationConditionTable from the location's sub-locations;
// returns their number. A condition text that yields nothing is logged.
int BuildSubLocationConditions(const TLocation& location);

// The sub-location exists and every condition of its table entry holds in
// the current profile's progress (false without a profile when it has any).
// `flag` is 0 after a false result only when an emotion bound failed.
bool CheckSubLocationConditions(int number, TLocation& location, int* flag);
// The same over the given progress (null: no profile).
bool CheckSubLocationConditions(int number, TLocation& location, int* flag, CGameProgress* progress);

// Sets *flag to 1, then tests one condition in the current profile's
// progress; false without a profile and for kinds outside 0-6.
bool EvaluateSubLocationCondition(int kind, const SubLocationCondition& condition, int* flag);
bool EvaluateSubLocationCondition(int kind, const SubLocationCondition& condition, int* flag,
                                  CGameProgress* progress);
