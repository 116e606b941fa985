// What the profile dialogs ask of the main menu and the play controller,
// which sit above this folder: the help book and the difficulty offer of the
// menu, the help dialog of the play page, and the screen sizes the settings
// dialog checks a window against. The shell installs its adapter at
// start-up; until then the neutral one answers: no menu, no controller,
// sizes unknown. Main thread only.
#pragma once

#include "engine/helpers/call_site.h"

class IProfileDialogHooks {
 public:
  virtual ~IProfileDialogHooks() = default;
  // Whether the main menu is the current scene.
  virtual bool IsMainMenuCurrent() { return false; }
  // The menu's fade that ends in the help book.
  virtual void BeginShowHelp() {}
  // The menu's difficulty offer, shown only to change the difficulty: the
  // flag that would start a game when it closes is cleared first.
  virtual void ShowDifficultyOffer() {}
  // Whether the play controller exists, and its help dialog.
  virtual bool HasGameController() { return false; }
  virtual void ShowGlobalHelpDialog() {}
  // The desktop's size recorded at start-up, and its size now; false when
  // unknown (no display).
  virtual bool GetStartupScreenSize(int* /*width*/, int* /*height*/) { return false; }
  virtual bool GetScreenSize(int* /*width*/, int* /*height*/) { return false; }
};

// Null puts the neutral one back; a second, different provider is refused.
// Never fails.
void SetProfileDialogHooks(IProfileDialogHooks* hooks);
IProfileDialogHooks& ProfileDialogHooks(TCallSite where = TCallSite::Here());
