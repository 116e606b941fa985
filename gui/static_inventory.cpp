// The slot inventory: placeholders, slot fills, count captions, the merge of
// complete part sets and arrival effects kept across rebuilds.
#include "gui/static_inventory.h"

#include <map>
#include <utility>

#include "engine/helpers/text_format.h"
#include "gui/detail/text_number.h"
#include "gui/gui_manager.h"
#include "gui/media_hooks.h"
#include "gui/text.h"
#include "schema/game_params.h"
#include "schema/object_records.h"
#include "services/play_hooks.h"
#include "services/world_hooks.h"

namespace {
// The page on which RenderItemCaption looks for the "inventory" control.
constexpr int kPlayPage = 2;
}  // namespace

// "reserve_elements" sets the number of slots and must be read before ResetSlots, which builds one
// cell for each. The result of the base's Init is not passed on.
bool CStaticInventory::Init() {
  CInventory::Init();
  reservedSlots_ = GuiTextToInt(GetProperty("reserve_elements"));
  ResetSlots();
  return true;
}

bool CStaticInventory::AskCurrentGame() {
  // The hook is asked only with a game set; without one the answer is false.
  return CurrentGame && WorldHooks().IgnoresSceneScroll(CurrentGame);
}

// The description gives the count to start from, and the current game may overwrite it through the
// pointer.
int CStaticInventory::NeedOf(const THidingObjectDesc& desc) {
  int need = desc.inventory_need_cnt;
  if (CurrentGame) WorldHooks().GetTargetCount(CurrentGame, &desc, &need);
  return need;
}

engVector CStaticInventory::GetItemPosition(const std::string& name, bool /*absolute*/) {
  const THidingObjectDesc* desc = FindDesc(name);
  // An unknown name gets the position just past the last cell.
  return GetCellPosition(desc ? desc->inventory_slot : GetCellCount(), true);
}

// Makes the empty cells so that a cell's index is its slot number; GetSlotBackSprite and
// IsItemActive compare that index with inventory_slot.
void CStaticInventory::ResetSlots() {
  DropCells();
  for (int i = 0; i < reservedSlots_; ++i) {
    TInventoryCell cell;
    cell.appendable = false;
    cell.backSprite = GetSlotBackSprite(i);
    cells_.push_back(std::move(cell));
  }
}

CEngSprite* CStaticInventory::GetSlotBackSprite(int slot) {
  if (!CurrentGame) return nullptr;
  IWorldHooks& seams = WorldHooks();
  // Games of a special kind take their backgrounds from the match-three list alone. A slot not
  // found there has none, even if a world object names one.
  if (seams.GetSpecialTypeKind(CurrentGame) != 0) {
    for (const std::string& name : GetGameParams().match3_elements_objects_inventory) {
      const THidingObjectDesc* desc = FindDesc(name);
      if (desc && desc->inventory_slot == slot) return seams.GetObjectSprite(desc->sprite_icon_back);
    }
    return nullptr;
  }
  // The first object in registry order that belongs to the slot and names a background decides.
  for (const THidingObjectDesc* desc : seams.GetWorldObjectDescs())
    if (desc && !desc->sprite_icon_back.empty() && desc->inventory_slot == slot)
      return seams.GetObjectSprite(desc->sprite_icon_back);
  return nullptr;
}

// Rebuilds the cells from the profile's list and then hands running arrival effects over from the
// old cells. The old cells are moved out first, so that the DropCells in ResetSlots does not meet
// them.
void CStaticInventory::RestoreItems() {
  std::vector<TInventoryCell> before = std::move(cells_);
  cells_.clear();
  // The old cells' effects pass to the new cells below, or end with them.
  bool hadArrival = false;
  for (const TInventoryCell& cell : before)
    for (const TInventoryPart& part : cell.parts) hadArrival = hadArrival || part.arrivalFx != -1;
  ResetSlots();
  // The merge of part sets waits while an arrival effect runs. Effects are handed over by cell and
  // part index, and a merge would replace the parts they belong to.
  if (before.empty() || !hadArrival) SyncFromProgress();
  if (std::vector<TInventoryItem>* list = CurrentList()) {
    IWorldHooks& seams = WorldHooks();
    // Works on a copy, so the loop does not depend on the profile's list staying unchanged during
    // AddItem.
    const std::vector<TInventoryItem> items = *list;
    for (const TInventoryItem& item : items) {
      // With a game set, only entries whose value equals its special kind are shown: kind 1 shows
      // entries of value 1, an ordinary game those of value 0.
      if (CurrentGame && seams.GetSpecialTypeKind(CurrentGame) != item.value) continue;
      if (const THidingObjectDesc* desc = FindDesc(item.name))
        AddItem(item.name, item.count, desc->inventory_slot, 0, false, -1);
    }
  }
  IGuiMediaHooks& media = GuiMediaHooks();
  for (size_t c = 0; c < before.size(); ++c) {
    for (size_t p = 0; p < before[c].parts.size(); ++p) {
      TInventoryPart& old = before[c].parts[p];
      if (old.arrivalFx == -1) continue;
      if (c < cells_.size() && p < cells_[c].parts.size()) {
        TInventoryPart& now = cells_[c].parts[p];
        // The new part may have an effect of its own; it is ended before its handle is overwritten
        // and lost.
        media.DestroyEmitter(&now.arrivalFx);
        now.arrivalFx = old.arrivalFx;
        now.arrivalTime = old.arrivalTime;
        now.arrivalOffset = old.arrivalOffset;
        // Marks the effect as handed over, so that DestroyCellEffects below does not end it.
        old.arrivalFx = -1;
      }
    }
    // Ends the effects that found no part at the same place in the new cells.
    DestroyCellEffects(before[c]);
  }
}

// Replaces each complete set of parts by the object it makes. The first pass only counts entries
// per slot; the list is changed in the second, since removing entries during the walk would break
// the iteration.
void CStaticInventory::SyncFromProgress() {
  std::vector<TInventoryItem>* list = CurrentList();
  if (!list) return;
  std::map<int, TSlotParts> slots;
  // The map sorts by slot number; this keeps the order in which the slots were first met, and so
  // the order in which finished objects are added.
  std::vector<int> order;
  for (const TInventoryItem& item : *list) {
    const THidingObjectDesc* desc = FindDesc(item.name);
    if (!desc) continue;
    auto it = slots.find(desc->inventory_slot);
    if (it == slots.end()) {
      // Only an item that names a complete object opens a slot's count; later items of that slot
      // then count whether they name one or not.
      if (desc->complete_inv_obj.empty()) continue;
      slots[desc->inventory_slot] =
          TSlotParts{1, {item.name}, desc->complete_inv_obj, desc->inventory_max_parts};
      order.push_back(desc->inventory_slot);
    } else {
      it->second.names.insert(item.name);
      ++it->second.count;
    }
  }
  for (int slot : order) {
    const TSlotParts& parts = slots[slot];
    // With 3 parts needed, 2 entries leave the slot alone; at 3 every name collected is removed
    // and the complete object added.
    if (parts.count < parts.needed) continue;
    for (const std::string& name : parts.names) RemoveInventoryItemAll(*list, name);
    AddInventoryItem(*list, parts.complete, -1, 1, 0, -1);
  }
}

bool CStaticInventory::IsItemActive(int index) {
  if (index < 0 || index >= static_cast<int>(cells_.size())) return false;
  const std::string& name = cells_[static_cast<size_t>(index)].name;
  const THidingObjectDesc* desc = FindDesc(name);
  if (!desc) return true;
  if (!GetInventoryWidget()) return false;
  std::vector<TInventoryItem>* list = CurrentList();
  TInventoryItem* item = list ? FindInventoryItem(*list, name) : nullptr;
  if (!item) return true;
  const int need = NeedOf(*desc);
  int inSlot = 0;
  // A found item implies that the list is not null. Entries are counted here, not their counts:
  // one entry with a count of 5 adds 1.
  for (const TInventoryItem& entry : *list)
    if (const THidingObjectDesc* d = FindDesc(entry.name); d && d->inventory_slot == index) ++inSlot;
  // Both halves must hold. With a need of 3 and a maximum of 0 parts, one entry with a count of 3
  // is active; with a count of 2 it is active only if something is reserved.
  return (item->count >= need || item->reservedCount != 0) && inSlot > desc->inventory_max_parts;
}

// Not a pure query: with the developer toggle, or with a need of 0, it writes to the item.
float CStaticInventory::GetItemFillPercent(int index) {
  if (index < 0 || index >= static_cast<int>(cells_.size())) return 0.0f;
  const std::string& name = cells_[static_cast<size_t>(index)].name;
  const THidingObjectDesc* desc = FindDesc(name);
  if (!desc) return 100.0f;
  if (!GetInventoryWidget()) return 0.0f;
  std::vector<TInventoryItem>* list = CurrentList();
  TInventoryItem* item = list ? FindInventoryItem(*list, name) : nullptr;
  const int need = NeedOf(*desc);
  if (AskCurrentGame() && DevToggleA && item) item->reservedCount = 10000;
  // A slot whose item is not in the list is drawn empty.
  if (!item) return 0.0f;
  // 2 of 5 gives 40. The value is not capped: 6 of 5 gives 120.
  if (need != 0) return static_cast<float>(item->count) * 100.0f / static_cast<float>(need);
  // Nothing is needed, so the slot counts as full, which also avoids the division by zero. Both
  // stored percentages are set to 100 along with it.
  item->shownPercent = 100.0f;
  item->targetPercent = 100.0f;
  return 100.0f;
}

void CStaticInventory::RenderItemCaption(int index, engVector pos) {
  if (index < 0 || index >= static_cast<int>(cells_.size())) return;
  CGuiManager* gui = LiveGuiManager();
  CBaseGui* inventory = gui ? gui->FindControl(kPlayPage, "inventory") : nullptr;
  // One text control serves as the stamp for every cell: it gets this cell's caption and place, is
  // drawn at once and keeps them until the next call. Without it no caption is drawn.
  CText* t = inventory ? dynamic_cast<CText*>(inventory->FindChild("template_desc_text")) : nullptr;
  if (!t) return;
  std::vector<TInventoryItem>* list = CurrentList();
  const TInventoryItem* item =
      list ? FindInventoryItem(*list, cells_[static_cast<size_t>(index)].name) : nullptr;
  // A reserved count of 3 gives "x3"; an item not in the list gives "x0".
  const std::wstring text = FormatTextW(L"x%d", item ? item->reservedCount : 0);
  if (text != t->GetTextW()) t->SetTextString(text);
  const std::vector<engVector>& shifts = GetGameParams().inventory_xcount_elements_shift;
  // Slots beyond the end of the configured shifts keep the plain position.
  if (static_cast<size_t>(index) < shifts.size()) pos += shifts[static_cast<size_t>(index)];
  t->SetPosition(pos.x, pos.y);
  t->Render();
}

void CStaticInventory::UpdateCellEffects() {
  IGuiMediaHooks& media = GuiMediaHooks();
  const engVector origin = GetScreenPosition(true) + hotSpot_;
  for (size_t i = 0; i < cells_.size(); ++i) {
    const int index = static_cast<int>(i);
    // Places are counted from the first shown cell: with first_ = 3, cell 5 stands two steps from
    // the origin. They are worked out anew at each call, so the effects follow the strip as it
    // scrolls.
    const engVector at =
        origin + AxisStep(static_cast<float>(index - first_)) + AxisScroll() + GetCellOffset(index);
    for (const TInventoryPart& part : cells_[i].parts) {
      if (!part.icon || part.arrivalFx == -1) continue;
      media.MoveEmitter(part.arrivalFx, at + part.arrivalOffset, true);
      media.RenderEmitter(part.arrivalFx, 255);
    }
  }
}

void CStaticInventory::Render() {
  if (ToolbarDisabled) return;
  CInventory::Render();
}
