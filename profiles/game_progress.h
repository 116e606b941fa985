// A player's whole game progress: where the player is, the per-player
// entries with their inventories, the sub-locations' states, the resources,
// the notepad, the achievements and the flags every game mode keeps. A plain
// value: copies are deep. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "schema/progress_records.h"

// Two flags and two number lists kept by the palette widget.
struct TProgressFlagLists {
  uint8_t flagA = 0;
  uint8_t flagB = 0;
  std::vector<int> listA;
  std::vector<int> listB;

  bool operator==(const TProgressFlagLists&) const = default;
};

// The counters of the achievement table.
struct TProgressSetTriple {
  std::map<int, int> counts;
  std::map<int, float> times;
  std::map<int, int> values;

  void Clear();

  bool operator==(const TProgressSetTriple&) const = default;
};

// One resource: what the player has now and all ever obtained.
struct TResourceAmount {
  int amount = 0;
  int total = 0;
  int spare = 0;  // saved, never changed here

  bool operator==(const TResourceAmount&) const = default;
};

// Kept in `namedFlags` from the moment the story's end view opens (the
// story counts as finished from then on) until the ending comic has closed
// after its last page: a player who closed the game before shows the end
// at the next Play. A save without it has nothing of its end left to see.
inline constexpr const char* kStoryEndToSeeFlag = "story_end_to_see";

class CGameProgress {
 public:
  // Puts the record back to a fresh one but for the notepad pages, the
  // global objects' found parts, the achievements, the first-level and
  // player-switch flags, the score and the free-play unlock.
  void PartialReset();

  // The entry of the player index, created fresh when absent.
  TGameProgressEntry& GetGameProgress(int player);
  // The notepad pages of `currentPlayer`, created empty when absent; a page
  // added twice is listed twice.
  std::vector<int>& GetNotepadPages();
  void AddNotepadPage(int page);
  // Adds the page unless the list holds it already: a room played again
  // unlocks its pages again, and a page listed twice would be counted twice
  // ("Page 4 of 3"). True when it was added.
  bool UnlockNotepadPage(int page);

  // Resources by name: 0 or null for an empty or unknown name.
  int GetResourceCount(const std::string& name) const;
  int* FindResource(const std::string& name);
  int GetResourceTotal(const std::string& name) const;
  // Takes `amount` units when the player has that many and tells the event
  // dispatcher's subscribers of the resource spent (the name as the string
  // argument); false, changing nothing, otherwise.
  bool SpendResource(const std::string& name, int amount);
  // Adds "name:count|name|..." (white space ignored, count 1 when left out,
  // an optional sign and the leading digits of it otherwise) to `amount` and
  // `total`; pieces without a name are skipped, sums saturate.
  void AddResourcesFromList(const std::string& text);

  // The entry of sub-location n, or null.
  TLocationProgress* FindLocationProgress(int n);
  // The latest scene text of the game in sub-location n; false, with *text
  // empty, when there is none.
  bool FindLocationString(int n, int game, std::string* text) const;
  // The same from the texts taken after the game's own state was added.
  bool FindSavedSceneText(int location, int game, std::string* text) const;
  // The game of `currentPlayer` in sub-location n: -1 without an entry; 0,
  // stored, when the entry has no value for the player.
  int GetLocationCurrentGame(int n);
  int GetLocationReturnGame(int n);
  // False, creating nothing, without an entry for n.
  bool SetLocationReturnGame(int n, int game);

  // The prompts already shown, by key (whole text, case-sensitive).
  void AddShownPromt(const std::string& key);
  bool HasShownPromt(const std::string& key) const;

  int currentSubLocation = 0;  // key into `locations`
  std::string currentLocationName;
  std::string previousLocationName;
  uint8_t gameCompleted = 0;
  std::set<std::string> seenGlobalMaps;  // location name and player index
  std::set<std::string> namedFlags;
  TProgressFlagLists flagLists;
  int currentPlayer = 0;  // 0 or 1
  int playerSubLocation[2] = {-1, -1};
  uint8_t freePlayUnlocked = 0;
  std::map<int, TLocationProgress> locations;                        // by sub-location number
  std::map<int, std::vector<int>> notepadPages{{0, {}}, {1, {}}};  // by player index
  std::map<int, std::set<std::string>> activatedObjects;             // by game number
  std::map<int, std::map<std::string, std::pair<int, int>>> iteratedObjects;  // count, iteration
  std::map<int, std::set<std::string>> acceptedObjects;
  std::map<std::string, std::set<std::string>> achievementSources;  // global object to found parts
  std::map<std::string, int> achievements;
  std::set<std::string> awardedAchievements;  // keys of the prompts already shown
  std::map<std::string, int> namedCounters;
  std::set<std::string> namedFlagsB;
  std::set<std::string> namedFlagsC;
  uint8_t firstLevelStarted = 0;
  std::vector<int> match3Numbers;
  std::vector<std::string> match3Names;
  uint8_t playerSwitchSeen = 0;
  int savedPlayer = 0;
  int score = 0;
  std::map<int, TGameProgressEntry> games;  // by player index
  std::set<std::string> usedObjectNames;
  std::map<std::string, uint8_t> objectFlags;
  int money = 0;
  float playTime = 0.0f;  // seconds
  std::map<std::string, int> purchases;
  uint8_t tutorialActive = 1;
  uint8_t endLevelSeen = 0;
  uint8_t match3IntroShown = 0;
  uint8_t match3Mode5IntroShown = 0;
  int hintCounter = 0;
  uint8_t inventoryIntroDone = 0;
  uint8_t mapVisited = 0;  // play stopped on the map (1) or in a level (0)
  std::string lastDialogName;
  std::string lastObjectName;
  std::string lastHintName;
  uint8_t crucibleObtained = 0;
  std::map<int, std::set<int>> gameTasks;  // level to task numbers
  std::map<int, int> numberPairs;
  uint8_t inventoryLocked = 0;
  std::vector<std::string> extrasGroupDocuments;
  std::map<std::string, TResourceAmount> resources;
  TProgressSetTriple achievementCounters;
  std::map<int, int> freePlayMedals;  // game number to 0 gold, 1 silver, 2 bronze
  std::map<int, std::map<int, uint8_t>> lockStates;

  bool operator==(const CGameProgress&) const = default;
};
