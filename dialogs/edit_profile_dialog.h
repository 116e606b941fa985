// The rename of the profile selected in the menu's list of players
// ("edit_profile_dialog"). It takes the new-profile dialog's name rules and
// its per-frame update: OK is enabled only for a usable name.
#pragma once

#include "profiles/profile_dialogs.h"

class CEditProfileDialog : public CNewProfileDialog, public IProfileRenameDialog {
 public:
  void SetProfileIndex(CProfile* profile) override { profile_ = profile; }
  // The stored profile's name in the field, the caret at its end.
  int Show() override;
  // With OK: a blank or refused name, or another player's name in any case,
  // keeps the dialog open (the latter with "profile_already_exist_dialog");
  // otherwise the profile takes the name. The list's row follows; cancel
  // changes nothing.
  void Close(int result) override;

  CProfile* GetProfile() const { return profile_; }

 private:
  CProfile* profile_ = nullptr;
};
