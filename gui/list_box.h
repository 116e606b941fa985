// CBaseListBox (type "ListBox") and CCompositeListBox: the list control. Rows
// (CListBoxBaseElement) are drawn one under another with a template text
// child, optionally in columns; a release over a row selects it, the
// selected row can be edited in place through an edit-field child, a double
// click confirms it, rows can be dragged and dropped, two arrow buttons
// scroll, the hovered row gets a tool tip, and a linked sub-list opens under
// a row with that row's sub-items. The owner hears of it through control
// events 4, 10, 15, 17, 18 and 19, with the row concerned in the event item.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/helpers/vector.h"
#include "gui/base_gui.h"
#include "gui/list_box_item.h"

class CEditField;
class CEngFont;
class CEngSprite;
class CText;

enum ListBoxState : int {
  LISTBOX_IDLE = 0,
  LISTBOX_EDITING = 1,
  LISTBOX_EDIT_REQUESTED = 2,
  LISTBOX_DRAG_PENDING = 3,
  LISTBOX_DRAGGING = 4,
  LISTBOX_DROP = 5,
};

class CBaseListBox : public CBaseGui {
 public:
  static constexpr int kDefaultMaxInColumn = 10000;
  // A second press this close (units) and this soon (seconds) is a double click.
  static constexpr float kDoubleClickDistance = 4.0f;
  static constexpr float kDoubleClickSeconds = 0.35f;
  // How far the mouse moves before a pressed row is dragged.
  static constexpr float kDragDistance = 5.0f;
  // The margin at the list's edges in which a drag of the sub-list scrolls.
  static constexpr float kAutoScrollMargin = 80.0f;
  // The modal dialog whose closing release selects nothing beneath it.
  static constexpr const char* kNewProfileDialog = "new_profile_dialog";

  CBaseListBox() = default;
  ~CBaseListBox() override;

  bool HitTest(float px, float py) const override;
  void Render() override;
  void Update(float dt) override;
  bool Init() override;
  std::unique_ptr<CBaseGui> Clone() override;
  void Clear() override { ClearItems(); }
  void Release() override;

  // ---- Items ----
  // Null for an empty text.
  CListBoxBaseElement* AddItem(const std::wstring& text, intptr_t value, CEngFont* fontOverride);
  // A row of an object to find: a picture row when the description names a
  // sprite ("name_desc_sprite"), with the count when it is not 1.
  CListBoxBaseElement* AddObjectItem(const std::wstring& text, const struct THidingObjectDesc* desc,
                                     CEngFont* fontOverride, int count);
  void AppendItem(const CListBoxBaseElement& item);
  // An empty row before the first, selected, with editing requested.
  void InsertBlankItem();
  // An empty row after the last, selected, with editing requested, for its
  // owner to name in place: its commit raises event 10 while the row is
  // still there and selected with the typed text; only a row still blank
  // (no value) and not reopened for editing by then goes, with event 15.
  void AppendBlankItem();
  CListBoxBaseElement* GetItem(int index);
  CListBoxBaseElement* FindItemByText(const std::wstring& text);
  int GetItemCount() const { return static_cast<int>(list_.items.size()); }
  // Event 15 before the row goes; the selection is cleared either way.
  void RemoveItem(int index);
  void RemoveSelectedItem();
  // No event; the selected index then names the row that followed.
  void RemoveSelectedItemSilently();
  void ClearItems();

  // ---- Geometry ----
  // Where the row of the first object description of that type is drawn
  // (the middle of its column); (0, 0) when none.
  engVector GetItemPosition(const std::string& objectType);
  // The row under the point, or -1.
  int HitTestItem(float px, float py);
  float GetContentHeight();
  void Scroll(int delta);

  // ---- In-place editing ----
  std::wstring GetEditText();
  void ClearSelectedText();
  void BeginEdit();
  void CommitEdit(bool cancel);

  void ShowItemToolTip(int index);
  // Draws the rows and handles clicks on them.
  void RenderRows();

  void CopyFrom(const CBaseListBox& other);

  // ---- Fields ----
  int GetState() const { return list_.state; }
  // The edit states only: 0 none, 1 typing in the selected row, 2 open the
  // selected row for editing at the next update. Other values are ignored.
  void SetEditState(int state);
  int GetSelectedIndex() const { return list_.selected; }
  int GetSecondSelectedIndex() const { return list_.secondSelected; }
  void SetSelectedIndex(int index) { list_.selected = list_.secondSelected = index; }
  int GetHoveredIndex() const { return list_.hovered; }
  int GetDragIndex() const { return list_.dragIndex; }
  float GetScrollOffset() const { return list_.scrollOffset; }
  float GetWidthStep() const { return list_.widthStep; }
  float GetHeightStep() const { return list_.heightStep; }
  void SetHeightStep(float step) { list_.heightStep = step; }
  int GetMaxInColumn() const { return list_.maxInColumn; }
  int GetMaxVisible() const { return list_.maxVisible; }
  bool IsSelectable() const { return list_.selectable; }
  void SetSelectable(bool on) { list_.selectable = on; }
  bool IsSubList() const { return list_.isSubList; }
  bool GetToolTipsEnabled() const { return list_.toolTipsEnabled; }
  void SetToolTipsEnabled(bool on) { list_.toolTipsEnabled = on; }
  bool IsDragEnabled() const { return list_.dragEnabled; }
  void SetDragEnabled(bool on) { list_.dragEnabled = on; }
  int GetLayoutLatch() const { return list_.layoutLatch; }
  int GetRenderPass() const { return list_.renderPass; }
  engVector GetDropPosition() const { return list_.dropPosition; }
  CEngSprite* GetDraggedIcon() const { return list_.draggedIcon; }
  CEngSprite* GetOpenSprite() const { return list_.openSprite; }
  CEngSprite* GetClosedSprite() const { return list_.closedSprite; }
  engVector GetOpenSpriteOffset() const { return list_.openSpriteOffset; }
  // Set around the events 4, 17, 18 and 19 for the owner's handler.
  intptr_t GetEventValue() const { return eventValue_; }
  CListBoxBaseElement* GetEventItem() const { return eventItem_; }
  const std::vector<CListBoxBaseElement>& Items() const { return list_.items; }

  // The children named by the page keys (null when absent).
  CText* GetTemplate();
  CEditField* GetEditField();
  CBaseListBox* GetSubList();
  CBaseGui* GetToolTip();

 private:
  static void OnEditFinished(void* source, void* owner);
  static void OnEditCancelled(void* source, void* owner);
  static void OnSubListDropped(void* source, void* owner);
  static void OnSubListDragged(void* source, void* owner);
  static void OnSubListConfirmed(void* source, void* owner);
  void RelayFromSubList(int code, int subIndex);

  // Before any change of the rows: the event item would point into them.
  void ItemsChanging();
  bool ValidIndex(int index) const { return index >= 0 && index < static_cast<int>(list_.items.size()); }
  // The sub-list's extent under an open row (0 for a closed row, or while
  // the layout is changing).
  float OpenExtent(const CListBoxBaseElement& item);
  int Column(int i) const;
  int Line(int i) const;
  // The release over row j.
  void Select(int j);
  // The sub-list drawn under the open row at (rx, ry).
  void RenderSubList(float rx, float ry);
  // Raises the event with the row and its value set around it.
  void RaiseForItem(int code, CListBoxBaseElement* item, bool keepAfter);

  // What a copy carries, in one piece, so that none of it can be left out.
  struct Fields {
    int renderPass = 0;
    int maxInColumn = kDefaultMaxInColumn;
    float widthStep = 30.0f;
    bool toolTipsEnabled = true;
    engVector hitOffset;
    int maxVisible = -1;
    bool selectable = true;
    int layoutLatch = 0;
    float latchValue = 0.0f;
    bool isSubList = false;
    int upButtonId = -1;
    int downButtonId = -1;
    engVector dropPosition;
    CEngSprite* draggedIcon = nullptr;
    engVector mouseOffset;
    bool dragEnabled = true;
    int textId = -1;
    int editId = -1;
    float heightStep = 10.0f;
    std::vector<CListBoxBaseElement> items;
    bool dialogLatch = false;
    int selected = -1;
    int hovered = -1;
    int secondSelected = -1;
    int state = LISTBOX_IDLE;
    int subListId = -1;
    float scrollOffset = 0.0f;
    engVector pressPosition;
    int dragIndex = -1;
    int pendingDragIndex = -1;
    engVector lastPressPosition;
    bool lastPressWasDouble = false;
    float lastPressTime = 0.0f;
    bool autoScrollArmed = false;
    CEngSprite* openSprite = nullptr;
    CEngSprite* closedSprite = nullptr;
    engVector openSpriteOffset;
    int toolTipId = -1;
    int lastToolTipIndex = -1;
    // The selected blank row was appended to be named in place.
    bool namingInPlace = false;
  };
  Fields list_;
  intptr_t eventValue_ = 0;
  CListBoxBaseElement* eventItem_ = nullptr;
};

// The same list under its own class name; its update, drawing and keys are
// the base list's.
class CCompositeListBox : public CBaseListBox {
 public:
  void Render() override { CBaseListBox::Render(); }
  void Update(float dt) override { CBaseListBox::Update(dt); }
  bool Init() override { return CBaseListBox::Init(); }
};
