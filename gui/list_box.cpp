// The list box: keys and children, rows and their geometry, selection,
// in-place editing, double clicks, dragging, scrolling, tool tips and the
// linked sub-list.
#include "gui/list_box.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "engine/helpers/motion.h"
#include "engine/resources/resource_manager.h"
#include "gui/button.h"
#include "gui/edit_field.h"
#include "gui/gui_manager.h"
#include "gui/text.h"
#include "gui/xdialog.h"
#include "schema/object_records.h"
#include "services/event_dispatcher.h"
#include "services/frame_flags.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"
#include "services/world_hooks.h"

namespace {

float Distance(float ax, float ay, float bx, float by) { return std::hypot(ax - bx, ay - by); }

// A null control or one that is not a button counts as not pressed.
bool ButtonPressed(CBaseGui* control) {
  auto* button = dynamic_cast<CButton*>(control);
  return button && (button->GetState() == BUTTON_PRESSED || button->GetState() == BUTTON_EXTRA);
}

}  // namespace

CBaseListBox::~CBaseListBox() = default;

// The subscriptions made in Init name this list as their owner, so they are removed first; a later
// event from the edit field or the sub-list then cannot reach a released list.
void CBaseListBox::Release() {
  gEventDispatcher.RemoveOwner(this);
  list_.items.clear();
  eventItem_ = nullptr;
  CBaseGui::Release();
}

// ---- Children ----

CText* CBaseListBox::GetTemplate() {
  // Children are looked up by id on each call and not kept as pointers, because CopyFrom copies
  // list_ whole and a pointer in it would still name the original's child.
  return list_.textId == -1 ? nullptr : dynamic_cast<CText*>(GetChildById(list_.textId));
}

CEditField* CBaseListBox::GetEditField() {
  return list_.editId == -1 ? nullptr : dynamic_cast<CEditField*>(GetChildById(list_.editId));
}

CBaseListBox* CBaseListBox::GetSubList() {
  if (list_.subListId == -1) return nullptr;
  auto* sub = dynamic_cast<CBaseListBox*>(GetChildById(list_.subListId));
  // A list that names itself as its sub-list is treated as having none; otherwise RenderRows and
  // RenderSubList could call each other without end.
  return sub == this ? nullptr : sub;
}

CBaseGui* CBaseListBox::GetToolTip() {
  return list_.toolTipId == -1 ? nullptr : GetChildById(list_.toolTipId);
}

// ---- Keys ----

bool CBaseListBox::Init() {
  CBaseGui::Init();
  // An absent key leaves the field at the value it had; readFloat follows the same rule.
  auto readInt = [this](const char* key, int* field) {
    const std::string text = GetProperty(key);
    if (!text.empty()) *field = std::atoi(text.c_str());
  };
  auto readFloat = [this](const char* key, float* field) {
    const std::string text = GetProperty(key);
    if (!text.empty()) *field = static_cast<float>(std::atof(text.c_str()));
  };
  auto sprite = [this](const char* key, CEngSprite** field) {
    const std::string name = GetProperty(key);
    if (!name.empty() && resources) *field = resources->GetSprite(name.c_str());
  };

  readInt("text_id", &list_.textId);
  readInt("edit_id", &list_.editId);
  // The field can be found only once "edit_id" has been read, so the subscriptions follow it. The
  // same holds for "listbox_id" and the sub-list below.
  if (CEditField* edit = GetEditField()) {
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_EDIT_FINISHED, edit, this, &OnEditFinished, true);
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_EDIT_CANCELLED, edit, this, &OnEditCancelled, true);
  }
  readInt("tool_tip_id", &list_.toolTipId);
  sprite("open_factor_spt", &list_.openSprite);
  sprite("close_factor_spt", &list_.closedSprite);
  readFloat("oc_factor_dx", &list_.openSpriteOffset.x);
  readFloat("oc_factor_dy", &list_.openSpriteOffset.y);
  readInt("button1", &list_.upButtonId);
  readInt("button2", &list_.downButtonId);
  readInt("listbox_id", &list_.subListId);
  if (CBaseListBox* sub = GetSubList()) {
    // Stops the sub-list's own Render from drawing its rows; this list draws them under the open
    // row through RenderSubList.
    sub->list_.isSubList = true;
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_ROW_DROPPED, sub, this, &OnSubListDropped, true);
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_ROW_DRAGGED, sub, this, &OnSubListDragged, true);
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_ROW_CONFIRMED, sub, this, &OnSubListConfirmed, true);
  } else {
    list_.subListId = -1;
  }
  readFloat("height_step", &list_.heightStep);
  readInt("max_in_column", &list_.maxInColumn);
  readInt("max_visible", &list_.maxVisible);
  // Read even when absent: a page without it gets 0.
  list_.widthStep = static_cast<float>(std::atof(GetProperty("width_step").c_str()));
  (void)GetProperty("render_target");  // read; it changes nothing
  return true;
}

std::unique_ptr<CBaseGui> CBaseListBox::Clone() {
  auto copy = std::make_unique<CBaseListBox>();
  copy->CopyFrom(*this);
  return copy;
}

void CBaseListBox::CopyFrom(const CBaseListBox& other) {
  if (&other == this) return;
  CBaseGui::CopyFrom(other);
  list_ = other.list_;
  eventValue_ = 0;  // the row it names is the original's
  eventItem_ = nullptr;
}

// ---- Items ----

void CBaseListBox::ItemsChanging() {
  // The event item points into the list; a change may move the rows.
  eventItem_ = nullptr;
}

// Empty text adds nothing and returns null. The returned pointer is good only until the rows
// change again.
CListBoxBaseElement* CBaseListBox::AddItem(const std::wstring& text, intptr_t value, CEngFont* fontOverride) {
  if (text.empty()) return nullptr;
  ItemsChanging();
  CListBoxBaseElement& item = list_.items.emplace_back();
  item.text = text;
  item.value = value;
  item.fontOverride = fontOverride;
  return &item;
}

CListBoxBaseElement* CBaseListBox::AddObjectItem(const std::wstring& text, const THidingObjectDesc* desc,
                                                 CEngFont* fontOverride, int count) {
  // The row's value is the description's address. The row does not own it, so the description must
  // outlive the row; holdsObjectDesc tells GetItemPosition that the value may be turned back into
  // a pointer.
  CListBoxBaseElement* item = AddItem(text, reinterpret_cast<intptr_t>(desc), fontOverride);
  if (!item) return nullptr;
  item->holdsObjectDesc = desc != nullptr;
  if (desc && !desc->name_desc_sprite.empty()) {
    item->name = desc->name_desc_sprite;
    if (count != 1) item->count = count;
  }
  return item;
}

void CBaseListBox::AppendItem(const CListBoxBaseElement& item) {
  ItemsChanging();
  list_.items.push_back(item);
}

// Puts an empty row at the top and selects it. Nothing is edited yet: the next Update sees the
// request and calls BeginEdit.
void CBaseListBox::InsertBlankItem() {
  ItemsChanging();
  list_.items.insert(list_.items.begin(), CListBoxBaseElement());
  list_.selected = list_.secondSelected = 0;
  list_.state = LISTBOX_EDIT_REQUESTED;
}

void CBaseListBox::AppendBlankItem() {
  ItemsChanging();
  list_.items.emplace_back();
  list_.selected = list_.secondSelected = static_cast<int>(list_.items.size()) - 1;
  list_.state = LISTBOX_EDIT_REQUESTED;
  // Makes CommitEdit raise the finished event while the row still stands, so that the owner can
  // give it a value. A row from InsertBlankItem has no such mark and is removed before the event.
  list_.namingInPlace = true;
}

void CBaseListBox::SetEditState(int state) {
  // The drag states are ignored because they depend on a row index and a press position that this
  // call does not supply.
  if (state == LISTBOX_IDLE || state == LISTBOX_EDITING || state == LISTBOX_EDIT_REQUESTED) list_.state = state;
}

CListBoxBaseElement* CBaseListBox::GetItem(int index) {
  return ValidIndex(index) ? &list_.items[static_cast<size_t>(index)] : nullptr;
}

CListBoxBaseElement* CBaseListBox::FindItemByText(const std::wstring& text) {
  for (CListBoxBaseElement& item : list_.items)
    if (item.text == text) return &item;
  return nullptr;
}

// The event goes out before the row is erased, so a handler still finds it in the list. The
// selection is cleared even if the index was not valid.
void CBaseListBox::RemoveItem(int index) {
  if (ValidIndex(index)) {
    CGuiManager::WalkGuard guard;  // the handler may let the list go
    RaiseEvent(GUI_ITEM_REMOVED);
    // The handler may have changed the rows.
    if (ValidIndex(index)) {
      ItemsChanging();
      list_.items.erase(list_.items.begin() + index);
    }
  }
  list_.selected = list_.secondSelected = -1;
}

void CBaseListBox::RemoveSelectedItem() {
  if (list_.selected >= 0) RemoveItem(list_.selected);
}

// Raises no event and keeps the selected index, which then names the following row. Of rows 0 to 2
// with 1 selected, the former row 2 becomes selected; with 2 selected nothing is left there and
// the selection is cleared.
void CBaseListBox::RemoveSelectedItemSilently() {
  if (ValidIndex(list_.selected)) {
    ItemsChanging();
    list_.items.erase(list_.items.begin() + list_.selected);
  }
  if (!ValidIndex(list_.selected)) list_.selected = list_.secondSelected = -1;
}

void CBaseListBox::ClearItems() {
  ItemsChanging();
  list_.items.clear();
  list_.selected = list_.secondSelected = -1;
  list_.state = LISTBOX_IDLE;
  list_.namingInPlace = false;
  // No row is left to drag either.
  list_.dragIndex = list_.pendingDragIndex = -1;
  list_.draggedIcon = nullptr;
  // A sub-list still marked as dragging would keep RenderRows from noticing the mouse over this
  // list.
  if (CBaseListBox* sub = GetSubList()) {
    sub->list_.state = LISTBOX_IDLE;
    sub->list_.selected = sub->list_.secondSelected = -1;
    sub->list_.dragIndex = -1;
  }
}

// ---- Geometry ----

int CBaseListBox::Column(int i) const { return list_.maxInColumn > 0 ? i / list_.maxInColumn : 0; }

int CBaseListBox::Line(int i) const { return list_.maxInColumn > 0 ? i % list_.maxInColumn : i; }

// Extra height that an open row pushes in below itself: 3 sub-items at a step of 20 give 60. While
// layoutLatch is 1 it is 0, in step with RenderRows, which does not draw the sub-list then.
float CBaseListBox::OpenExtent(const CListBoxBaseElement& item) {
  if (!item.open || list_.layoutLatch == 1) return 0.0f;
  CBaseListBox* sub = GetSubList();
  return sub ? sub->list_.heightStep * static_cast<float>(item.subItems.size()) : 0.0f;
}

bool CBaseListBox::HitTest(float px, float py) const {
  return CAnimObject::HitTest(px - list_.hitOffset.x, py - list_.hitOffset.y);
}

// Index of the row under a point, or -1. The template text's size is the area a row answers to, so
// without a template no row is found, and a step greater than that height leaves gaps that hit
// nothing.
int CBaseListBox::HitTestItem(float px, float py) {
  // HitTest takes hitOffset off again, so the list's own bounds are tested with the point less
  // mouseOffset, while the rows below are tested with both offsets applied.
  px += list_.hitOffset.x - list_.mouseOffset.x;
  py += list_.hitOffset.y - list_.mouseOffset.y;
  CText* tmpl = GetTemplate();
  if (!tmpl || !HitTest(px, py)) return -1;
  const float w = static_cast<float>(tmpl->size.width), h = static_cast<float>(tmpl->size.height);
  float extra = 0.0f;
  for (int i = 0; i < static_cast<int>(list_.items.size()); ++i) {
    // With y 100, a step of 30, 60 from an open row above and a scroll of 10, row 2 starts at 100
    // + 60 + 60 - 10 = 210. The open row's own extent is added after its test, since it moves only
    // the rows below.
    const float top = y + static_cast<float>(i) * list_.heightStep + extra - list_.scrollOffset;
    if (px >= x && px <= x + w && py >= top && py <= top + h) return i;
    extra += OpenExtent(list_.items[static_cast<size_t>(i)]);
  }
  return -1;
}

// The last row counts with the template's height and the others with the step: 5 rows, a step of
// 30 and a height of 25 give 25 + 4 * 30 = 145, plus the open extents. An empty list counts as one
// row.
float CBaseListBox::GetContentHeight() {
  CText* tmpl = GetTemplate();
  if (!tmpl) return 0.0f;
  float height = static_cast<float>(tmpl->size.height);
  if (list_.items.empty()) return height;
  height += static_cast<float>(list_.items.size() - 1) * list_.heightStep;
  for (const CListBoxBaseElement& item : list_.items) height += OpenExtent(item);
  return height;
}

// A positive delta goes back towards the first row, a negative one onwards. Update calls this with
// 0 as well, which fits the offset again after rows have gone.
void CBaseListBox::Scroll(int delta) {
  list_.scrollOffset = std::max(0.0f, list_.scrollOffset - static_cast<float>(delta));
  const float content = GetContentHeight();
  const float h = static_cast<float>(size.height);
  // Keeps the last row from rising above the lower edge: content 145 in a height of 100 allows 45,
  // so 46 falls back to 45. Content shorter than the list is then set to 0 below.
  if (content < h + list_.scrollOffset) {
    list_.scrollOffset = content - h;
    delta = 0;
  }
  if (content < h) {
    list_.scrollOffset = 0.0f;
    delta = 0;
  }
  if (list_.scrollOffset == 0.0f) delta = 0;
  CBaseListBox* sub = GetSubList();
  // The carried row is drawn at its place plus the mouse's way from the press position. Scrolling
  // shifts that place by delta, so the press position shifts too and the row stays under the
  // mouse.
  if (delta != 0 && sub && sub->list_.state == LISTBOX_DRAGGING)
    sub->list_.pressPosition.y += static_cast<float>(delta);
}

// Finds the row whose description has the given type and returns the middle of its column and its
// line. Rows past maxVisible are not drawn and so not looked at; with no match the answer is (0,
// 0), which callers must take as not found.
engVector CBaseListBox::GetItemPosition(const std::string& objectType) {
  CText* tmpl = GetTemplate();
  const float tx = tmpl ? tmpl->x : 0.0f;
  float extra = 0.0f;
  for (int i = 0; i < static_cast<int>(list_.items.size()); ++i) {
    if (list_.maxVisible != -1 && i >= list_.maxVisible) break;
    const CListBoxBaseElement& item = list_.items[static_cast<size_t>(i)];
    extra += OpenExtent(item);
    // The value may be read as a pointer only if the row was added with a description; other rows
    // keep plain numbers in it.
    if (item.value == 0 || !item.holdsObjectDesc) continue;
    const auto* desc = reinterpret_cast<const THidingObjectDesc*>(item.value);
    if (desc->type != objectType) continue;
    return engVector(x + tx + list_.widthStep * static_cast<float>(Column(i)) + list_.widthStep / 2.0f,
                     y + static_cast<float>(Line(i)) * list_.heightStep * scale + extra - list_.scrollOffset);
  }
  return engVector(0.0f, 0.0f);
}

// ---- Editing ----

std::wstring CBaseListBox::GetEditText() {
  CEditField* edit = GetEditField();
  return edit ? edit->GetText() : std::wstring();
}

void CBaseListBox::ClearSelectedText() {
  CListBoxBaseElement* item = GetItem(list_.selected);
  CEditField* edit = GetEditField();
  if (!item || !edit) return;
  item->text.clear();
  edit->SetText(L"");
}

// While editing is under way this does nothing, so typed text is not overwritten. Without a
// selected row or an edit field the state stays requested, and Update tries again in the next
// frame.
void CBaseListBox::BeginEdit() {
  if (list_.state == LISTBOX_EDITING) return;
  CListBoxBaseElement* item = GetItem(list_.selected);
  CEditField* edit = GetEditField();
  if (!item || !edit) return;
  edit->SelectFont(false);
  edit->SetText(item->text.c_str());
  edit->MoveTo(x, y + list_.heightStep * static_cast<float>(list_.selected));
  edit->BeginEdit();
  list_.state = LISTBOX_EDITING;
}

// Ends an edit. A row with value 0 is one its owner has not taken on. Finishing a row that is
// being named raises the event first and removes it if the value is still 0; finishing any other
// row stores the text, removes it if its value is 0 and then raises the event. Cancelling removes
// a row with value 0 and leaves others with their old text.
void CBaseListBox::CommitEdit(bool cancel) {
  // Set before any handler runs, because a state other than idle after the event is read below as
  // the owner's wish to go on editing.
  list_.state = LISTBOX_IDLE;
  CEditField* edit = GetEditField();
  CListBoxBaseElement* item = GetItem(list_.selected);
  if (!edit || !item) return;
  CGuiManager::WalkGuard guard;  // the handlers may let the list go
  const bool naming = list_.namingInPlace && item->value == 0;
  list_.namingInPlace = false;
  if (!cancel && naming) {
    // The owner names the row from its text while it is still selected.
    item->text = edit->GetText();
    const int index = list_.selected;
    RaiseEvent(GUI_EDIT_FINISHED);
    // The row is looked up again by index, since the handler may have moved or removed rows and
    // the old pointer could be stale.
    CListBoxBaseElement* row = GetItem(index);
    if (row && row->value == 0 && list_.selected == index && list_.state == LISTBOX_IDLE)
      RemoveItem(index);
    else if (row && row->value == 0 && list_.selected == index)
      list_.namingInPlace = true;  // editing resumes on the same blank row
  } else if (!cancel) {
    item->text = edit->GetText();
    // Removal clears the selection, so the event that follows comes with no row selected; a
    // handler can still take the typed words from GetEditText.
    if (item->value == 0) RemoveItem(list_.selected);
    RaiseEvent(GUI_EDIT_FINISHED);
  } else if (item->value == 0) {
    RemoveItem(list_.selected);
  }
}

void CBaseListBox::OnEditFinished(void* /*source*/, void* owner) {
  static_cast<CBaseListBox*>(owner)->CommitEdit(false);
}

void CBaseListBox::OnEditCancelled(void* /*source*/, void* owner) {
  auto* self = static_cast<CBaseListBox*>(owner);
  // The row's typing is the layer Escape closes: the dialog the list stands
  // in stays.
  EscapeTaken = true;
  self->list_.state = LISTBOX_IDLE;
  self->list_.namingInPlace = false;
  CListBoxBaseElement* item = self->GetItem(self->list_.selected);
  // A row with a value needs no undoing: the typing lives in the edit field, and the row's text is
  // replaced only by CommitEdit.
  if (self->GetEditField() && item && item->value == 0) self->RemoveItem(self->list_.selected);
}

// ---- Events ----

void CBaseListBox::RaiseForItem(int code, CListBoxBaseElement* item, bool keepAfter) {
  // The item and its value can be read by handlers while the event runs. With keepAfter they stay
  // readable afterwards, which Update uses for a row being dragged.
  CGuiManager::WalkGuard guard;
  eventItem_ = item;
  eventValue_ = item ? item->value : 0;
  RaiseEvent(code);
  if (!keepAfter) {
    eventItem_ = nullptr;
    eventValue_ = 0;
  }
}

// Raises the sub-list's event again as this list's own, with the sub-list's row, so a listener
// needs to subscribe to the main list alone.
void CBaseListBox::RelayFromSubList(int code, int subIndex) {
  CBaseListBox* sub = GetSubList();
  if (!sub) return;
  RaiseForItem(code, sub->GetItem(subIndex), false);
}

void CBaseListBox::OnSubListDropped(void* /*source*/, void* owner) {
  auto* self = static_cast<CBaseListBox*>(owner);
  // The index still names the dropped row here, because the sub-list's Update clears it only after
  // its event has returned.
  if (CBaseListBox* sub = self->GetSubList()) self->RelayFromSubList(GUI_ROW_DROPPED, sub->list_.dragIndex);
}

void CBaseListBox::OnSubListDragged(void* /*source*/, void* owner) {
  auto* self = static_cast<CBaseListBox*>(owner);
  if (CBaseListBox* sub = self->GetSubList()) self->RelayFromSubList(GUI_ROW_DRAGGED, sub->list_.dragIndex);
}

void CBaseListBox::OnSubListConfirmed(void* /*source*/, void* owner) {
  auto* self = static_cast<CBaseListBox*>(owner);
  if (CBaseListBox* sub = self->GetSubList()) self->RelayFromSubList(GUI_ROW_CONFIRMED, sub->list_.selected);
}

void CBaseListBox::ShowItemToolTip(int index) {
  if (!GetToolTip()) return;
  CListBoxBaseElement* item = GetItem(index);
  if (!item) return;
  CGuiManager::WalkGuard guard;
  // Only the value is offered with this event, not the item, and it goes back to 0 once the
  // handlers are done.
  eventValue_ = item->value;
  RaiseEvent(GUI_HOVER_ROW_CHANGED);
  eventValue_ = 0;
}

// ---- Frames ----

void CBaseListBox::Update(float dt) {
  CGuiManager::WalkGuard guard;
  const TGuiInput& input = GuiInput();
  const float mx = input.mouseX, my = input.mouseY;
  const bool up = list_.upButtonId != -1 && ButtonPressed(GetChildById(list_.upButtonId));
  const bool down = list_.downButtonId != -1 && ButtonPressed(GetChildById(list_.downButtonId));
  Scroll(down ? -1 : up ? 1 : 0);
  CBaseGui::Update(dt);
  if (list_.state == LISTBOX_EDIT_REQUESTED) BeginEdit();

  ENG* eng = GetEngine();
  const bool pressed = input.LeftPressed();
  const bool held = input.LeftDown();
  const float now = eng ? eng->Timer_GetTime(0) : 0.0f;

  bool doubleClick = false;
  const float d = Distance(list_.lastPressPosition.x, list_.lastPressPosition.y, mx, my);
  // A press is compared with the one before it, so the stored place and time are replaced only
  // after the test. The press merely notes the result; doubleClick can become true in a later
  // frame without a press, and moving away forgets the press.
  if (pressed) {
    list_.lastPressWasDouble = d < kDoubleClickDistance && now - list_.lastPressTime < kDoubleClickSeconds;
    list_.lastPressPosition = engVector(mx, my);
    list_.lastPressTime = now;
  } else if (d < kDoubleClickDistance) {
    doubleClick = list_.lastPressWasDouble && now - list_.lastPressTime < kDoubleClickSeconds;
  } else {
    list_.lastPressPosition = engVector(0.0f, 0.0f);
    list_.lastPressTime = 0.0f;
  }

  // The row under the mouse comes from the last RenderRows, the one place that knows where the
  // rows were drawn.
  const int h = list_.hovered;
  CBaseGui* toolTip = GetToolTip();
  if (toolTip) toolTip->SetVisible(false);
  CBaseListBox* sub = GetSubList();

  switch (list_.state) {
    case LISTBOX_IDLE: {
      if (h == -1) {
        list_.lastToolTipIndex = -1;
      } else {
        if (toolTip && list_.toolTipsEnabled) toolTip->SetVisible(true);
        // The tip is hidden and shown again in each update, but its event is raised only when the
        // mouse comes to another row.
        if (h != list_.lastToolTipIndex) {
          list_.lastToolTipIndex = h;
          ShowItemToolTip(h);
        }
      }
      list_.hovered = -1;
      // The mouse must be over some row, yet the row confirmed is the selected one.
      if (doubleClick && h != -1)
        if (CListBoxBaseElement* item = GetItem(list_.selected)) RaiseForItem(GUI_ROW_CONFIRMED, item, false);
      if (list_.state != LISTBOX_IDLE) break;  // a handler started something else
      const CListBoxBaseElement* row = GetItem(h);
      if (list_.dragEnabled && pressed && row && row->active &&
          (!sub || sub->list_.state != LISTBOX_DRAGGING)) {
        list_.state = LISTBOX_DRAG_PENDING;
        list_.pressPosition = engVector(mx, my);
        list_.pendingDragIndex = h;
      }
      if (sub && sub->list_.state == LISTBOX_DRAGGING) {
        int delta = 0;
        if (mx >= x && mx <= x + static_cast<float>(size.width)) {
          const float top = my - y;
          const float bottom = y + static_cast<float>(size.height) - my;
          const bool nearEdge = top <= kAutoScrollMargin || bottom <= kAutoScrollMargin;
          // Scrolling at an edge starts only after the mouse has once been clear of both edges
          // during this drag, so a row picked up near an edge does not set the list moving at
          // once. In a list so short that both edges are near, the lower one decides.
          if (list_.autoScrollArmed) {
            if (top <= kAutoScrollMargin) delta = 1;
            if (bottom <= kAutoScrollMargin) delta = -1;
          }
          if (!nearEdge) list_.autoScrollArmed = true;
        }
        Scroll(delta);
      } else {
        list_.autoScrollArmed = false;
      }
      break;
    }
    case LISTBOX_DRAG_PENDING: {
      const float d2 = Distance(list_.pressPosition.x, list_.pressPosition.y, mx, my);
      // Until the mouse has moved far enough, the press is still a plain click. Distance is tested
      // before the button, so a quick pull that ends within the same frame still counts as a drag.
      if (d2 >= kDragDistance) {
        list_.state = LISTBOX_DRAGGING;
        list_.dragIndex = list_.pendingDragIndex;
        list_.pendingDragIndex = -1;
      } else if (!held) {
        list_.state = LISTBOX_IDLE;
        list_.pendingDragIndex = -1;
      }
      break;
    }
    case LISTBOX_DRAGGING:
      if (!ValidIndex(list_.dragIndex)) {
        // The owner took the row away: nothing is carried any more.
        list_.draggedIcon = nullptr;
        list_.dragIndex = -1;
        list_.state = LISTBOX_IDLE;
        break;
      }
      if (held) RaiseForItem(GUI_ROW_DRAGGED, GetItem(list_.dragIndex), true);
      // Letting go only moves to LISTBOX_DROP; the drop event follows in the next update.
      // dragIndex stays set until then, so RenderRows keeps the row out of its usual place.
      if (!held) {
        list_.draggedIcon = nullptr;
        list_.state = LISTBOX_DROP;
      }
      break;
    case LISTBOX_DROP:
      if (CListBoxBaseElement* item = GetItem(list_.dragIndex)) RaiseForItem(GUI_ROW_DROPPED, item, false);
      // Cleared after the event, because a parent list reads this index while it relays the drop.
      list_.dragIndex = -1;
      list_.state = LISTBOX_IDLE;
      break;
    default:
      break;
  }

  list_.renderPass = 3;
  if (sub) sub->list_.renderPass = 3;
  // Select sets the latch to 1, which holds back the sub-list's rows. This moves it to 2, where
  // they are laid out, and Render returns it to 0 once latchValue has run down to zero.
  if (list_.layoutLatch == 1) list_.layoutLatch = 2;
}

void CBaseListBox::Render() {
  CGuiManager::WalkGuard guard;
  CBaseGui::SetAlpha(alpha);
  CBaseGui::Render();
  if (!list_.isSubList && WorldHooks().GetListMode(CurrentGame) != 4) RenderRows();
  if (list_.layoutLatch == 2) {
    const float zero = 0.0f;
    if (!ApproachScalarDt(&list_.latchValue, &zero, 500.0f)) list_.layoutLatch = 0;
  }
  CBaseGui* toolTip = GetToolTip();
  if (toolTip && toolTip->IsVisible()) {
    const TGuiInput& input = GuiInput();
    toolTip->MoveTo(input.mouseX + 38.0f, input.mouseY + 35.0f);
    toolTip->Render();
  }
}

// Handles a click on row j. One sub-list serves all rows, so opening a row fills it anew and
// closes the row that was open before. In a list without a sub-list the selection simply moves to
// j.
void CBaseListBox::Select(int j) {
  const int saved = list_.selected;
  if (j != saved && (list_.state == LISTBOX_EDITING || list_.state == LISTBOX_EDIT_REQUESTED))
    list_.state = LISTBOX_IDLE;
  list_.selected = list_.secondSelected = j;
  CListBoxBaseElement* k = GetItem(j);
  CBaseListBox* sub = GetSubList();
  if (j != saved) {
    if (k && sub) {
      if (!k->subItems.empty()) {
        k->FillListBox(sub);
        k->open = true;
        list_.layoutLatch = 1;
      } else {
        // In a list with a sub-list only rows with sub-items are selected.
        list_.selected = list_.secondSelected = saved;
      }
    }
    // The old row closes only if the new one was accepted or there is no new row; a refused row
    // without sub-items leaves it open.
    if (CListBoxBaseElement* old = GetItem(saved); old && old != k && (!k || !k->subItems.empty())) {
      old->open = false;
      list_.layoutLatch = 1;
    }
    return;
  }
  // From here on the selected row was clicked again, which toggles it. With a sub-list, closing
  // also clears the selection, so a third click takes the path above and opens the row afresh.
  if (!k) return;
  const bool wasOpen = k->open;
  k->open = !k->open;
  if (wasOpen || k->subItems.empty()) {
    k->open = false;
    list_.layoutLatch = 1;
  } else if (sub) {
    k->FillListBox(sub);
  }
  if (!k->open && sub) list_.selected = list_.secondSelected = -1;
}

// Borrows the sub-list for one drawing under an open row: it is moved, cut to size, shown, drawn,
// then put back and hidden. Its own x and y are offsets from the row, so without the restoring
// they would grow with each drawing.
void CBaseListBox::RenderSubList(float rx, float ry) {
  CBaseListBox* sub = GetSubList();
  CText* tmpl = GetTemplate();
  if (!sub || !tmpl) return;
  // The sub-list is drawn where the row puts it, in screen units, so its
  // point tests need no further offset.
  sub->list_.mouseOffset = engVector(0.0f, 0.0f);
  sub->list_.hitOffset = engVector(0.0f, 0.0f);
  const float oldX = sub->x, oldY = sub->y;
  const TGuiRect oldSize = sub->size;
  sub->MoveTo(oldX + rx, ry + static_cast<float>(tmpl->size.height) + oldY);
  // The height ends at this list's lower edge: a list at 100 with height 300 and a sub-list placed
  // at 225 leave 175.
  sub->size.height = static_cast<int>(y + static_cast<float>(size.height) - sub->y);
  sub->SetVisible(true);
  sub->RenderRows();
  sub->size = oldSize;
  sub->MoveTo(oldX, oldY);
  sub->SetVisible(false);
}

// Draws the rows and, in the same walk, finds the one under the mouse and handles clicks. The
// single template text is moved and drawn for each row, so its own place is kept here and restored
// at the end.
void CBaseListBox::RenderRows() {
  CGuiManager::WalkGuard guard;
  list_.hovered = -1;
  const TGuiInput& input = GuiInput();
  const bool released = input.LeftReleased();
  CText* tmpl = GetTemplate();
  if (tmpl) {
    tmpl->SetVisible(true);
    const float keepX = tmpl->x, keepY = tmpl->y;
    const float mx = input.mouseX, my = input.mouseY;
    float extra = 0.0f;
    bool clicked = false;
    int dragged = -1;
    float dragX = 0.0f, dragY = 0.0f;
    CBaseListBox* sub = GetSubList();
    const float templateWidth = static_cast<float>(tmpl->size.width);
    CGuiManager* gui = LiveGuiManager();

    for (int i = 0; i < static_cast<int>(list_.items.size()); ++i) {
      if (list_.maxVisible != -1 && i >= list_.maxVisible) break;
      const float rx = x + keepX + list_.widthStep * static_cast<float>(Column(i));
      const float ry =
          y + static_cast<float>(Line(i)) * list_.heightStep * scale + extra - list_.scrollOffset;
      // SelectFont(false) is used for a row that is open, under the mouse or selected. Each pass
      // sets true again at its end, so the look does not carry over to the next row.
      tmpl->SelectFont(!list_.items[static_cast<size_t>(i)].open);

      if (HitTest(mx, my) &&
          (!sub || (sub->list_.state != LISTBOX_DRAGGING && sub->list_.state != LISTBOX_DROP))) {
        const int j = HitTestItem(mx, my);
        list_.hovered = j;
        if (gui) {
          CXDialog* top = gui->GetTopModalDialog();
          // The latch keeps a click meant for that dialog from also selecting a row. It is cleared
          // at the end of a drawing that saw the release, so that release itself still does
          // nothing here.
          if (top && top->GetName() == kNewProfileDialog) list_.dialogLatch = true;
        }
        if (i == j) {
          // One selection per drawing is enough: Select may open or close rows, after which a
          // later row of this same walk could lie under the mouse.
          if (!list_.dialogLatch && released && !clicked && list_.selectable) {
            Select(j);
            clicked = true;
          }
          if (i != list_.selected) tmpl->SelectFont(false);
        }
      }

      if (i == list_.selected && list_.state == LISTBOX_EDITING) {
        tmpl->SelectFont(true);
        continue;  // the edit field covers the row
      }
      if (i == list_.selected) tmpl->SelectFont(false);
      CListBoxBaseElement& item = list_.items[static_cast<size_t>(i)];
      // The dragged row is left out here and drawn after the loop, so that it lies over the
      // others.
      if (i == list_.dragIndex) {
        dragged = i;
        dragX = rx;
        dragY = ry;
      } else {
        item.Render(this, tmpl, rx, ry, templateWidth, nullptr);
      }
      // The test matches OpenExtent, so the rows are drawn where HitTestItem looks for them.
      if (sub && item.open && list_.layoutLatch != 1) {
        RenderSubList(rx, ry);
        extra += sub->list_.heightStep * static_cast<float>(item.subItems.size());
      }
      tmpl->SelectFont(true);
    }

    if (ValidIndex(dragged) && list_.state == LISTBOX_DRAGGING) {
      CListBoxBaseElement& item = list_.items[static_cast<size_t>(dragged)];
      list_.draggedIcon = item.icon;
      // The row moves by the mouse's way since the press: drawn at 200, pressed at 210 and with
      // the mouse at 260, it appears at 250. dropPosition keeps the last such place.
      const engVector offset(mx - list_.pressPosition.x, my - list_.pressPosition.y);
      item.Render(this, tmpl, dragX, dragY, templateWidth, &offset);
      list_.dropPosition = engVector(dragX + offset.x, dragY + offset.y);
      if (item.icon) list_.dropPosition = list_.dropPosition + list_.mouseOffset;
    }
    tmpl->MoveTo(keepX, keepY);
    tmpl->SetVisible(false);
  }
  // Drawn after the rows, in the gap left for the selected one.
  if (list_.state == LISTBOX_EDITING)
    if (CEditField* edit = GetEditField()) edit->Render();
  if (list_.dialogLatch && released) list_.dialogLatch = false;
}
