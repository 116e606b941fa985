// What the dialogs ask of the scenes above them: a scene change from the menu
// or the mini-games page, the current scene's type, free play from the main
// menu and the menu music. The scenes install the answers at start-up; until
// then the neutral ones hold (nothing changes, no scene). The play
// controller's own scene change (play/play_dialogs.h) lives only during play.
// Main thread only.
#pragma once

#include "engine/helpers/call_site.h"

class IDialogsShell {
 public:
  virtual ~IDialogsShell() = default;
  // Requests the scene of that type (1 main menu, 2 mini-games mode, 5 next
  // location), after the fade unless immediate.
  virtual void ChangeScene(int /*type*/, bool /*immediate*/) {}
  // The current scene's type; 0 without one.
  virtual int GetCurrentSceneType() { return 0; }
  // Starts play without saving, as the main menu's Play does.
  virtual void PlayWithoutSaving() {}
  // Starts the main menu's music again.
  virtual void PlayMenuMusic() {}
  // The current scene's own fade: clear (false) or full black, from which
  // the scene fades in again (true).
  virtual void SetSceneFade(bool /*black*/) {}
};

// Null puts the neutral answers back; a second, different provider is
// refused. The caller keeps the object.
void SetDialogsShell(IDialogsShell* shell);
IDialogsShell& DialogsShell(TCallSite where = TCallSite::Here());
