// The GUI manager: pages, the control registry, focus, the frame passes, hit
// tests, the modal-dialog list and the safe point at the end of each walk.
#include "gui/gui_manager.h"

#include <algorithm>
#include <utility>

#include "engine/core/eng.h"
#include "engine/core/eng_batch.h"
#include "engine/core/keys.h"
#include "engine/resources/resource_manager.h"
#include "gui/base_gui.h"
#include "gui/button.h"
#include "gui/flight_target.h"
#include "gui/gui_hooks.h"
#include "gui/gui_interface.h"
#include "gui/gui_types.h"
#include "gui/xdialog.h"
#include "schema/sound_desc.h"
#include "services/frame_flags.h"
#include "services/screen_layout.h"
#include "services/sound_manager.h"

// Defined before the manager's accessor, so they outlive the manager.

namespace {

CGuiManager* gLiveManager = nullptr;

// Clears every owner pointer to the control in the interface and the
// interfaces it holds.
void ClearOwner(CInterface* iface, const CBaseGui* control) {
  if (!iface) return;
  if (iface->owner == control) iface->owner = nullptr;
  for (auto& [id, nested] : iface->Nested()) ClearOwner(nested.get(), control);
}

// Whether the interface or one nested in it owns the control.
bool HoldsControl(const CInterface* iface, const CBaseGui* control) {
  if (!iface) return false;
  if (iface->Owns(control)) return true;
  for (const auto& [id, nested] : iface->Nested())
    if (HoldsControl(nested.get(), control)) return true;
  return false;
}

void ClearParent(CInterface* iface, const CInterface* gone) {
  if (!iface) return;
  if (iface->parent == gone) iface->parent = nullptr;
  for (auto& [id, nested] : iface->Nested()) ClearParent(nested.get(), gone);
}

void Log(const char* format, int value) {
  if (ENG* eng = GetEngine()) eng->System_Log(format, value);
}

// The buttons of the layer (and of the interfaces under its controls) that
// show the pointer's hover look go back to their normal look: a dialog
// opening over them takes the pointer, and they get no update that would
// see it leave. Dialogs of the layer are layers of their own.
void DropHoverLooks(CInterface* layer) {
  if (!layer) return;
  for (CBaseGui* control : layer->Controls()) {
    if (!control || control->GetControlType() == GUI_TYPE_DIALOG) continue;
    if (auto* button = dynamic_cast<CButton*>(control);
        button && control->GetControlType() == GUI_TYPE_BUTTON && button->GetState() == BUTTON_HOVER)
      button->SetState(BUTTON_NORMAL);
    if (CInterface* children = control->GetChildInterface(); children && children != layer) DropHoverLooks(children);
  }
}

}  // namespace

CGuiManager& GetGuiManager() {
  static CGuiManager manager;
  return manager;
}

CGuiManager* LiveGuiManager() { return gLiveManager; }

void StopGuiSounds(std::vector<TSoundDesc>& sounds) {
  for (TSoundDesc& sound : sounds) {
    sound.StopLoop(true);
    sound.name.clear();
  }
}

// ---- Dialog list ----

void OpenDialog(CXDialog* dialog) {
  if (!dialog) return;
  if (!dialog->IsModeless() &&
      std::find(ModalDialogList.begin(), ModalDialogList.end(), dialog) == ModalDialogList.end()) {
    CGuiManager* gui = LiveGuiManager();
    DropHoverLooks(!ModalDialogList.empty() ? ModalDialogList.back()->GetChildInterface()
                   : gui                    ? gui->GetPage(gui->GetCurrentPageIndex())
                                            : nullptr);
  }
  if (!dialog->IsModeless()) ModalDialogList.push_back(dialog);
  dialog->SetFocus();
  dialog->SetVisible(true);
  dialog->SetEnabled(true);
}

void CloseDialog(CXDialog* dialog) {
  if (!dialog) return;
  dialog->SetVisible(false);
  dialog->SetEnabled(false);
  if (dialog->IsModeless()) return;
  auto it = std::find(ModalDialogList.begin(), ModalDialogList.end(), dialog);
  if (it != ModalDialogList.end()) ModalDialogList.erase(it);
  if (ModalDialogList.empty()) {
    CSoundManager& sounds = GetSoundManager();
    const int music = sounds.GetMusicChannel();
    if (sounds.IsChannelPaused(music)) sounds.ResumeChannel(music);
  } else {
    ModalDialogList.back()->SetFocus();
  }
}

// ---- The manager ----

CGuiManager::CGuiManager() {
  for (auto& page : pages_) page = std::make_unique<CInterface>();
  gLiveManager = this;
  SetGuiService(this);
  InstallGuiFlightTarget(true);
}

CGuiManager::~CGuiManager() {
  shuttingDown_ = true;
  gLiveManager = nullptr;
  if (&GetGuiService() == this) SetGuiService(nullptr);
  InstallGuiFlightTarget(false);
  safePointWork_.clear();
  retired_.clear();
  for (auto& page : pages_) page.reset();
}

// ---- Pages ----

void CGuiManager::SwitchPage(int index) {
  if (index < -1 || index >= kPageCount) {
    Log("GUI: there is no page %d", index);
    return;
  }
  currentPage_ = index;
  if (index == -1) return;
  LoadGuiPageThroughHook(index, kGuiPageTable[static_cast<size_t>(index)]);
}

void CGuiManager::ReleaseCurrentPage() {
  CInterface* page = GetPage(currentPage_);
  if (!page) return;
  page->ReleaseControls();
  ModalDialogList.clear();
}

CInterface* CGuiManager::GetPage(int index) const {
  if (index < 0 || index >= kPageCount) return nullptr;
  return pages_[static_cast<size_t>(index)].get();
}

bool CGuiManager::InstallPage(int index, std::unique_ptr<CInterface> page) {
  if (index < 0 || index >= kPageCount || !page) return false;
  std::unique_ptr<CInterface> old = std::move(pages_[static_cast<size_t>(index)]);
  pages_[static_cast<size_t>(index)] = std::move(page);
  BumpInterfaceGeneration();
  // Its open dialogs close with it, also while a walk keeps it until the
  // safe point.
  std::erase_if(ModalDialogList, [&old](const CXDialog* dialog) { return HoldsControl(old.get(), dialog); });
  Retire(std::move(old));
  return true;
}

// ---- Finding controls ----

CBaseGui* CGuiManager::FindControl(int page, const std::string& name) const {
  const CInterface* iface = GetPage(page);
  return iface ? iface->FindControl(name) : nullptr;
}

CInterface* CGuiManager::FindInterface(int stateId) const {
  for (const auto& page : pages_)
    if (CInterface* found = page ? page->FindNested(stateId) : nullptr) return found;
  return nullptr;
}

CBaseGui* CGuiManager::FindUniqueControl(const std::string& uniqueName) const {
  if (uniqueName.empty()) return nullptr;
  for (const auto& [serial, control] : registry_)
    if (control && control->GetUniqueName() == uniqueName) return control;
  return nullptr;
}

std::vector<CBaseGui*> CGuiManager::FindUniqueControls(const std::string& uniqueName) const {
  std::vector<CBaseGui*> matching;
  if (uniqueName.empty()) return matching;
  for (const auto& [serial, control] : registry_)
    if (control && control->GetUniqueName() == uniqueName) matching.push_back(control);
  return matching;
}

void CGuiManager::ShowUniqueControls(const std::string& uniqueName, bool show) {
  for (CBaseGui* control : FindUniqueControls(uniqueName)) control->SetVisible(show);
}

CBaseGui* CGuiManager::FindParentControl(const CBaseGui* control) const {
  if (!control) return nullptr;
  for (const auto& [serial, candidate] : registry_) {
    CInterface* children = candidate ? candidate->GetChildInterface() : nullptr;
    if (!children) continue;
    const std::vector<CBaseGui*>& list = children->Controls();
    if (std::find(list.begin(), list.end(), control) != list.end()) return candidate;
  }
  return nullptr;
}

CBaseGui* CGuiManager::FindControlBySerial(int serial) const {
  auto it = registry_.find(serial);
  return it == registry_.end() ? nullptr : it->second;
}

// ---- Registry ----

int CGuiManager::RegisterNewControl(CBaseGui* control) {
  if (!control) return -1;
  const int serial = serialCounter_++;
  control->SetSerialNumber(serial);
  registry_[serial] = control;
  return serial;
}

void CGuiManager::RegisterControl(int serial, CBaseGui* control) {
  if (control) registry_[serial] = control;
}

void CGuiManager::UnregisterControl(int serial) { registry_.erase(serial); }

// ---- Frames ----

void CGuiManager::StopPageSounds() {
  CInterface* page = GetPage(currentPage_);
  if (!page) return;
  for (CBaseGui* control : page->Controls())
    if (control) StopGuiSounds(control->Sounds());
}

void CGuiManager::CaptureInput() {
  TGuiInput snapshot;
  GetGameMousePos(&snapshot.mouseX, &snapshot.mouseY);
  ENG* eng = GetEngine();
  if (!eng) {
    input_ = snapshot;
    return;
  }
  // A handful of input queries: one engine lock for them all (no other lock
  // is taken here).
  const EngineCallBatch batch;
  static constexpr int kButtonKeys[GUI_MOUSE_BUTTON_COUNT] = {ENGK_LEFT_MOUSE_BUTTON,
                                                              ENGK_RIGHT_MOUSE_BUTTON};
  for (int b = 0; b < GUI_MOUSE_BUTTON_COUNT; ++b) {
    const int key = kButtonKeys[b];
    snapshot.pressed[b] = eng->Input_KeyDown(key);
    snapshot.released[b] = eng->Input_KeyUp(key);
    // A press seen this frame counts as held for it, even when the button
    // came up again before the frame (a quick tap) or the system's button
    // state lags behind its events.
    snapshot.down[b] = eng->Input_GetKeyState(key) || snapshot.pressed[b];
  }
  snapshot.wheel = eng->Input_GetMouseWheel();
  int down[ENG_KEY_COUNT];
  const int count = eng->Input_GetKeysDown(down, ENG_KEY_COUNT);
  for (int i = 0; i < count; ++i) {
    const int key = down[i];
    if (key != ENGK_LEFT_MOUSE_BUTTON && key != ENGK_RIGHT_MOUSE_BUTTON && key != ENGK_MIDDLE_MOUSE_BUTTON)
      snapshot.keysPressed.push_back(key);
  }
  if (const int chr = eng->Input_GetChar(); chr > 0) snapshot.typed.push_back(static_cast<char32_t>(chr));
  // Taken, so that a frame without the keyboard forwarding reads none of an
  // earlier frame's.
  snapshot.leftPressRepeats = std::exchange(LeftPressRepeats, {});
  input_ = std::move(snapshot);
}

const TGuiInput& GuiInput() { return GetGuiManager().Input(); }

void CGuiManager::Update(float dt) {
  CaptureInput();
  UpdateControls(dt);
}

void CGuiManager::Update(float dt, const TGuiInput& input) {
  input_ = input;
  UpdateControls(dt);
}

namespace {

float EngineFrameTime() {
  ENG* eng = GetEngine();
  return eng ? eng->Timer_GetDelta(0) : 0.0f;
}

// The frame time kept for the Update walk running on this thread; another
// thread (the loading screen's) reads its own.
thread_local bool tWalkHasFrameTime = false;
thread_local float tWalkFrameTime = 0.0f;

// The outermost walk reads the frame time; nested ones keep it.
class WalkFrameTime {
 public:
  WalkFrameTime() : outer_(!tWalkHasFrameTime) {
    if (!outer_) return;
    tWalkFrameTime = EngineFrameTime();
    tWalkHasFrameTime = true;
  }
  ~WalkFrameTime() {
    if (outer_) tWalkHasFrameTime = false;
  }
  WalkFrameTime(const WalkFrameTime&) = delete;
  WalkFrameTime& operator=(const WalkFrameTime&) = delete;

 private:
  const bool outer_;
};

}  // namespace

float CGuiManager::FrameTime() { return tWalkHasFrameTime ? tWalkFrameTime : EngineFrameTime(); }

float GuiFrameTime() { return CGuiManager::FrameTime(); }

void CGuiManager::DropRepeatedClick(float dt) {
  constexpr int kLeft = GUI_MOUSE_LEFT;
  // Once the system's double-click time has passed since the run's last
  // press, no press repeats it. This frame's presses may have come as it
  // began: only the frames before it count.
  ENG* eng = GetEngine();
  const float doubleClickTime = eng ? eng->Input_GetDoubleClickTime() : 0.0f;
  if (clickGuard_ == ClickGuard::kArmed && doubleClickTime > 0.0f && guardAge_ >= doubleClickTime)
    clickGuard_ = ClickGuard::kOff;
  guardAge_ += dt;
  if (clickGuard_ != ClickGuard::kOff && input_.pressed[kLeft]) {
    // Each press is judged, not the frame's last: one that starts a click
    // acts (with the repeats of it that came in the same frame, one click);
    // only a frame of repeats is the rest of the run.
    const std::vector<bool>& repeats = input_.leftPressRepeats;
    const bool onlyRepeats =
        !repeats.empty() && std::all_of(repeats.begin(), repeats.end(), [](bool r) { return r; });
    clickGuard_ = onlyRepeats ? ClickGuard::kDropping : ClickGuard::kOff;
    guardAge_ = 0.0f;
  }
  ClickDropped = clickGuard_ == ClickGuard::kDropping;
  if (!ClickDropped) return;
  const bool released = input_.released[kLeft];
  input_.pressed[kLeft] = input_.down[kLeft] = input_.released[kLeft] = false;
  // A third click of the same run is dropped as well.
  if (released) clickGuard_ = ClickGuard::kArmed;
}

void CGuiManager::UpdateControls(float dt) {
  // The buttons pressed in the update before are history now.
  ClickedControlSet.clear();
  if (!GetPage(currentPage_)) return;
  DropRepeatedClick(dt);
  WalkGuard guard;
  const WalkFrameTime frameTime;
  GetPage(currentPage_)->Animate(dt);
  const bool clicked = input_.LeftPressed() || input_.LeftReleased();
  if (!ModalDialogList.empty()) {
    // Only the topmost modal dialog reacts; it is shown and enabled again in
    // case something hid it without closing it.
    CXDialog* top = ModalDialogList.back();
    top->SetVisible(true);
    top->SetEnabled(true);
    ENG* eng = GetEngine();
    top->Update(eng ? eng->Timer_GetDelta(top->GetTimerUpdateId()) : dt);
    // A click that closed it (or set it zooming out) reaches no scene under
    // it in this frame.
    const bool gone =
        ModalDialogList.empty() || ModalDialogList.back() != top || top->GetDialogState() == XDIALOG_ZOOM_OUT;
    if (clicked && gone) ClickDropped = true;
  } else if (CInterface* page = GetPage(currentPage_)) {
    page->Update(dt);
  }
  // A click a button took (it closed, opened or turned a dialog, or changed
  // the screen) is one click: the presses that repeat it, the rest of a
  // double or triple click, reach nothing of what now lies under them.
  if (clicked && (ClickDropped || !ClickedControlSet.empty())) {
    clickGuard_ = ClickGuard::kArmed;
    guardAge_ = 0.0f;
  }
}

void CGuiManager::Render() {
  CInterface* page = GetPage(currentPage_);
  if (!page) return;
  WalkGuard guard;
  // The walk draws many sprites: one engine lock for all of them.
  const EngineCallBatch batch;
  page->Render();
}

void CGuiManager::RenderDialogs(bool topmost, bool early, const std::function<void(CBaseGui*)>& before) {
  CInterface* page = GetPage(currentPage_);
  if (!page) return;
  WalkGuard guard;
  const EngineCallBatch batch;
  page->RenderDialogsPass(topmost, early, before);
}

void CGuiManager::OnChar(int chr) {
  CInterface* page = GetPage(currentPage_);
  if (!page) return;
  WalkGuard guard;
  if (ModalDialogList.empty()) {
    page->DispatchChar(chr);
  } else {
    ModalDialogList.back()->OnChar(chr);
  }
}

void CGuiManager::OnKey(int key) {
  CInterface* page = GetPage(currentPage_);
  if (!page) return;
  WalkGuard guard;
  if (ModalDialogList.empty()) {
    page->DispatchKey(key);
  } else {
    ModalDialogList.back()->OnKey(key);
  }
}

// ---- Hit tests ----

bool CGuiManager::HitTestInterface(float x, float y, int page, CBaseGui** out, CInterface* iface,
                                   bool dialogs) {
  if (out) *out = nullptr;
  if (!iface) iface = GetPage(page);
  if (!iface) return false;
  const std::vector<CBaseGui*>& list = iface->Controls();
  for (size_t i = list.size(); i-- > 0;) {
    if (i >= list.size()) continue;
    CBaseGui* control = list[i];
    if (!control || !control->IsVisible()) continue;
    if (control->GetControlType() == GUI_TYPE_DIALOG && !dialogs) continue;
    if (CInterface* children = control->GetChildInterface(); children && children != iface) {
      CBaseGui* child = nullptr;
      if (HitTestInterface(x, y, page, &child, children, false)) {
        if (out) *out = child;
        return true;
      }
    }
    const float ox = control->x, oy = control->y;
    control->MoveTo(control->lastDrawnX, control->lastDrawnY);
    const bool hit = control->HitTest(x, y);
    control->MoveTo(ox, oy);
    if (hit) {
      if (out) *out = control;
      return true;
    }
  }
  return false;
}

bool CGuiManager::HitTest(float x, float y, int page, CBaseGui** out) {
  if (currentPage_ == -1) return false;
  const std::vector<CXDialog*> dialogs = ModalDialogList;
  for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) {
    // Only a dialog's children are tested, never its own rectangle; a dialog
    // without children has nothing to hit.
    CInterface* children = (*it)->GetChildInterface();
    if (children && HitTestInterface(x, y, page, out, children, true)) return true;
  }
  if (out) *out = nullptr;
  CInterface* iface = GetPage(page);
  return iface && HitTestInterface(x, y, page, out, iface, false);
}

bool CGuiManager::HitTestPage(float x, float y, int page, int excludedType, CBaseGui** out) {
  if (out) *out = nullptr;
  CInterface* iface = GetPage(page);
  if (!iface) return false;
  for (CBaseGui* control : iface->Controls()) {
    if (!control || !control->IsVisible() || control->GetControlType() == excludedType) continue;
    if (control->HitTest(x, y)) {
      if (out) *out = control;
      return true;
    }
  }
  return false;
}

// ---- Dialogs ----

void CGuiManager::CloseAllDialogsExcept(CXDialog* dialog) {
  if (!dialog) {
    const std::vector<CXDialog*> open = ModalDialogList;
    for (CXDialog* entry : open) {
      entry->SetEnabled(false);
      entry->SetVisible(false);
    }
    ModalDialogList.clear();
    return;
  }
  for (;;) {
    auto it = std::find_if(ModalDialogList.begin(), ModalDialogList.end(),
                           [dialog](const CXDialog* entry) { return entry != dialog; });
    if (it == ModalDialogList.end()) break;
    CXDialog* entry = *it;
    ModalDialogList.erase(it);
    entry->SetEnabled(false);
    entry->SetVisible(false);
  }
}

CXDialog* CGuiManager::GetTopModalDialog() const {
  return ModalDialogList.empty() ? nullptr : ModalDialogList.back();
}

// ---- Safe points ----

CGuiManager::WalkGuard::WalkGuard() : gui_(LiveGuiManager()) {
  if (gui_) ++gui_->walkDepth_;
}

CGuiManager::WalkGuard::~WalkGuard() {
  // Not when the manager has begun to go (its pointer is then no longer live).
  if (gui_ && gui_ == LiveGuiManager()) gui_->EndWalk();
}

void CGuiManager::EndWalk() {
  if (walkDepth_ > 0 && --walkDepth_ == 0) Flush();
}

void CGuiManager::Flush() {
  if (flushing_) return;
  flushing_ = true;
  while (!safePointWork_.empty() || !retired_.empty()) {
    std::vector<std::function<void()>> work = std::move(safePointWork_);
    safePointWork_.clear();
    for (auto& job : work) job();
    std::vector<std::shared_ptr<void>> dead = std::move(retired_);
    retired_.clear();
    dead.clear();
  }
  flushing_ = false;
}

void CGuiManager::RunAtSafePoint(std::function<void()> work) {
  if (!work) return;
  if (walkDepth_ == 0) {
    work();
  } else {
    safePointWork_.push_back(std::move(work));
  }
}

void CGuiManager::Retire(std::unique_ptr<CBaseGui> control) {
  if (!control) return;
  if (walkDepth_ > 0) {
    retired_.push_back(std::shared_ptr<CBaseGui>(std::move(control)));
  } else {
    control.reset();
  }
}

void CGuiManager::Retire(std::unique_ptr<CInterface> iface) {
  if (!iface) return;
  if (walkDepth_ > 0) {
    retired_.push_back(std::shared_ptr<CInterface>(std::move(iface)));
  } else {
    iface.reset();
  }
}

void CGuiManager::Retire(std::unique_ptr<CEngResourceManager> resources) {
  if (!resources) return;
  if (walkDepth_ > 0) {
    retired_.push_back(std::shared_ptr<CEngResourceManager>(std::move(resources)));
  } else {
    resources.reset();
  }
}

// ---- What the services ask ----

bool CGuiManager::GetChildButtonState(int page, const char* control, const char* child, int* state) {
  if (!control || !child || !state) return false;
  CBaseGui* owner = FindControl(page, control);
  auto* button = owner ? dynamic_cast<CButton*>(owner->FindChild(child)) : nullptr;
  if (!button) return false;
  *state = button->GetState();
  return true;
}

bool CGuiManager::FindControlFlags(int page, const std::string& name, bool* enabled, bool* visible) {
  CBaseGui* control = FindControl(page == kCurrentPage ? currentPage_ : page, name);
  if (!control) return false;
  if (enabled) *enabled = control->IsEnabled();
  if (visible) *visible = control->IsVisible();
  return true;
}

std::string CGuiManager::GetTopModalDialogName() {
  CXDialog* top = GetTopModalDialog();
  return top ? top->GetName() : std::string();
}

// ---- Bookkeeping ----

void CGuiManager::ForgetControl(CBaseGui* control) {
  if (!control) return;
  auto it = registry_.find(control->GetSerialNumber());
  if (it != registry_.end() && it->second == control) registry_.erase(it);
  if (focused_ == control) focused_ = nullptr;
  std::erase_if(ModalDialogList,
                [control](const CXDialog* d) { return static_cast<const CBaseGui*>(d) == control; });
  for (auto& page : pages_) ClearOwner(page.get(), control);
}

void CGuiManager::ForgetInterface(CInterface* iface) {
  BumpInterfaceGeneration();
  for (auto& page : pages_) ClearParent(page.get(), iface);
}

std::unique_ptr<CInterface> CGuiManager::TakeNestedInterface(int stateId, const CInterface* expected) {
  if (CInterface* current = GetPage(currentPage_))
    if (auto taken = current->TakeNested(stateId, expected)) return taken;
  for (auto& page : pages_)
    if (auto taken = page ? page->TakeNested(stateId, expected) : nullptr) return taken;
  return nullptr;
}

void CGuiManager::AfterSwap(CBaseGui* a, CBaseGui* b) {
  for (CBaseGui* control : {a, b}) {
    auto it = registry_.find(control->GetSerialNumber());
    if (it != registry_.end() && (it->second == a || it->second == b)) it->second = control;
  }
  CInterface* ia = a->GetChildInterface();
  CInterface* ib = b->GetChildInterface();
  if (ia && ia->owner == b) ia->owner = a;
  if (ib && ib->owner == a) ib->owner = b;
}
