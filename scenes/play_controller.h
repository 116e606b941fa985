// The play controller as the play scene drives it: CGameController behind
// the scene's IPlayController. Releasing the games does nothing of its own:
// the whole release runs when the scene leaves the location, so the
// progress is stored before any game goes.
#pragma once

#include <memory>

#include "play/game_controller.h"
#include "scenes/play_seams.h"

class CScenePlayController final : public IPlayController {
 public:
  // The load; when a location loaded, the testers' game list is filled for it.
  bool Load() override;
  // The controller's frame; under "cheats_on", G opens the testers' game list.
  void Update(float dt) override;
  void RenderUpper() override { controller_.Render(); }
  // The current game's own drawing (the controller's full drawing pass is
  // not here yet).
  void RenderGames() override;
  // The current game's cursor marks, after the middle layer's pointer.
  void RenderGameCursorMarks() override;
  CBlackBlender& Fader() override { return controller_.Fader(); }
  // Any game of the location open in the mini window.
  bool IsMiniWindowOpen() override { return controller_.IsMiniWindowOpen(); }
  void LeaveLocation() override { controller_.Release(); }
  CGameController* GameController() override { return &controller_; }
  // The tutorial runner's splash buttons, and the runner emptied.
  void BindHintSplashButtons() override;
  void ClearTutorial() override;

 private:
  CGameController controller_;
};

std::unique_ptr<IPlayController> MakeScenePlayController();
// Installs the scene changes the play controller asks for (after the scene
// manager's half second, so the scene that asks is not deleted under it).
void InstallPlaySceneChanger();
