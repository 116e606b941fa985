// The play scene's controller and the testers' game list it fills and opens.
#include "scenes/play_controller.h"

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "gui/gui_manager.h"
#include "gui/xdialog.h"
#include "play/hint_behavior.h"
#include "play/play_dialogs.h"
#include "scenes/scene_manager.h"
#include "scenes/show_all_game_dialog.h"
#include "services/play_hooks.h"
#include "world/base_game.h"
#include "world/world_registry.h"
#include "services/service_seams.h"

namespace {

CXDialog* PlayDialog(const char* name) {
  return dynamic_cast<CXDialog*>(GetGuiManager().FindControl(CGameController::kPlayPage, name));
}

// The controller's scene changes wait the scene manager's half second, so
// the scene that asks is not deleted under it.
void ChangeSceneLater(int type) { GetSceneManager().ChangeScene(static_cast<SceneType>(type), false); }

}  // namespace

void InstallPlaySceneChanger() { SetPlaySceneChanger(&ChangeSceneLater); }

void CScenePlayController::RenderGames() {
  if (!CurrentGame) return;
  CurrentGame->Render();
  gWorldObjectRegistry.RenderGameObjects(CurrentGame, nullptr);
}

void CScenePlayController::RenderGameCursorMarks() {
  if (CurrentGame) CurrentGame->RenderCursorMarks();
}

bool CScenePlayController::Load() {
  const bool loaded = controller_.Load();
  if (controller_.IsLocationLoaded())
    if (auto* list = dynamic_cast<CShowAllGameDialog*>(PlayDialog("show_all_game_dialog"))) list->Fill();
  return loaded;
}

void CScenePlayController::Update(float dt) { controller_.Update(dt); }

void CScenePlayController::BindHintSplashButtons() { gHintBehavior.BindHintDialog(); }
void CScenePlayController::ClearTutorial() { gHintBehavior.Load(std::string(), std::string()); }

std::unique_ptr<IPlayController> MakeScenePlayController() { return std::make_unique<CScenePlayController>(); }
