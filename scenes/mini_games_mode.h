// The mini-games mode's session behind the scene's seam, and what start-up
// installs of the play subsystem's dialogs: the session factory, the help
// page dialog class and the custom difficulty dialog's record access.
#pragma once

#include "play/mini_games_session.h"
#include "scenes/play_seams.h"

class CSceneMiniGamesSession final : public IMiniGamesSession {
 public:
  // Scene changes the session asks for wait the scene manager's half
  // second, so the scene that asks is not deleted under it.
  CSceneMiniGamesSession();
  void SetResourceManager(CEngResourceManager* resources) override { session_.SetResourceManager(resources); }
  void RegisterButtons() override { session_.BindButtons(); }
  void Start() override { session_.Load(); }
  void Update(float dt) override { session_.Update(dt); }
  void Render() override { session_.Render(); }
  void Release() override { session_.Release(); }
  // The mini-games dialog's choice is forgotten (group -1, level 0).
  void ResetSelection() override;

  CMiniGamesSession& Session() { return session_; }

 private:
  CMiniGamesSession session_;
};

void InstallPlayDialogsAndSession();
