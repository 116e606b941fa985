/*
 * Finds records of a location by number or index, and decides whether a sub-location's conditions
 * hold. BuildSubLocationConditions turns the condition texts into SubLocationConditionTable, which
 * CheckSubLocationConditions later reads, passing each condition to EvaluateSubLocationCondition
 * with the player's progress. The table must be rebuilt when the location changes, since a
 * sub-location with no entry in it counts as having no conditions. Lookups return pointers into
 * the location's own lists, so they last only as long as those lists stay unchanged.
 */
#include "play/location_lookups.h"

#include "play/detail/play_text.h"
#include "play/location_loader.h"
#include "profiles/game_progress.h"
#include "profiles/profile.h"
#include "schema/xml_loading.h"
#include "services/play_hooks.h"

using play_detail::LeadingInt;

// The position is the kind number that the switch in EvaluateSubLocationCondition works by, so the
// order must not change without it.
const std::array<const char*, kSubLocationConditionKinds> kSubLocationConditionNames = {
    "subloc", "game", "sub", "window", "finish_window", "min_emotion", "max_emotion"};


TPlayerBlockDesc* FindPlayerBlock(TLocation& location, int playerIndex) {
  for (TPlayerBlockDesc& block : location.Players_Desc_Blocks)
    if (block.player_index == playerIndex) return &block;
  return nullptr;
}

TSubLocation* FindSubLocation(TLocation& location, int number) {
  for (TSubLocation& sub : location.Location)
    if (sub.n == number) return &sub;
  return nullptr;
}

// Resolved anew on each call. The result must not be kept across LoadCurrentLocation, which
// replaces the lists it points into.
TGame* FindGameInCurrentSubLocation(int gameNumber) {
  TSubLocation* sub = FindSubLocation(CurrentLocation, CurrentSubLocation);
  return sub ? sub->FindGame(gameNumber) : nullptr;
}

std::vector<TSubGameDesc>* GetSubGamesOfGame(int gameNumber) {
  TGame* game = FindGameInCurrentSubLocation(gameNumber);
  return game ? &game->subgames : nullptr;
}

TGame* FindFirstSceneGame(TSubLocation* subLocation) {
  if (!subLocation) return nullptr;
  for (TGame& game : subLocation->Games)
    if (game.game_type < 3) return &game;
  return nullptr;
}

TGame* GameAt(std::vector<TGame>& games, int index) {
  // The negative test comes before the cast, so only indexes from 0 up are compared with the size.
  if (index < 0 || static_cast<size_t>(index) >= games.size()) return nullptr;
  return &games[static_cast<size_t>(index)];
}

TSubLocation* SubLocationAt(std::vector<TSubLocation>& subLocations, int index) {
  if (index < 0 || static_cast<size_t>(index) >= subLocations.size()) return nullptr;
  return &subLocations[static_cast<size_t>(index)];
}

bool IsGamePlayedToEnd(const CGameProgress& progress, int subLocation, int game) {
  const auto entry = progress.locations.find(subLocation);
  // A sub-location with no progress entry counts as not played; the lookup adds none.
  return entry != progress.locations.end() && entry->second.openedGames.count(game) != 0;
}

bool IsLocationPlayedToEnd(const TLocation& location, const CGameProgress& progress) {
  // Keeps a location with no games of its own, or with sub-games only, from counting as finished.
  bool any = false;
  for (const TSubLocation& sub : location.Location)
    for (const TGame& game : sub.Games) {
      if (game.sub_game) continue;
      if (!IsGamePlayedToEnd(progress, sub.n, game.n)) return false;
      any = true;
    }
  return any;
}

std::string GetConditionValue(const std::string& name, const std::string& condition) {
  const size_t at = condition.find(name);
  if (at == std::string::npos) return std::string();
  // The colon need not follow the name directly: "sub" in "subloc:3" is found at 0, the colon at
  // 6, and the value is "3". Later colons stay in the value.
  const size_t colon = condition.find(':', at + name.size());
  if (colon == std::string::npos) return std::string();
  return condition.substr(colon + 1);
}

bool SplitConditionValue(int kind, const std::string& value, SubLocationCondition* out) {
  if (kind < 0 || kind >= kSubLocationConditionKinds || !out) return false;
  if (kind == 1 || kind == 2) {
    // "3|12" gives "3" and "12". Either half may be empty: "|4" gives an empty first and "4". On
    // failure `out` is left untouched.
    const size_t bar = value.find('|');
    if (bar == std::string::npos) return false;
    out->first = value.substr(0, bar);
    out->second = value.substr(bar + 1);
    return true;
  }
  out->first = value;
  out->second.clear();
  return true;
}

int BuildSubLocationConditions(const TLocation& location) {
  SubLocationConditionTable.clear();
  for (const TSubLocation& sub : location.Location) {
    for (const std::string& text : sub.enable_work_dependes) {
      bool added = false;
      // Every kind is tried, as one name can contain another. "finish_window:Box" is stored under
      // both kind 3 and kind 4; kind 4 asks for more of the same flag, so the extra entry changes
      // no result.
      for (int kind = 0; kind < kSubLocationConditionKinds; ++kind) {
        const std::string value = GetConditionValue(kSubLocationConditionNames[kind], text);
        if (value.empty()) continue;
        SubLocationCondition condition;
        // This drops false matches of "sub": "subloc:3" also matches kind 2, but its value has no
        // "|", so only kind 0 keeps it.
        if (!SplitConditionValue(kind, value, &condition)) continue;
        // The table entry is created only here, so a sub-location whose texts all yield nothing
        // gets none and passes CheckSubLocationConditions.
        SubLocationConditionTable[sub.n][kind].push_back(std::move(condition));
        added = true;
      }
      if (!added)
        LogXmlProblem("Sub-location " + std::to_string(sub.n) + ": the condition \"" + text +
                      "\" is not understood and is left out");
    }
  }
  return static_cast<int>(location.Location.size());
}

namespace {

CGameProgress* CurrentProgress() {
  CProfile* profile = GetProfileManager().GetCurrentProfile();
  return profile ? &profile->progress : nullptr;
}

int EmotionOf(const CGameProgress& progress) {
  const auto entry = progress.games.find(CurrentPlayer);
  // A player without an entry has the emotion of a default-made one, and no entry is added to the
  // progress.
  return entry == progress.games.end() ? TGameProgressEntry{}.emotion : entry->second.emotion;
}

}  // namespace

bool EvaluateSubLocationCondition(int kind, const SubLocationCondition& condition, int* flag) {
  return EvaluateSubLocationCondition(kind, condition, flag, CurrentProgress());
}

bool EvaluateSubLocationCondition(int kind, const SubLocationCondition& condition, int* flag,
                                  CGameProgress* progress) {
  // Set before the progress test, so a missing profile reports 1 along with false.
  if (flag) *flag = 1;
  if (!progress) return false;
  switch (kind) {
    case 0: {
      const TLocationProgress* entry = progress->FindLocationProgress(LeadingInt(condition.first));
      return entry && entry->subFlagB != 0;
    }
    case 1: {
      const TLocationProgress* entry = progress->FindLocationProgress(LeadingInt(condition.first));
      if (!entry) return false;
      const auto current = entry->currentGame.find(CurrentPlayer);
      const int game = current == entry->currentGame.end() ? -1 : current->second;
      // For "2|5" the player's current game in location entry 2 must be 6 or more, unless subFlagB
      // is set. A player with no current game there counts as -1.
      return game > LeadingInt(condition.second) || entry->subFlagB != 0;
    }
    case 2: {
      // With a second half, the number is looked for in the progress of all locations and the
      // first half is ignored. "door|" has none, so it tests the named flag "door".
      if (!condition.second.empty()) {
        const int number = LeadingInt(condition.second);
        for (const auto& [n, entry] : progress->locations)
          if (entry.gameNumbers.count(number)) return true;
        return false;
      }
      return progress->namedFlags.count(condition.first) != 0;
    }
    case 3:
      // The flag's presence is enough here, even with value 0; the next kind also needs it to be
      // nonzero.
      return progress->objectFlags.count(condition.first) != 0;
    case 4: {
      const auto window = progress->objectFlags.find(condition.first);
      return window != progress->objectFlags.end() && window->second != 0;
    }
    case 5:
    case 6: {
      const int emotion = EmotionOf(*progress);
      const int bound = LeadingInt(condition.first);
      // Both bounds are inclusive: "min_emotion:40" holds at 40, and fails at 39 with *flag set to
      // 0.
      const bool holds = kind == 5 ? emotion >= bound : emotion <= bound;
      if (!holds && flag) *flag = 0;
      return holds;
    }
    default:
      return false;
  }
}

bool CheckSubLocationConditions(int number, TLocation& location, int* flag) {
  return CheckSubLocationConditions(number, location, flag, CurrentProgress());
}

bool CheckSubLocationConditions(int number, TLocation& location, int* flag, CGameProgress* progress) {
  if (!FindSubLocation(location, number)) return false;
  const auto entry = SubLocationConditionTable.find(number);
  // Having no conditions passes even without a profile. Neither this return nor the one above
  // writes *flag, so the caller should set it beforehand.
  if (entry == SubLocationConditionTable.end()) return true;
  // Kinds are tested in rising order and the first failure ends the check, so *flag tells of the
  // condition that failed. An emotion bound (kinds 5 and 6) is reported only when the conditions
  // of kinds 0 to 4 all hold.
  for (const auto& [kind, conditions] : entry->second)
    for (const SubLocationCondition& condition : conditions)
      if (!EvaluateSubLocationCondition(kind, condition, flag, progress)) return false;
  return true;
}
