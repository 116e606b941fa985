// CStaticInventory: the inventory of games whose items have fixed places. A
// fixed number of slots ("reserve_elements") start as empty placeholders
// showing their back sprites; each object goes to the slot its description
// names ("inventory_slot"), parts fill a slot until they make a complete
// object, each slot shows its progress as a partly drawn icon and its
// reserved count as an "x%d" caption, and the arrival effects of new parts
// play on across rebuilds. Like the inventory it is not drawn while the play
// toolbar is locked (ToolbarDisabled).
#pragma once

#include <set>
#include <string>

#include "gui/inventory.h"

// SyncFromProgress's record of one slot.
struct TSlotParts {
  int count = 0;
  std::set<std::string> names;
  std::string complete;
  int needed = 0;
};

class CStaticInventory : public CInventory {
 public:
  CStaticInventory() = default;

  void Render() override;
  bool Init() override;
  void RestoreItems() override;
  engVector GetItemPosition(const std::string& name, bool absolute) override;
  void SyncFromProgress() override;
  bool IsItemActive(int index) override;
  float GetItemFillPercent(int index) override;
  void RenderItemCaption(int index, engVector position) override;
  void UpdateCellEffects() override;
  virtual bool AskCurrentGame();

  // Drops every cell (reservations stay) and lays out the empty slots.
  void ResetSlots();
  // The back sprite of a slot, from the objects of the current game.
  CEngSprite* GetSlotBackSprite(int slot);
  int GetReservedSlots() const { return reservedSlots_; }

 private:
  // The needed count of the description, as the current game sees it.
  int NeedOf(const THidingObjectDesc& desc);

  int reservedSlots_ = 0;
};
