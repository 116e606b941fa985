// CEngGui: the control list, focus and keyboard navigation, mouse routing
// with a lock while a button is held, and the cursor.
#include "engine/gfx/gui_container.h"

#include <algorithm>

#include "engine/gfx/sprite.h"

// Owns a list of controls and turns each frame's mouse and key state into calls on them. Update
// samples the input into members, advances the controls, holds input back while an enter or leave
// transition runs, then handles the key and last the mouse. ProcessCtrl delivers the mouse to the
// locked control, or else to the topmost enabled one under the pointer. Focus, hover and lock are
// plain pointers into the owned list, so removing a control has to clear them first.
void CEngGui::AddCtrl(std::unique_ptr<CEngGuiControl> control) {
  if (!control) return;
  control->gui = this;
  controls_.push_back(std::move(control));
}

void CEngGui::DelCtrl(int id) {
  auto it = std::find_if(controls_.begin(), controls_.end(), [id](const auto& c) { return c->id == id; });
  if (it == controls_.end()) return;
  // Nothing may keep pointing at a deleted control.
  CEngGuiControl* c = it->get();
  if (locked_ == c) locked_ = nullptr;
  if (focused_ == c) focused_ = nullptr;
  if (over_ == c) over_ = nullptr;
  controls_.erase(it);
}

CEngGuiControl* CEngGui::FindCtrl(int id) const {
  for (const auto& c : controls_)
    if (c->id == id) return c.get();
  return nullptr;
}

CEngGuiControl* CEngGui::GetCtrl(int id) const { return FindCtrl(id); }

void CEngGui::MoveCtrl(int id, float x, float y) {
  CEngGuiControl* c = FindCtrl(id);
  if (!c) return;
  // The size is taken before x1 and y1 change: a rectangle from 10 to 50 moved to 100 ends at 140.
  const float w = c->rect.x2 - c->rect.x1, h = c->rect.y2 - c->rect.y1;
  c->rect.x1 = x;
  c->rect.y1 = y;
  c->rect.x2 = x + w;
  c->rect.y2 = y + h;
}

void CEngGui::ShowCtrl(int id, bool visible) {
  if (CEngGuiControl* c = FindCtrl(id)) c->bVisible = visible;
}

void CEngGui::EnableCtrl(int id, bool enabled) {
  if (CEngGuiControl* c = FindCtrl(id)) c->bEnabled = enabled;
}

void CEngGui::SetColor(uint32 color) {
  for (const auto& c : controls_) c->SetColor(color);
}

// An id that matches no control takes the focus away, while a control that cannot be focused
// leaves the present focus alone. The old control hears Focus(false) before the new one hears
// Focus(true).
void CEngGui::SetFocus(int id) {
  CEngGuiControl* c = FindCtrl(id);
  if (c == focused_) return;
  if (!c) {
    if (focused_) focused_->Focus(false);
    focused_ = nullptr;
    return;
  }
  if (!CanFocus(c)) return;
  if (focused_) focused_->Focus(false);
  c->Focus(true);
  focused_ = c;
}

int CEngGui::GetFocus() const { return focused_ ? focused_->id : 0; }

void CEngGui::Enter() {
  for (const auto& c : controls_) c->Enter();
  // Update passes on no input from here until every control reports IsDone().
  enterLeave_ = 2;
}

void CEngGui::Leave() {
  for (const auto& c : controls_) c->Leave();
  focused_ = over_ = locked_ = nullptr;
  enterLeave_ = 1;
}

void CEngGui::Reset() {
  for (const auto& c : controls_) c->Reset();
  locked_ = over_ = focused_ = nullptr;
}

void CEngGui::Move(float dx, float dy) {
  for (const auto& c : controls_) {
    c->rect.x1 += dx;
    c->rect.y1 += dy;
    c->rect.x2 += dx;
    c->rect.y2 += dy;
  }
}

// Without a focus the start lies one step before the wanted end: with three controls, forwards
// starts at 2 and wraps to 0, backwards starts at 0 and wraps to 2.
void CEngGui::StepFocus(bool forwards) {
  const int n = static_cast<int>(controls_.size());
  int start = forwards ? n - 1 : 0;
  if (focused_) {
    for (int i = 0; i < n; ++i)
      if (controls_[static_cast<size_t>(i)].get() == focused_) start = i;
  }
  // Without a focus the search always wraps, so that it reaches every control.
  const bool wrap = (navMode_ & GUI_CYCLED) || !focused_;
  int i = start;
  // At most n steps, so the search ends even when no control can take the focus.
  for (int step = 0; step < n; ++step) {
    i += forwards ? 1 : -1;
    if (i < 0 || i >= n) {
      if (!wrap) return;
      i = forwards ? 0 : n - 1;
    }
    CEngGuiControl* c = controls_[static_cast<size_t>(i)].get();
    if (!CanFocus(c)) continue;
    if (c != focused_) {
      if (focused_) focused_->Focus(false);
      c->Focus(true);
      focused_ = c;
    }
    return;
  }
}

// Events are offered in a fixed order and the first one acted on ends the chain, so movement is
// delivered only when nothing else acted. A press locks and focuses the control whether or not it
// acts.
bool CEngGui::ProcessCtrl(CEngGuiControl* c) {
  bool acted = false;
  if (lPressed_) {
    locked_ = c;
    SetFocus(c->id);
    acted = c->MouseLButton(true);
  }
  if (!acted && rPressed_) {
    locked_ = c;
    SetFocus(c->id);
    acted = c->MouseRButton(true);
  }
  if (!acted && lReleased_) acted = c->MouseLButton(false);
  if (!acted && rReleased_) acted = c->MouseRButton(false);
  if (!acted && wheel_ != 0) acted = c->MouseWheel(wheel_);
  if (!acted) acted = c->MouseMove(mouseX_ - c->rect.x1, mouseY_ - c->rect.y1);
  return acted;
}

int CEngGui::Update(float dt) {
  if (!eng_) return 0;
  ENG* e = eng_.get();
  e->Input_GetMousePos(&mouseX_, &mouseY_);
  lPressed_ = e->Input_KeyDown(GUI_KEY_LBUTTON);
  lReleased_ = e->Input_KeyUp(GUI_KEY_LBUTTON);
  rPressed_ = e->Input_KeyDown(GUI_KEY_RBUTTON);
  rReleased_ = e->Input_KeyUp(GUI_KEY_RBUTTON);
  wheel_ = e->Input_GetMouseWheel();

  // Runs before the transition test, so controls can go on animating towards IsDone().
  for (const auto& c : controls_) c->Update(dt);

  if (enterLeave_ != 0) {
    for (const auto& c : controls_)
      if (!c->IsDone()) return 0;
    // enterLeave_ stays 1, so later calls also return -1 while the controls are done, until
    // Enter() is called.
    if (enterLeave_ == 1) return -1;
    enterLeave_ = 0;
  }

  const int key = e->Input_GetKey();
  const bool back =
      ((navMode_ & GUI_LEFTRIGHT) && key == GUI_KEY_LEFT) || ((navMode_ & GUI_UPDOWN) && key == GUI_KEY_UP);
  const bool forth = ((navMode_ & GUI_LEFTRIGHT) && key == GUI_KEY_RIGHT) ||
                     ((navMode_ & GUI_UPDOWN) && key == GUI_KEY_DOWN);
  if (back || forth) {
    if (controls_.empty()) return 0;
    StepFocus(forth);
  } else if (key != 0 && key != GUI_KEY_LBUTTON && key != GUI_KEY_RBUTTON && key != GUI_KEY_MBUTTON) {
    if (focused_ && focused_->KeyClick(key, e->Input_GetChar())) return focused_->id;
  }

  if (locked_) {
    CEngGuiControl* c = locked_;
    // The lock is dropped before the call but c is kept, so the release still reaches the control
    // that was pressed, even with the pointer outside it.
    if (!e->Input_GetKeyState(GUI_KEY_LBUTTON) && !e->Input_GetKeyState(GUI_KEY_RBUTTON)) locked_ = nullptr;
    return ProcessCtrl(c) ? c->id : 0;
  }

  // Backwards, because Render draws later controls over earlier ones. Only the first hit is
  // offered the mouse, even if it does not act.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    CEngGuiControl* c = it->get();
    if (!c->bEnabled || !c->rect.Contains(mouseX_, mouseY_)) continue;
    if (c != over_) {
      if (over_) over_->MouseOver(false);
      c->MouseOver(true);
      over_ = c;
    }
    return ProcessCtrl(c) ? c->id : 0;
  }
  if (over_) over_->MouseOver(false);
  over_ = nullptr;
  return 0;
}

void CEngGui::Render() {
  for (const auto& c : controls_)
    if (c->bVisible) c->Render();
  // Loaded once, so the null test and the draw use the same pointer even if SetCursor stores
  // another in between.
  CEngSprite* cursor = cursor_.load(std::memory_order_acquire);
  if (cursor && eng_ && eng_->Input_IsMouseOver()) cursor->Render(mouseX_, mouseY_);
}
