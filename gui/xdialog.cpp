// The dialog protocol: opening through the modal-dialog list with the appear
// effect, closing with a result and its events, the OK and cancel children,
// Enter, and the dialog's particle emitters.
#include "gui/xdialog.h"

#include <algorithm>

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "engine/helpers/cursor_set.h"
#include "engine/helpers/motion.h"
#include "gui/detail/text_number.h"
#include "gui/gui_interface.h"
#include "gui/gui_manager.h"
#include "gui/gui_types.h"
#include "gui/media_hooks.h"
#include "schema/game_params.h"
#include "schema/sound_desc.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"
#include "services/service_seams.h"

namespace {

// Stays silent while no scene sound player is installed, so opening or closing a dialog needs no
// player.
void PlayDialogSound(const char* name) {
  if (ISceneSoundPlayer* player = GetSceneSoundPlayer()) player->PlaySound(name, false);
}

// Dialogs that close without the closing sound.
bool ClosesSilently(const std::string& name) {
  return name == "global_map_dialog" || name == "global_map_dialog_locations" || name == "hint_splash" ||
         name == "dialog_dialogs_obj" || name == "dialog_dialogs";
}

}  // namespace

CXDialog* GetOpenSubSubLocationDialog() {
  // A second modal dialog on top makes the answer null, so Show is blocked only while the
  // sub-sub-location dialog stands alone in the list.
  if (ModalDialogList.size() != 1) return nullptr;
  CXDialog* only = ModalDialogList.front();
  return only && only->GetName() == "subsublocation_dlg" ? only : nullptr;
}

CXDialog* FindDialog(int page, const char* name) {
  // The cast also turns a control of another class that bears this name into null, so callers need
  // one null test for both cases.
  return dynamic_cast<CXDialog*>(GetGuiManager().FindControl(page, name));
}

CXDialog::~CXDialog() {
  // At exit the managers may be gone already; the emitters go with them.
  if (LiveGuiManager()) DestroyParticles();
}

void CXDialog::Release() {
  // Init registered the OK and cancel handlers with this dialog as owner. They must go before the
  // dialog does, or a later click would call a handler on a released object.
  gEventDispatcher.RemoveOwner(this);
  DestroyParticles();
  CBaseGui::Release();
}

// ---- Drawing and frames ----

void CXDialog::Render() {
  // effectScale is a percentage: 100 gives s = 1, and the peak of the opening zoom, 120, gives
  // 1.2.
  const float s = dialog_.effectScale / 100.0f;
  SetScale(s);
  SetAlpha(static_cast<int>(dialog_.effectAlpha));

  // x and y are moved for the base drawing alone and put back after it. Left moved, they would
  // shift hit tests and the home position that Update takes from them.
  const float ox = x, oy = y;
  if (dialog_.effect == XDIALOG_EFFECT_NONE || dialog_.effect == XDIALOG_EFFECT_ZOOM_CENTRE) {
    // Keeps the scaled dialog centred: 200 wide at s = 0.5 it moves right by 50, and at s = 1.2 it
    // moves left by 20.
    x = ox + (1.0f - s) * static_cast<float>(size.width) / 2.0f;
    y = oy + (1.0f - s) * static_cast<float>(size.height) / 2.0f;
  } else if (dialog_.effect == XDIALOG_EFFECT_ZOOM_MOUSE) {
    // The corner slides between the zoom point and its own place. With the point at 300 and the
    // corner at 100, s = 0.5 draws it at 200; s = 1 draws it at 100.
    x = dialog_.zoomOrigin.x - (dialog_.zoomOrigin.x - ox) * s;
    y = dialog_.zoomOrigin.y - (dialog_.zoomOrigin.y - oy) * s;
  }
  CBaseGui::Render();
  x = ox;
  y = oy;

  if (particles_.empty()) return;
  engVector anchor;
  // The emitters follow the first background child. Without one, the position of the children's
  // interface alone is added.
  if (CInterface* children = GetChildInterface()) {
    for (CBaseGui* child : children->Controls()) {
      if (child && child->GetControlType() == GUI_TYPE_BACKGROUND) {
        anchor = engVector(child->x, child->y);
        break;
      }
    }
    anchor += engVector(children->x, children->y);
  }
  IGuiMediaHooks& media = GuiMediaHooks();
  // home is the position as Update or Init last stored it, so the zoom's shift never reaches the
  // emitters.
  const engVector place = dialog_.home + anchor + dialog_.particleOffset;
  const int cap = static_cast<int>(dialog_.particleAlpha);
  for (int handle : particles_) {
    media.MoveEmitter(handle, place, true);
    media.RenderEmitter(handle, cap);
  }
}

void CXDialog::Update(float dt) {
  // OnChar heeds Enter only in a focused dialog; a click inside gives it that focus.
  if (const TGuiInput& input = GuiInput(); input.LeftDown() && HitTest(input.mouseX, input.mouseY))
    SetFocus();
  CBaseGui::Update(dt);

  IGuiMediaHooks& media = GuiMediaHooks();
  for (int handle : particles_) media.UpdateEmitter(handle, dt);

  const float speed = GetGameParams().coeff_speed_dialog_open;
  switch (dialog_.dialogState) {
    case XDIALOG_IDLE: {
      const float opaque = 255.0f;
      // This step carries the fade-in of an alpha-only dialog: Show leaves the alpha at 0, and at
      // 400 a second it needs about 0.64 seconds to reach 255.
      ApproachScalarDt(&dialog_.effectAlpha, &opaque, 400.0f, &dt);
      // The timer goes on falling below zero, so the stop is repeated on each idle frame until
      // Show sets the timer again.
      if (dialog_.particleTimer <= 0.0f)
        for (int handle : particles_) media.StopEmitter(handle, false);
      break;
    }
    case XDIALOG_ZOOM_IN: {
      // The zoom overshoots to 120 percent, and XDIALOG_SETTLE then brings the dialog back to 100.
      const float peak = 120.0f;
      if (!ApproachScalarDt(&dialog_.effectScale, &peak, speed, &dt)) {
        dialog_.dialogState = XDIALOG_SETTLE;
        // Show has set the timer already, but the zoom used part of it up. Setting it again gives
        // the emitters their full time from the moment they start.
        dialog_.particleTimer = dialog_.particleTime;
        for (int handle : particles_) media.StartEmitter(handle);
      }
      if (dialog_.effectScale != 0.0f) AlphaFromScale();
      break;
    }
    case XDIALOG_SETTLE: {
      const float full = 100.0f;
      // Arrival at 100 leads to the state Show saved. A saved zoom or settle state is replaced,
      // since going back to it would run the effect again.
      if (!ApproachScalarDt(&dialog_.effectScale, &full, speed, &dt))
        dialog_.dialogState = dialog_.returnState == XDIALOG_ZOOM_IN || dialog_.returnState == XDIALOG_SETTLE
                                  ? XDIALOG_OPEN_AT_START
                                  : dialog_.returnState;
      break;
    }
    case XDIALOG_ZOOM_OUT: {
      const float none = 0.0f;
      // The real close happens here, frames after Close was called. The events and the closing
      // sound therefore wait for the end of the zoom.
      if (!ApproachScalarDt(&dialog_.effectScale, &none, speed, &dt)) FinishClose();
      if (dialog_.effectScale != 0.0f) AlphaFromScale();
      break;
    }
    default:
      break;
  }

  // The emitters' alpha and timer run in every state, the zooms included. Show starts this alpha
  // at 0, so the emitters fade in.
  const float opaque = 255.0f;
  ApproachScalarDt(&dialog_.particleAlpha, &opaque, 500.0f, &dt);
  dialog_.particleTimer -= dt;
  dialog_.home = engVector(x, y);
}

// Scaled to the zoom's peak: 120 percent gives an alpha of 255, 60 percent gives 127.5. Settling
// from 120 to 100 does not call this, so the alpha does not drop again.
void CXDialog::AlphaFromScale() { dialog_.effectAlpha = dialog_.effectScale / 120.0f * 100.0f * 2.55f; }

// ---- Keys of the page file ----

bool CXDialog::Init() {
  if (!CBaseGui::Init()) return false;
  // Marks a dialog that the page opens by itself. OpenDialog is called for it further down, once
  // the children's handlers and the emitters are ready; the steps of Show are not run.
  if (IsVisible() && IsEnabled()) dialog_.dialogState = XDIALOG_OPEN_AT_START;

  const std::string ok = GetProperty("ok_id");
  // An empty key keeps the id held so far, which is -1 in a new dialog.
  if (!ok.empty()) dialog_.okId = GuiTextToInt(ok);
  const std::string cancel = GetProperty("cancel_id");
  if (!cancel.empty()) dialog_.cancelId = GuiTextToInt(cancel);
  struct Closer {
    int id;
    TEventCallback handler;
  };
  // Pairs each id with its handler. An id of -1 and an id without a child are passed over, so a
  // dialog may have either button, both or none.
  for (const Closer& c :
       {Closer{dialog_.okId, &CXDialog::OnOkClicked}, Closer{dialog_.cancelId, &CXDialog::OnCancelClicked}}) {
    if (c.id == -1) continue;
    if (CBaseGui* child = GetChildById(c.id))
      gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, child, this, c.handler, true);
  }

  const std::string effect = GetProperty("effect_active");
  dialog_.effect = GuiTextToInt(effect);
  dialog_.alphaOnly = GuiTextToInt(GetProperty("effect_active_only_alpha")) != 0;

  // A density below 1 becomes 1, so naming a particle effect is enough to get one emitter. A
  // density of 100 is logged and cut to 64.
  int density = std::max(1, GuiTextToInt(GetProperty("density_particle")));
  if (density > kMaxParticleDensity) {
    if (ENG* eng = GetEngine())
      eng->System_Log("Dialog \"%s\": density_particle %d cut to %d", GetName().c_str(), density,
                      kMaxParticleDensity);
    density = kMaxParticleDensity;
  }
  // A second Init would otherwise add its emitters to those of the first.
  DestroyParticles();
  CreateParticles(GetProperty("particle"), density);

  if (dialog_.dialogState == XDIALOG_OPEN_AT_START) OpenDialog(this);

  dialog_.home = engVector(x, y);
  dialog_.particleTime = GuiTextToFloat(effect);
  dialog_.particleOffset = engVector(GuiTextToFloat(GetProperty("particle_delta_x")),
                                     GuiTextToFloat(GetProperty("particle_delta_y")));
  return true;
}

void CXDialog::OnOkClicked(void* /*source*/, void* owner) {
  if (owner) static_cast<CXDialog*>(owner)->Close(1);
}

void CXDialog::OnCancelClicked(void* /*source*/, void* owner) {
  if (owner) static_cast<CXDialog*>(owner)->Close(0);
}

void CXDialog::OnChar(int chr) {
  CBaseGui::OnChar(chr);
  if (chr != ENGK_ENTER || !HasFocus()) return;
  if (ChildUsable(dialog_.okId)) {
    Close(1);
  } else if (ChildUsable(dialog_.cancelId)) {
    Close(0);
  }
}

bool CXDialog::ChildUsable(int id) {
  if (id == -1) return false;  // children without an id carry -1 too
  CBaseGui* child = GetChildById(id);
  return child && child->IsEnabled() && child->IsVisible();
}

// ---- Opening and closing ----

int CXDialog::Show() {
  if (GetOpenSubSubLocationDialog()) return 0;
  // Done before the state test, so the cursor is reset even when the dialog is already opening.
  gCursorSet.Select(0);
  // A dialog that is opening ignores a second Show, which would restart the effect and raise the
  // shown event twice.
  if (dialog_.dialogState == XDIALOG_OPEN_AT_START || dialog_.dialogState == XDIALOG_ZOOM_IN ||
      dialog_.dialogState == XDIALOG_SETTLE)
    return 0;
  // Shown again while it zooms out: the close asked for ends first, so the
  // dialog stands once in the list and does not close itself after opening.
  if (dialog_.dialogState == XDIALOG_ZOOM_OUT) FinishClose();

  OpenDialog(this);
  if (dialog_.effect == XDIALOG_EFFECT_ZOOM_CENTRE || dialog_.effect == XDIALOG_EFFECT_ZOOM_MOUSE) {
    // Starts at 1 percent and not at 0, because Update leaves the alpha alone at scale 0.
    dialog_.effectScale = 1.0f;
    // The opening and closing states are dealt with above, so this saves XDIALOG_IDLE unless
    // OpenDialog has set another state.
    dialog_.returnState = dialog_.dialogState;
    dialog_.dialogState = XDIALOG_ZOOM_IN;
    dialog_.effectAlpha = 0.0f;
    if (dialog_.effect == XDIALOG_EFFECT_ZOOM_MOUSE)
      GetGameMousePos(&dialog_.zoomOrigin.x, &dialog_.zoomOrigin.y);
  } else if (dialog_.effect == XDIALOG_EFFECT_NONE && dialog_.alphaOnly) {
    // The scale is already full, so XDIALOG_SETTLE has nothing to move and hands over to the idle
    // state, where the alpha climbs from 0.
    dialog_.effectScale = 100.0f;
    dialog_.returnState = dialog_.dialogState;
    dialog_.dialogState = XDIALOG_SETTLE;
    dialog_.effectAlpha = 0.0f;
  }
  dialog_.particleAlpha = 0.0f;
  if (CInterface* children = GetChildInterface()) RefreshChildVisibility(children);
  PlayHooks().RecordTutorialDialogShown(GetUniqueName());
  dialog_.particleTimer = dialog_.particleTime;
  // Dialogs that open during loading appear without a sound.
  if (PlaysAppearSound() && LoadingFinished) PlayDialogSound("splash_apear");
  // Raised last, so a handler finds the effect, the alpha and the timers already set.
  RaiseEvent(GUI_DIALOG_SHOWN);
  return 0;
}

void CXDialog::Close(int result) {
  if (!IsVisible() && !IsEnabled()) return;
  // Set at the request to close, not at its end: with the mouse zoom the dialog is still visible
  // and in the list at this point.
  DialogJustClosed = true;
  dialog_.result = result != 0;
  if (dialog_.effect == XDIALOG_EFFECT_ZOOM_MOUSE) {
    // The result stays stored until FinishClose reads it. Another Close during the zoom replaces
    // it, so the last result is the one reported.
    dialog_.dialogState = XDIALOG_ZOOM_OUT;  // Update zooms out and then finishes
    return;
  }
  FinishClose();
}

void CXDialog::FinishClose() {
  // A handler of these events may let the dialog go; it stays alive until
  // the last event has been raised.
  CGuiManager::WalkGuard guard;
  SetVisible(false);
  SetEnabled(false);
  CloseDialog(this);
  dialog_.particleAlpha = 0.0f;
  // Must come before the events: a handler that calls Show would otherwise find XDIALOG_ZOOM_OUT
  // and run this method a second time from within.
  dialog_.dialogState = XDIALOG_IDLE;
  RaiseEvent(dialog_.result ? GUI_DIALOG_CLOSED_OK : GUI_DIALOG_CLOSED_CANCEL);
  PlayHooks().RecordTutorialDialogHidden(GetUniqueName());
  if (!ClosesSilently(GetName())) PlayDialogSound("splash_disapear");
  RaiseEvent(GUI_DIALOG_CLOSED);
}

void CXDialog::RefreshChildVisibility(CInterface* iface) {
  if (!iface) return;
  // By position, the length read again at each step: a class that acts on
  // being shown may change the list.
  for (size_t i = 0; i < iface->Controls().size(); ++i) {
    CBaseGui* child = iface->Controls()[i];
    if (!child) continue;
    if (child->IsVisible()) {
      child->SetVisible(false);
      child->SetVisible(true);
    }
    CInterface* nested = child->GetChildInterface();
    // The comparison stops endless recursion when a child hands back the very interface being
    // walked.
    if (nested && nested != iface) RefreshChildVisibility(nested);
  }
}

// ---- Geometry ----

bool CXDialog::GetBackgroundRect(TGuiRect* out) {
  CInterface* children = GetChildInterface();
  if (!children) return false;
  for (CBaseGui* child : children->Controls()) {
    if (!child || child->GetControlType() != GUI_TYPE_BACKGROUND) continue;
    // out may be null for a caller who only asks whether there is a background.
    if (out) *out = child->size;
    return true;
  }
  return false;
}

bool CXDialog::ContainsPoint(float px, float py) {
  CInterface* children = GetChildInterface();
  TGuiRect back;
  if (!children || !GetBackgroundRect(&back)) return false;
  const int left = static_cast<int>(children->x + x);
  const int top = static_cast<int>(children->y + y);
  const int ix = static_cast<int>(px), iy = static_cast<int>(py);
  // Both edges count as inside, after cutting to whole numbers: left 10 and width 100 accept 10 to
  // 110.
  return ix >= left && ix <= left + back.width && iy >= top && iy <= top + back.height;
}

// ---- Copies ----

std::unique_ptr<CBaseGui> CXDialog::Clone() {
  auto copy = std::make_unique<CXDialog>();
  copy->CopyFrom(*this);
  return copy;
}

void CXDialog::CloneDialog(const std::string& name, std::unique_ptr<CXDialog>* out) {
  if (!out) return;
  // An object already in *out keeps its own fields and gets just the name and the children. That
  // lets a caller or a derived class supply an object of another class.
  if (!*out) {
    auto copy = std::make_unique<CXDialog>();
    copy->CopyFrom(*this);
    *out = std::move(copy);
  }
  (*out)->SetName(name);
  if (GetChildInterface()) CloneChildrenInto(out->get());
}

void CXDialog::CopyFrom(const CXDialog& other) {
  // Without this test a self-copy would destroy the emitters and then find none to count.
  if (&other == this) return;
  DestroyParticles();
  CBaseGui::CopyFrom(other);
  // The running state comes along too: a copy taken in mid-zoom goes on zooming from the same
  // scale.
  dialog_ = other.dialog_;
  // Each dialog destroys its own emitters, so the copy does not share them.
  CreateParticles(other.particleName_, static_cast<int>(other.particles_.size()));
}

// ---- Emitters ----

void CXDialog::DestroyParticles() {
  IGuiMediaHooks& media = GuiMediaHooks();
  // The handles are moved to a local list first, so particles_ holds none that is already being
  // destroyed.
  std::vector<int> gone = std::move(particles_);
  // A moved-from vector has no promised content, so it is emptied explicitly.
  particles_.clear();
  for (int handle : gone) media.DestroyEmitter(&handle);
}

void CXDialog::CreateParticles(const std::string& name, int count) {
  // Stored even when empty, because CopyFrom recreates a copy's emitters from this name.
  particleName_ = name;
  if (name.empty()) return;
  IGuiMediaHooks& media = GuiMediaHooks();
  for (int i = 0; i < count; ++i) {
    const int handle = media.CreateEmitter(name);
    if (handle != 0) particles_.push_back(handle);  // -1 stays: the calls ignore it
  }
}
