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
#include "services/play_hooks.h"
#include "services/screen_layout.h"
#include "services/world_hooks.h"

namespace {

float Distance(float ax, float ay, float bx, float by) { return std::hypot(ax - bx, ay - by); }

bool ButtonPressed(CBaseGui* control) {
  auto* button = dynamic_cast<CButton*>(control);
  return button && (button->GetState() == BUTTON_PRESSED || button->GetState() == BUTTON_EXTRA);
}

}  // namespace

CBaseListBox::~CBaseListBox() = default;

void CBaseListBox::Release() {
  gEventDispatcher.RemoveOwner(this);
  items_.clear();
  eventItem_ = nullptr;
  CBaseGui::Release();
}

// ---- Children ----

CText* CBaseListBox::GetTemplate() {
  return textId_ == -1 ? nullptr : dynamic_cast<CText*>(GetChildById(textId_));
}

CEditField* CBaseListBox::GetEditField() {
  return editId_ == -1 ? nullptr : dynamic_cast<CEditField*>(GetChildById(editId_));
}

CBaseListBox* CBaseListBox::GetSubList() {
  if (subListId_ == -1) return nullptr;
  auto* sub = dynamic_cast<CBaseListBox*>(GetChildById(subListId_));
  return sub == this ? nullptr : sub;
}

CBaseGui* CBaseListBox::GetToolTip() { return toolTipId_ == -1 ? nullptr : GetChildById(toolTipId_); }

// ---- Keys ----

bool CBaseListBox::Init() {
  CBaseGui::Init();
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

  readInt("text_id", &textId_);
  readInt("edit_id", &editId_);
  if (CEditField* edit = GetEditField()) {
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_EDIT_FINISHED, edit, this, &OnEditFinished, true);
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_EDIT_CANCELLED, edit, this, &OnEditCancelled, true);
  }
  readInt("tool_tip_id", &toolTipId_);
  sprite("open_factor_spt", &openSprite_);
  sprite("close_factor_spt", &closedSprite_);
  readFloat("oc_factor_dx", &openSpriteOffset_.x);
  readFloat("oc_factor_dy", &openSpriteOffset_.y);
  readInt("button1", &upButtonId_);
  readInt("button2", &downButtonId_);
  readInt("listbox_id", &subListId_);
  if (CBaseListBox* sub = GetSubList()) {
    sub->isSubList_ = true;
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_ROW_DROPPED, sub, this, &OnSubListDropped, true);
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_ROW_DRAGGED, sub, this, &OnSubListDragged, true);
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_ROW_CONFIRMED, sub, this, &OnSubListConfirmed, true);
  } else {
    subListId_ = -1;
  }
  readFloat("height_step", &heightStep_);
  readInt("max_in_column", &maxInColumn_);
  readInt("max_visible", &maxVisible_);
  // Read even when absent: a page without it gets 0.
  widthStep_ = static_cast<float>(std::atof(GetProperty("width_step").c_str()));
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
  renderPass_ = other.renderPass_;
  maxInColumn_ = other.maxInColumn_;
  widthStep_ = other.widthStep_;
  toolTipsEnabled_ = other.toolTipsEnabled_;
  hitOffset_ = other.hitOffset_;
  maxVisible_ = other.maxVisible_;
  selectable_ = other.selectable_;
  layoutLatch_ = other.layoutLatch_;
  latchValue_ = other.latchValue_;
  isSubList_ = other.isSubList_;
  upButtonId_ = other.upButtonId_;
  downButtonId_ = other.downButtonId_;
  dropPosition_ = other.dropPosition_;
  draggedIcon_ = other.draggedIcon_;
  mouseOffset_ = other.mouseOffset_;
  dragEnabled_ = other.dragEnabled_;
  textId_ = other.textId_;
  editId_ = other.editId_;
  heightStep_ = other.heightStep_;
  items_ = other.items_;
  dialogLatch_ = other.dialogLatch_;
  selected_ = other.selected_;
  hovered_ = other.hovered_;
  secondSelected_ = other.secondSelected_;
  state_ = other.state_;
  subListId_ = other.subListId_;
  scrollOffset_ = other.scrollOffset_;
  pressPosition_ = other.pressPosition_;
  dragIndex_ = other.dragIndex_;
  pendingDragIndex_ = other.pendingDragIndex_;
  eventValue_ = 0;  // the row it names is the original's
  eventItem_ = nullptr;
  lastPressPosition_ = other.lastPressPosition_;
  lastPressWasDouble_ = other.lastPressWasDouble_;
  lastPressTime_ = other.lastPressTime_;
  autoScrollArmed_ = other.autoScrollArmed_;
  openSprite_ = other.openSprite_;
  closedSprite_ = other.closedSprite_;
  openSpriteOffset_ = other.openSpriteOffset_;
  toolTipId_ = other.toolTipId_;
  lastToolTipIndex_ = other.lastToolTipIndex_;
}

// ---- Items ----

void CBaseListBox::ItemsChanging() {
  // The event item points into the list; a change may move the rows.
  eventItem_ = nullptr;
}

CListBoxBaseElement* CBaseListBox::AddItem(const std::wstring& text, intptr_t value, CEngFont* fontOverride) {
  if (text.empty()) return nullptr;
  ItemsChanging();
  CListBoxBaseElement& item = items_.emplace_back();
  item.text = text;
  item.value = value;
  item.fontOverride = fontOverride;
  return &item;
}

CListBoxBaseElement* CBaseListBox::AddObjectItem(const std::wstring& text, const THidingObjectDesc* desc,
                                                 CEngFont* fontOverride, int count) {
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
  items_.push_back(item);
}

void CBaseListBox::InsertBlankItem() {
  ItemsChanging();
  items_.insert(items_.begin(), CListBoxBaseElement());
  selected_ = secondSelected_ = 0;
  state_ = LISTBOX_EDIT_REQUESTED;
}

CListBoxBaseElement* CBaseListBox::GetItem(int index) {
  return ValidIndex(index) ? &items_[static_cast<size_t>(index)] : nullptr;
}

CListBoxBaseElement* CBaseListBox::FindItemByText(const std::wstring& text) {
  for (CListBoxBaseElement& item : items_)
    if (item.text == text) return &item;
  return nullptr;
}

void CBaseListBox::RemoveItem(int index) {
  if (ValidIndex(index)) {
    CGuiManager::WalkGuard guard;  // the handler may let the list go
    RaiseEvent(GUI_ITEM_REMOVED);
    // The handler may have changed the rows.
    if (ValidIndex(index)) {
      ItemsChanging();
      items_.erase(items_.begin() + index);
    }
  }
  selected_ = secondSelected_ = -1;
}

void CBaseListBox::RemoveSelectedItem() {
  if (selected_ >= 0) RemoveItem(selected_);
}

void CBaseListBox::RemoveSelectedItemSilently() {
  if (ValidIndex(selected_)) {
    ItemsChanging();
    items_.erase(items_.begin() + selected_);
  }
  if (!ValidIndex(selected_)) selected_ = secondSelected_ = -1;
}

void CBaseListBox::ClearItems() {
  ItemsChanging();
  items_.clear();
  selected_ = secondSelected_ = -1;
  state_ = LISTBOX_IDLE;
  // No row is left to drag either.
  dragIndex_ = pendingDragIndex_ = -1;
  draggedIcon_ = nullptr;
  if (CBaseListBox* sub = GetSubList()) {
    sub->state_ = LISTBOX_IDLE;
    sub->selected_ = sub->secondSelected_ = -1;
    sub->dragIndex_ = -1;
  }
}

// ---- Geometry ----

int CBaseListBox::Column(int i) const { return maxInColumn_ > 0 ? i / maxInColumn_ : 0; }

int CBaseListBox::Line(int i) const { return maxInColumn_ > 0 ? i % maxInColumn_ : i; }

float CBaseListBox::OpenExtent(const CListBoxBaseElement& item) {
  if (!item.open || layoutLatch_ == 1) return 0.0f;
  CBaseListBox* sub = GetSubList();
  return sub ? sub->heightStep_ * static_cast<float>(item.subItems.size()) : 0.0f;
}

bool CBaseListBox::HitTest(float px, float py) const {
  return CAnimObject::HitTest(px - hitOffset_.x, py - hitOffset_.y);
}

int CBaseListBox::HitTestItem(float px, float py) {
  px += hitOffset_.x - mouseOffset_.x;
  py += hitOffset_.y - mouseOffset_.y;
  CText* tmpl = GetTemplate();
  if (!tmpl || !HitTest(px, py)) return -1;
  const float w = static_cast<float>(tmpl->size.width), h = static_cast<float>(tmpl->size.height);
  float extra = 0.0f;
  for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
    const float top = y + static_cast<float>(i) * heightStep_ + extra - scrollOffset_;
    if (px >= x && px <= x + w && py >= top && py <= top + h) return i;
    extra += OpenExtent(items_[static_cast<size_t>(i)]);
  }
  return -1;
}

float CBaseListBox::GetContentHeight() {
  CText* tmpl = GetTemplate();
  if (!tmpl) return 0.0f;
  float height = static_cast<float>(tmpl->size.height);
  if (items_.empty()) return height;
  height += static_cast<float>(items_.size() - 1) * heightStep_;
  for (const CListBoxBaseElement& item : items_) height += OpenExtent(item);
  return height;
}

void CBaseListBox::Scroll(int delta) {
  scrollOffset_ = std::max(0.0f, scrollOffset_ - static_cast<float>(delta));
  const float content = GetContentHeight();
  const float h = static_cast<float>(size.height);
  if (content < h + scrollOffset_) {
    scrollOffset_ = content - h;
    delta = 0;
  }
  if (content < h) {
    scrollOffset_ = 0.0f;
    delta = 0;
  }
  if (scrollOffset_ == 0.0f) delta = 0;
  CBaseListBox* sub = GetSubList();
  if (delta != 0 && sub && sub->state_ == LISTBOX_DRAGGING)
    sub->pressPosition_.y += static_cast<float>(delta);
}

engVector CBaseListBox::GetItemPosition(const std::string& objectType) {
  CText* tmpl = GetTemplate();
  const float tx = tmpl ? tmpl->x : 0.0f;
  float extra = 0.0f;
  for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
    if (maxVisible_ != -1 && i >= maxVisible_) break;
    const CListBoxBaseElement& item = items_[static_cast<size_t>(i)];
    extra += OpenExtent(item);
    if (item.value == 0 || !item.holdsObjectDesc) continue;
    const auto* desc = reinterpret_cast<const THidingObjectDesc*>(item.value);
    if (desc->type != objectType) continue;
    return engVector(x + tx + widthStep_ * static_cast<float>(Column(i)) + widthStep_ / 2.0f,
                     y + static_cast<float>(Line(i)) * heightStep_ * scale + extra - scrollOffset_);
  }
  return engVector(0.0f, 0.0f);
}

// ---- Editing ----

std::wstring CBaseListBox::GetEditText() {
  CEditField* edit = GetEditField();
  return edit ? edit->GetText() : std::wstring();
}

void CBaseListBox::ClearSelectedText() {
  CListBoxBaseElement* item = GetItem(selected_);
  CEditField* edit = GetEditField();
  if (!item || !edit) return;
  item->text.clear();
  edit->SetText(L"");
}

void CBaseListBox::BeginEdit() {
  if (state_ == LISTBOX_EDITING) return;
  CListBoxBaseElement* item = GetItem(selected_);
  CEditField* edit = GetEditField();
  if (!item || !edit) return;
  edit->SelectFont(false);
  edit->SetText(item->text.c_str());
  edit->MoveTo(x, y + heightStep_ * static_cast<float>(selected_));
  edit->BeginEdit();
  state_ = LISTBOX_EDITING;
}

void CBaseListBox::CommitEdit(bool cancel) {
  state_ = LISTBOX_IDLE;
  CEditField* edit = GetEditField();
  CListBoxBaseElement* item = GetItem(selected_);
  if (!edit || !item) return;
  CGuiManager::WalkGuard guard;  // the handlers may let the list go
  if (!cancel) {
    item->text = edit->GetText();
    if (item->value == 0) RemoveItem(selected_);
    RaiseEvent(GUI_EDIT_FINISHED);
  } else if (item->value == 0) {
    RemoveItem(selected_);
  }
}

void CBaseListBox::OnEditFinished(void* /*source*/, void* owner) {
  static_cast<CBaseListBox*>(owner)->CommitEdit(false);
}

void CBaseListBox::OnEditCancelled(void* /*source*/, void* owner) {
  auto* self = static_cast<CBaseListBox*>(owner);
  self->state_ = LISTBOX_IDLE;
  CListBoxBaseElement* item = self->GetItem(self->selected_);
  if (self->GetEditField() && item && item->value == 0) self->RemoveItem(self->selected_);
}

// ---- Events ----

void CBaseListBox::RaiseForItem(int code, CListBoxBaseElement* item, bool keepAfter) {
  CGuiManager::WalkGuard guard;
  eventItem_ = item;
  eventValue_ = item ? item->value : 0;
  RaiseEvent(code);
  if (!keepAfter) {
    eventItem_ = nullptr;
    eventValue_ = 0;
  }
}

void CBaseListBox::RelayFromSubList(int code, int subIndex) {
  CBaseListBox* sub = GetSubList();
  if (!sub) return;
  RaiseForItem(code, sub->GetItem(subIndex), false);
}

void CBaseListBox::OnSubListDropped(void* /*source*/, void* owner) {
  auto* self = static_cast<CBaseListBox*>(owner);
  if (CBaseListBox* sub = self->GetSubList()) self->RelayFromSubList(GUI_ROW_DROPPED, sub->dragIndex_);
}

void CBaseListBox::OnSubListDragged(void* /*source*/, void* owner) {
  auto* self = static_cast<CBaseListBox*>(owner);
  if (CBaseListBox* sub = self->GetSubList()) self->RelayFromSubList(GUI_ROW_DRAGGED, sub->dragIndex_);
}

void CBaseListBox::OnSubListConfirmed(void* /*source*/, void* owner) {
  auto* self = static_cast<CBaseListBox*>(owner);
  if (CBaseListBox* sub = self->GetSubList()) self->RelayFromSubList(GUI_ROW_CONFIRMED, sub->selected_);
}

void CBaseListBox::ShowItemToolTip(int index) {
  if (!GetToolTip()) return;
  CListBoxBaseElement* item = GetItem(index);
  if (!item) return;
  CGuiManager::WalkGuard guard;
  eventValue_ = item->value;
  RaiseEvent(GUI_HOVER_ROW_CHANGED);
  eventValue_ = 0;
}

// ---- Frames ----

void CBaseListBox::Update(float dt) {
  CGuiManager::WalkGuard guard;
  const TGuiInput& input = GuiInput();
  const float mx = input.mouseX, my = input.mouseY;
  const bool up = upButtonId_ != -1 && ButtonPressed(GetChildById(upButtonId_));
  const bool down = downButtonId_ != -1 && ButtonPressed(GetChildById(downButtonId_));
  Scroll(down ? -1 : up ? 1 : 0);
  CBaseGui::Update(dt);
  if (state_ == LISTBOX_EDIT_REQUESTED) BeginEdit();

  ENG* eng = GetEngine();
  const bool pressed = input.LeftPressed();
  const bool held = input.LeftDown();
  const float now = eng ? eng->Timer_GetTime(0) : 0.0f;

  bool doubleClick = false;
  const float d = Distance(lastPressPosition_.x, lastPressPosition_.y, mx, my);
  if (pressed) {
    lastPressWasDouble_ = d < kDoubleClickDistance && now - lastPressTime_ < kDoubleClickSeconds;
    lastPressPosition_ = engVector(mx, my);
    lastPressTime_ = now;
  } else if (d < kDoubleClickDistance) {
    doubleClick = lastPressWasDouble_ && now - lastPressTime_ < kDoubleClickSeconds;
  } else {
    lastPressPosition_ = engVector(0.0f, 0.0f);
    lastPressTime_ = 0.0f;
  }

  const int h = hovered_;
  CBaseGui* toolTip = GetToolTip();
  if (toolTip) toolTip->SetVisible(false);
  CBaseListBox* sub = GetSubList();

  switch (state_) {
    case LISTBOX_IDLE: {
      if (h == -1) {
        lastToolTipIndex_ = -1;
      } else {
        if (toolTip && toolTipsEnabled_) toolTip->SetVisible(true);
        if (h != lastToolTipIndex_) {
          lastToolTipIndex_ = h;
          ShowItemToolTip(h);
        }
      }
      hovered_ = -1;
      if (doubleClick && h != -1)
        if (CListBoxBaseElement* item = GetItem(selected_)) RaiseForItem(GUI_ROW_CONFIRMED, item, false);
      if (state_ != LISTBOX_IDLE) break;  // a handler started something else
      const CListBoxBaseElement* row = GetItem(h);
      if (dragEnabled_ && pressed && row && row->active && (!sub || sub->state_ != LISTBOX_DRAGGING)) {
        state_ = LISTBOX_DRAG_PENDING;
        pressPosition_ = engVector(mx, my);
        pendingDragIndex_ = h;
      }
      if (sub && sub->state_ == LISTBOX_DRAGGING) {
        int delta = 0;
        if (mx >= x && mx <= x + static_cast<float>(size.width)) {
          const float top = my - y;
          const float bottom = y + static_cast<float>(size.height) - my;
          const bool nearEdge = top <= kAutoScrollMargin || bottom <= kAutoScrollMargin;
          if (autoScrollArmed_) {
            if (top <= kAutoScrollMargin) delta = 1;
            if (bottom <= kAutoScrollMargin) delta = -1;
          }
          if (!nearEdge) autoScrollArmed_ = true;
        }
        Scroll(delta);
      } else {
        autoScrollArmed_ = false;
      }
      break;
    }
    case LISTBOX_DRAG_PENDING: {
      const float d2 = Distance(pressPosition_.x, pressPosition_.y, mx, my);
      if (d2 >= kDragDistance) {
        state_ = LISTBOX_DRAGGING;
        dragIndex_ = pendingDragIndex_;
        pendingDragIndex_ = -1;
      } else if (!held) {
        state_ = LISTBOX_IDLE;
        pendingDragIndex_ = -1;
      }
      break;
    }
    case LISTBOX_DRAGGING:
      if (!ValidIndex(dragIndex_)) {
        // The owner took the row away: nothing is carried any more.
        draggedIcon_ = nullptr;
        dragIndex_ = -1;
        state_ = LISTBOX_IDLE;
        break;
      }
      if (held) RaiseForItem(GUI_ROW_DRAGGED, GetItem(dragIndex_), true);
      if (!held) {
        draggedIcon_ = nullptr;
        state_ = LISTBOX_DROP;
      }
      break;
    case LISTBOX_DROP:
      if (CListBoxBaseElement* item = GetItem(dragIndex_)) RaiseForItem(GUI_ROW_DROPPED, item, false);
      dragIndex_ = -1;
      state_ = LISTBOX_IDLE;
      break;
    default:
      break;
  }

  renderPass_ = 3;
  if (sub) sub->renderPass_ = 3;
  if (layoutLatch_ == 1) layoutLatch_ = 2;
}

void CBaseListBox::Render() {
  CGuiManager::WalkGuard guard;
  CBaseGui::SetAlpha(alpha);
  CBaseGui::Render();
  if (!isSubList_ && WorldHooks().GetListMode(CurrentGame) != 4) RenderRows();
  if (layoutLatch_ == 2) {
    const float zero = 0.0f;
    if (!ApproachScalarDt(&latchValue_, &zero, 500.0f)) layoutLatch_ = 0;
  }
  CBaseGui* toolTip = GetToolTip();
  if (toolTip && toolTip->IsVisible()) {
    const TGuiInput& input = GuiInput();
    toolTip->MoveTo(input.mouseX + 38.0f, input.mouseY + 35.0f);
    toolTip->Render();
  }
}

void CBaseListBox::Select(int j) {
  const int saved = selected_;
  if (j != saved && (state_ == LISTBOX_EDITING || state_ == LISTBOX_EDIT_REQUESTED)) state_ = LISTBOX_IDLE;
  selected_ = secondSelected_ = j;
  CListBoxBaseElement* k = GetItem(j);
  CBaseListBox* sub = GetSubList();
  if (j != saved) {
    if (k && sub) {
      if (!k->subItems.empty()) {
        k->FillListBox(sub);
        k->open = true;
        layoutLatch_ = 1;
      } else {
        // In a list with a sub-list only rows with sub-items are selected.
        selected_ = secondSelected_ = saved;
      }
    }
    if (CListBoxBaseElement* old = GetItem(saved); old && old != k && (!k || !k->subItems.empty())) {
      old->open = false;
      layoutLatch_ = 1;
    }
    return;
  }
  if (!k) return;
  const bool wasOpen = k->open;
  k->open = !k->open;
  if (wasOpen || k->subItems.empty()) {
    k->open = false;
    layoutLatch_ = 1;
  } else if (sub) {
    k->FillListBox(sub);
  }
  if (!k->open && sub) selected_ = secondSelected_ = -1;
}

void CBaseListBox::RenderSubList(float rx, float ry) {
  CBaseListBox* sub = GetSubList();
  CText* tmpl = GetTemplate();
  if (!sub || !tmpl) return;
  // The sub-list is drawn where the row puts it, in screen units, so its
  // point tests need no further offset.
  sub->mouseOffset_ = engVector(0.0f, 0.0f);
  sub->hitOffset_ = engVector(0.0f, 0.0f);
  const float oldX = sub->x, oldY = sub->y;
  const TGuiRect oldSize = sub->size;
  sub->MoveTo(oldX + rx, ry + static_cast<float>(tmpl->size.height) + oldY);
  sub->size.height = static_cast<int>(y + static_cast<float>(size.height) - sub->y);
  sub->SetVisible(true);
  sub->RenderRows();
  sub->size = oldSize;
  sub->MoveTo(oldX, oldY);
  sub->SetVisible(false);
}

void CBaseListBox::RenderRows() {
  CGuiManager::WalkGuard guard;
  hovered_ = -1;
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

    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
      if (maxVisible_ != -1 && i >= maxVisible_) break;
      const float rx = x + keepX + widthStep_ * static_cast<float>(Column(i));
      const float ry = y + static_cast<float>(Line(i)) * heightStep_ * scale + extra - scrollOffset_;
      tmpl->SelectFont(!items_[static_cast<size_t>(i)].open);

      if (HitTest(mx, my) && (!sub || (sub->state_ != LISTBOX_DRAGGING && sub->state_ != LISTBOX_DROP))) {
        const int j = HitTestItem(mx, my);
        hovered_ = j;
        if (gui) {
          CXDialog* top = gui->GetTopModalDialog();
          if (top && top->GetName() == kNewProfileDialog) dialogLatch_ = true;
        }
        if (i == j) {
          if (!dialogLatch_ && released && !clicked && selectable_) {
            Select(j);
            clicked = true;
          }
          if (i != selected_) tmpl->SelectFont(false);
        }
      }

      if (i == selected_ && state_ == LISTBOX_EDITING) {
        tmpl->SelectFont(true);
        continue;  // the edit field covers the row
      }
      if (i == selected_) tmpl->SelectFont(false);
      CListBoxBaseElement& item = items_[static_cast<size_t>(i)];
      if (i == dragIndex_) {
        dragged = i;
        dragX = rx;
        dragY = ry;
      } else {
        item.Render(this, tmpl, rx, ry, templateWidth, nullptr);
      }
      if (sub && item.open && layoutLatch_ != 1) {
        RenderSubList(rx, ry);
        extra += sub->heightStep_ * static_cast<float>(item.subItems.size());
      }
      tmpl->SelectFont(true);
    }

    if (ValidIndex(dragged) && state_ == LISTBOX_DRAGGING) {
      CListBoxBaseElement& item = items_[static_cast<size_t>(dragged)];
      draggedIcon_ = item.icon;
      const engVector offset(mx - pressPosition_.x, my - pressPosition_.y);
      item.Render(this, tmpl, dragX, dragY, templateWidth, &offset);
      dropPosition_ = engVector(dragX + offset.x, dragY + offset.y);
      if (item.icon) dropPosition_ = dropPosition_ + mouseOffset_;
    }
    tmpl->MoveTo(keepX, keepY);
    tmpl->SetVisible(false);
  }
  if (state_ == LISTBOX_EDITING)
    if (CEditField* edit = GetEditField()) edit->Render();
  if (dialogLatch_ && released) dialogLatch_ = false;
}
