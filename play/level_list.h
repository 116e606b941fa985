// The game's levels in playing order ("Data/Scripts/Game/Maps.xml") with the
// location map of the rooms ("Data/Maps/Global_Map_Locations.xml"), and the
// mini-games mode's view of the same records. Read once at start-up, read
// only afterwards. Main thread only.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "schema/global_map_records.h"

// One "Level" of the list. A story level has only a name; a mini-game room
// ("mini_game" non-zero) also carries what the mini-games mode shows.
struct TLevelEntry {
  std::string name;
  bool mini_game = false;
  // The mini-games mode's members; `grouped` is `mini_game`.
  bool grouped = false;
  int group = 0;
  int number = 0;
  float time = 0.0f;
  std::string levelText;
  std::string helpText;
  std::string helpBackSprite;
  std::string backSprite;
  std::string resourceScript;
  std::string sceneFile;
  // The room's search, "key:value" as a story game's parameters: "finds",
  // "find_count", "click_score", "time_per_click".
  std::vector<std::string> gameParams;
};

// The mini-games mode reads its levels as these records.
using TMiniGameLevel = TLevelEntry;

inline constexpr const char* kGlobalMapLocationsFile = "Data/Maps/Global_Map_Locations.xml";

class CLevelList {
 public:
  // LoadLevels, then the location map of the rooms; the result is the map's.
  bool Load(const char* path);
  // Replaces the records with the file's, read through the virtual file
  // system only. False (logged, the list empty) for no path, no file, a
  // damaged one or one without "Levels".
  bool LoadLevels(const char* path);

  const TGlobalMapDesc& GetGlobalMapDesc() const { return globalMap_; }

  // The story operations see only the levels that are not mini-game rooms.
  const TLevelEntry* GetFirstLevel() const;
  // The first story level named exactly so, or null.
  const TLevelEntry* FindLevel(const std::string& name) const;
  // The level after the first one of that name; empty after the last or an
  // unknown name, the first level's name after the empty name.
  std::string GetNextLevelName(const std::string& name) const;
  // The level before the last one of that name; empty before the first or
  // an unknown name.
  std::string GetPreviousLevelName(const std::string& name) const;
  // Inserts the names from the first level up to the one named so and gives
  // true; without it, the set holds the first level's name alone and the
  // result is false. An empty list: false, the set untouched.
  bool CollectLevelsBefore(const std::string& name, std::set<std::string>* names) const;

  // Every record in file order, mini-game rooms included.
  const std::vector<TLevelEntry>& Records() const { return levels_; }
  std::vector<TLevelEntry>& Records() { return levels_; }

  // The room the mini-games mode plays now (one of the records, or null);
  // the chapter map measures the player's way through the parts by it.
  // Forgotten when the records are read again.
  const TLevelEntry* GetCurrentRoom() const { return currentRoom_; }
  void SetCurrentRoom(const TLevelEntry* room) { currentRoom_ = room; }

 private:
  std::vector<const TLevelEntry*> StoryLevels() const;

  std::vector<TLevelEntry> levels_;
  TGlobalMapDesc globalMap_;
  const TLevelEntry* currentRoom_ = nullptr;
};

class CProfile;

// What a player has of a group of mini-games rooms: its rooms, those done
// and the points its cards gave (the profile keeps them by room).
struct TMiniGamesStanding {
  int rooms = 0;
  int done = 0;
  int points = 0;
};

// The mini-games mode's list: every record of a level list, `grouped` where
// "mini_game" is set.
class CMiniGameLevelList {
 public:
  explicit CMiniGameLevelList(CLevelList& levels) : levels_(levels) {}

  // The record's position; with ungroupedOnly the grouped records up to and
  // including it are not counted. -1 for a null or foreign record.
  int IndexOf(const TMiniGameLevel* record, bool ungroupedOnly) const;
  // Group -1: the record after this one (null after the last); otherwise the
  // first grouped record of that group after it.
  const TMiniGameLevel* FindNext(const TMiniGameLevel* record, int group) const;
  const TMiniGameLevel* GetFirst() const;
  // The grouped records in order (the list emptied first).
  void CollectGrouped(std::vector<const TMiniGameLevel*>* list) const;
  // The player's standing in a group (1 to 6) of grouped records; no
  // profile has done nothing.
  TMiniGamesStanding Standing(const CProfile* profile, int group) const;

 private:
  CLevelList& levels_;
};

// The one level list of the game and its mini-games view.
extern CLevelList& gLevelList;
extern CMiniGameLevelList& MiniGameLevelList;

// The story's ending comic, as the map shows it once the story is over: the
// "comics_end" pages of the player's block in the last story level whose
// block has any, with that location's resource script. False, the outputs
// untouched, when no story level has one.
bool FindStoryEndingComic(int player, std::vector<std::string>* pages, std::string* resources);
