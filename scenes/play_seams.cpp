// The factories and hooks of the play seams, and the stand-in controller.
#include "scenes/play_seams.h"

#include <thread>

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "gui/gui_manager.h"
#include "gui/xdialog.h"
#include "scenes/show_all_game_dialog.h"
#include "services/event_dispatcher.h"
#include "services/loading_progress.h"
#include "services/service_seams.h"

namespace {

PlayControllerFactory gControllerFactory;
SceneEditorFactory gEditorFactory;
MiniGamesSessionFactory gSessionFactory;

// The share the object descriptions fill, and how far they take the bar.
constexpr int kDescriptionsShare = 0;
constexpr float kDescriptionsPart = 75.0f;
constexpr int kLocationShare = 1;
constexpr int kPlayPage = 2;

CXDialog* PlayDialog(const char* name) {
  return dynamic_cast<CXDialog*>(GetGuiManager().FindControl(kPlayPage, name));
}

}  // namespace

CStandInController::~CStandInController() { gEventDispatcher.RemoveOwner(this); }

bool CStandInController::Load() {
  for (int step = 1; step <= kSteps; ++step) {
    if (stepPause_.count() > 0) std::this_thread::sleep_for(stepPause_);
    SetLoadingShare(kDescriptionsShare, kDescriptionsPart * static_cast<float>(step) / kSteps);
  }
  SetLoadingShare(kLocationShare, 100.0f - kDescriptionsPart);
  if (auto* list = dynamic_cast<CShowAllGameDialog*>(PlayDialog("show_all_game_dialog"))) list->Fill();
  gEventDispatcher.RemoveOwner(this);
  if (CXDialog* menu = PlayDialog("menu_dialog"))
    if (CBaseGui* exit = menu->FindChild("button_exit"))
      gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, exit, this, &CStandInController::OnMenuExit, true);
  return true;
}

void CStandInController::OnMenuExit(void* /*source*/, void* /*owner*/) {
  if (CXDialog* menu = PlayDialog("menu_dialog"); menu && menu->IsEnabled()) menu->Close(1);
  if (CXDialog* exit = PlayDialog("exit_dialog"); exit && !exit->IsEnabled()) exit->Show();
}

void CStandInController::Update(float dt) {
  // The load left the fader black: play fades in from it.
  fader_.Update(dt);
  ENG* eng = GetEngine();
  if (!CheatsOn || !eng || !eng->Input_KeyDown(ENGK_G)) return;
  if (CXDialog* list = PlayDialog("show_all_game_dialog"); list && !list->IsEnabled()) list->Show();
}

void CStandInController::LeaveLocation() { gEventDispatcher.RemoveOwner(this); }

void SetPlayControllerFactory(PlayControllerFactory factory) { gControllerFactory = std::move(factory); }

std::unique_ptr<IPlayController> MakePlayController() {
  std::unique_ptr<IPlayController> made = gControllerFactory ? gControllerFactory() : nullptr;
  return made ? std::move(made) : std::make_unique<CStandInController>();
}

void SetSceneEditorFactory(SceneEditorFactory factory) { gEditorFactory = std::move(factory); }
bool HasSceneEditorFactory() { return static_cast<bool>(gEditorFactory); }

std::unique_ptr<ISceneEditor> MakeSceneEditor() {
  std::unique_ptr<ISceneEditor> made = gEditorFactory ? gEditorFactory() : nullptr;
  return made ? std::move(made) : std::make_unique<ISceneEditor>();
}

void SetMiniGamesSessionFactory(MiniGamesSessionFactory factory) { gSessionFactory = std::move(factory); }

std::unique_ptr<IMiniGamesSession> MakeMiniGamesSession() {
  std::unique_ptr<IMiniGamesSession> made = gSessionFactory ? gSessionFactory() : nullptr;
  return made ? std::move(made) : std::make_unique<IMiniGamesSession>();
}
