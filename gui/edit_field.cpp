// The edit field: beginning and ending an edit, the caret kept inside the
// text, typing, erasing and moving the caret, and the events of each change.
#include "gui/edit_field.h"

#include <algorithm>
#include <utility>

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "engine/helpers/text_convert.h"
#include "gui/detail/text_number.h"
#include "gui/gui_manager.h"
#include "services/event_dispatcher.h"
#include "services/screen_layout.h"

bool CEditField::Init() {
  if (!CText::Init()) return false;
  const std::string autoEdit = GetProperty("auto_edit");
  if (!autoEdit.empty()) autoEdit_ = GuiTextToInt(autoEdit) != 0;
  const std::string count = GetProperty("char_count");
  if (!count.empty()) maxLength_ = GuiTextToInt(count);
  std::wstring chars;
  Utf8ToWide(GetProperty("available_chars"), chars);
  accepted_.clear();
  accepted_.insert(chars.begin(), chars.end());
  return true;
}

std::unique_ptr<CBaseGui> CEditField::Clone() {
  auto copy = std::make_unique<CEditField>();
  copy->CopyFrom(*this);
  return copy;
}

void CEditField::CopyFrom(const CEditField& other) {
  if (&other == this) return;
  CText::CopyFrom(other);
  editing_ = other.editing_;
  caret_ = other.caret_;
  autoEdit_ = other.autoEdit_;
  maxLength_ = other.maxLength_;
  accepted_ = other.accepted_;
  endEditOnClickOutside_ = other.endEditOnClickOutside_;
  unread_ = other.unread_;
}

std::wstring CEditField::GetText() const {
  std::wstring text = wideText_;
  std::erase(text, kCaret);
  return text;
}

// ---- Editing ----

void CEditField::BeginEdit() {
  if (!wideText_.empty()) {
    std::erase(wideText_, kCaret);
    caret_ = static_cast<int>(wideText_.size());
    wideText_.insert(wideText_.begin() + caret_, kCaret);
  } else {
    wideText_ = std::wstring(1, kCaret);
    caret_ = 0;
  }
  editing_ = 1;
  SetFocus();
}

void CEditField::EndEdit() {
  if (!editing_) return;
  editing_ = 0;
  GiveUpFocus();
  EraseCaret();
}

void CEditField::GiveUpFocus() {
  // Only the field's own focus: a handler of its event may have given the
  // focus to a dialog it opened.
  if (HasFocus()) ClearFocus();
}

void CEditField::SyncCaret() {
  const size_t at = static_cast<size_t>(caret_);
  if (caret_ >= 0 && at < wideText_.size() && wideText_[at] == kCaret) return;
  const size_t found = wideText_.find(kCaret);
  if (found == std::wstring::npos) {
    wideText_.push_back(kCaret);
    caret_ = static_cast<int>(wideText_.size()) - 1;
  } else {
    caret_ = static_cast<int>(found);
  }
}

void CEditField::EraseCaret() {
  const size_t at = static_cast<size_t>(caret_);
  if (caret_ >= 0 && at < wideText_.size() && wideText_[at] == kCaret) {
    wideText_.erase(at, 1);
    return;
  }
  // An owner changed the text while editing: take off the caret it holds,
  // and nothing else.
  const size_t found = wideText_.find(kCaret);
  if (found != std::wstring::npos) wideText_.erase(found, 1);
}

void CEditField::FinishEdit(int event) {
  editing_ = 0;
  EraseCaret();
  RaiseEvent(event);
  GiveUpFocus();
}

// ---- Frames and input ----

void CEditField::Update(float dt) {
  if (const TGuiInput& input = GuiInput(); input.LeftDown()) {
    const bool over = HitTest(input.mouseX, input.mouseY);
    if (autoEdit_ && !editing_ && over) {
      BeginEdit();
    } else if (!over && editing_ && endEditOnClickOutside_) {
      EndEdit();
      RaiseEvent(GUI_EDIT_FINISHED);
    }
  }
  CText::Update(dt);
}

void CEditField::OnChar(int chr) {
  CBaseGui::OnChar(chr);
  if (!editing_) return;
  SyncCaret();
  switch (chr) {
    case ENGK_ENTER:
      FinishEdit(GUI_EDIT_FINISHED);
      return;
    case ENGK_ESCAPE:
      FinishEdit(GUI_EDIT_CANCELLED);  // what was typed stays
      return;
    case ENGK_BACKSPACE:
      if (wideText_.size() > 1 && caret_ > 0) {
        wideText_.erase(static_cast<size_t>(caret_) - 1, 1);
        --caret_;
        RaiseEvent(GUI_CHAR_DELETED);
      }
      return;
    default:
      break;
  }
  const wchar_t c = static_cast<wchar_t>(chr);
  if (chr <= 0 || !accepted_.count(c)) return;
  if (maxLength_ >= 0 && wideText_.size() >= static_cast<size_t>(maxLength_) + 1) return;
  wideText_.insert(static_cast<size_t>(caret_), 1, c);
  ++caret_;
  RaiseEvent(GUI_CHAR_INSERTED);
}

void CEditField::OnKey(int key) {
  CBaseGui::OnKey(key);
  if (!editing_) return;
  SyncCaret();
  const int last = static_cast<int>(wideText_.size()) - 1;
  const size_t at = static_cast<size_t>(caret_);
  switch (key) {
    case ENGK_END:
      if (wideText_.size() > 1 && caret_ != last) {
        wideText_.push_back(kCaret);
        wideText_.erase(at, 1);
        caret_ = static_cast<int>(wideText_.size()) - 1;
        RaiseEvent(GUI_CARET_MOVED);
      }
      break;
    case ENGK_HOME:
      if (wideText_.size() > 1 && caret_ != 0) {
        wideText_.erase(at, 1);
        wideText_.insert(wideText_.begin(), kCaret);
        caret_ = 0;
        RaiseEvent(GUI_CARET_MOVED);
      }
      break;
    case ENGK_LEFT_ARROW:
      if (caret_ > 0) {
        std::swap(wideText_[at], wideText_[at - 1]);
        --caret_;
        RaiseEvent(GUI_CARET_MOVED);
      }
      break;
    case ENGK_RIGHT_ARROW:
      if (caret_ < last) {
        std::swap(wideText_[at], wideText_[at + 1]);
        ++caret_;
        RaiseEvent(GUI_CARET_MOVED);
      }
      break;
    case ENGK_DELETE:
      if (caret_ < last) wideText_.erase(at + 1, 1);
      break;
    default:
      break;
  }
}
