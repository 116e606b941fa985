// The edit field: beginning and ending an edit, the caret kept inside the
// text, typing, erasing and moving the caret, and the events of each change.
#include "gui/edit_field.h"

#include <algorithm>
#include <utility>

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "engine/gfx/font.h"
#include "engine/helpers/text_convert.h"
#include "gui/detail/text_number.h"
#include "gui/gui_manager.h"
#include "services/event_dispatcher.h"
#include "services/screen_layout.h"

// Turns mouse, key and character input into changes of the wide text, with the caret kept as a
// character inside it. Init reads the limits that Accepts and OnChar check. BeginEdit puts the
// caret in and takes the focus; while editing is set, OnChar and OnKey call SyncCaret first, since
// an owner may have replaced the text, and then work around the caret index. EndEdit and
// FinishEdit both take the caret character out again, so the index means something only during an
// edit.
bool CEditField::Init() {
  if (!CText::Init()) return false;
  const std::string autoEdit = GetProperty("auto_edit");
  if (!autoEdit.empty()) edit_.autoEdit = GuiTextToInt(autoEdit) != 0;
  const std::string count = GetProperty("char_count");
  if (!count.empty()) edit_.maxLength = GuiTextToInt(count);
  std::wstring chars;
  Utf8ToWide(GetProperty("available_chars"), chars);
  edit_.accepted.clear();
  edit_.accepted.insert(chars.begin(), chars.end());
  edit_.fontLetters = GuiTextToInt(GetProperty("font_letters")) != 0;
  return true;
}

bool CEditField::Accepts(wchar_t c) const {
  // A listed character is taken without asking the font; only the font_letters path below needs a
  // glyph.
  if (edit_.accepted.count(c)) return true;
  if (!edit_.fontLetters || !IsLetterOrDigit(c)) return false;
  // The font decides: a letter it cannot draw would show as nothing.
  const CEngFont* font = GetMainFont();
  return font && font->GetGlyph(c);
}

std::unique_ptr<CBaseGui> CEditField::Clone() {
  auto copy = std::make_unique<CEditField>();
  copy->CopyFrom(*this);
  return copy;
}

void CEditField::CopyFrom(const CEditField& other) {
  if (&other == this) return;
  CText::CopyFrom(other);
  // Carries the editing flag and the caret index; lastRefusal_ lies outside Fields, so this field
  // keeps its own.
  edit_ = other.edit_;
}

std::wstring CEditField::GetText() const {
  std::wstring text = text_.wideText;
  std::erase(text, kCaret);
  return text;
}

// ---- Editing ----

void CEditField::BeginEdit() {
  if (!text_.wideText.empty()) {
    // Old carets go first, so a second BeginEdit during an edit still leaves one: "ab|c" becomes
    // "abc", then "abc|" with the caret at 3.
    std::erase(text_.wideText, kCaret);
    edit_.caret = static_cast<int>(text_.wideText.size());
    text_.wideText.insert(text_.wideText.begin() + edit_.caret, kCaret);
  } else {
    text_.wideText = std::wstring(1, kCaret);
    edit_.caret = 0;
  }
  edit_.editing = 1;
  SetFocus();
}

void CEditField::EndEdit() {
  // Outside an edit there is no caret to remove, and EraseCaret would take out a "|" that belongs
  // to the text.
  if (!edit_.editing) return;
  edit_.editing = 0;
  GiveUpFocus();
  EraseCaret();
}

void CEditField::GiveUpFocus() {
  // Only the field's own focus: a handler of its event may have given the
  // focus to a dialog it opened.
  if (HasFocus()) ClearFocus();
}

void CEditField::SyncCaret() {
  const size_t at = static_cast<size_t>(edit_.caret);
  if (edit_.caret >= 0 && at < text_.wideText.size() && text_.wideText[at] == kCaret) return;
  // If an owner replaced "ab|" with "hello", nothing is found and the text becomes "hello|" with
  // the caret at 5.
  const size_t found = text_.wideText.find(kCaret);
  if (found == std::wstring::npos) {
    text_.wideText.push_back(kCaret);
    edit_.caret = static_cast<int>(text_.wideText.size()) - 1;
  } else {
    edit_.caret = static_cast<int>(found);
  }
}

void CEditField::EraseCaret() {
  const size_t at = static_cast<size_t>(edit_.caret);
  if (edit_.caret >= 0 && at < text_.wideText.size() && text_.wideText[at] == kCaret) {
    text_.wideText.erase(at, 1);
    return;
  }
  // An owner changed the text while editing: take off the caret it holds,
  // and nothing else.
  const size_t found = text_.wideText.find(kCaret);
  if (found != std::wstring::npos) text_.wideText.erase(found, 1);
}

void CEditField::FinishEdit(int event) {
  // The edit is closed before the event, so a handler finds IsEditing false and the text without
  // its caret. The focus goes last, and only if the field still has it.
  edit_.editing = 0;
  EraseCaret();
  RaiseEvent(event);
  GiveUpFocus();
}

// ---- Frames and input ----

void CEditField::Update(float dt) {
  if (const TGuiInput& input = GuiInput(); input.LeftDown()) {
    const bool over = HitTest(input.mouseX, input.mouseY);
    if (edit_.autoEdit && !edit_.editing && over) {
      BeginEdit();
    } else if (!over && edit_.editing && edit_.endEditOnClickOutside) {
      // EndEdit raises nothing itself, so the event follows here, once the caret is out of the
      // text.
      EndEdit();
      RaiseEvent(GUI_EDIT_FINISHED);
    }
  }
  CText::Update(dt);
}

void CEditField::OnChar(int chr) {
  CBaseGui::OnChar(chr);
  if (!edit_.editing) return;
  SyncCaret();
  switch (chr) {
    case ENGK_ENTER:
      FinishEdit(GUI_EDIT_FINISHED);
      return;
    case ENGK_ESCAPE:
      FinishEdit(GUI_EDIT_CANCELLED);  // what was typed stays
      return;
    case ENGK_BACKSPACE:
      // A size of 1 is the caret alone. From "ab|c" with the caret at 2, index 1 goes and "a|c" is
      // left with the caret at 1.
      if (text_.wideText.size() > 1 && edit_.caret > 0) {
        text_.wideText.erase(static_cast<size_t>(edit_.caret) - 1, 1);
        --edit_.caret;
        RaiseEvent(GUI_CHAR_DELETED);
      }
      return;
    default:
      break;
  }
  const wchar_t c = static_cast<wchar_t>(chr);
  if (chr <= 0) return;
  // Only printable characters are reported: a Tab or a function key's code
  // was never meant for the text.
  const bool printable = chr >= 0x20 && chr != 0x7F;
  Refusal refusal = REFUSED_NONE;
  // The character is tested first, so a wrong one in a full field reports REFUSED_CHARACTER. The
  // length test allows 1 more for the caret: with a limit of 3, "ab|" (size 3) takes another
  // character and "abc|" (size 4) does not. A negative limit means none.
  if (!Accepts(c))
    refusal = REFUSED_CHARACTER;
  else if (edit_.maxLength >= 0 && text_.wideText.size() >= static_cast<size_t>(edit_.maxLength) + 1)
    refusal = REFUSED_LENGTH;
  if (refusal != REFUSED_NONE) {
    if (!printable) return;
    // Stored before the event so that its handler can read the reason; a later accepted character
    // does not reset it.
    lastRefusal_ = refusal;
    RaiseEvent(GUI_CHAR_REFUSED);
    return;
  }
  // Inserting at the caret's index pushes the caret right: "a|c" with b gives "ab|c", and the
  // index follows from 1 to 2.
  text_.wideText.insert(static_cast<size_t>(edit_.caret), 1, c);
  ++edit_.caret;
  RaiseEvent(GUI_CHAR_INSERTED);
}

void CEditField::OnKey(int key) {
  CBaseGui::OnKey(key);
  if (!edit_.editing) return;
  SyncCaret();
  const int last = static_cast<int>(text_.wideText.size()) - 1;
  const size_t at = static_cast<size_t>(edit_.caret);
  switch (key) {
    case ENGK_END:
      if (text_.wideText.size() > 1 && edit_.caret != last) {
        // Appending first leaves the old caret at the same index; Home erases first, because
        // inserting at the front would shift it.
        text_.wideText.push_back(kCaret);
        text_.wideText.erase(at, 1);
        edit_.caret = static_cast<int>(text_.wideText.size()) - 1;
        RaiseEvent(GUI_CARET_MOVED);
      }
      break;
    case ENGK_HOME:
      if (text_.wideText.size() > 1 && edit_.caret != 0) {
        text_.wideText.erase(at, 1);
        text_.wideText.insert(text_.wideText.begin(), kCaret);
        edit_.caret = 0;
        RaiseEvent(GUI_CARET_MOVED);
      }
      break;
    case ENGK_LEFT_ARROW:
      if (edit_.caret > 0) {
        // Moving the caret is a swap with its neighbour: "ab|c" becomes "a|bc".
        std::swap(text_.wideText[at], text_.wideText[at - 1]);
        --edit_.caret;
        RaiseEvent(GUI_CARET_MOVED);
      }
      break;
    case ENGK_RIGHT_ARROW:
      if (edit_.caret < last) {
        std::swap(text_.wideText[at], text_.wideText[at + 1]);
        ++edit_.caret;
        RaiseEvent(GUI_CARET_MOVED);
      }
      break;
    case ENGK_DELETE:
      // The caret's index stays as it is, and unlike Backspace no event is raised.
      if (edit_.caret < last) text_.wideText.erase(at + 1, 1);
      break;
    default:
      break;
  }
}
