// The status check: the slider's value, clicks on the bar, the drag with its
// clamp, and the bar cut at the slider.
#include "gui/status_check.h"

#include <algorithm>
#include <cmath>

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "gui/button.h"
#include "gui/detail/text_number.h"
#include "gui/gui_interface.h"
#include "gui/gui_manager.h"
#include "services/event_dispatcher.h"
#include "services/screen_layout.h"

namespace {

bool IsPressedState(int state) { return state == BUTTON_PRESSED || state == BUTTON_EXTRA; }

}  // namespace

CButton* CStatusCheck::Slider() { return dynamic_cast<CButton*>(GetChildById(bar_.sliderId)); }

bool CStatusCheck::Init() {
  CBaseGui::Init();
  const std::string position = GetProperty("cur_pos_per");
  if (!position.empty()) bar_.value = static_cast<float>(GuiTextToInt(position));
  const std::string slider = GetProperty("act_but_id");
  if (!slider.empty()) bar_.sliderId = GuiTextToInt(slider);
  const std::string edge = GetProperty("width_edge");
  if (!edge.empty()) bar_.edgeWidth = GuiTextToInt(edge);
  SetPercent(bar_.value);
  if (CInterface* children = GetChildInterface())
    for (CBaseGui* child : children->Controls())
      if (auto* button = dynamic_cast<CButton*>(child)) button->SetDragHold(true);
  return true;
}

std::unique_ptr<CBaseGui> CStatusCheck::Clone() {
  auto copy = std::make_unique<CStatusCheck>();
  copy->CopyFrom(*this);
  return copy;
}

void CStatusCheck::CopyFrom(const CStatusCheck& other) {
  if (&other == this) return;
  CBaseGui::CopyFrom(other);
  bar_ = other.bar_;
}

void CStatusCheck::SetPercent(float percent) {
  bar_.value = percent;
  if (CButton* slider = Slider())
    slider->SetPosition(static_cast<float>(size.width) * percent / 100.0f, slider->y);
}

void CStatusCheck::MoveSliderTo(CButton* slider, float nx) {
  // A bar without width has no value to move to.
  if (size.width <= 0) return;
  const float before = bar_.value;
  bar_.value = nx / static_cast<float>(size.width) * 100.0f;
  slider->SetPosition(nx, slider->y);
  if (bar_.value != before) RaiseEvent(GUI_STATUS_CHANGED);
}

void CStatusCheck::ClickTo(CButton* slider, float px) {
  if (size.width <= 0) return;
  // The bar's last pixel is its end: a click there gives the whole value,
  // not the share of the width left of that pixel.
  const float last = static_cast<float>(std::max(1, size.width - 1));
  const float before = bar_.value;
  bar_.value = std::clamp(std::round(px / last * 100.0f), 0.0f, 100.0f);
  slider->SetPosition(static_cast<float>(size.width) * bar_.value / 100.0f, slider->y);
  if (bar_.value != before) RaiseEvent(GUI_STATUS_CHANGED);
}

void CStatusCheck::Update(float dt) {
  // A handler of event 16 may let the control go; it lives until the end.
  CGuiManager::WalkGuard guard;
  CBaseGui::Update(dt);
  CButton* slider = Slider();
  if (!slider) return;
  const TGuiInput& input = GuiInput();
  const bool held = input.LeftDown();
  const float mx = input.mouseX, my = input.mouseY;
  const float width = static_cast<float>(std::max(0, size.width));

  if (!bar_.dragging) {
    if (IsPressedState(slider->GetState()) && !bar_.sliderWasPressed) {
      bar_.dragAnchor = engVector(mx, my);
      bar_.dragging = 1;
    } else if (slider->GetState() == BUTTON_NORMAL && held && !bar_.mouseWasDown &&
               CAnimObject::HitTest(mx, my)) {
      ClickTo(slider, std::clamp(mx - x, 0.0f, width));
    }
  } else {
    // A drag step even in the frame of the release, while the slider still
    // shows pressed.
    if (!held) bar_.dragging = 0;
    if (!IsPressedState(slider->GetState())) {
      bar_.dragging = 0;
    } else {
      DragStep(slider, mx, my, width);
    }
  }
  bar_.sliderWasPressed = IsPressedState(slider->GetState());
  bar_.mouseWasDown = held;
}

void CStatusCheck::DragStep(CButton* slider, float mx, float my, float width) {
  const float wanted = slider->x + (mx - bar_.dragAnchor.x);
  const float nx = std::clamp(wanted, 0.0f, width);
  // Held beyond an end with the slider already there: nothing changes.
  if (nx != wanted && slider->x == nx) return;
  MoveSliderTo(slider, nx);
  bar_.dragAnchor = engVector(mx, my);
}

void CStatusCheck::Render() {
  float shown = static_cast<float>(size.width);
  if (CButton* slider = Slider()) shown = std::trunc(slider->x) + static_cast<float>(bar_.edgeWidth);
  SetTextureRect(static_cast<float>(size.left), static_cast<float>(size.top), shown,
                 static_cast<float>(size.height));
  CBaseGui::Render();
}
