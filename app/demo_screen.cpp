// The demo screen: the main-menu page of the GUI, the game's cursor, and the
// click effect on clicks that no control takes.
#include "app/demo_screen.h"

#include "engine/gfx/gui_container.h"
#include "engine/gfx/sprite.h"
#include "engine/resources/resource_manager.h"
#include "gui/base_gui.h"
#include "gui/gui_hooks.h"
#include "gui/gui_manager.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "services/service_seams.h"

namespace {

constexpr float kFadeSeconds = 1.0f;
constexpr int kMenuPage = 1;

}  // namespace

DemoScreen::DemoScreen(ENG* eng) : eng_(eng) {}

DemoScreen::~DemoScreen() {
  gEventDispatcher.RemoveOwner(this);
  GetGuiManager().ReleaseCurrentPage();
  SetGuiMainResources(nullptr);
  clickEffects_.Clear();
  cursorHolder_.reset();
  resources_.reset();
}

bool DemoScreen::Load() {
  resources_ = std::make_unique<CEngResourceManager>("Data/main.res");
  CEngResourceManager& res = *resources_;
  black_ = res.GetSprite("spt_black");
  cursor_ = res.GetSprite("spt_cursor_default");
  cursorPressed_ = res.GetSprite("spt_cursor_custom");
  if (!black_ || !cursor_ || !cursorPressed_) {
    eng_->System_Log("Demo screen: spt_black or a cursor is missing from Data/main.res.");
    return false;
  }
  SetGuiMainResources(resources_.get());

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
  gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, play, this, &DemoScreen::OnPlay, true);
  gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, exit, this, &DemoScreen::OnExit, true);

  cursorHolder_ = std::make_unique<CEngGui>();
  cursorHolder_->SetCursor(cursor_);
  eng_->System_SetStateBool(BOOL_HIDE_MOUSE, true);
  clickEffects_.SetTemplate();
  return true;
}

void DemoScreen::OnPlay(void* /*source*/, void* owner) {
  static_cast<DemoScreen*>(owner)->eng_->System_Log("Demo screen: Play was clicked.");
}

void DemoScreen::OnExit(void* /*source*/, void* owner) {
  static_cast<DemoScreen*>(owner)->exitRequested_ = true;
}

bool DemoScreen::Frame() {
  if (eng_->Input_KeyDown(27) || exitRequested_) return true;
  const float dt = eng_->Timer_GetDelta(0);
  // The frame flags as the shell keeps them, then the page.
  if (MouseButtonReleased) SceneClickFree = true;
  MouseOverButton = false;
  ClickedControlSet.clear();
  GetGuiManager().Update(dt);

  TEngInputEvent ev;
  while (eng_->Input_GetEvent(&ev)) {
    // A click that no button took belongs to the scene: it gets the effect.
    if (ev.type == INPUT_MBUTTONDOWN && ev.key == 1 && SceneClickFree) clickEffects_.SpawnAtCursor();
  }
  cursorHolder_->SetCursor(eng_->Input_GetKeyState(1) || eng_->Input_GetKeyState(2) ? cursorPressed_
                                                                                    : cursor_);
  cursorHolder_->Update(dt);
  clickEffects_.Update(dt);
  return exitRequested_;
}

void DemoScreen::Render() {
  if (!eng_->Gfx_BeginScene(nullptr)) return;
  eng_->Gfx_Clear(0xFF000000u);
  CGuiManager& gui = GetGuiManager();
  // The menu draws its background itself, under the page.
  if (back_) back_->Render();
  gui.Render();
  gui.RenderDialogs(false, true);
  gui.RenderDialogs(false, false);
  gui.RenderDialogs(true, false);
  clickEffects_.Render();

  // Out of black at the start.
  const float t = eng_->Timer_GetTime(0);
  if (t < kFadeSeconds) {
    const float w = static_cast<float>(eng_->System_GetStateInt(INT_SCREEN_WIDTH));
    const float h = static_cast<float>(eng_->System_GetStateInt(INT_SCREEN_HEIGHT));
    const auto alpha = static_cast<uint32>(255 * (1 - t / kFadeSeconds));
    black_->SetColor(alpha << 24 | 0x00FFFFFFu);
    black_->RenderStretched(0, 0, w, h);
  }
  cursorHolder_->Render();
  eng_->Gfx_EndScene();
}
