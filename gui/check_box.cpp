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
  btn_.pressedDown = true;
  SetState(BUTTON_PRESSED);
  PlayPressSound();
  PlayHooks().RecordTutorialButtonClick(GetUniqueName());
}

void CCheckBox::Update(float dt) {
  // An event handler may let this box go; it lives until the update ends.
  CGuiManager::WalkGuard guard;
  CBaseGui::Update(dt);
  if (!btn_.interactive || !IsEnabled()) return;
  bool over = false, down = false, up = false;
  ReadMouse(&over, &down, &up);

  // The release over a pressed box toggles it.
  auto release = [&] {
    if (!box_.checked) {
      SetState(BUTTON_PRESSED);
      box_.checked = true;
      ExcludeOthers(true);
      RaiseEvent(GUI_CLICK);
    } else if (!box_.keepChecked) {
      SetState(BUTTON_NORMAL);
      box_.checked = false;
      RaiseEvent(GUI_CLICK);
    }
  };
  switch (btn_.state) {
    case BUTTON_NORMAL:
      if (over && down) {
        PressDown();
        // A press and release within one frame still toggles.
        if (up) release();
      } else if (over) {
        RaiseEvent(GUI_MOUSE_OVER);
        SetState(BUTTON_HOVER);
        PlayOverSound();
      }
      break;
    case BUTTON_HOVER:
      if (!over) {
        if (!box_.checked) SetState(BUTTON_NORMAL);
      } else if (down) {
        PressDown();
        if (up) release();
      }
      break;
    case BUTTON_PRESSED:
      if (!over) {
        if (!box_.checked) SetState(BUTTON_NORMAL);
      } else if (up) {
        release();
      }
      break;
    default:
      break;
  }

  if (up) btn_.pressedDown = false;
  btn_.updated = over;
}

bool CCheckBox::Init() {
  CButton::Init();
  btn_.hitShape = BUTTON_SHAPE_BOX;
  btn_.pressedLook = 1;
  box_.radioGroup = GuiTextToInt(GetProperty("mutex"));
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
  std::swap(box_, o->box_);
  return true;
}

void CCheckBox::SetChecked(bool checked) {
  SetState(checked ? BUTTON_PRESSED : BUTTON_NORMAL);
  box_.checked = checked;
  ExcludeOthers(checked);
}

void CCheckBox::ExcludeOthers(bool checked) {
  if (box_.radioGroup == 0 || !checked) return;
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
      box->box_.checked = false;
    }
  }
}

void CCheckBox::CopyFrom(const CCheckBox& other) {
  if (&other == this) return;
  CButton::CopyFrom(other);
  box_ = other.box_;
}
