// The progress helpers and the saved form of an inventory item.
#include "schema/progress_records.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "schema/game_params.h"

namespace {

// Turns inventory items into bytes and back, edits inventory lists in place, and keeps per-game
// numbers in a sub-location's progress. Integers are written lowest byte first whatever the
// machine's own order: 258 becomes 02 01 00 00. The item writer and reader must agree on the order
// of the fields, as nothing in the data labels them.
void AppendInt32(int32_t value, std::string* out) {
  const uint32_t bits = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out->push_back(static_cast<char>((bits >> shift) & 0xFFu));
}

bool ReadInt32(std::string_view data, size_t* offset, int32_t* value) {
  // The size test comes first because data.size() - 4 would wrap to a huge number for shorter
  // data.
  if (data.size() < 4 || *offset > data.size() - 4) return false;
  uint32_t bits = 0;
  for (int i = 0; i < 4; ++i)
    bits |= static_cast<uint32_t>(static_cast<unsigned char>(data[*offset + i])) << (8 * i);
  *value = static_cast<int32_t>(bits);
  *offset += 4;
  return true;
}

int32_t ClampToInt32(double value) {
  // Casting NaN or an out-of-range double to an integer is undefined, so those cases are settled
  // before the cast; 62.9 becomes 62.
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);  // toward zero
}

}  // namespace

float DefaultHintRechargeSeconds() { return GetGameParams().hint_charge_time; }

void SwapInventoryItems(TInventoryItem& a, TInventoryItem& b) {
  TInventoryItem copy = a;
  a = b;
  b = copy;
}

// A three-byte name gives 4 + 3 + 28 = 35 bytes. The count is summed as double so that held plus
// pending units cannot overflow int before the clamp. targetPercent is not stored.
void AppendInventoryItemSave(const TInventoryItem& item, std::string* out) {
  if (!out) return;
  AppendInt32(ClampToInt32(static_cast<double>(item.name.size())), out);
  out->append(item.name);
  // Units still on their way count as held.
  AppendInt32(ClampToInt32(static_cast<double>(item.count) + item.pendingCount), out);
  AppendInt32(ClampToInt32(item.shownPercent), out);
  AppendInt32(item.reservedCount, out);
  AppendInt32(item.stateIndex, out);
  AppendInt32(item.value, out);
  AppendInt32(item.useCount, out);
  AppendInt32(item.variant, out);
}

bool ReadInventoryItemSave(std::string_view data, size_t* offset, TInventoryItem* item) {
  if (!offset || !item) return false;
  size_t at = *offset;
  int32_t length = 0;
  if (!ReadInt32(data, &at, &length)) return false;
  if (length < 0 || static_cast<size_t>(length) > data.size() - at) return false;
  // Filled apart from *item, with at in place of *offset, so a failure halfway changes neither.
  TInventoryItem read;
  read.name.assign(data.substr(at, static_cast<size_t>(length)));
  // Moves by the stored length, not the shortened one, so the values after the name line up.
  at += static_cast<size_t>(length);
  // A name ends at its first zero byte, as saved texts always have.
  if (const size_t zero = read.name.find('\0'); zero != std::string::npos) read.name.resize(zero);
  int32_t values[7];
  for (int32_t& v : values)
    if (!ReadInt32(data, &at, &v)) return false;
  read.count = values[0];
  read.shownPercent = static_cast<float>(values[1]);
  read.reservedCount = values[2];
  read.stateIndex = values[3];
  read.value = values[4];
  read.useCount = values[5];
  read.variant = values[6];
  *item = std::move(read);
  *offset = at;
  return true;
}

// Each swap moves the match one place on, and the loop meets it again at the next index: moving A
// in A, B, C gives B, A, C, then B, C, A. A negative count does not stop the move.
void TGameProgressEntry::MoveInventoryItemToEnd(const std::string& name, int count) {
  if (count >= 0 && static_cast<size_t>(count) >= items.size()) return;
  for (size_t i = 0; i + 1 < items.size(); ++i)
    if (items[i].name == name) SwapInventoryItems(items[i], items[i + 1]);
}

void TLocationProgress::SetCurrentGame(int player, int game) { currentGame[player] = game; }

void TLocationProgress::KeepGamePoints(int game, int points) { objectCounters[{std::string(), game}] = points; }

bool TLocationProgress::FindGamePoints(int game, int* points) const {
  const auto found = objectCounters.find({std::string(), game});
  if (found == objectCounters.end()) return false;
  *points = found->second;
  return true;
}

// The pointer leads into the vector, so adding or removing items can leave it dangling.
TInventoryItem* FindInventoryItem(TInventoryList& list, const std::string& name) {
  for (TInventoryItem& item : list)
    if (item.name == name) return &item;
  return nullptr;
}

TInventoryItem* InventoryItemAt(TInventoryList& list, int index) {
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
  return &list[static_cast<size_t>(index)];
}

void AddInventoryItem(TInventoryList& list, const std::string& name, int position, int count, int value,
                      int variant) {
  // For a listed name the given position, count, value and variant are ignored: a count of 5 still
  // adds one unit.
  if (TInventoryItem* item = FindInventoryItem(list, name)) {
    ++item->count;
    return;
  }
  TInventoryItem item;
  item.name = name;
  item.count = count == -1 ? 1 : count;
  item.value = value;
  item.variant = variant;
  if (position < 0 || position >= static_cast<int>(list.size()))
    list.push_back(std::move(item));
  else
    list.insert(list.begin() + position, std::move(item));
}

void RemoveInventoryItem(TInventoryList& list, const std::string& name, bool removeAll) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->name != name) continue;
    // Reserved units go first, even with removeAll. With count 2 and one reserved, three plain
    // calls give reserved 0, then count 1, then no item.
    if (it->reservedCount > 0) {
      --it->reservedCount;
    } else if (removeAll || --it->count <= 0) {
      list.erase(it);
    }
    return;
  }
}
