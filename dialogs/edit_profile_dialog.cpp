/*
 * Renames a profile: Show puts the current name into the edit field, and Close checks the new one,
 * staying open if it is refused, before it renames and updates the profile list.
 */
#include "dialogs/edit_profile_dialog.h"

#include <string>

#include "gui/edit_field.h"
#include "gui/gui_manager.h"
#include "profiles/profile.h"

namespace {

CBaseGui* FindOnMenuPage(const char* name) {
  CGuiManager* gui = LiveGuiManager();
  return gui ? gui->FindControl(CNewProfileDialog::kMenuPage, name) : nullptr;
}

}  // namespace

int CEditProfileDialog::Show() {
  CXDialog::Show();
  ShowNote(nullptr);
  if (CEditField* field = GetNameEdit(); field && profile_) {
    field->SetTextString(profile_->name);
    field->BeginEdit();
  }
  return 0;
}

void CEditProfileDialog::Close(int result) {
  if (IsAnswered()) return;
  std::wstring name;
  CProfileManager& manager = GetProfileManager();
  if (result != 0) {
    if (!HasName()) {
      ShowNote(kNoteEmpty);
      return;
    }
    name = TrimmedProfileName(GetNameEdit()->GetText());
    CProfile* existing = manager.FindProfile(name);
    // Finding the edited profile itself is no clash, so confirming an unchanged name passes and
    // skips the rename below.
    if (existing && existing != profile_) {
      GetNameEdit()->BeginEdit();
      if (auto* taken = dynamic_cast<CXDialog*>(FindOnMenuPage("profile_already_exist_dialog"))) taken->Show();
      return;
    }
    if (profile_ && profile_->name != name && !manager.RenameProfile(profile_->name, name))
      name = profile_->name;  // the files could not follow: the old name stays
  }
  // After a cancel the name is still empty, so the list gets null instead of a profile.
  if (auto* list = dynamic_cast<CProfileDialog*>(FindOnMenuPage("profile_dialog")))
    list->UpdateSelectedRow(name.empty() ? nullptr : manager.FindProfile(name));
  CXDialog::Close(result);
  profile_ = nullptr;
}
