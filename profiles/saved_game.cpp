// The saved game's layout as one walk, and the profile's reading and writing
// of its ".save" file.
#include "profiles/saved_game.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>
#include <vector>

#include "engine/core/eng.h"
#include "engine/core/safe_file.h"
#include "platform/os/text.h"
#include "profiles/game_progress.h"
#include "profiles/profile.h"
#include "profiles/profile_files.h"
#include "profiles/profile_rewards.h"
#include "services/play_hooks.h"

namespace fs = std::filesystem;

namespace {

void Log(const std::string& line) {
  if (ENG* eng = GetEngine()) eng->System_Log("%s", line.c_str());
}

// The width of every number, text length and count in the file, and so the least an entry of one
// number or one text can take.
constexpr size_t kIntBytes = 4;
constexpr size_t kPiece = 4096;  // strings are read in pieces of this size

}  // namespace

// ---- The archive ----

void CSaveArchive::Fail(const std::string& why) {
  // The first reason is kept, since later ones mostly follow from it. An empty reason is replaced,
  // so that why_ is never left empty after a failure.
  if (why_.empty()) why_ = why.empty() ? std::string("the file is damaged") : why;
}

// The single gate for reading bytes. It hands out a pointer into the input without copying, and on
// failure moves nothing. Once the archive has failed every further call is refused, so the walk
// can run on without testing each field.
bool CSaveArchive::Take(size_t n, const char** bytes) {
  if (!Ok()) return false;
  if (Left() < n) {
    Fail("the file is cut short");
    return false;
  }
  *bytes = in_.data() + at_;
  at_ += n;
  return true;
}

// Lowest byte first whatever the machine's own order: 0x01020304 is stored as 04 03 02 01.
void CSaveArchive::PutU32(uint32_t v) {
  for (int i = 0; i < 4; ++i) out_->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// One function for both directions, like the other field methods: it writes v, or fills it from
// the file. A failed read leaves v as it was.
void CSaveArchive::Int32(int& v) {
  if (!reading_) {
    PutU32(static_cast<uint32_t>(v));
    return;
  }
  const char* p = nullptr;
  if (!Take(4, &p)) return;
  uint32_t r = 0;
  // The cast to unsigned char is needed where char is signed: a byte of 0xFF would otherwise widen
  // to 0xFFFFFFFF and overwrite the other bytes.
  for (int i = 0; i < 4; ++i) r |= static_cast<uint32_t>(static_cast<unsigned char>(p[i])) << (8 * i);
  v = static_cast<int>(r);
}

void CSaveArchive::Byte(uint8_t& v) {
  if (!reading_) {
    out_->push_back(static_cast<char>(v));
    return;
  }
  const char* p = nullptr;
  if (Take(1, &p)) v = static_cast<uint8_t>(*p);
}

// A byte in memory but four bytes in the file. Any value other than zero reads back as 1.
void CSaveArchive::Flag32(uint8_t& v) {
  int wide = v;
  Int32(wide);
  if (reading_ && Ok()) v = wide != 0 ? 1 : 0;
}

// Stored as a whole number, so the fraction is lost: 12.7 is written as 12 and reads back as 12.0.
void CSaveArchive::Real32(float& v) {
  int whole = reading_ ? 0 : Real32Slot(v);
  Int32(whole);
  if (reading_ && Ok()) v = static_cast<float>(whole);
}

void CSaveArchive::String(std::string& text) {
  if (!reading_) {
    // The length is read back as a signed number, so it is capped at INT32_MAX; the bytes appended
    // are capped alike, to keep the two in step.
    PutU32(static_cast<uint32_t>(std::min<size_t>(text.size(), INT32_MAX)));
    out_->append(text, 0, std::min<size_t>(text.size(), INT32_MAX));
    return;
  }
  int n = 0;
  Int32(n);
  if (!Ok()) return;
  // Tested before the reserve below, so that a damaged length cannot ask for up to 2 GiB of
  // memory.
  if (n < 0 || static_cast<size_t>(n) > Left()) {
    Fail("a text is longer than the rest of the file");
    return;
  }
  const char* p = nullptr;
  Take(static_cast<size_t>(n), &p);
  std::string read;
  read.reserve(static_cast<size_t>(n));
  // Each piece ends at its first zero byte, as the game's texts hold none.
  for (size_t done = 0; done < static_cast<size_t>(n); done += kPiece) {
    // A text of 5000 bytes is read as pieces of 4096 and 904. A zero at position 10 drops the rest
    // of the first piece only, and reading resumes at 4096.
    const std::string_view piece(p + done, std::min<size_t>(kPiece, static_cast<size_t>(n) - done));
    read.append(piece.substr(0, piece.find('\0')));
  }
  text = std::move(read);
}

// Writes the size given, or reads a count and checks it against the bytes left. minBytes is the
// least one entry can take: with 1000 bytes left and 8 per entry, 125 passes and 126 fails before
// any entry is read.
int CSaveArchive::Count(size_t size, size_t minBytes) {
  int n = static_cast<int>(std::min<size_t>(size, INT32_MAX));
  Int32(n);
  if (!reading_) return n;
  // A negative count is taken as an empty collection, not as damage.
  if (!Ok() || n <= 0) return 0;
  if (static_cast<size_t>(n) > Left() / std::max<size_t>(minBytes, 1)) {
    Fail("a count is larger than the rest of the file can hold");
    return 0;
  }
  return n;
}

// Converting a float outside the range of int32_t is undefined in C++, so NaN and both ends are
// settled first. The upper limit is written as 2^31 because a float holds that exactly, but not
// INT32_MAX. -2.7 gives -2.
int32_t Real32Slot(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483648.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(value);  // toward zero
}

// ---- The walk ----

namespace {

using Ar = CSaveArchive;

// How a read fills a container the record already holds.
enum class Fill {
  Merge,          // entries replace those of their key, the others stay
  MergeKeep,      // entries of a key already held are skipped
  Emptied,        // emptied first, then entries by key
  EmptiedInsert,  // emptied first; a key read twice keeps the first
};

// Whether the container is cleared before the entries are read.
bool Empties(Fill fill) { return fill == Fill::Emptied || fill == Fill::EmptiedInsert; }
// Whether the first value under a key wins, so that Map inserts instead of assigning.
bool Inserts(Fill fill) { return fill == Fill::MergeKeep || fill == Fill::EmptiedInsert; }

// Saves or loads a list in its own order. Loading always replaces what was held, and an entry is
// added only once it has been read whole.
template <class T, class Elem>
void List(Ar& ar, std::vector<T>& list, size_t minBytes, Elem elem) {
  const int n = ar.Count(list.size(), minBytes);
  if (!ar.Reading()) {
    for (T& e : list) elem(e);
    return;
  }
  list.clear();
  for (int i = 0; i < n && ar.Ok(); ++i) {
    T e{};
    elem(e);
    if (ar.Ok()) list.push_back(std::move(e));
  }
}

template <class T, class Elem>
void Set(Ar& ar, std::set<T>& set, Fill fill, size_t minBytes, Elem elem) {
  const int n = ar.Count(set.size(), minBytes);
  if (!ar.Reading()) {
    for (const T& e : set) {
      // Elements of a set are const, while elem takes a changeable reference so that it can serve
      // reading too; hence the copy.
      T copy = e;
      elem(copy);
    }
    return;
  }
  if (Empties(fill)) set.clear();
  for (int i = 0; i < n && ar.Ok(); ++i) {
    T e{};
    elem(e);
    // A value read twice, or already held under a merging fill, is kept once.
    if (ar.Ok()) set.insert(std::move(e));
  }
}

// Saves or loads a map as key and value by turns, in key order. If "a" is held with 1 and the file
// has "a" with 5, Merge ends with 5 and MergeKeep with 1.
template <class K, class V, class Key, class Value>
void Map(Ar& ar, std::map<K, V>& map, Fill fill, size_t minBytes, Key key, Value value) {
  const int n = ar.Count(map.size(), minBytes);
  if (!ar.Reading()) {
    for (auto& [k, v] : map) {
      K copy = k;
      key(copy);
      value(v);
    }
    return;
  }
  if (Empties(fill)) map.clear();
  for (int i = 0; i < n && ar.Ok(); ++i) {
    K k{};
    V v{};  // a value container is built here, then assigned whole
    key(k);
    value(v);
    // Stops before a half-read pair can reach the map.
    if (!ar.Ok()) return;
    if (Inserts(fill))
      map.emplace(std::move(k), std::move(v));
    else
      map[std::move(k)] = std::move(v);
  }
}

// This and the helpers below wrap one field method as the callback that List, Set and Map expect.
// They hold the archive by reference, so they must not outlive it.
auto IntOf(Ar& ar) {
  return [&ar](int& v) { ar.Int32(v); };
}
auto TextOf(Ar& ar) {
  return [&ar](std::string& v) { ar.String(v); };
}
auto ByteOf(Ar& ar) {
  return [&ar](uint8_t& v) { ar.Byte(v); };
}
auto IntSetOf(Ar& ar) {
  // As the value of a map being read, the set starts out new and empty, so merging here simply
  // fills it.
  return [&ar](std::set<int>& v) { Set(ar, v, Fill::Merge, kIntBytes, IntOf(ar)); };
}
auto TextSetOf(Ar& ar) {
  return [&ar](std::set<std::string>& v) { Set(ar, v, Fill::Merge, kIntBytes, TextOf(ar)); };
}

// The file holds no field names, so the order and width of these calls are the format. Moving a
// line, or changing Byte to Flag32, shifts everything after it and makes existing saves
// unreadable.
void HeaderFields(Ar& ar, CGameProgress& p) {
  ar.String(p.previousLocationName);
  ar.Int32(p.money);
  ar.Int32(p.playerSubLocation[0]);
  ar.Int32(p.playerSubLocation[1]);
  ar.Int32(p.currentPlayer);
  // The player picks array slots and entries: any other value is damage.
  if (ar.Reading() && ar.Ok() && p.currentPlayer != 0 && p.currentPlayer != 1)
    ar.Fail("the current player is neither 0 nor 1");
  // Four bytes that belong to the layout but to no field: written as 0, and dropped when read.
  int reserved = 0;
  ar.Int32(reserved);
  ar.Real32(p.playTime);
  ar.Int32(p.savedPlayer);
  ar.Byte(p.playerSwitchSeen);
  ar.Byte(p.tutorialActive);
  ar.Int32(p.currentSubLocation);
  ar.Flag32(p.endLevelSeen);
  ar.Flag32(p.gameCompleted);
  ar.Flag32(p.freePlayUnlocked);
  ar.Byte(p.mapVisited);
  ar.Flag32(p.inventoryIntroDone);
  ar.Flag32(p.match3IntroShown);
  ar.Flag32(p.match3Mode5IntroShown);
  ar.Int32(p.hintCounter);
  ar.Byte(p.firstLevelStarted);
  ar.Byte(p.flagLists.flagA);
  ar.Byte(p.flagLists.flagB);
  ar.String(p.lastDialogName);
  ar.String(p.lastObjectName);
  ar.String(p.lastHintName);
  ar.Byte(p.crucibleObtained);
  ar.Byte(p.inventoryLocked);
}

// The item's count is saved with its flying units counted as held; read
// back, they are held.
void InventoryItem(Ar& ar, TInventoryItem& item) {
  ar.String(item.name);
  int count = 0;
  if (!ar.Reading()) {
    // Summed in 64 bits and clamped, so two large counts cannot overflow. With 3 held and 2 in
    // flight, 5 is saved; the pending count itself is not in the file.
    const int64_t sum = int64_t{item.count} + item.pendingCount;
    count = static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
  }
  ar.Int32(count);
  if (ar.Reading()) item.count = count;
  ar.Real32(item.shownPercent);
  ar.Int32(item.reservedCount);
  ar.Int32(item.stateIndex);
  ar.Int32(item.value);
  ar.Int32(item.useCount);
  ar.Int32(item.variant);
}

void PlayerEntry(Ar& ar, TGameProgressEntry& e) {
  ar.Int32(e.player);
  ar.Int32(e.entrySubLocation);
  ar.Int32(e.timeLeft);
  ar.Int32(e.mapRoom);
  ar.Int32(e.emotion);
  ar.Int32(e.match3Mode);
  // 32 is the size of an item with an empty name: the name's length and seven numbers, 8 times 4
  // bytes.
  List(ar, e.items, 32, [&ar](TInventoryItem& item) { InventoryItem(ar, item); });
}

void PlayerEntries(Ar& ar, std::map<int, TGameProgressEntry>& games) {
  // 28 is an entry without items: six numbers and the item count, 7 times 4 bytes.
  const int n = ar.Count(games.size(), 28);
  if (!ar.Reading()) {
    for (auto& [player, entry] : games) PlayerEntry(ar, entry);
    return;
  }
  for (int i = 0; i < n && ar.Ok(); ++i) {
    TGameProgressEntry entry;
    PlayerEntry(ar, entry);
    // The map key is not saved; it comes back from the entry's own player number. An entry read
    // replaces the one held for that player, and other players' entries stay.
    if (ar.Ok()) games[entry.player] = std::move(entry);
  }
}

// Two page lists, players 0 and 1, without a count or keys.
void NotepadPages(Ar& ar, std::map<int, std::vector<int>>& pages) {
  // Indexing makes a missing list, so two counts are written even when a player has no pages.
  for (int player : {0, 1}) List(ar, pages[player], kIntBytes, IntOf(ar));
}

void Collections(Ar& ar, CGameProgress& p) {
  // The numbered order is the file's order and must not change. The size given with each is its
  // smallest entry: 8 for two numbers or lengths, 5 for a length and a byte, 12 and 16 where a key
  // is followed by two or three numbers.
  Map(ar, p.gameTasks, Fill::Merge, 8, IntOf(ar), IntSetOf(ar));                   // 1
  List(ar, p.flagLists.listA, kIntBytes, IntOf(ar));                               // 2
  List(ar, p.flagLists.listB, kIntBytes, IntOf(ar));                               // 3
  Map(ar, p.namedCounters, Fill::Merge, 8, TextOf(ar), IntOf(ar));                 // 4
  NotepadPages(ar, p.notepadPages);                                                // 5
  Map(ar, p.activatedObjects, Fill::Emptied, 8, IntOf(ar), TextSetOf(ar));         // 6
  Map(ar, p.iteratedObjects, Fill::Emptied, 8, IntOf(ar),                          // 7
      [&ar](std::map<std::string, std::pair<int, int>>& objects) {
        Map(ar, objects, Fill::Merge, 12, TextOf(ar), [&ar](std::pair<int, int>& v) {
          ar.Int32(v.first);
          ar.Int32(v.second);
        });
      });
  Map(ar, p.acceptedObjects, Fill::Emptied, 8, IntOf(ar), TextSetOf(ar));          // 8
  List(ar, p.match3Numbers, kIntBytes, IntOf(ar));                                 // 9
  List(ar, p.match3Names, kIntBytes, TextOf(ar));                                  // 10
  List(ar, p.extrasGroupDocuments, kIntBytes, TextOf(ar));                         // 11
  Set(ar, p.namedFlags, Fill::Merge, kIntBytes, TextOf(ar));                       // 12
  Map(ar, p.purchases, Fill::Merge, 8, TextOf(ar), IntOf(ar));                     // 13
  Set(ar, p.namedFlagsB, Fill::Merge, kIntBytes, TextOf(ar));                      // 14
  Set(ar, p.seenGlobalMaps, Fill::Merge, kIntBytes, TextOf(ar));                   // 15
  PlayerEntries(ar, p.games);                                                      // 16
  Set(ar, p.usedObjectNames, Fill::Merge, kIntBytes, TextOf(ar));                  // 17
  Map(ar, p.objectFlags, Fill::Merge, 5, TextOf(ar), ByteOf(ar));                  // 18
  ar.Int32(p.score);                                                               // 19
  // The one top-level collection where a value already held wins over the file's.
  Map(ar, p.achievements, Fill::MergeKeep, 8, TextOf(ar), IntOf(ar));              // 20
  Set(ar, p.awardedAchievements, Fill::Merge, kIntBytes, TextOf(ar));              // 21
  Map(ar, p.achievementSources, Fill::Merge, 8, TextOf(ar), TextSetOf(ar));        // 22
  Set(ar, p.namedFlagsC, Fill::Merge, kIntBytes, TextOf(ar));                      // 23
  Map(ar, p.numberPairs, Fill::Emptied, 8, IntOf(ar), IntOf(ar));                  // 24
  Map(ar, p.resources, Fill::Emptied, 16, TextOf(ar), [&ar](TResourceAmount& r) {  // 25
    ar.Int32(r.amount);
    ar.Int32(r.total);
    ar.Int32(r.spare);
  });
  TProgressSetTriple& counters = p.achievementCounters;  // 26 to 28, emptied together
  // Not done once the read has failed. The three maps below can then merge, as they start out
  // empty.
  if (ar.Reading() && ar.Ok()) counters.Clear();
  Map(ar, counters.counts, Fill::Merge, 8, IntOf(ar), IntOf(ar));
  Map(ar, counters.times, Fill::Merge, 8, IntOf(ar), [&ar](float& v) { ar.Real32(v); });
  Map(ar, counters.values, Fill::Merge, 8, IntOf(ar), IntOf(ar));
  Map(ar, p.freePlayMedals, Fill::EmptiedInsert, 8, IntOf(ar), IntOf(ar));  // 29
  Map(ar, p.lockStates, Fill::Emptied, 8, IntOf(ar),                        // 30
      [&ar](std::map<int, uint8_t>& states) { Map(ar, states, Fill::Merge, 5, IntOf(ar), ByteOf(ar)); });
}

// A player-indexed map saved as an array: the values of the keys in order,
// read back under the keys 0, 1, 2, ...
void GameArray(Ar& ar, std::map<int, int>& games) {
  // Only values are stored, so saved keys 0 and 2 would come back as 0 and 1. Reading does not
  // clear the map first: keys beyond the count stay.
  const int n = ar.Count(games.size(), kIntBytes);
  if (!ar.Reading()) {
    for (auto& [player, game] : games) ar.Int32(game);
    return;
  }
  for (int i = 0; i < n && ar.Ok(); ++i) {
    int game = 0;
    ar.Int32(game);
    if (ar.Ok()) games[i] = game;
  }
}

// One location's record, with the same rule as the header: the order of the calls is the format.
// The number it is filed under is its own subLocation, as the map key is not saved.
void LocationEntry(Ar& ar, TLocationProgress& e) {
  ar.String(e.gameCaption);
  ar.String(e.gameDescription);
  ar.Byte(e.isSubGame);
  ar.Int32(e.valueA);
  ar.Int32(e.valueB);
  ar.Int32(e.valueC);
  ar.Int32(e.sessionValue);
  ar.Int32(e.gameTime);
  ar.Real32(e.timeScale);
  ar.Byte(e.subFlagA);
  ar.Byte(e.subFlagB);
  ar.Int32(e.subLocation);
  GameArray(ar, e.currentGame);
  GameArray(ar, e.returnGame);
  ar.String(e.sceneState);
  ar.String(e.insideState);
  ar.String(e.sceneStateCopy);
  Map(ar, e.gameStates, Fill::Emptied, 8, IntOf(ar), TextOf(ar));
  Set(ar, e.openedGames, Fill::Merge, kIntBytes, IntOf(ar));
  Map(ar, e.gameStatesB, Fill::Emptied, 8, IntOf(ar), TextOf(ar));
  Map(ar, e.gameValues, Fill::Emptied, 8, IntOf(ar), IntOf(ar));
  Map(ar, e.gameValuesB, Fill::Emptied, 8, IntOf(ar), IntOf(ar));
  Map(ar, e.gameValuesC, Fill::Emptied, 8, IntOf(ar), IntOf(ar));
  Map(ar, e.scrollPositions, Fill::Emptied, 12, IntOf(ar), [&ar](std::pair<float, float>& v) {
    ar.Real32(v.first);
    ar.Real32(v.second);
  });
  Map(ar, e.gameValuesD, Fill::Emptied, 8, IntOf(ar), IntOf(ar));
  ar.String(e.topState);
  ar.String(e.progressText);
  ar.Byte(e.flagA);
  ar.Byte(e.flagB);
  Set(ar, e.awardedNames, Fill::Merge, kIntBytes, TextOf(ar));
  // Keyed by (object type, game number): three values per entry.
  const int n = ar.Count(e.objectCounters.size(), 12);
  if (!ar.Reading()) {
    for (auto& [key, value] : e.objectCounters) {
      std::string type = key.first;
      int game = key.second;
      ar.String(type);
      ar.Int32(game);
      ar.Int32(value);
    }
  } else {
    for (int i = 0; i < n && ar.Ok(); ++i) {
      std::string type;
      int game = 0, value = 0;
      ar.String(type);
      ar.Int32(game);
      ar.Int32(value);
      if (ar.Ok()) e.objectCounters[{std::move(type), game}] = value;
    }
  }
  Set(ar, e.gameNumbers, Fill::Merge, kIntBytes, IntOf(ar));
}

// The entry under the key, made with the initial values and that key when
// there is none.
TLocationProgress& ReducedEntry(CGameProgress& p, int key) {
  // try_emplace builds an entry only when the key is free, so one already held comes back
  // unchanged.
  auto [it, made] = p.locations.try_emplace(key);
  if (made) it->second.subLocation = key;
  return it->second;
}

// Files a read entry under its own number, and an entry of a sub-location's
// companion number (1000 or 10000 above it) a second time under the
// sub-location's own. Only companions of numbers below 1000 and 10000: a
// copy that was itself a companion number would be copied down once more at
// every load and save, the file growing each time.
void FileLocation(CGameProgress& p, TLocationProgress&& e) {
  // An entry numbered -1 belongs to no sub-location and is dropped.
  if (e.subLocation == -1) return;
  // Uses the current player just read, which is why the header must be walked before the
  // locations. Indexing a player the entry does not list adds a 0, so such an entry is kept.
  if (e.currentGame[p.currentPlayer] == -1) return;  // not a game of this player
  // Taken before the move on the next line, which empties the entry.
  const int key = e.subLocation;
  TLocationProgress& filed = p.locations[key] = std::move(e);
  // An entry 1005 that is no sub-game is also filed as 5, with its number changed to match. Saves
  // are written in rising key order, so an entry 5 in the file is in place before 1005 is copied
  // over it.
  if (filed.isSubGame == 0 && key >= 1000 && key < 2000) {
    TLocationProgress& reduced = ReducedEntry(p, key - 1000);
    // A sub-game already filed under the lower number is replaced only when the flag allows it.
    if (reduced.isSubGame == 0 || FirstLocationCopyFlag) {
      reduced = p.locations[key];
      reduced.subLocation = key - 1000;
    }
  } else if (filed.isSubGame != 0 && key >= 10000 && key < 20000) {
    TLocationProgress& reduced = ReducedEntry(p, key - 10000);
    // Stricter than the case above: here both conditions must hold. A sub-game 10042 is copied to
    // 42 only with the flag set and no sub-game already there.
    if (reduced.isSubGame == 0 && SecondLocationCopyFlag) {
      reduced = p.locations[key];
      reduced.subLocation = key - 10000;
    }
  }
}

void Locations(Ar& ar, CGameProgress& p) {
  // A location with all texts and collections empty takes 113 bytes, so a bound of 100 never
  // refuses a sound file.
  const int n = ar.Count(p.locations.size(), 100);
  if (!ar.Reading()) {
    for (auto& [key, entry] : p.locations) LocationEntry(ar, entry);
    return;
  }
  for (int i = 0; i < n && ar.Ok(); ++i) {
    TLocationProgress entry;
    LocationEntry(ar, entry);
    if (ar.Ok()) FileLocation(p, std::move(entry));
  }
}

// Must stay three characters long: EncodeSavedGame writes it over a placeholder of that length.
constexpr const char* kHeader = "9.3";

// The whole layout after the header, shared by saving and loading so that the two cannot drift
// apart. A new field needs one call, placed where both directions meet it.
void Walk(Ar& ar, CGameProgress& p) {
  ar.String(p.currentLocationName);
  HeaderFields(ar, p);
  Collections(ar, p);
  Locations(ar, p);
}

}  // namespace

std::string EncodeSavedGame(const CGameProgress& progress) {
  // The walk takes everything by changeable reference, since the same code also reads; the copy
  // keeps the caller's progress const.
  CGameProgress copy = progress;
  std::string out;
  CSaveArchive ar(&out);
  std::string placeholder = "   ";  // blanks until the last value is in
  ar.String(placeholder);
  Walk(ar, copy);
  // Bytes 0 to 3 hold the text length 3, so the blanks stand at 4 to 6. Filling them last marks
  // the data as complete.
  out.replace(4, 3, kHeader);
  return out;
}

// All or nothing: the caller's progress is replaced only when the whole walk succeeds. Bytes left
// over after the last field are not treated as damage.
bool DecodeSavedGame(std::string_view bytes, CGameProgress* progress, std::string* why) {
  CSaveArchive ar(bytes);
  std::string header;
  ar.String(header);
  if (ar.Ok() && header != kHeader)
    ar.Fail(header == "   " ? "its writing never finished" : "it does not start with \"9.3\"");
  // Starts from the progress held, not from an empty one, because the merging collections keep
  // entries that the file lacks.
  CGameProgress read = *progress;
  if (ar.Ok()) Walk(ar, read);
  if (!ar.Ok()) {
    if (why) *why = ar.Why();
    return false;
  }
  *progress = std::move(read);
  return true;
}

// ---- The profile's file ----

namespace {

// Achievements renamed since the save was written come back under their
// names of now; one held under both names keeps the higher count.
void AdoptCurrentAwardNames(std::map<std::string, int>& achievements) {
  // Built as a second map, since keys cannot be changed in place. If a save holds 2 under a former
  // name and 5 under the present one, a single entry of 5 remains.
  std::map<std::string, int> adopted;
  for (const auto& [name, count] : achievements) {
    const auto [at, added] = adopted.emplace(ProfileRewards().CurrentAwardName(name), count);
    if (!added) at->second = std::max(at->second, count);
  }
  achievements = std::move(adopted);
}

}  // namespace

std::string CProfile::SaveFilePath() const {
  const std::string folder = ProfileFolderPath(name);
  return folder.empty() ? std::string() : folder + "/" + plat::WideToUtf8String(name) + ".save";
}

bool CProfile::SerializeSave(bool read) {
  if (!read && (NoSaveFlag || awaitsName)) return false;
  const std::string path = SaveFilePath();
  if (path.empty()) {
    // Without a per-user folder at all that was said once; not at each save.
    if (!GetProfileRoot().empty())
      Log("The profile " + plat::WideToUtf8String(name) + " has no folder for its saved game");
    return false;
  }
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  if (!read) {
    if (progress.currentLocationName.empty()) return false;  // nothing played yet
    if (!WriteFileWhole(path, EncodeSavedGame(progress))) return false;
    // Reached only after the save is on disk, so the score, title and ".prf" file never run ahead
    // of it.
    totalScore = progress.score;
    UpdateRankTitle();
    WriteProfileFile();
    return true;
  }
  // Whatever the file turns out to be, a score read before it is not this
  // player's any more: one who has not played shows 0.
  totalScore = 0;
  std::string bytes;
  switch (ReadFileWhole(path, kSaveFileCap, &bytes)) {
    case FileRead::Missing:
      return false;  // a profile that has not played yet
    case FileRead::Failed:
      // The file stays where it is, as a failed read says nothing about its content; one that is
      // too large or does not decode is moved away.
      Log("The saved game " + path + " cannot be read");
      return false;
    case FileRead::TooLarge:
      Log("The saved game " + path + " is larger than 64 MiB");
      MoveToDamaged(path);
      return false;
    case FileRead::Read:
      break;
  }
  std::string why;
  CGameProgress readProgress = progress;
  if (!DecodeSavedGame(bytes, &readProgress, &why)) {
    Log("The saved game " + path + " cannot be read: " + why);
    MoveToDamaged(path);
    return false;
  }
  progress = std::move(readProgress);
  // Done before the progress is used further, so that lookups by present names find the counts.
  AdoptCurrentAwardNames(progress.achievements);
  totalScore = progress.score;
  // Only raises: the title read from the profile's file is kept when the saved score would give a
  // lower one.
  RaiseRankTitle();
  // The bonus content follows the documents just read, for the player only.
  const CProfile* current = GetProfileManager().GetCurrentProfile();
  // The records table loads the save of every profile in turn; without this test the extras would
  // end up following the last one read instead of the current player.
  if (current && current->name == name && !progress.extrasGroupDocuments.empty())
    ProfileRewards().LoadFromProfile(*this);
  return true;
}

// False does not always mean damage: a profile that has not played yet has no file, and its score
// then shows 0.
bool CProfile::LoadSave() { return SerializeSave(true); }

bool CProfile::WriteSave() { return !NoSaveFlag && SerializeSave(false); }
