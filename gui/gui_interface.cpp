// GUI pages and child interfaces: their controls, states, walks and release.
#include "gui/gui_interface.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "engine/resources/resource_manager.h"
#include "gui/base_gui.h"
#include "gui/gui_manager.h"
#include "gui/gui_types.h"
#include "services/service_seams.h"

namespace {

// Offsets a control for one call and puts it back. A control that the call
// did not move gets its old position back exactly; one it moved keeps the
// move (less the offset, and divided by the scale when one was applied).
class ShiftedControl {
 public:
  ShiftedControl(CBaseGui* control, float dx, float dy, float scale = 1.0f)
      : control_(control), dx_(dx), dy_(dy), scale_(scale), oldX_(control->x), oldY_(control->y) {
    control_->x = oldX_ * scale_ + dx_;
    control_->y = oldY_ * scale_ + dy_;
    setX_ = control_->x;
    setY_ = control_->y;
  }
  ~ShiftedControl() {
    control_->x = control_->x == setX_ ? oldX_ : Undo(control_->x, dx_);
    control_->y = control_->y == setY_ ? oldY_ : Undo(control_->y, dy_);
  }
  ShiftedControl(const ShiftedControl&) = delete;
  ShiftedControl& operator=(const ShiftedControl&) = delete;

 private:
  float Undo(float value, float offset) const {
    return scale_ != 0.0f ? (value - offset) / scale_ : value - offset;
  }

  CBaseGui* control_;
  float dx_, dy_, scale_;
  float oldX_, oldY_;
  float setX_ = 0.0f, setY_ = 0.0f;
};

// Runs the call on the control shifted by the offset and scale. Without
// either (a page at the origin) the control is left as it is: that is what
// the shift and its undoing would leave.
template <class Call>
void WithShift(CBaseGui* control, float dx, float dy, float scale, Call&& call) {
  if (dx == 0.0f && dy == 0.0f && scale == 1.0f) {
    call();
    return;
  }
  ShiftedControl shift(control, dx, dy, scale);
  call();
}

// The left button's press and release of this frame hidden from what runs
// meanwhile (the button no longer held when it came up in the frame), and
// given back after.
class ClickHidden {
 public:
  ClickHidden() : saved_(GuiInput()) {
    TGuiInput hidden = saved_;
    if (hidden.released[GUI_MOUSE_LEFT]) hidden.down[GUI_MOUSE_LEFT] = false;
    hidden.pressed[GUI_MOUSE_LEFT] = hidden.released[GUI_MOUSE_LEFT] = false;
    GetGuiManager().SetInput(hidden);
  }
  ~ClickHidden() { GetGuiManager().SetInput(saved_); }
  ClickHidden(const ClickHidden&) = delete;
  ClickHidden& operator=(const ClickHidden&) = delete;

 private:
  const TGuiInput saved_;
};

}  // namespace

CInterface::CInterface() = default;

CInterface::~CInterface() {
  controls_.clear();
  states_.clear();
  owned_.clear();
  nested_.clear();
  ownedResources_.reset();
  if (CGuiManager* gui = LiveGuiManager()) gui->ForgetInterface(this);
}

// ---- Controls ----

CBaseGui* CInterface::AddControl(std::unique_ptr<CBaseGui> control) {
  CBaseGui* raw = Adopt(std::move(control));
  if (raw) controls_.push_back(raw);
  return raw;
}

CBaseGui* CInterface::Adopt(std::unique_ptr<CBaseGui> control) {
  if (!control) return nullptr;
  CBaseGui* raw = control.get();
  if (!Owns(raw)) owned_.push_back(std::move(control));
  return raw;
}

std::unique_ptr<CBaseGui> CInterface::TakeControl(const CBaseGui* control) {
  const auto found = std::find_if(owned_.begin(), owned_.end(),
                                  [control](const std::unique_ptr<CBaseGui>& held) { return held.get() == control; });
  if (!control || found == owned_.end()) return nullptr;
  std::unique_ptr<CBaseGui> taken = std::move(*found);
  owned_.erase(found);
  std::erase(controls_, control);
  for (auto& [state, list] : states_) std::erase(list, control);
  return taken;
}

bool CInterface::AddToState(int state, CBaseGui* control) {
  if (!control || !Owns(control)) return false;
  states_[state].push_back(control);
  return true;
}

bool CInterface::SetStateList(int state, std::vector<CBaseGui*> list) {
  for (CBaseGui* control : list)
    if (control && !Owns(control)) return false;
  states_[state] = std::move(list);
  return true;
}

bool CInterface::SetControlList(std::vector<CBaseGui*> list) {
  for (CBaseGui* control : list)
    if (control && !Owns(control)) return false;
  controls_ = std::move(list);
  return true;
}

bool CInterface::Owns(const CBaseGui* control) const {
  return std::any_of(owned_.begin(), owned_.end(), [control](const auto& c) { return c.get() == control; });
}

const std::vector<CBaseGui*>* CInterface::FindState(int state) const {
  auto it = states_.find(state);
  return it == states_.end() ? nullptr : &it->second;
}

void CInterface::DeleteAllControls() {
  for (size_t i = 0; i < controls_.size(); ++i)
    if (CBaseGui* control = controls_[i]) control->DestroyChildren();
  controls_.clear();
  states_.clear();
  std::vector<std::unique_ptr<CBaseGui>> gone = std::move(owned_);
  owned_.clear();
  CGuiManager& gui = GetGuiManager();
  for (auto& control : gone) gui.Retire(std::move(control));
}

CBaseGui* CInterface::FindControl(const std::string& name) const {
  for (CBaseGui* control : controls_)
    if (control && control->GetName() == name) return control;
  return nullptr;
}

int CInterface::IndexOfControl(const std::string& name) const {
  if (name.empty()) return -1;
  CBaseGui* control = FindControl(name);
  return control ? control->GetId() : -1;
}

CBaseGui* CInterface::GetControlAt(int id) const {
  for (CBaseGui* control : controls_)
    if (control && control->GetId() == id) return control;
  return nullptr;
}

engVector CInterface::GetScreenPosition() const {
  engVector position(x, y);
  if (parent && parent != this) position += parent->GetScreenPosition();
  return position;
}

// ---- Per-frame walks ----

void CInterface::SetState(int state) {
  if (state == currentState) return;
  if (currentState == -1) {
    auto first = states_.find(0);
    if (first == states_.end()) return;
    controls_ = first->second;
    currentState = 0;
    return;
  }
  auto second = states_.find(1);
  if (second != states_.end()) {
    const std::vector<CBaseGui*> other = second->second;
    const size_t n = std::min(controls_.size(), other.size());
    for (size_t i = 0; i < n; ++i)
      if (controls_[i] && other[i] && controls_[i] != other[i]) controls_[i]->Swap(*other[i]);
  }
  currentState = state;
}

void CInterface::InitControls() {
  if (initialised_) return;
  // Outside a frame's walk (a page being switched to) the controls' first
  // update reads the input as it is now, not as the last frame left it.
  if (CGuiManager* gui = LiveGuiManager(); gui && !gui->IsWalking()) gui->CaptureInput();
  CGuiManager::WalkGuard guard;
  std::set<CBaseGui*> done;
  for (size_t i = 0; i < controls_.size(); ++i) {
    CBaseGui* control = controls_[i];
    if (!control) return;
    control->Init();
    control->Update(0.0f);
    done.insert(control);
  }
  // State 1 shares the controls it inherited with the list: those are
  // initialised once.
  for (size_t i = 0;; ++i) {
    auto second = states_.find(1);
    if (second == states_.end() || i >= second->second.size()) break;
    CBaseGui* control = second->second[i];
    if (!control) return;
    if (!done.insert(control).second) continue;
    control->Init();
    control->Update(0.0f);
  }
  initialised_ = true;
}

void CInterface::ReleaseControls() {
  CGuiManager& gui = GetGuiManager();
  CGuiManager::WalkGuard guard;
  std::set<CBaseGui*> released;
  const std::vector<CBaseGui*> listed = controls_;
  for (CBaseGui* control : listed) {
    if (!control || !released.insert(control).second) continue;
    for (auto& [id, list] : states_) std::erase(list, control);
    control->Release();
  }
  for (auto& [id, list] : states_) {
    const std::vector<CBaseGui*> rest = list;
    for (CBaseGui* control : rest)
      if (control && released.insert(control).second) control->Release();
  }
  // Controls owned but in no list go the same way.
  for (size_t i = 0; i < owned_.size(); ++i)
    if (CBaseGui* control = owned_[i].get(); released.insert(control).second) control->Release();
  controls_.clear();
  states_.clear();
  std::vector<std::unique_ptr<CBaseGui>> gone = std::move(owned_);
  owned_.clear();
  for (auto& control : gone) gui.Retire(std::move(control));

  std::map<int, std::unique_ptr<CInterface>> nested = std::move(nested_);
  nested_.clear();
  gui.BumpInterfaceGeneration();
  for (auto& [id, iface] : nested) {
    iface->ReleaseControls();
    gui.Retire(std::move(iface));
  }

  if (!borrowedResources_) gui.Retire(std::move(ownedResources_));
  ownedResources_.reset();
  resources_ = nullptr;
}

bool CInterface::IsCheatButton(const CBaseGui* control) {
  if (control->GetControlType() != GUI_TYPE_BUTTON) return false;
  const std::string& name = control->GetName();
  return name == "button_scenes" || name == "button_active" || name == "button_next_location";
}

void CInterface::Update(float dt) {
  CGuiManager::WalkGuard guard;
  // A click belongs to the controls shown when it came: one that an earlier
  // control's handler shows in this pass (a button taking the place of the
  // one clicked) does not see the frame's press or release, so a quick
  // click, pressed and released in one frame, presses one button.
  const TGuiInput& input = GuiInput();
  const bool clicked = input.LeftPressed() || input.LeftReleased();
  std::vector<const CBaseGui*> shownBefore;
  if (clicked) {
    for (const CBaseGui* control : controls_)
      if (control && control->IsEnabled() && control->IsVisible()) shownBefore.push_back(control);
    std::sort(shownBefore.begin(), shownBefore.end());
  }
  // By position, the length read again before each step: a control's update
  // may add or remove controls.
  for (size_t i = 0; i < controls_.size(); ++i) {
    CBaseGui* control = controls_[i];
    if (!control || !control->IsEnabled() || !control->IsVisible() || control->IsManualUpdate()) continue;
    if (!CheatsOn && IsCheatButton(control)) continue;
    std::optional<ClickHidden> hidden;
    if (clicked && !std::binary_search(shownBefore.begin(), shownBefore.end(), control)) hidden.emplace();
    WithShift(control, x, y, 1.0f, [control, dt] { control->Update(dt); });
  }
}

void CInterface::Animate(float dt) {
  CGuiManager::WalkGuard guard;
  for (size_t i = 0; i < controls_.size(); ++i) {
    CBaseGui* control = controls_[i];
    if (!control) continue;
    WithShift(control, x, y, 1.0f, [control, dt] { control->Animate(dt); });
  }
}

void CInterface::Render() {
  CGuiManager::WalkGuard guard;
  const size_t count = controls_.size();
  // The count is taken once; the bound is checked again at each step, as a
  // control's drawing may shorten the list.
  for (size_t i = 0; i < count && i < controls_.size(); ++i) {
    CBaseGui* control = controls_[i];
    if (!control || !control->IsVisible() || control->IsManualRender()) continue;
    if (control->GetControlType() == GUI_TYPE_DIALOG) continue;
    if (!CheatsOn && IsCheatButton(control)) continue;
    WithShift(control, x, y, control->scale, [this, control] {
      if (owner) owner->OnBeforeRenderChild(control);
      control->Render();
      control->RenderParticles();
      if (owner) owner->OnAfterRenderChild(control);
    });
  }
}

void CInterface::DrawDialog(CInterface* self, CBaseGui* dialog) {
  ShiftedControl shift(dialog, self->x, self->y);
  dialog->Render();
}

void CInterface::RenderDialogsPass(bool topmost, bool early, const std::function<void(CBaseGui*)>& before) {
  CGuiManager::WalkGuard guard;
  std::vector<CBaseGui*> collected;
  for (CBaseGui* control : controls_) {
    // Most controls are no dialogs: that test first.
    if (!control || control->GetControlType() != GUI_TYPE_DIALOG) continue;
    if (!control->IsVisible() || control->IsManualRender()) continue;
    if (control->IsTopmost() != topmost || control->IsRenderedEarly() != early) continue;
    collected.push_back(control);
  }
  std::multimap<int, CBaseGui*> ordered;  // equal orders keep list order
  for (CBaseGui* dialog : collected)
    if (dialog->GetRenderOrder() != -1) ordered.emplace(dialog->GetRenderOrder(), dialog);
  const auto draw = [this, &before](CBaseGui* dialog) {
    if (before) before(dialog);
    DrawDialog(this, dialog);
  };
  if (ordered.size() < 2) {
    for (CBaseGui* dialog : collected) draw(dialog);
    return;
  }
  for (CBaseGui* dialog : collected)
    if (dialog->GetRenderOrder() == -1) draw(dialog);
  for (auto& [order, dialog] : ordered) draw(dialog);
}

void CInterface::SetAlpha(int alpha) {
  for (size_t i = 0; i < controls_.size(); ++i)
    if (controls_[i]) controls_[i]->SetAlpha(alpha);
}

void CInterface::SetScale(float value) {
  scale = value;
  for (size_t i = 0; i < controls_.size(); ++i)
    if (controls_[i]) controls_[i]->SetScale(value);
}

void CInterface::DispatchChar(int chr) {
  CGuiManager::WalkGuard guard;
  for (size_t i = 0; i < controls_.size(); ++i)
    if (CBaseGui* control = controls_[i]; control && control->IsEnabled()) control->OnChar(chr);
}

void CInterface::DispatchKey(int key) {
  CGuiManager::WalkGuard guard;
  for (size_t i = 0; i < controls_.size(); ++i)
    if (CBaseGui* control = controls_[i]; control && control->IsEnabled()) control->OnKey(key);
}

// ---- Nested interfaces ----

CInterface* CInterface::AddNested(int stateId, std::unique_ptr<CInterface> nested) {
  if (!nested) return nullptr;
  CGuiManager& gui = GetGuiManager();
  std::unique_ptr<CInterface>& slot = nested_[stateId];
  std::unique_ptr<CInterface> replaced = std::move(slot);
  slot = std::move(nested);
  CInterface* raw = slot.get();
  gui.BumpInterfaceGeneration();
  gui.Retire(std::move(replaced));
  return raw;
}

CInterface* CInterface::FindNested(int stateId) const {
  auto it = nested_.find(stateId);
  return it == nested_.end() ? nullptr : it->second.get();
}

std::unique_ptr<CInterface> CInterface::TakeNested(int stateId, const CInterface* expected) {
  auto it = nested_.find(stateId);
  if (it == nested_.end() || (expected && it->second.get() != expected)) return nullptr;
  std::unique_ptr<CInterface> taken = std::move(it->second);
  nested_.erase(it);
  GetGuiManager().BumpInterfaceGeneration();
  return taken;
}

// ---- Resources ----

void CInterface::SetResourceManager(std::unique_ptr<CEngResourceManager> resources) {
  GetGuiManager().Retire(std::move(ownedResources_));
  ownedResources_ = std::move(resources);
  resources_ = ownedResources_.get();
  borrowedResources_ = false;
}

void CInterface::BorrowResourceManager(CEngResourceManager* resources) {
  GetGuiManager().Retire(std::move(ownedResources_));
  resources_ = resources;
  borrowedResources_ = true;
}

std::unique_ptr<CInterface> CInterface::CopyEmpty() const {
  auto copy = std::make_unique<CInterface>();
  copy->id = id;
  copy->name = name;
  copy->x = x;
  copy->y = y;
  copy->parent = parent;
  copy->owner = owner;
  copy->currentState = currentState;
  copy->scale = scale;
  copy->initialised_ = initialised_;
  copy->borrowedResources_ = true;
  copy->resources_ = resources_;
  return copy;
}
