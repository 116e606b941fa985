// CInventory: the player's item bar of the play scene, the control named
// "inventory" (a child of "toolbar_panel", or page 2's own control while
// StandaloneInventory is set). An item strip that opens and closes with an
// animation as items come and go, names the first visible item, captions the
// item under the mouse over a stretched background, draws the carried item at
// the mouse and rebuilds its cells from the current game's inventory list.
//
// Open states: 0 opening, 1 opening for an arriving item, 2 closing, 3 open,
// 4 closed, 5 opened and waiting for the first item.
#pragma once

#include <memory>
#include <string>

#include "gui/multi_element.h"

class CText;

enum InventoryOpenState : int {
  INVENTORY_OPENING = 0,
  INVENTORY_OPENING_FOR_ITEM = 1,  // an item flies towards the closed inventory
  INVENTORY_CLOSING = 2,
  INVENTORY_OPEN = 3,
  INVENTORY_CLOSED = 4,
  INVENTORY_WAITING = 5,  // opened, waiting for the first item
};

class CInventory : public CMultiElement {
 public:
  CInventory() = default;
  ~CInventory() override;

  void Render() override;
  void Update(float dt) override;
  bool Init() override;
  void RenderDraggedItem() override;
  void RestoreItems() override;
  engVector GetCellOffset(int index) override;
  void RenderItemCaption(int index, engVector position) override;
  void PlayHintParticle(engVector position) override;

  int GetOpenState() const { return openState_; }
  // The hidden-object game opens a closed inventory for an arriving item.
  void SetOpenState(int state) { openState_ = state; }
  void SetDrawDragged(bool on) { drawDragged_ = on; }
  int GetOpenAnimation() const { return openAnim_; }
  int GetCloseAnimation() const { return closeAnim_; }
  CText* GetDescNameText() const { return descNameText_; }

 protected:
  // The child "template_desc_text" of the inventory control, if any.
  static CText* TemplateDescText();
  // "desc_name" names the first visible item, or says the bar is empty, or,
  // on a match-three board (whose strip keeps the board's own items) while
  // the player holds items of the rooms, that they wait there.
  void ShowFirstItemName();

  CText* descNameText_ = nullptr;
  int openAnim_ = -1;
  int closeAnim_ = -1;
  CEngSprite* closedSprite_ = nullptr;
  engVector animOffset_;
  engVector descOffset_;
  engVector fxOffset_;
  int selectFx_ = -1;
  bool drawDragged_ = true;
  int openState_ = INVENTORY_CLOSED;
};
