// The mini-games session's adapter and the play dialogs' installation.
#include "scenes/mini_games_mode.h"

#include "play/hint_behavior.h"
#include "play/menu_callbacks.h"
#include "play/play_dialogs.h"
#include "play/tutorial_dialog.h"
#include "scenes/menu_seams.h"
#include "scenes/scene_manager.h"
#include "services/play_hooks.h"

namespace {

// Deferred: a change made at once would delete the scene, and the session
// with it, while the session's handler still runs.
void ChangeScene(int type) { GetSceneManager().ChangeScene(static_cast<SceneType>(type), false); }

}  // namespace

CSceneMiniGamesSession::CSceneMiniGamesSession() { session_.SetSceneChanger(&ChangeScene); }

void CSceneMiniGamesSession::ResetSelection() {
  MiniGamesGroupIndex = -1;
  MiniGamesLevel = 0;
}

void InstallPlayDialogsAndSession() {
  RegisterTutorialDialogClass();
  RegisterHintDialogStandIn();
  SetCustomDifficultyAccess(
      {[](CXDialog* dialog, const TCustomDifficulty& record) { MenuDialogs().SetCustomDifficulty(dialog, record); },
       [](CXDialog* dialog, TCustomDifficulty* record) { return MenuDialogs().GetCustomDifficulty(dialog, record); }});
  SetMiniGamesSessionFactory([] { return std::make_unique<CSceneMiniGamesSession>(); });
}
