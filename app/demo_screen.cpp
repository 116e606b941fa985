// The demo screen: the main-menu page of the GUI under sheet lightning and
// drifting leaves and ice, the game's cursor from the cursor set, and the
// click effect on clicks that no control takes.
#include "app/demo_screen.h"

#include <string>

#include "engine/gfx/gui_container.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/cursor_set.h"
#include "engine/helpers/screen_transform.h"
#include "engine/resources/resource_manager.h"
#include "gui/base_gui.h"
#include "gui/gui_hooks.h"
#include "gui/gui_manager.h"
#include "gui/popup_dialogs.h"
#include "gui/status_check.h"
#include "gui/xdialog.h"
#include "media/lights.h"
#include "media/wind.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"
#include "services/service_seams.h"

namespace {

constexpr float kFadeSeconds = 1.0f;
constexpr int kMenuPage = 1;

}  // namespace

DemoScreen::DemoScreen(ENG* eng) : eng_(eng) {}

DemoScreen::~DemoScreen() {
  gEventDispatcher.RemoveOwner(this);
  PopupDialogSet::Destroy();
  GetGuiManager().ReleaseCurrentPage();
  SetGuiMainResources(nullptr);
  clickEffects_.Clear();
  gLightsManager.ReleaseLight(storm_);
  if (leaves_) leaves_->Clear();
  if (ice_) ice_->Clear();
  // The cursors belong to the resource manager.
  gCursorSet.Release();
  resources_.reset();
}

bool DemoScreen::Load() {
  resources_ = std::make_unique<CEngResourceManager>("Data/main.res");
  CEngResourceManager& res = *resources_;
  black_ = res.GetSprite("spt_black");
  if (!black_) {
    eng_->System_Log("Demo screen: no sprite spt_black in Data/main.res.");
    return false;
  }
  SetGuiMainResources(resources_.get());
  // The set hides the system cursor; a cursor the script lacks is logged.
  gCursorSet.Load(&res);
  handCursor_ = gCursorSet.IndexOf("spt_cursor_hand");
  lupaCursor_ = gCursorSet.IndexOf("spt_cursor_lupa");

  CGuiManager& gui = GetGuiManager();
  gui.SwitchPage(kMenuPage);
  back_ = gui.FindControl(kMenuPage, "back-main");
  CBaseGui* play = gui.FindControl(kMenuPage, "Play");
  CBaseGui* exit = gui.FindControl(kMenuPage, "Exit");
  if (!play || !exit) {
    eng_->System_Log("Demo screen: the menu page %s has no Play or Exit.",
                     CGuiManager::kGuiPageTable[static_cast<size_t>(kMenuPage)]);
    return false;
  }
  play_ = play;
  gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, play, this, &DemoScreen::OnPlay, true);
  gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, exit, this, &DemoScreen::OnExit, true);
  exitDialog_ = dynamic_cast<CXDialog*>(gui.FindControl(kMenuPage, "exit_dialog"));
  if (exitDialog_)
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_DIALOG_CLOSED_OK, exitDialog_, this,
                               &DemoScreen::OnExitConfirmed, true);

  // "Settings" and "ch_profile" open their dialogs; the music slider's
  // changes are logged until the settings dialog's own class takes them.
  for (const char* name : {"Settings", "ch_profile"})
    if (CBaseGui* button = gui.FindControl(kMenuPage, name))
      gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, button, this, &DemoScreen::OnDialogButton,
                                 true);
  if (CBaseGui* settings = gui.FindControl(kMenuPage, "setting_dialog"))
    if (CBaseGui* volume = settings->FindChild("music_volume"))
      gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_STATUS_CHANGED, volume, this, &DemoScreen::OnVolume,
                                 true);

  clickEffects_.SetTemplate();
  // The winds drift over the screen's area; the light flashes over the top.
  const int w = eng_->System_GetStateInt(INT_SCREEN_WIDTH);
  GetScreenTransform().Init(w, eng_->System_GetStateInt(INT_SCREEN_HEIGHT));
  storm_ = gLightsManager.CreateLight("ThunderStorm", static_cast<float>(w) / 2, 110);
  leaves_ = gWindManager.CreateInstance("leafs1");
  ice_ = gWindManager.CreateInstance("ice1");
  return true;
}

void DemoScreen::OnPlay(void* /*source*/, void* owner) {
  static_cast<DemoScreen*>(owner)->eng_->System_Log("Demo screen: Play was clicked.");
}

void DemoScreen::OnExit(void* /*source*/, void* owner) {
  auto* self = static_cast<DemoScreen*>(owner);
  if (self->exitDialog_) {
    self->exitDialog_->Show();
  } else {
    self->exitRequested_ = true;
  }
}

void DemoScreen::OnDialogButton(void* source, void* /*owner*/) {
  const std::string& name = static_cast<CBaseGui*>(source)->GetName();
  const char* dialog = name == "Settings" ? "setting_dialog" : "profile_dialog";
  if (auto* shown = dynamic_cast<CXDialog*>(GetGuiManager().FindControl(kMenuPage, dialog))) shown->Show();
}

void DemoScreen::OnVolume(void* source, void* owner) {
  const float value = static_cast<CStatusCheck*>(source)->GetPercent();
  static_cast<DemoScreen*>(owner)->eng_->System_Log("Demo screen: music volume %d", static_cast<int>(value));
}

void DemoScreen::OnExitConfirmed(void* /*source*/, void* owner) {
  static_cast<DemoScreen*>(owner)->exitRequested_ = true;
}

bool DemoScreen::Frame() {
  if (exitRequested_) return true;
  if (eng_->Input_KeyDown(ENGK_ESCAPE)) {
    if (!IsBlockingDialogOpen()) return true;
    CloseBlockingDialog();
  }
  const float dt = eng_->Timer_GetDelta(0);
  gCursorSet.Select(CCursorSet::kDefaultCursor);
  // -1 (a name the table lacks) would hide the cursor: keep the default.
  if (eng_->Input_GetKeyState(ENGK_LEFT_MOUSE_BUTTON) && handCursor_ >= 0)
    gCursorSet.Select(handCursor_);
  else if (eng_->Input_GetKeyState(ENGK_RIGHT_MOUSE_BUTTON) && lupaCursor_ >= 0)
    gCursorSet.Select(lupaCursor_);
  // The frame flags as the shell keeps them, then the page.
  if (MouseButtonReleased) SceneClickFree = true;
  MouseOverButton = false;
  ClickedControlSet.clear();
  ForwardKeyboardInput();  // Enter in the exit dialog
  GetGuiManager().Update(dt);
  float mx = 0, my = 0;
  GetGameMousePos(&mx, &my);
  if (ModalDialogList.empty() && play_->HitTest(mx, my))
    if (PopupDialogSet* popups = PopupDialogSet::Instance()) popups->Show("object_hint", L"Start a new game");

  TEngInputEvent ev;
  while (eng_->Input_GetEvent(&ev)) {
    // A click that no button took belongs to the scene: it gets the effect.
    if (ev.type == INPUT_MBUTTONDOWN && ev.key == ENG_MOUSE_LEFT && SceneClickFree)
      clickEffects_.SpawnAtCursor();
  }
  gCursorSet.Holder()->Update(dt);
  clickEffects_.Update(dt);
  gLightsManager.Update(dt);
  if (leaves_) leaves_->Update(dt);
  if (ice_) ice_->Update(dt);
  return exitRequested_;
}

void DemoScreen::Render() {
  if (!eng_->Gfx_BeginScene(nullptr)) return;
  eng_->Gfx_Clear(0xFF000000u);
  CGuiManager& gui = GetGuiManager();
  // The menu draws its background itself, under the page.
  if (back_) back_->Render();
  if (storm_) storm_->Render();
  if (leaves_) leaves_->Render();
  if (ice_) ice_->Render();
  gui.Render();
  gui.RenderDialogs(false, true);
  gui.RenderDialogs(false, false);
  gui.RenderDialogs(true, false);
  clickEffects_.Render();
  if (PopupDialogSet* popups = PopupDialogSet::Instance()) popups->Render();

  // Out of black at the start.
  const float t = eng_->Timer_GetTime(0);
  if (t < kFadeSeconds) {
    const float w = static_cast<float>(eng_->System_GetStateInt(INT_SCREEN_WIDTH));
    const float h = static_cast<float>(eng_->System_GetStateInt(INT_SCREEN_HEIGHT));
    const auto alpha = static_cast<uint32>(255 * (1 - t / kFadeSeconds));
    black_->SetColor(alpha << 24 | 0x00FFFFFFu);
    black_->RenderStretched(0, 0, w, h);
  }
  gCursorSet.Holder()->Render();
  eng_->Gfx_EndScene();
}
