// The match-three game's goals and what they count: the found-object counters
// with their icons, the clears of layered and bonus cells, the pieces that
// must leave the board, and the inventory items that removed pieces earn.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/core/eng.h"
#include "engine/gfx/sprite.h"
#include "gui/gui_manager.h"
#include "gui/multi_element.h"
#include "match3/match3.h"
#include "media/animation_manager.h"
#include "play/circles.h"
#include "profiles/profile.h"
#include "schema/media_records.h"
#include "schema/object_records.h"
#include "services/play_hooks.h"
#include "services/world_hooks.h"
#include "world/item_flights.h"
#include "world/score_counter.h"
#include "world/world_registry.h"

namespace {

// Decides whether the level's goal is met and keeps the numbers it is judged by. TestGoal reads
// the score, the board and foundCounters and writes solved. RefreshFindList builds foundCounters
// from the saved finds, CountFoundObject advances them, and the icons point straight into them, so
// the counters must exist before BindCounterIcons runs and the pointers must go before the
// counters do. Bonus cells pass through UncoverBonusCell into CollectBonusCell, which pays score
// or an item. Removed pieces reach the inventory through AwardSpecialBonus, for the items the
// player already owns.
const THidingObjectDesc* DescByNameOrType(const std::string& name) {
  if (name.empty()) return nullptr;
  if (const THidingObjectDesc* d = gWorldObjectRegistry.FindDescByName(name.c_str())) return d;
  return gWorldObjectRegistry.FindDescByType(name.c_str());
}

CEngSprite* ObjectSprite(const std::string& name) {
  return name.empty() ? nullptr : gWorldObjectRegistry.GetSprite(name.c_str());
}

}  // namespace

// ---- The goal test ----

void CMatch3::TestGoal() {
  // Goals 0 to 7 only ever raise solved, so once met they stay met even if the board changes
  // afterwards. A goal number without a case leaves it untouched.
  switch (goal) {
    case 0:
      if (gScoreCounter.Points() >= goalParam) solved = 1;
      break;
    case 1:
      if (IsBoardCleared(false, false)) solved = 1;
      break;
    case 2:
      if (IsBoardCleared(false, true)) solved = 1;
      break;
    case 3:
      if (AreCountersComplete()) solved = 1;
      break;
    case 4:
      if (acceptedCounters >= goalParam) solved = 1;
      break;
    case 5:
      if (!HasFallenPieces()) solved = 1;
      break;
    case 6:
      if (!HasPairPieces()) solved = 1;
      break;
    case 7:
      if (IsBoardCleared(true, false)) solved = 1;
      break;
    case 8:
      // The combined goal is judged afresh on each call and can fall back to 0. It asks for
      // layers, bonus cells, pairs, fallen pieces and counters together, but neither for points
      // nor for acceptedCounters.
      solved = 1;
      if (!IsBoardCleared(false, false) || !IsBoardCleared(true, false) || HasPairPieces() || HasFallenPieces() ||
          !AreCountersComplete())
        solved = 0;
      break;
    default:
      break;
  }
}

// Returns false at the first cell that still blocks the goal. With bonusMode the layers are not
// looked at, only the bonus marks; casual matters only without bonusMode, where it lets frozen
// cells pass.
bool CMatch3::IsBoardCleared(bool bonusMode, bool casual) const {
  for (int i = 0; i < board.CellCount(); ++i) {
    const size_t at = static_cast<size_t>(i);
    if (bonusMode) {
      if (board.IsBonusCellActive(i)) return false;
      // States 1 and 2 both mean a bonus already dealt with: CollectBonusCell writes 1 and
      // UncoverBonusCell then turns it into 2. An index of 0 is a cell without a bonus.
      if (board.bonusIndices[at] != 0 && board.bonusStates[at] != 1 && board.bonusStates[at] != 2) return false;
      continue;
    }
    if (board.GetLayers(i) <= 0) continue;
    const int raw = board.cellTypes[at];
    if (raw == M3_CELL_WALL || raw >= 7) continue;  // walls and the collecting kinds never count
    if (raw == M3_CELL_COUNTER) return false;
    const int type = board.GetCellType(i);
    // Two types are compared here: the one laid down in cellTypes and the one GetCellType reports
    // now. A cell laid down as plain does not block even if it is reported as frozen.
    if (raw != M3_CELL_PLAIN && (type == M3_CELL_FROZEN || type == M3_CELL_FROZEN_HARD) && !casual) return false;
  }
  return true;
}

// Asks for pieces whose description has fallen_down set and that still stand on the board; goal 5
// is met when the last of them has gone.
bool CMatch3::HasFallenPieces() const {
  for (int cell = 0; cell < board.CellCount(); ++cell)
    if (const CMatch3WorldObject* piece = board.GetPieceAt(cell); piece && piece->desc && piece->desc->fallen_down)
      return true;
  return false;
}

// A piece counts here when its description has a mutex or is an artefact. Pieces without a
// description are passed over.
bool CMatch3::HasPairPieces() const {
  for (int cell = 0; cell < board.CellCount(); ++cell)
    if (const CMatch3WorldObject* piece = board.GetPieceAt(cell);
        piece && piece->desc && (piece->desc->mutex != 0 || piece->desc->artefact))
      return true;
  return false;
}

bool CMatch3::IsProtectedPiece(const THidingObjectDesc* d) { return d && (d->artefact || d->fallen_down); }

// ---- Found-object counters ----

void CMatch3::RefreshFindList() {
  // The icons hold pointers into foundCounters, so they are dropped before the clear; otherwise
  // they would point at destroyed entries.
  for (TCounterIcon& icon : counterIcons) icon.counter = nullptr;
  foundCounters.clear();
  // The find list comes second, so a type named in both lists ends with the count needed from
  // findEntries.
  for (const auto* entries : {&starredEntries, &findEntries})
    for (const TFindListEntry& entry : *entries) {
      int found = 0;
      for (size_t i = 0; i < saved.counters_finding.size(); ++i)
        if (saved.counters_finding[i] == entry.type) {
          // The two saved lists run in parallel, but the numbers may be shorter than the names; a
          // name without a number starts at 0 found.
          if (i < saved.counters_finding_int.size()) found = saved.counters_finding_int[i];
          break;
        }
      foundCounters[entry.type] = {found, entry.count};
    }
  // The icons follow the new counters.
  const auto& places = description.find_counters_interface_pos;
  for (size_t i = 0; i < counterIcons.size() && i < places.size(); ++i) {
    auto counter = foundCounters.find(places[i].counter_type);
    // Only icons that BindCounterIcons has set up get their pointer back; the others have no
    // position or pictures yet.
    if (counter != foundCounters.end() && counterIcons[i].bound) counterIcons[i].counter = &counter->second;
  }
}

// A type that no list asks for is ignored rather than added, since a new entry would change what
// AreCountersComplete tests.
void CMatch3::CountFoundObject(const std::string& type) {
  auto counter = foundCounters.find(type);
  if (counter != foundCounters.end()) ++counter->second.first;
}

// Finding more than needed also counts, such as 7 of 5. With no counters at all the answer is
// true.
bool CMatch3::AreCountersComplete() const {
  return std::all_of(foundCounters.begin(), foundCounters.end(),
                     [](const auto& entry) { return entry.second.first >= entry.second.second; });
}

void CMatch3::BindCounterIcons() {
  const auto& places = description.find_counters_interface_pos;
  // This overwrites the icons without releasing their animations, so StopCounterIcons has to run
  // first when icons are already bound, as TakeOverOldPositions does.
  counterIcons.assign(places.size(), TCounterIcon{});
  CAnimationManager& animations = GetAnimationManager();
  for (auto& [name, counter] : foundCounters) {
    const THidingObjectDesc* d = DescByNameOrType(name);
    if (!d) continue;
    const auto entry = std::find_if(d->animation_descs.begin(), d->animation_descs.end(),
                                    [](const TWorldAnimBind& bind) { return bind.name == "base_default"; });
    if (entry == d->animation_descs.end()) continue;
    // A "base_default" without states is an icon without animation.
    int animation = -1;
    if (!entry->states.empty()) {
      // The instance is made before it is known whether a place shows this counter. The first
      // matching place takes it, further places create their own, and if none matches it is
      // released after the loop.
      animation = animations.CreateInstance(entry->states.front().c_str());
      if (animation != -1) animations.Play(animation, true, false);
    }
    bool used = false;
    for (size_t i = 0; i < places.size(); ++i) {
      if (places[i].counter_type != name) continue;
      TCounterIcon& icon = counterIcons[i];
      // One instance per icon: each icon releases its own.
      icon.animation = used && animation != -1 ? animations.CreateInstance(entry->states.front().c_str()) : animation;
      if (used && icon.animation != -1) animations.Play(icon.animation, true, false);
      used = true;
      icon.back = ObjectSprite(d->left_gui_back_spt);
      icon.fill = ObjectSprite(d->left_gui_norm_spt);
      icon.counter = &counter;
      icon.bound = true;
      engVector circle;
      // A circle found for the place's index wins over the position written in the description.
      icon.position = GetCirclePosition(places[i].index, &circle) ? circle : places[i].position;
    }
    if (!used && animation != -1) animations.ReleaseInstance(animation);
  }
}

void CMatch3::StopCounterIcons() {
  CAnimationManager& animations = GetAnimationManager();
  for (TCounterIcon& icon : counterIcons) {
    // The handle is set to -1 after its release, so a second call does not release it again.
    if (icon.animation != -1) animations.ReleaseInstance(icon.animation);
    icon.animation = -1;
    icon.counter = nullptr;
    icon.bound = false;
  }
}

void CMatch3::RenderCounters() {
  for (const TCounterIcon& icon : counterIcons) {
    if (!icon.counter) continue;
    const auto [found, needed] = *icon.counter;
    // A counter that needs nothing is drawn full, which also avoids a division by zero. The cap at
    // 100 below keeps the cut from turning negative when more was found than needed.
    float p = needed > 0 ? 100.0f * static_cast<float>(found) / static_cast<float>(needed) : 100.0f;
    p = std::min(p, 100.0f);
    if (icon.back) icon.back->RenderTransformed(icon.position.x, icon.position.y, 0.0f, 1.0f, 1.0f);
    if (!icon.fill) continue;
    CEngSprite& fill = *icon.fill;
    const float x = fill.texX, y = fill.texY, w = fill.width, h = fill.height;
    // The fill rises from the bottom: g is the height cut off at the top. With 3 of 4 found and a
    // height of 80, p is 75 and g is 20, so the lower 60 units of the picture are drawn, 20
    // further down.
    const float g = (100.0f - p) * h / 100.0f;
    fill.SetTextureRect(x, y + g, w, h - g);
    fill.RenderTransformed(icon.position.x, icon.position.y + g, 0.0f, 1.0f, 1.0f);
    // The full rectangle is put back because the next draw reads the sprite's size again and would
    // otherwise cut an already cut picture.
    fill.SetTextureRect(x, y, w, h);
  }
}

// Replaces what the list held; places with index -1 are left out.
void CMatch3::CollectCellIds(std::vector<int>* ids) {
  if (!ids) return;
  ids->clear();
  for (const TCellCounterGui& place : description.find_counters_interface_pos)
    if (place.index != -1) ids->push_back(place.index);
}

// ---- Bonus cells ----

void CMatch3::UncoverBonusCell(int index) {
  if (!board.IsCell(index) || static_cast<size_t>(index) >= board.bonusCells.size()) return;
  const size_t at = static_cast<size_t>(index);
  // A bonus opens once and only after the last layer is gone: cells with layers, without a bonus,
  // already dealt with or already active are left alone.
  if (board.GetLayers(index) > 0 || board.bonusIndices[at] == 0 || board.bonusStates[at] == 1 ||
      board.bonusStates[at] == 2 || board.bonusCells[at].active)
    return;
  // CollectBonusCell refuses a cell that is not active, so the flag is raised just for that call,
  // which lowers it again.
  board.bonusCells[at].active = true;
  CollectBonusCell(index);
  board.bonusStates[at] = 2;
}

// Returns whether there was an active cell to collect, not whether it paid anything: an index
// without a bonus record still gives true.
bool CMatch3::CollectBonusCell(int index) {
  if (index < 0 || static_cast<size_t>(index) >= board.bonusCells.size() || !board.bonusCells[static_cast<size_t>(index)].active)
    return false;
  const size_t at = static_cast<size_t>(index);
  // The flag goes down before the reward is given, so a repeated call for the same cell returns
  // false and pays nothing.
  board.bonusCells[at].active = false;
  if (at < board.bonusStates.size()) board.bonusStates[at] = 1;
  const int bonusIndex = at < board.bonusIndices.size() ? board.bonusIndices[at] : 0;
  const auto bonus = std::find_if(description.bonuses_desc_array.begin(), description.bonuses_desc_array.end(),
                                  [&](const TBonusDesc& b) { return b.index == bonusIndex; });
  if (bonus == description.bonuses_desc_array.end()) return true;
  if (bonus->type == 0) {
    // The points are text in the description; atoi gives 0 when the text does not begin with a
    // number.
    AddScore(std::atoi(bonus->param1.c_str()));
  } else if (bonus->type == 1 && !bonus->object_name.empty()) {
    engVector point;
    board.GetCellPosition(index, false, &point);
    AddObjectToInventory(bonus->object_name, this, &point, 0, false, nullptr, 0, false, true);
  }
  return true;
}

// ---- Items the board earns ----

const TBonusesSpecArray* CMatch3::FindSpecialBonus(const THidingObjectDesc* item, const std::string& pieceType) const {
  if (!item) return nullptr;
  // The first fitting record in the description's order wins. Records with no_active_collect never
  // match, so removed pieces earn nothing through them.
  for (const TBonusesSpecArray& record : description.bonus_special_array)
    if (record.type_bonus == item->type && !record.no_active_collect && record.type_init == pieceType) return &record;
  return nullptr;
}

// Gives one more of each owned item that a special record ties to the removed piece's type, and
// tells whether there was one.
bool CMatch3::AwardSpecialBonus(const std::string& pieceType, const engVector& point) {
  const THidingObjectDesc* piece = pieceType.empty() ? nullptr : gWorldObjectRegistry.FindDescByType(pieceType.c_str());
  CProfile* profile = Profile();
  if (!piece || !profile || description.bonus_special_array.empty()) return false;
  TInventoryList& items = profile->progress.GetGameProgress(CurrentPlayer).items;
  // The names first: an award may add to the list it walks.
  std::vector<std::string> names;
  for (const TInventoryItem& item : items) names.push_back(item.name);
  bool any = false;
  for (const std::string& name : names) {
    const THidingObjectDesc* itemDesc = DescByNameOrType(name);
    const TBonusesSpecArray* record = FindSpecialBonus(itemDesc, pieceType);
    if (!record) continue;
    any = true;
    // The item is looked up by name on each round, because the award of an earlier round may have
    // changed the list and left a kept pointer invalid.
    if (TInventoryItem* item = FindInventoryItem(items, name); item && record->max > 0) {
      // The sum already includes the piece now being awarded. With max 5, count 3 and pendingCount
      // 1 it is 5, so the count restarts at 0 and reservedCount grows by 1.
      const int c = item->count + item->pendingCount + 1;
      if (c >= record->max) {
        item->count = 0;
        item->pendingCount = -1;
        item->reservedCount += c / record->max;
      }
    }
    engVector start = point;
    AddObjectToInventory(itemDesc->type, this, &start, 0, false, ObjectSprite(piece->sprite_icon), 0, false, true);
  }
  return any;
}

// Returns 1 when a record names the item and 0 otherwise; in the second case need keeps its old
// value. Need may be null when only the answer matters.
int CMatch3::GetTargetCount(const THidingObjectDesc* item, int* need) {
  if (!item) return 0;
  const auto record = std::find_if(description.bonus_special_array.begin(), description.bonus_special_array.end(),
                                   [&](const TBonusesSpecArray& r) { return r.type_bonus == item->type; });
  if (record == description.bonus_special_array.end()) return 0;
  int count = record->max;
  if (record->no_active_collect) count = 0;
  // The order of these tests decides: a record with no_active_cell_spt ends at 10000 even if
  // no_active_collect had just set it to 0, and DevToggleA does not touch it.
  if (!record->no_active_cell_spt.empty()) count = 10000;
  if (DevToggleA && record->no_active_cell_spt.empty()) count = 0;
  if (need) *need = count;
  return 1;
}

// A program can link only one body of this method: this one or the empty one in
// match3_goals_pending.cpp.
void CMatch3::ConsumeBonusItem() {
  CProfile* profile = Profile();
  if (!bonusItem || !profile) return;
  RemoveInventoryItem(profile->progress.GetGameProgress(CurrentPlayer).items, bonusItem->type, false);
  if (CMultiElement* strip = CMultiElement::GetInventoryWidget()) strip->RestoreItems();
}
