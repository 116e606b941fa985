// The profile dialogs reach the main menu, the play page and the desktop
// through this adapter; the menu's dialog calls reach the new-profile
// dialog's own operations.
#include "scenes/menu_dialog_hooks.h"

#include "gui/gui_manager.h"
#include "gui/xdialog.h"
#include "platform/os/desktop.h"
#include "play/game_controller.h"
#include "profiles/profile_dialogs.h"
#include "scenes/app_shell.h"
#include "scenes/authorize_scene.h"
#include "scenes/menu_seams.h"
#include "scenes/scene_manager.h"

namespace {

CAuthorizeScene* MenuScene() {
  CSceneManager& scenes = GetSceneManager();
  return scenes.GetCurrentType() == SCENE_MAIN_MENU ? dynamic_cast<CAuthorizeScene*>(scenes.GetCurrentScene())
                                                    : nullptr;
}

CMenuDialogHooks gHooks;

}  // namespace

bool CMenuDialogHooks::IsMainMenuCurrent() { return MenuScene() != nullptr; }

void CMenuDialogHooks::BeginShowHelp() {
  if (CAuthorizeScene* menu = MenuScene()) menu->BeginShowHelp();
}

void CMenuDialogHooks::ShowDifficultyOffer() {
  if (CAuthorizeScene* menu = MenuScene()) menu->ShowDifficultyOfferOnly();
}

bool CMenuDialogHooks::HasGameController() { return GetSceneManager().GetCurrentType() == SCENE_PLAY; }

void CMenuDialogHooks::ShowGlobalHelpDialog() {
  if (LiveGuiManager()) ::ShowGlobalHelpDialog();
}

bool CMenuDialogHooks::GetStartupScreenSize(int* width, int* height) {
  const TShellState& shell = Shell();
  if (shell.desktopWidth <= 0 || shell.desktopHeight <= 0) return false;
  *width = shell.desktopWidth;
  *height = shell.desktopHeight;
  return true;
}

bool CMenuDialogHooks::GetScreenSize(int* width, int* height) { return plat::QueryDesktopSize(width, height); }

void InstallProfileDialogs() {
  RegisterProfileDialogClasses();
  SetProfileDialogHooks(&gHooks);
}

// The menu's calls on the new-profile dialog, whichever dialogs provider is
// installed.
void IMenuDialogs::SetDefaultProfileName(CXDialog* dialog) {
  if (auto* named = dynamic_cast<CNewProfileDialog*>(dialog)) named->SetDefaultName();
}

void IMenuDialogs::EnableProfileNameInput(CXDialog* dialog, bool on) {
  if (auto* named = dynamic_cast<CNewProfileDialog*>(dialog)) named->EnableNameInput(on);
}
