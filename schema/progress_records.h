// The records a player's progress is made of: inventory items, the
// per-player game entry that holds an inventory, the progress of one
// sub-location, and the progress record itself, with the helpers the play
// code uses on them. The profile code adds the rest of the progress and its
// saving.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// One entry of an inventory list; items of a list are found by name, compared
// exactly.
struct TInventoryItem {
  std::string name;
  int count = 1;               // units held
  int pendingCount = 0;        // taken, still flying to the inventory
  int reservedCount = 0;       // further units, shown by the static inventory
  int stateIndex = 0;          // index into the states of the item's description
  int value = 0;               // the kind of game that added the item
  int useCount = 0;            // uses on the scene so far
  float shownPercent = 0.0f;   // fill shown in the item's cell
  float targetPercent = 0.0f;  // fill the shown one moves toward
  int variant = -1;            // the number of the game that added the item, or -1

  bool operator==(const TInventoryItem&) const = default;
};

// The operations on an inventory list (the items in display order). The
// item's `value` is its special kind (0 normal, 1 match-three, 2 reverse
// play) and its `variant` the number of the game that added it.
using TInventoryList = std::vector<TInventoryItem>;
// The item of that name, or null.
TInventoryItem* FindInventoryItem(TInventoryList& list, const std::string& name);
// An item of that name already listed counts one more; otherwise a new item
// (count = the given count, 1 for -1) goes in at the position, or at the end
// for -1 or a position out of range.
void AddInventoryItem(TInventoryList& list, const std::string& name, int position, int count, int specialKind,
                      int gameNumber);
// A positive reserved count is decremented; otherwise the count is, and the
// item goes when it drops to 0 or below, or at once with `all`.
void RemoveInventoryItem(TInventoryList& list, const std::string& name, bool all);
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

// The progress of one sub-location, kept under its number.
struct TLocationProgress {
  std::map<int, int> currentGame{{0, -1}, {1, -1}};  // player index to game number
  std::map<int, int> returnGame{{0, -1}, {1, -1}};   // player index to game number
  std::map<int, std::string> gameStates;             // game number to its saved scene text
  std::map<int, std::string> gameStatesB;            // the same, a second copy

  void SetCurrentGame(int player, int game);

  bool operator==(const TLocationProgress&) const = default;
};

class CGameProgress {
 public:
  // A scene text from the second scene-text map of the location's entry;
  // false, with *text empty, when there is none.
  bool FindSavedSceneText(int location, int game, std::string* text) const;
  // The game the current player returns to in the location: -1 without an
  // entry; 0, stored, when the entry has no value for the player.
  int GetLocationReturnGame(int location);
  // False, creating nothing, without an entry for the location.
  bool SetLocationReturnGame(int location, int game);

  // The prompts already shown, by key (whole text, case-sensitive).
  void AddShownPromt(const std::string& key);
  bool HasShownPromt(const std::string& key) const;

  int currentPlayer = 0;
  std::map<int, TLocationProgress> locations;  // by sub-location number
  std::set<std::string> awardedAchievements;   // keys of the prompts already shown
  std::map<int, TGameProgressEntry> games;     // by player index

  bool operator==(const CGameProgress&) const = default;
};
