// The demo screen: the main-menu page of the GUI under sheet lightning and
// drifting leaves and ice, the game's cursor from the cursor set, the
// click effect on clicks that no control takes, and the first-run movie
// "intro_first" played over it once (a click skips it).
#include "app/demo_screen.h"

#include "engine/gfx/gui_container.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/cursor_set.h"
#include "engine/helpers/screen_transform.h"
#include "engine/resources/resource_manager.h"
#include "gui/base_gui.h"
#include "gui/gui_hooks.h"
#include "gui/gui_manager.h"
#include "media/lights.h"
#include "media/movie_manager.h"
#include "media/wind.h"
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
  gMovieManager.Release(intro_);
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
  gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, play, this, &DemoScreen::OnPlay, true);
  gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, exit, this, &DemoScreen::OnExit, true);

  clickEffects_.SetTemplate();
  // The winds drift over the screen's area; the light flashes over the top.
  const int w = eng_->System_GetStateInt(INT_SCREEN_WIDTH);
  GetScreenTransform().Init(w, eng_->System_GetStateInt(INT_SCREEN_HEIGHT));
  storm_ = gLightsManager.CreateLight("ThunderStorm", static_cast<float>(w) / 2, 110);
  leaves_ = gWindManager.CreateInstance("leafs1");
  ice_ = gWindManager.CreateInstance("ice1");
  // A missing movie leaves the screen as it is.
  intro_ = gMovieManager.GetInstance("intro_first");
  return true;
}

void DemoScreen::OnPlay(void* /*source*/, void* owner) {
  static_cast<DemoScreen*>(owner)->eng_->System_Log("Demo screen: Play was clicked.");
}

void DemoScreen::OnExit(void* /*source*/, void* owner) {
  static_cast<DemoScreen*>(owner)->exitRequested_ = true;
}

bool DemoScreen::Frame() {
  if (eng_->Input_KeyDown(ENGK_ESCAPE) || exitRequested_) return true;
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
  GetGuiManager().Update(dt);

  TEngInputEvent ev;
  while (eng_->Input_GetEvent(&ev)) {
    if (ev.type != INPUT_MBUTTONDOWN || ev.key != ENG_MOUSE_LEFT) continue;
    if (intro_) {  // a click skips the first-run movie
      gMovieManager.Release(intro_);
      intro_ = nullptr;
    } else if (SceneClickFree) {  // a click no button took belongs to the scene
      clickEffects_.SpawnAtCursor();
    }
  }
  gCursorSet.Holder()->Update(dt);
  clickEffects_.Update(dt);
  gLightsManager.Update(dt);
  if (leaves_) leaves_->Update(dt);
  if (ice_) ice_->Update(dt);
  if (intro_) {
    intro_->Update(dt);
    if (intro_->finished) {
      gMovieManager.Release(intro_);
      intro_ = nullptr;
    }
  }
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
  if (intro_) intro_->Render(nullptr, nullptr);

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
