// The shell's side of the profile dialogs: their classes registered with the
// GUI, and the adapter through which they reach the main menu (help book,
// difficulty offer), the play page's help dialog and the desktop's size.
#pragma once

#include "profiles/dialog_seams.h"

// The shell's answers to the profile dialogs.
class CMenuDialogHooks final : public IProfileDialogHooks {
 public:
  bool IsMainMenuCurrent() override;
  void BeginShowHelp() override;
  void ShowDifficultyOffer() override;
  bool HasGameController() override;
  // "help_global" of the play page, topmost and shown.
  void ShowGlobalHelpDialog() override;
  bool GetStartupScreenSize(int* width, int* height) override;
  bool GetScreenSize(int* width, int* height) override;
};

// Registers the profile dialogs' classes and installs the adapter (start-up).
void InstallProfileDialogs();
