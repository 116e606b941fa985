// The list of players and the new player's name: the suggestion that the
// first keystroke replaces, the refusals of blank, taken and unusable names,
// the limit on the number of players, in-place naming in the list and the
// last player that cannot be deleted.
#include "profiles/profile_dialogs.h"

#include <string>
#include <string_view>

#include "engine/helpers/number_format.h"
#include "engine/helpers/text_convert.h"
#include "gui/edit_field.h"
#include "gui/gui_factory.h"
#include "gui/gui_manager.h"
#include "gui/list_box.h"
#include "gui/text.h"
#include "profiles/profile.h"
#include "profiles/records_dialog.h"
#include "profiles/setting_dialog.h"
#include "schema/game_params.h"
#include "services/event_dispatcher.h"
#include "services/service_seams.h"

namespace {

// The name rule on a name as it will be kept, without the blanks around it.
bool IsNameUsable(const std::wstring& name) {
  const std::wstring kept = TrimmedProfileName(name);
  if (kept.empty()) return false;
  std::string why;
  return IsUsableProfileName(kept, &why);
}

// The title of the lowest rank; empty while there are no ranks.
std::string FirstRankTitle() {
  const std::vector<TPlayerRank>& ranks = GetProfileManager().Ranks();
  return ranks.empty() ? std::string() : ranks.front().name;
}

int ProfileCount() { return static_cast<int>(GetProfileManager().Profiles().size()); }

CBaseGui* FindOnMenuPage(const char* name) {
  CGuiManager* gui = LiveGuiManager();
  return gui ? gui->FindControl(CProfileDialog::kMenuPage, name) : nullptr;
}

void ShowOnMenuPage(const char* name) {
  if (auto* dialog = dynamic_cast<CXDialog*>(FindOnMenuPage(name))) dialog->Show();
}

void SubscribeTo(CBaseGui* source, int code, void* owner, TEventCallback callback) {
  if (source) gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, code, source, owner, callback, true);
}

std::wstring DefaultPlayerName() {
  std::wstring name;
  Utf8ToWide(GetGameParams().default_player_name, name);
  return name;
}

}  // namespace

// ---- CNewProfileDialog ----

bool CNewProfileDialog::Init() {
  if (!CXDialog::Init()) return false;
  okButton_ = FindChild("button_ok");
  nameEdit_ = dynamic_cast<CEditField*>(FindChild("edit_profile"));
  if (nameEdit_) {
    nameEdit_->SetEndEditOnClickOutside(false);
    SubscribeTo(nameEdit_, GUI_EDIT_FINISHED, this, &OnNameEntered);
    SubscribeTo(nameEdit_, GUI_CHAR_REFUSED, this, &OnCharRefused);
    SubscribeTo(nameEdit_, GUI_EDIT_CANCELLED, this, &OnEditCancelled);
  }
  ShowNote(nullptr);
  return true;
}

std::wstring TrimmedProfileName(const std::wstring& name) {
  const size_t first = name.find_first_not_of(L' ');
  if (first == std::wstring::npos) return {};
  return name.substr(first, name.find_last_not_of(L' ') - first + 1);
}

bool CNewProfileDialog::IsNameRequired() {
  return ProfileCount() == 0 || !GetProfileManager().GetCurrentProfile() || FirstStartFlag ||
         LostProfilesFlag;
}

// Escape in the field ends its editing; the dialog's own Cancel follows
// (the frame's Escape), and the field takes the name again while the
// dialog stays.
void CNewProfileDialog::OnEditCancelled(void* /*source*/, void* owner) {
  static_cast<CNewProfileDialog*>(owner)->KeepEditing();
}

void CNewProfileDialog::KeepEditing() {
  if (nameEdit_ && IsEnabled() && IsVisible() && GetDialogState() != XDIALOG_ZOOM_OUT &&
      !nameEdit_->IsEditing())
    nameEdit_->BeginEdit();
}

void CNewProfileDialog::Update(float dt) {
  if (okButton_) okButton_->SetEnabled(HasName());
  if (noteShown_ && (!nameEdit_ || nameEdit_->GetText() != notedName_)) ShowNote(nullptr);
  // The question is answered or cancelled, never left without its caret:
  // whatever ended the typing (Return on a refused name, a key), it goes on
  // while the dialog is the one that answers.
  KeepEditing();
  CXDialog::Update(dt);
}

void CNewProfileDialog::ShowNote(const char* name) {
  noteShown_ = false;
  for (const char* note : {kNoteCharacter, kNoteLength, kNoteEmpty, kNoteRequired}) {
    const bool shown = name && std::string_view(name) == note;
    if (CBaseGui* text = FindChild(note)) {
      text->SetVisible(shown);
      noteShown_ = noteShown_ || shown;
    }
  }
  if (noteShown_ && nameEdit_) notedName_ = nameEdit_->GetText();
}

void CNewProfileDialog::OnCharRefused(void* /*source*/, void* owner) {
  auto* self = static_cast<CNewProfileDialog*>(owner);
  if (!self->nameEdit_) return;
  self->ShowNote(self->nameEdit_->GetLastRefusal() == CEditField::REFUSED_LENGTH ? kNoteLength : kNoteCharacter);
}

// The grey suggestion is not an answer: a name is typed (or the suggestion
// taken as ordinary text by an arrow key) first.
bool CNewProfileDialog::HasName() const {
  return nameEdit_ && nameEdit_->UsesMainFont() && IsNameUsable(nameEdit_->GetText());
}

void CNewProfileDialog::SetDefaultName() {
  if (!nameEdit_) return;
  nameEdit_->SetTextString(ToLowerWide(DefaultPlayerName()));
  nameEdit_->BeginEdit();
}

void CNewProfileDialog::EnableNameInput(bool suggested) {
  if (!nameEdit_) return;
  nameEdit_->SelectFont(!suggested);
  if (suggested) SubscribeSuggestion();
}

void CNewProfileDialog::SubscribeSuggestion() {
  SubscribeTo(nameEdit_, GUI_CHAR_INSERTED, this, &OnSuggestionChar);
  SubscribeTo(nameEdit_, GUI_CHAR_DELETED, this, &OnSuggestionBackspace);
  SubscribeTo(nameEdit_, GUI_CARET_MOVED, this, &OnSuggestionKey);
}

int CNewProfileDialog::Show() {
  CXDialog::Show();
  if (nameEdit_) {
    nameEdit_->SetTextString(L"");
    nameEdit_->BeginEdit();
  }
  // Cancel stays offered while a name is required: it says then why the
  // question stays (a greyed button said nothing).
  if (CBaseGui* cancel = FindChild("button_cancel")) cancel->SetEnabled(true);
  ShowNote(nullptr);
  SetDefaultName();
  EnableNameInput(true);
  return 0;
}

bool CNewProfileDialog::DropSuggestion() {
  for (int code : {GUI_CHAR_INSERTED, GUI_CHAR_DELETED, GUI_CARET_MOVED})
    gEventDispatcher.QueueUnsubscribeOwner(EVENT_KIND_CONTROL, code, this);
  return nameEdit_ && !nameEdit_->UsesMainFont();
}

void CNewProfileDialog::OnSuggestionChar(void* /*source*/, void* owner) {
  auto* self = static_cast<CNewProfileDialog*>(owner);
  if (!self->DropSuggestion()) return;
  CEditField* edit = self->nameEdit_;
  const std::wstring text = edit->GetText();
  // The character just typed replaces the whole suggestion.
  if (!text.empty()) {
    edit->SetTextString(text.substr(text.size() - 1));
    edit->BeginEdit();
  }
  edit->SelectFont(true);
}

void CNewProfileDialog::OnSuggestionBackspace(void* /*source*/, void* owner) {
  auto* self = static_cast<CNewProfileDialog*>(owner);
  if (!self->DropSuggestion()) return;
  self->nameEdit_->SetTextString(L"");
  self->nameEdit_->BeginEdit();
  self->nameEdit_->SelectFont(true);
}

void CNewProfileDialog::OnSuggestionKey(void* /*source*/, void* owner) {
  auto* self = static_cast<CNewProfileDialog*>(owner);
  if (self->DropSuggestion()) self->nameEdit_->SelectFont(true);
}

void CNewProfileDialog::OnNameEntered(void* /*source*/, void* owner) {
  auto* self = static_cast<CNewProfileDialog*>(owner);
  if (!self->HasName()) {
    // Return on a blank name or the grey suggestion: the field goes on,
    // and says what it wants.
    self->ShowNote(kNoteEmpty);
    self->KeepEditing();
    return;
  }
  self->Close(1);
  self->DropSuggestion();
}

bool CNewProfileDialog::IsAnswered() const { return !IsEnabled() || GetDialogState() == XDIALOG_ZOOM_OUT; }

void CNewProfileDialog::Close(int result) {
  // Return reaches the field and the dialog's OK in one frame: the second
  // answer would find the name just made "taken".
  if (IsAnswered()) return;
  CProfileManager& manager = GetProfileManager();
  if (result != 0) {
    if (!HasName()) {
      ShowNote(kNoteEmpty);
      return;
    }
    // The name as kept: no blanks before or after it.
    const std::wstring name = TrimmedProfileName(nameEdit_->GetText());
    if (FirstStartFlag) {
      // The player's name replaces the one made under the default name.
      if (CProfile* current = manager.GetCurrentProfile()) {
        const std::wstring old = current->name;
        manager.DeleteProfile(old);
      }
      manager.CreateProfile(name, FirstRankTitle());
      manager.SelectProfile(name);
      FirstStartFlag = false;
    } else if (manager.FindProfile(name)) {
      if (!LostProfilesFlag) {
        ShowOnMenuPage("profile_already_exist_dialog");
        nameEdit_->BeginEdit();
        return;
      }
      // The profile of that name stays, and is kept from now on.
      manager.KeepStandIn(manager.FindProfile(name)->name);
      LostProfilesFlag = false;
    } else {
      if (LostProfilesFlag) {
        manager.DeleteProfile(DefaultPlayerName());
        LostProfilesFlag = false;
      }
      manager.CreateProfile(name, FirstRankTitle());
      manager.SelectProfile(name);
    }
  } else if (IsNameRequired()) {
    // No player to go back to: the question stays and says why. (A key
    // pressed for the logos or the movie must not answer it either: the
    // default name would stand and the question come back later, over a
    // game already played under it.)
    ShowNote(kNoteRequired);
    KeepEditing();
    return;
  }
  CXDialog::Close(result);
}

// ---- CProfileDialog ----

CBaseListBox* CProfileDialog::GetList() { return dynamic_cast<CBaseListBox*>(GetChildAt(listIndex_)); }

int CProfileDialog::MaxProfiles() {
  const int limit = GetGameParams().max_list_profiles;
  return limit == 0 ? 5 : limit;
}

void CProfileDialog::EnableChild(const char* name, bool enabled) {
  if (CBaseGui* child = FindChild(name)) child->SetEnabled(enabled);
}

void CProfileDialog::EnableButtonsByCount() {
  EnableChild("button_new", ProfileCount() < MaxProfiles());
  EnableChild("button_delete", CanDelete());
}

bool CProfileDialog::CanDelete() { return ProfileCount() > 1 || GetGameParams().authorize_menu_behavior; }

bool CProfileDialog::Init() {
  if (!CXDialog::Init()) return false;
  listIndex_ = IndexOfChild("list_profiles");
  // The mark's place in the page file is its offset from row 0.
  if (CBaseGui* mark = FindChild(kRowMark); mark && GetList())
    markOffset_ = engVector(mark->x - GetList()->x, mark->y - GetList()->y);
  RefreshList();
  if (CBaseListBox* list = GetList()) {
    SubscribeTo(list, GUI_EDIT_FINISHED, this, &OnRenameCommitted);
    SubscribeTo(list, GUI_ITEM_REMOVED, this, &OnRowRemoved);
  }
  SubscribeTo(FindChild("button_rename"), GUI_CLICK, this, &OnRenameClicked);
  SubscribeTo(FindChild("button_new"), GUI_CLICK, this, &OnNewClicked);
  SubscribeTo(FindChild("button_delete"), GUI_CLICK, this, &OnDeleteClicked);
  SubscribeTo(FindOnMenuPage("delete_profile_confirm_dialog"), GUI_DIALOG_CLOSED_OK, this, &OnDeleteConfirmed);
  SubscribeTo(FindOnMenuPage("new_profile_dialog"), GUI_DIALOG_CLOSED_OK, this, &OnNewProfileDialogClosed);
  return true;
}

int CProfileDialog::Show() {
  CXDialog::Show();
  EnableButtonsByCount();
  RefreshList();
  MarkSelectedRow();
  return 0;
}

void CProfileDialog::Update(float dt) {
  CXDialog::Update(dt);
  MarkSelectedRow();
  if (!renaming_) return;
  if (CBaseListBox* list = GetList()) EnableChild("button_ok", !list->GetEditText().empty());
}

void CProfileDialog::MarkSelectedRow() {
  CBaseListBox* list = GetList();
  const int index = list ? list->GetSelectedIndex() : -1;
  // A row once selected stays open after another is chosen (profile rows
  // have no sub-items to close it for), and an open row is drawn in the
  // second font: only the selected row keeps it.
  if (list)
    for (int i = 0; i < list->GetItemCount(); ++i) list->GetItem(i)->open = i == index;
  CBaseGui* mark = FindChild(kRowMark);
  if (!mark) return;
  bool shown = list && list->GetItem(index) && list->GetState() != LISTBOX_EDITING &&
               (list->GetMaxVisible() == -1 || index < list->GetMaxVisible());
  if (shown) {
    // The rows are drawn one height step apart from the list's top edge; the
    // mark stands where its own place puts it against row 0.
    const float top = static_cast<float>(index) * list->GetHeightStep() - list->GetScrollOffset();
    shown = top >= 0.0f && top + list->GetHeightStep() <= static_cast<float>(list->size.height);
    if (shown) mark->SetPosition(list->x + markOffset_.x, list->y + top + markOffset_.y);
  }
  mark->SetVisible(shown);
}

void CProfileDialog::SelectRow(CBaseListBox* list, int index) {
  list->SetSelectedIndex(index);
  CListBoxBaseElement* row = list->GetItem(index);
  if (!row) return;
  row->open = !row->open;
  if (row->open)
    if (CBaseListBox* sub = list->GetSubList()) row->FillListBox(sub);
}

void CProfileDialog::RefreshList() {
  CBaseListBox* list = GetList();
  if (!list) return;
  CProfileManager& manager = GetProfileManager();
  const CProfile* current = manager.GetCurrentProfile();
  list->ClearItems();
  for (auto& [name, profile] : manager.Profiles()) {
    list->AddItem(name, reinterpret_cast<intptr_t>(&profile), nullptr);
    if (&profile == current) SelectRow(list, list->GetItemCount() - 1);
  }
}

void CProfileDialog::UpdateSelectedRow(CProfile* profile) {
  CBaseListBox* list = GetList();
  if (!list) return;
  CListBoxBaseElement* row = list->GetItem(list->GetSelectedIndex());
  if (!row) return;
  if (profile) {
    CProfile* found = GetProfileManager().FindProfile(profile->name);
    row->value = reinterpret_cast<intptr_t>(found);
    row->text = profile->name;
  }
  EnableChild("button_rename", true);
  EnableButtonsByCount();
}

void CProfileDialog::OnNew() {
  if (ProfileCount() >= MaxProfiles()) return;
  // One new row at a time: a second press (a double click) would leave a
  // blank row above the one being typed.
  if (CBaseListBox* list = GetList(); list && list->GetState() != LISTBOX_IDLE) return;
  if (GetGameParams().authorize_menu_behavior && FindOnMenuPage("new_profile_dialog")) {
    ShowOnMenuPage("new_profile_dialog");
    return;
  }
  if (CBaseListBox* list = GetList()) list->AppendBlankItem();
}

void CProfileDialog::BeginRename(bool clearText) {
  CBaseListBox* list = GetList();
  if (!list) return;
  CListBoxBaseElement* row = list->GetItem(list->GetSelectedIndex());
  if (!row || row->value == 0) return;
  CBaseGui* page = FindOnMenuPage("edit_profile_dialog");
  if (auto* rename = dynamic_cast<IProfileRenameDialog*>(page)) {
    rename->SetProfileIndex(reinterpret_cast<CProfile*>(row->value));
    if (auto* dialog = dynamic_cast<CXDialog*>(page)) dialog->Show();
  } else {
    // Without a rename dialog the row is renamed where it stands.
    if (clearText) list->ClearSelectedText();
    list->SetSelectable(false);
    list->SetEditState(LISTBOX_EDIT_REQUESTED);
    renaming_ = true;
  }
  EnableChild("button_new", false);
  EnableChild("button_rename", false);
  EnableChild("button_delete", false);
}

void CProfileDialog::CommitRename(CBaseListBox* list) {
  CListBoxBaseElement* row = list->GetItem(list->GetSelectedIndex());
  if (!row) return;
  const std::wstring name = TrimmedProfileName(row->text);
  CProfileManager& manager = GetProfileManager();
  // A name the name rule refuses is taken like an empty one: typing resumes.
  if (!IsNameUsable(name)) {
    list->SetEditState(LISTBOX_EDIT_REQUESTED);
    return;
  }
  auto* rowProfile = reinterpret_cast<CProfile*>(row->value);
  CProfile* existing = manager.FindProfile(name);
  // Another player's name, in any case: said, and the row is typed on (a
  // new row was dropped without a word).
  if (existing && existing != rowProfile) {
    list->SetEditState(LISTBOX_EDIT_REQUESTED);
    ShowOnMenuPage("profile_already_exist_dialog");
    return;
  }
  row->text = name;
  if (rowProfile) {
    const std::wstring oldName = rowProfile->name;
    if (oldName != name && !manager.RenameProfile(oldName, name)) {
      // The files could not follow: the row keeps the old name.
      row->text = oldName;
    }
  } else {
    manager.CreateProfile(name, FirstRankTitle());
  }
  UpdateSelectedRow(manager.FindProfile(name));
  list->SetSelectable(true);
  renaming_ = false;
}

void CProfileDialog::OnRenameCommitted(void* source, void* owner) {
  static_cast<CProfileDialog*>(owner)->CommitRename(static_cast<CBaseListBox*>(static_cast<CBaseGui*>(source)));
}

void CProfileDialog::OnRowRemoved(void* source, void* /*owner*/) {
  auto* list = static_cast<CBaseListBox*>(static_cast<CBaseGui*>(source));
  if (CListBoxBaseElement* row = list->GetItem(list->GetSelectedIndex()); row && row->value != 0) {
    const std::wstring name = reinterpret_cast<CProfile*>(row->value)->name;
    GetProfileManager().DeleteProfile(name);
  }
  SelectRow(list, 0);
}

void CProfileDialog::OnDelete() {
  // No question whose answer could not be carried out.
  if (!CanDelete()) return;
  if (CBaseGui* question = FindOnMenuPage("delete_profile_confirm_dialog")) {
    // The question names the player it is about.
    CBaseListBox* list = GetList();
    const CListBoxBaseElement* row = list ? list->GetItem(list->GetSelectedIndex()) : nullptr;
    if (auto* name = dynamic_cast<CText*>(question->FindChild(kQuestionName)))
      name->SetTextString(row ? row->text : std::wstring());
    ShowOnMenuPage("delete_profile_confirm_dialog");
    return;
  }
  DeleteSelected();
}

void CProfileDialog::DeleteSelected() {
  if (!CanDelete()) return;
  CBaseListBox* list = GetList();
  if (!list) return;
  list->RemoveSelectedItem();
  RefreshList();
  if (ProfileCount() == 0)
    if (auto* named = dynamic_cast<CNewProfileDialog*>(FindOnMenuPage("new_profile_dialog"))) {
      named->Show();
      named->SetDefaultName();
      named->EnableNameInput(true);
    }
  EnableButtonsByCount();
}

void CProfileDialog::Close(int result) {
  CProfileManager& manager = GetProfileManager();
  if (CBaseListBox* list = GetList(); list && list->GetState() == LISTBOX_EDITING) {
    list->SetEditState(LISTBOX_IDLE);
    if (CEditField* edit = list->GetEditField()) edit->EndEdit();
  }
  if (result != 0) {
    CBaseListBox* list = GetList();
    CListBoxBaseElement* row = list ? list->GetItem(list->GetSelectedIndex()) : nullptr;
    if (row && !row->text.empty())
      manager.SelectProfile(row->text);
    else
      manager.GetCurrentProfile();
  } else {
    manager.ValidateCurrentName();
  }
  renaming_ = false;
  if (CBaseListBox* list = GetList()) list->SetSelectable(true);
  EnableChild("button_new", true);
  EnableChild("button_rename", true);
  EnableChild("button_delete", CanDelete());
  CXDialog::Close(result);
}

void CProfileDialog::OnNewClicked(void*, void* owner) { static_cast<CProfileDialog*>(owner)->OnNew(); }
void CProfileDialog::OnRenameClicked(void*, void* owner) { static_cast<CProfileDialog*>(owner)->BeginRename(false); }
void CProfileDialog::OnDeleteClicked(void*, void* owner) { static_cast<CProfileDialog*>(owner)->OnDelete(); }
void CProfileDialog::OnDeleteConfirmed(void*, void* owner) { static_cast<CProfileDialog*>(owner)->DeleteSelected(); }

void CProfileDialog::OnNewProfileDialogClosed(void*, void* owner) {
  auto* self = static_cast<CProfileDialog*>(owner);
  self->RefreshList();
  self->EnableButtonsByCount();
}

void RegisterProfileDialogClasses() {
  RegisterGuiClass("CNewProfileDialog", &MakeGuiControl<CNewProfileDialog>);
  RegisterGuiClass("CProfileDialog", &MakeGuiControl<CProfileDialog>);
  RegisterGuiClass("CPlayGameConfirmDialog", &MakeGuiControl<CPlayGameConfirmDialog>);
  RegisterGuiClass("CRecordsDialog", &MakeGuiControl<CRecordsDialog>);
  RegisterGuiClass("CSettingDialog", &MakeGuiControl<CSettingDialog>);
}
