// The check box: toggling, keep-checked and radio groups.
#include "gui/check_box.h"

#include <utility>
#include <vector>

#include "gui/detail/text_number.h"
#include "gui/gui_interface.h"
#include "gui/gui_manager.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"

void CCheckBox::PressDown() {
  pressedDown_ = true;
  SetState(BUTTON_PRESSED);
  PlayPressSound();
  PlayHooks().RecordTutorialButtonClick(GetUniqueName());
}

void CCheckBox::Update(float dt) {
  // An event handler may let this box go; it lives until the update ends.
  CGuiManager::WalkGuard guard;
  CBaseGui::Update(dt);
  if (!interactive_ || !IsEnabled()) return;
  bool over = false, down = false, up = false;
  ReadMouse(&over, &down, &up);

  switch (state_) {
    case BUTTON_NORMAL:
      if (over && down) {
        PressDown();
      } else if (over) {
        RaiseEvent(GUI_MOUSE_OVER);
        SetState(BUTTON_HOVER);
        PlayOverSound();
      }
      break;
    case BUTTON_HOVER:
      if (!over) {
        if (!checked_) SetState(BUTTON_NORMAL);
      } else if (down) {
        PressDown();
      }
      break;
    case BUTTON_PRESSED:
      if (!over) {
        if (!checked_) SetState(BUTTON_NORMAL);
      } else if (up) {
        if (!checked_) {
          SetState(BUTTON_PRESSED);
          checked_ = true;
          ExcludeOthers(true);
          RaiseEvent(GUI_CLICK);
        } else if (!keepChecked_) {
          SetState(BUTTON_NORMAL);
          checked_ = false;
          RaiseEvent(GUI_CLICK);
        }
      }
      break;
    default:
      break;
  }

  if (up) pressedDown_ = false;
  updated_ = over;
}

bool CCheckBox::Init() {
  CButton::Init();
  hitShape_ = BUTTON_SHAPE_BOX;
  pressedLook_ = 1;
  radioGroup_ = GuiTextToInt(GetProperty("mutex"));
  return true;
}

std::unique_ptr<CBaseGui> CCheckBox::Clone() {
  // A box copies as a box (a plain button would lose the toggle and group).
  auto copy = std::make_unique<CCheckBox>();
  copy->CopyFrom(*this);
  return copy;
}

bool CCheckBox::Swap(CAnimObject& other) {
  CButton::Swap(other);
  CCheckBox* o = dynamic_cast<CCheckBox*>(&other);
  if (!o || o == this) return true;
  // The checked flag goes with the state it is shown by.
  std::swap(radioGroup_, o->radioGroup_);
  std::swap(checked_, o->checked_);
  std::swap(keepChecked_, o->keepChecked_);
  return true;
}

void CCheckBox::SetChecked(bool checked) {
  SetState(checked ? BUTTON_PRESSED : BUTTON_NORMAL);
  checked_ = checked;
  ExcludeOthers(checked);
}

void CCheckBox::ExcludeOthers(bool checked) {
  if (radioGroup_ == 0 || !checked) return;
  CGuiManager* gui = LiveGuiManager();
  if (!gui) return;
  CBaseGui* parent = gui->FindParentControl(this);
  CInterface* iface = parent ? parent->GetChildInterface() : gui->GetPage(gui->GetCurrentPageIndex());
  if (!iface) return;
  const std::vector<CBaseGui*> controls = iface->Controls();
  for (CBaseGui* control : controls) {
    if (!control || control == this || control->GetRadioGroup() == 0 || !control->IsEnabled()) continue;
    if (CCheckBox* box = dynamic_cast<CCheckBox*>(control)) {
      box->SetState(BUTTON_NORMAL);
      box->checked_ = false;
    }
  }
}

void CCheckBox::CopyFrom(const CCheckBox& other) {
  if (&other == this) return;
  CButton::CopyFrom(other);
  radioGroup_ = other.radioGroup_;
  checked_ = other.checked_;
  keepChecked_ = other.keepChecked_;
}
