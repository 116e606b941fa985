// What the main menu needs of dialogs whose classes come later (the history
// comics, the extras browser, the custom difficulty dialog; the new-profile
// dialog's calls are answered by default). The provider of the dialogs and rewards answers it: its interface
// (IShellDialogs, shell_seams.h) extends this one and SetShellDialogs
// installs it. Until then the neutral one answers: the dialogs stay plain
// dialogs and these calls change nothing.
#pragma once

#include <string>
#include <vector>

#include "engine/helpers/call_site.h"
#include "play/menu_callbacks.h"

class CEngResourceManager;
class CXDialog;

class IMenuDialogs {
 public:
  virtual ~IMenuDialogs() = default;
  // The comics dialog's pages (sprite names of the resources), from the first.
  virtual void SetComicsPages(CXDialog* /*comics*/, const std::vector<std::string>& /*pages*/,
                              CEngResourceManager* /*resources*/) {}
  // More pages after those, from other resources.
  virtual void AddComicsPages(CXDialog* /*comics*/, const std::vector<std::string>& /*pages*/,
                              CEngResourceManager* /*resources*/) {}
  // One panel (1..5) of the extras dialog.
  virtual void SelectExtraTab(CXDialog* /*extras*/, int /*tab*/) {}
  // The custom difficulty dialog's record: filled before it shows, read back
  // when it closes with OK (false when the dialog holds none).
  virtual void SetCustomDifficulty(CXDialog* /*dialog*/, const TCustomDifficulty& /*record*/) {}
  virtual bool GetCustomDifficulty(CXDialog* /*dialog*/, TCustomDifficulty* /*record*/) { return false; }
  // The new-profile dialog: the default player name in its name field, and
  // the name offered as a suggestion (on) or typed plainly. By default they
  // reach the dialog's own operations (CNewProfileDialog), whatever
  // provider is installed.
  virtual void SetDefaultProfileName(CXDialog* dialog);
  virtual void EnableProfileNameInput(CXDialog* dialog, bool on);
};

// The installed dialogs provider as the main menu sees it. Never fails.
IMenuDialogs& MenuDialogs(TCallSite where = TCallSite::Here());
