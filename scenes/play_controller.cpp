// The play scene's controller and the testers' game list it fills and opens.
#include "scenes/play_controller.h"

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "gui/gui_manager.h"
#include "gui/xdialog.h"
#include "scenes/show_all_game_dialog.h"
#include "services/service_seams.h"

namespace {

CXDialog* PlayDialog(const char* name) {
  return dynamic_cast<CXDialog*>(GetGuiManager().FindControl(CGameController::kPlayPage, name));
}

}  // namespace

bool CScenePlayController::Load() {
  const bool loaded = controller_.Load();
  if (controller_.IsLocationLoaded())
    if (auto* list = dynamic_cast<CShowAllGameDialog*>(PlayDialog("show_all_game_dialog"))) list->Fill();
  return loaded;
}

void CScenePlayController::Update(float dt) {
  controller_.Update(dt);
  ENG* eng = GetEngine();
  if (!CheatsOn || !eng || !eng->Input_KeyDown(ENGK_G)) return;
  if (CXDialog* list = PlayDialog("show_all_game_dialog"); list && !list->IsEnabled()) list->Show();
}

std::unique_ptr<IPlayController> MakeScenePlayController() { return std::make_unique<CScenePlayController>(); }
