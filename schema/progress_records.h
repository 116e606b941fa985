// The records a player's profile and progress are made of: the settings
// block, inventory items, the per-player game entry that holds an inventory
// and the progress of one sub-location, with the helpers the play code uses
// on them. The progress record itself and the profile live in profiles/.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The recharge time of the hint button a new settings block starts with: the
// game parameter "hint_charge_time".
float DefaultHintRechargeSeconds();

// A player's settings. Volumes are percentages 0 to 100; the byte members are
// switches (0 off).
struct TProfileOptions {
  uint32_t musicVolume = 0;
  uint32_t soundVolume = 0;        // the sound group "sound"
  uint32_t effectsVolume = 0;
  uint32_t environmentVolume = 0;
  uint32_t voiceVolume = 0;
  uint8_t fullScreen = 0;
  uint8_t customCursor = 1;        // the game's own cursor
  uint8_t relaxMode = 0;
  uint8_t playBack = 0;
  uint32_t classicPuzzleImageSet = 0;  // 0 to 3: the classic jigsaw's picture set
  uint8_t classicPuzzleShowImage = 1;
  uint8_t classicPuzzleShowPicture = 1;
  uint8_t classicPuzzleShowCells = 1;
  uint8_t classicPuzzleFlag4 = 1;
  uint32_t playMode = 0;  // 0 to 2
  uint8_t firstInventoryKillDone = 0;
  uint8_t wideScreen = 0;
  uint32_t difficulty = 0;  // 0 easy, 1 normal, 2 hard, 3 custom
  uint8_t sparklesOnActiveAreas = 1;
  uint8_t sparklesOnHiddenObjects = 1;
  uint8_t specialEffects = 1;
  uint8_t skipPuzzleEnabled = 1;  // the mini-games' skip button is offered
  float skipRechargeSeconds = 60.0f;
  uint8_t hintEnabled = 1;
  float hintRechargeSeconds = DefaultHintRechargeSeconds();
  uint8_t tutorialEnabled = 1;
  uint8_t activeTaskIndication = 1;

  bool operator==(const TProfileOptions&) const = default;
};

// One entry of an inventory list; items of a list are found by name, compared
// exactly.
struct TInventoryItem {
  std::string name;
  int count = 1;               // units held
  int pendingCount = 0;        // taken, still flying to the inventory
  int reservedCount = 0;       // further units, shown by the static inventory
  int stateIndex = 0;          // index into the states of the item's description
  int value = 0;               // a number the inventory shows with the item
  int useCount = 0;            // uses on the scene so far
  float shownPercent = 0.0f;   // fill shown in the item's cell
  float targetPercent = 0.0f;  // fill the shown one moves toward
  int variant = -1;            // a further number of the caller that added it, or -1

  bool operator==(const TInventoryItem&) const = default;
};

// The operations on an inventory list (the items in display order).
using TInventoryList = std::vector<TInventoryItem>;
// The item of that name, or null.
TInventoryItem* FindInventoryItem(TInventoryList& list, const std::string& name);
// The item at the index, or null outside the list.
TInventoryItem* InventoryItemAt(TInventoryList& list, int index);
// An item of that name already listed counts one more; otherwise a new item
// (count = the given count, 1 for -1) goes in at the position, or at the end
// for a negative position or one out of range.
void AddInventoryItem(TInventoryList& list, const std::string& name, int position, int count, int value,
                      int variant);
// A positive reserved count is decremented; otherwise the count is, and the
// item goes when it drops to 0 or below, or at once with removeAll.
void RemoveInventoryItem(TInventoryList& list, const std::string& name, bool removeAll);
inline void RemoveInventoryItemAll(TInventoryList& list, const std::string& name) {
  RemoveInventoryItem(list, name, true);
}

// Exchanges the whole contents of two items.
void SwapInventoryItems(TInventoryItem& a, TInventoryItem& b);

// The saved form of an item, little-endian: the name (a 32-bit byte count,
// then the bytes), then seven 32-bit values: the count with the pending units
// counted as held, the shown fill cut toward zero, the reserved count, the
// state index, the value, the use count and the variant. The item itself is
// not changed.
void AppendInventoryItemSave(const TInventoryItem& item, std::string* out);

// Reads one saved item at *offset and moves *offset past it. The item gets
// the saved values, no pending units and no target fill. False, with *offset
// and *item untouched, when the data ends early or the name's length does
// not fit in what is left.
bool ReadInventoryItemSave(std::string_view data, size_t* offset, TInventoryItem* item);

// The entry of one player: where the play controller keeps it, and its
// inventory in display order.
struct TGameProgressEntry {
  int player = 0;
  int entrySubLocation = -1;
  int timeLeft = 0;
  std::vector<TInventoryItem> items;
  int mapRoom = 0;
  int emotion = 70;
  int match3Mode = -1;

  // Carries the items of that name to the end of the list, the others
  // keeping their order; nothing when count is not below the number of
  // items.
  void MoveInventoryItemToEnd(const std::string& name, int count);

  bool operator==(const TGameProgressEntry&) const = default;
};

// The progress of one sub-location, kept under its number `n`.
struct TLocationProgress {
  std::string gameCaption;      // the game's "game_capiton"
  std::string gameDescription;  // the game's "game_name_desc_global"
  int subLocation = 0;          // the entry's key
  std::map<int, int> currentGame{{0, -1}, {1, -1}};  // player index to game number
  std::map<int, int> returnGame{{0, -1}, {1, -1}};   // player index to game number
  std::string sceneState;
  std::string insideState;
  std::string sceneStateCopy;
  std::string topState;
  std::string progressText;
  std::map<int, std::string> gameStates;   // game number to its latest scene text
  std::map<int, std::string> gameStatesB;  // the same, taken after the game's own state
  std::map<int, int> gameValues;
  std::map<int, int> gameValuesB;
  std::map<int, int> gameValuesC;
  std::map<int, std::pair<float, float>> scrollPositions;  // game number to scroll x, y
  std::set<int> openedGames;
  std::map<int, int> gameValuesD;
  std::string spareText;
  uint8_t subFlagA = 0;
  uint8_t subFlagB = 0;  // the sub-location is complete
  int gameTime = 0;
  int sessionValue = 0;
  std::map<std::pair<std::string, int>, int> objectCounters;  // (object type, game number)
  float timeScale = 1000.0f;
  uint8_t isSubGame = 0;
  std::set<int> gameNumbers;
  std::set<std::string> awardedNames;
  int valueA = 0;  // quick finds
  int valueB = 0;  // automatic finds
  uint8_t flagA = 0;
  uint8_t flagB = 0;
  int valueC = 0;

  void SetCurrentGame(int player, int game);
  // A game's points as it was last stored. The entry's session value is the
  // points of whichever game stored last; each game keeps its own here too,
  // so a room left for another game of its sub-location (the board chosen
  // on the map) comes back with its points. They stand among the object
  // counters under an empty type, which no object has.
  void KeepGamePoints(int game, int points);
  bool FindGamePoints(int game, int* points) const;

  bool operator==(const TLocationProgress&) const = default;
};
