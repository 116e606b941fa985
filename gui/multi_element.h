// CMultiElement: the item strip. A row or column of item cells that scrolls
// with two child buttons, lets the player take an item with the mouse and
// carry it, and animates items arriving, fading away, being exchanged for
// another and flying back to their cell. Items are named by the object type
// of their description (found through the world-object registry); what the
// player holds is the current game's inventory list in the profile, which the
// strip reads and, for composites and exchanges, writes. The game mode
// decides what a drop does: it listens to GUI event 20 and ends the drag.
//
// Drag states (TDragState): idle, carried, released (the drag has ended, the
// strip has not yet finished it), returning (the item flies back to its cell).
// Game event {1, 4} is fired at every return to idle that ends a drag.
//
// Emitters: the strip owns returnFx, both hint effects and every part's
// arrival effect and cell effect, and destroys each once. A clone gets no
// emitters of its own (all -1) and shares the parts' hover sprites, which go
// with the last holder.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/eng_types.h"
#include "engine/helpers/vector.h"
#include "gui/base_gui.h"
#include "media/sprite_effect.h"
#include "schema/progress_records.h"

enum TDragState : int {
  DRAG_IDLE = 0,
  DRAG_CARRIED = 1,
  DRAG_RELEASED = 2,
  DRAG_RETURNING = 3,
};

class CBaseGame;
class CEngSprite;
class CText;
struct THidingObjectDesc;

// The name of the item taken last (read by the game modes).
extern std::string& LastTakenItem;

// A sprite over a whole texture that the strip loaded itself; frees both.
struct THoverSprite {
  THoverSprite(TextureHandle texture, float width, float height);
  ~THoverSprite();
  THoverSprite(const THoverSprite&) = delete;
  THoverSprite& operator=(const THoverSprite&) = delete;
  TextureHandle texture = nullptr;
  std::unique_ptr<CEngSprite> sprite;
};

// One drawn item.
struct TInventoryPart {
  CEngSprite* icon = nullptr;           // the description's "sprite_icon"
  std::shared_ptr<THoverSprite> hover;  // the icon's "-hover" twin, or none
  CEngSprite* add = nullptr;            // the glow drawn over the icon
  std::wstring caption;                 // "x%d", "%d/%d" or empty
  engVector captionPos;
  float glow = 0.0f;
  int arrivalFx = -1;
  float arrivalTime = 0.0f;
  engVector arrivalOffset;

  CEngSprite* HoverSprite() const { return hover ? hover->sprite.get() : nullptr; }
};

// One shown item or slot.
struct TInventoryCell {
  std::vector<TInventoryPart> parts;
  std::string name;
  std::string group;  // the composite a part belongs to; such cells cannot be taken
  std::string descKey;
  TInventoryPart main;
  CEngSprite* dragSprite = nullptr;
  CEngSprite* backSprite = nullptr;
  bool complete = true;  // false while a parts counter shows
  int cellFx = -1;
  bool appendable = true;  // false: an item added here replaces the cell
};

// A place promised to an item still flying towards the strip.
struct TInventoryReservation {
  std::string name;
  int index = 0;
};

class CMultiElement : public CBaseGui {
 public:
  // How far (game units) a press on an item must move before the item goes
  // with the pointer as a drag.
  static constexpr float kDragStartDistance = 8.0f;

  CMultiElement();
  ~CMultiElement() override;

  void Render() override;
  void Update(float dt) override;
  bool Init() override;
  std::unique_ptr<CBaseGui> Clone() override;
  void Animate(float dt) override;

  // ---- The strip's own slots ----
  virtual void RenderDraggedItem() {}
  // Set by the strip's owner when it draws the carried item itself
  // (RenderDraggedItem) above what lies over the strip; Render then leaves
  // the item out.
  void SetCarriedItemDrawnByOwner(bool on) { carriedDrawnByOwner_ = on; }
  // Removes all cells and reservations.
  virtual void ClearItems();
  // Rebuilds the cells from the profile; nothing here.
  virtual void RestoreItems() {}
  // The cell position of the name (its cell, its reservation, else one past
  // the end).
  virtual engVector GetItemPosition(const std::string& name, bool absolute);
  // Ends the carry: stops returnFx at once, raises event 20 unless silent,
  // clears returnByFlight and enters state 2.
  virtual void EndDrag(bool silent);
  virtual float GetSegmentWidth() { return segmentWidth_; }
  virtual float GetSegmentHeight() { return segmentHeight_; }
  virtual int GetMaxVisible() { return maxVisible_; }
  virtual engVector GetHotSpotRT() { return hotSpotRT_; }
  virtual int GetFirstVisible() { return first_; }
  virtual engVector GetSegmentSize() { return engVector(GetSegmentWidth(), GetSegmentHeight()); }
  virtual void SyncFromProgress() {}
  // May the item of the cell be taken.
  virtual bool IsItemActive(int /*index*/) { return true; }
  // The part of the icon drawn, in per cent from the bottom.
  virtual float GetItemFillPercent(int /*index*/) { return 100.0f; }
  virtual engVector GetCellOffset(int /*index*/) { return engVector(); }
  virtual void RenderItemCaption(int /*index*/, engVector /*position*/) {}
  virtual void PlayHintParticle(engVector /*position*/) {}
  virtual void UpdateCellEffects() {}

  // ---- Items ----
  void AddItem(const std::string& name, int count, int position, int taken, bool withArrivalFx,
               int gameNumber);
  void ReloadItem(const std::string& name, int count, int taken, bool withArrivalFx);
  void RemoveItem(const std::string& name);
  void RemoveGroupItems(const std::string& group);
  // Frees the current cell (the first visible one while the first visible
  // is the current); nothing is current afterwards.
  void RemoveCurrentItem();
  // A cell of one part: the sprite with its caption at the offset, named by
  // the object it stands for, appended (-1 or past the end) or put in before
  // the cell at the position. No description is looked up.
  void AddCell(CEngSprite* sprite, const std::wstring& caption, engVector captionOffset,
               const std::string& objectName, int position);
  // The index GetCurrentCell reads (it may lie outside the cells).
  int GetCurrentCellIndex() const { return firstIsCurrent_ ? first_ : current_; }
  int GetCellCount() const { return static_cast<int>(cells_.size() + reservations_.size()); }
  int IndexOfItem(const std::string& name) const;
  std::string GetItemName(int index) const;
  std::string GetSelectedItemName() const { return GetItemName(selected_); }
  TInventoryCell* GetCurrentCell();
  void SetCurrentItem(int index);
  void SetSelectedIndex(int index) { selected_ = index; }
  CEngSprite* GetSelectedItemSprite();
  engVector GetDragPosition();
  engVector GetCellPosition(int index, bool absolute);
  engVector GetItemCenter(const std::string& name);
  // The visible cell whose icon has an opaque pixel under the mouse, or -1.
  int HitTestCell();
  void FadeOutItem(int index);
  void SetExchangeItem(const std::string& newName, int index);
  void StartHintBlink();
  bool IsHintPlaying();
  bool IsMouseOverHudButtons();
  void EmptyHook() {}
  void ScrollBy(int step);
  void Reserve(const std::string& name, int index) { reservations_.push_back({name, index}); }

  // The play page's toolbar panel, inventory control and its back.
  static CBaseGui* GetToolbarPanel();
  static CMultiElement* GetInventoryWidget();
  static CBaseGui* GetInventoryBack();

  // ---- Fields the game mode and the tests read or set ----
  int GetDragState() const { return dragState_; }
  void SetReturnByFlight(bool on) { returnByFlight_ = on; }
  bool GetReturnByFlight() const { return returnByFlight_; }
  int GetSelectedIndex() const { return selected_; }
  int GetCurrentIndex() const { return current_; }
  const std::vector<TInventoryCell>& Cells() const { return cells_; }
  std::vector<TInventoryCell>& Cells() { return cells_; }
  const std::vector<TInventoryReservation>& Reservations() const { return reservations_; }
  const std::string& GetCombiPartner() const { return combiPartner_; }
  const std::string& GetCurrentName() const { return currentName_; }
  engVector GetScrollOffset() const { return scrollOffset_; }
  engVector GetHotSpot() const { return hotSpot_; }
  bool IsHorizontal() const { return horizontal_; }
  bool IsDraggable() const { return draggable_; }
  void SetDraggable(bool on) { draggable_ = on; }
  engVector GetDragScale() const { return dragScale_; }
  engVector GetPickArea() const { return pickArea_; }
  const std::map<std::string, float>& Fading() const { return fading_; }
  const std::string& GetExchangeOld() const { return exchangeOld_; }
  const std::string& GetExchangeNew() const { return exchangeNew_; }
  void SetHint(float seconds, int cellA, int cellB) {
    hintTime_ = seconds;
    hintCells_[0] = cellA;
    hintCells_[1] = cellB;
  }
  float GetHintTime() const { return hintTime_; }
  const CWinkingEffect& GetHintBlink() const { return hintBlink_; }
  int GetReturnFx() const { return returnFx_; }
  engVector GetDragPos() const { return dragPos_; }
  int GetSavedFirst() const { return savedFirst_; }

 protected:
  // The description of an item, through the world-object registry.
  static const THidingObjectDesc* FindDesc(const std::string& name);
  // The current game's inventory list, or null without a profile.
  static std::vector<TInventoryItem>* CurrentList();
  // The game the strip serves: the one in the mini window while it runs
  // (the player is playing it; its kind chooses the cells and it decides
  // whether a release ends a carry), else the level's game. Null without a
  // game.
  static CBaseGame* ServedGame();
  // Whether the strip of the game served shows an item added in a game of
  // that special kind (the item's stored kind) and number: a match-three
  // board and the reversed inventory keep their own items, which no other
  // game shows, and show no other game's.
  static bool ShowsItemOf(int kind, int gameNumber);
  // Whether the game served is a match-three board (whose strip keeps the
  // board's own items) while the player holds items it does not show.
  static bool BoardKeepsHeldItemsOut();
  // A window game opened or closed over a level game of another kind: the
  // cells are rebuilt for the game now served.
  void FollowServedGame();
  // Builds the part and puts it into the strip (steps of AddItem).
  void PlaceItem(TInventoryPart part, const std::string& name, const std::string& group,
                 const THidingObjectDesc& desc, bool complete, int position, bool withArrivalFx,
                 int gameNumber);
  // The fades of FadeOutItem, and the exchange that ends one.
  void UpdateFadingItems();
  void PlayCombineParticle(const std::string& name);
  // Eases the scroll offset, switches the buttons and pulls a partly filled
  // last page back.
  void EaseScroll();
  void UpdateButtons();
  void ClampFirst();
  // Whether the cell may be picked up; taking it attaches it to the pointer.
  bool CanTake(int idx);
  void TakeCell(int idx, const engVector& origin, const engVector& mouse);
  // Along the strip's axis: the offset of the cell `steps` segments away,
  // and the sliding scroll offset.
  engVector AxisStep(float steps) const;
  engVector AxisScroll() const;
  // Draws the carried item's index's caption and the strip's overlays.
  void RenderOverlay();
  // Frees the parts' hover sprites and drops every cell.
  void DropCells();
  void DestroyCellEffects(TInventoryCell& cell);
  void FinishDrag();

  static void OnLeftButton(void* source, void* owner);
  static void OnRightButton(void* source, void* owner);

  int dragState_ = DRAG_IDLE;
  // A press on a cell that may be taken, and where it began: moved far
  // enough while held, it takes the item, which then drops where the button
  // goes up (a drag; a press and release in place takes it as a click).
  int pressCell_ = -1;
  engVector pressPoint_;
  // Taken by such a drag: a release back over its own cell keeps it carried,
  // as a click would have.
  bool takenByDrag_ = false;
  std::vector<TInventoryCell> cells_;
  engVector dragPos_;
  bool returnByFlight_ = false;
  bool buttonWasDown_ = false;
  int windowKind_ = -1;  // the kind of the window game served last frame, -1 none
  int savedFirst_ = 0;
  std::vector<TInventoryReservation> reservations_;
  int returnFx_ = -1;
  int selected_ = -1;
  engVector captionOffset_;
  std::string combiPartner_;
  CEngSprite* exchangeSprite_ = nullptr;
  std::string exchangeOld_;
  std::string exchangeNew_;
  int first_ = 0;
  float segmentWidth_ = 0.0f;
  float segmentHeight_ = 0.0f;
  engVector hotSpot_;
  engVector hotSpotRT_;
  CBaseGui* leftButton_ = nullptr;
  CBaseGui* rightButton_ = nullptr;
  CText* templateText_ = nullptr;
  bool draggable_ = false;
  engVector grabOffset_;
  bool horizontal_ = false;
  int maxVisible_ = 1;
  engVector scrollOffset_;
  int current_ = -1;
  bool selectable_ = false;
  std::string scrollSound_;
  std::string giveSound_;
  std::string takeSound_;
  bool firstIsCurrent_ = false;
  std::map<std::string, float> fading_;
  CWinkingEffect hintBlink_;
  int hintFx_[2] = {-1, -1};
  engVector hintOffset_;
  float hintAlphaMin_ = 0.0f;
  float hintAlphaMax_ = 0.0f;
  float hintAlphaCoeff_ = 0.0f;
  engVector pickArea_;
  engVector dragScale_{1.0f, 1.0f};
  float hintTime_ = 0.0f;
  int hintCells_[2] = {-1, -1};
  std::string currentName_;
  bool carriedDrawnByOwner_ = false;
};
