// The texts of the menu's text and edit controls: a control of another
// class (or none) is skipped, an edit field that is missing reads as empty.
#pragma once

#include <string>

#include "gui/base_gui.h"
#include "gui/edit_field.h"
#include "gui/text.h"

inline void SetControlText(CBaseGui* control, const std::wstring& text) {
  if (auto* label = dynamic_cast<CText*>(control)) label->SetText(text.c_str());
}

inline void SetControlTextA(CBaseGui* control, const std::string& text) {
  if (auto* label = dynamic_cast<CText*>(control)) label->SetTextA(text.c_str());
}

inline std::wstring GetControlText(CBaseGui* control) {
  auto* edit = dynamic_cast<CEditField*>(control);
  return edit ? edit->GetText() : std::wstring();
}
