// The main menu's profile dialogs: the list of players (CProfileDialog,
// "profile_dialog"), with new, rename and delete, and the name of a new
// player (CNewProfileDialog, "new_profile_dialog"). Every change of the
// profile set goes through the profile manager. Both live with the main-menu
// page (page 1) and are made by the GUI factory from their class names; the
// other dialogs they open are found on that page. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/helpers/vector.h"
#include "gui/xdialog.h"

class CBaseListBox;
class CEditField;
class CProfile;

// The name as a player's name is kept: without the blanks before and after it.
std::wstring TrimmedProfileName(const std::wstring& name);

class CNewProfileDialog : public CXDialog {
 public:
  static constexpr int kMenuPage = 1;

  void Update(float dt) override;
  // "button_ok" and "edit_profile"; editing ends only with Enter.
  bool Init() override;
  // With OK: a usable name free in any case makes (or, after a start without
  // profiles, replaces) the player and selects it; otherwise the dialog
  // stays open and says why (a note, or "profile_already_exist_dialog").
  // Cancel (its button, Escape) stays open while a name is required, and
  // says so.
  void Close(int result) override;
  // An empty field with the suggested name in the second font.
  int Show() override;

  // The notes that say why the field refused a key; one shows at a time,
  // until the name changes.
  static constexpr const char* kNoteCharacter = "text_note_char";
  static constexpr const char* kNoteLength = "text_note_length";
  // Return or OK with no name typed.
  static constexpr const char* kNoteEmpty = "text_note_empty";
  // Cancel (or Escape) while no player can be gone back to.
  static constexpr const char* kNoteRequired = "text_note_required";

  // The field shows a typed name, not the grey suggestion, and its text,
  // without the blanks around it, is not empty and the name rule takes it.
  bool HasName() const;
  // "default_player_name" lower-cased in the field, the caret at its end.
  void SetDefaultName();
  // The second font and the one-shot suggestion handlers (suggested), or the
  // main font.
  void EnableNameInput(bool suggested);

  CEditField* GetNameEdit() const { return nameEdit_; }
  // The player must name themselves before anything else: no profile yet,
  // or the one made at start-up under the default name stands in for a
  // first start's (or a lost list's) player. Cancel is refused then.
  static bool IsNameRequired();

 protected:
  // Shows the named note and hides the others (none: all hidden).
  void ShowNote(const char* name);
  // The field takes the name again if its typing ended while the dialog
  // still asks (and is not on its way out).
  void KeepEditing();
  // Closed, or zooming out after its answer: a second Close in the same
  // frame (Return reaches the field and the OK) changes nothing.
  bool IsAnswered() const;

 private:
  static void OnNameEntered(void* source, void* owner);
  static void OnSuggestionChar(void* source, void* owner);
  static void OnSuggestionBackspace(void* source, void* owner);
  static void OnSuggestionKey(void* source, void* owner);
  static void OnCharRefused(void* source, void* owner);
  static void OnEditCancelled(void* source, void* owner);
  // Queues the removal of the three suggestion subscriptions; true when the
  // suggestion is still shown.
  bool DropSuggestion();
  void SubscribeSuggestion();

  CEditField* nameEdit_ = nullptr;
  CBaseGui* okButton_ = nullptr;
  // The name when a note was shown; the note goes once the name differs.
  std::wstring notedName_;
  bool noteShown_ = false;
};

// The rename dialog of the menu page ("edit_profile_dialog") lives above this
// folder: the list hands it the profile of the selected row before showing
// it.
class IProfileRenameDialog {
 public:
  virtual ~IProfileRenameDialog() = default;
  virtual void SetProfileIndex(CProfile* profile) = 0;
};

class CProfileDialog : public CXDialog {
 public:
  static constexpr int kMenuPage = 1;
  // The picture laid over the selected row, and the text of the delete
  // question that names the player.
  static constexpr const char* kRowMark = "row_mark";
  static constexpr const char* kQuestionName = "text_player_name";

  void Update(float dt) override;
  bool Init() override;
  // Ends a typing in the list; OK makes the selected row's profile current,
  // cancel drops a current name that names no profile any more.
  void Close(int result) override;
  int Show() override;

  // The selected row shows the profile (its new name after a rename); the
  // buttons are enabled again.
  void UpdateSelectedRow(CProfile* profile);
  // The rows again from the manager, the current profile's selected.
  void RefreshList();
  // The rename of the selected row: in the rename dialog when the page has
  // one, else in place.
  void BeginRename(bool clearText);
  void OnNew();
  void OnDelete();
  // The last profile stays unless "authorize_menu_behavior" is on.
  void DeleteSelected();
  // "max_list_profiles", or 5 for 0.
  static int MaxProfiles();

  CBaseListBox* GetList();
  int GetListIndex() const { return listIndex_; }
  bool IsRenaming() const { return renaming_; }

 private:
  static void OnRenameCommitted(void* source, void* owner);
  static void OnRowRemoved(void* source, void* owner);
  static void OnNewClicked(void* source, void* owner);
  static void OnRenameClicked(void* source, void* owner);
  static void OnDeleteClicked(void* source, void* owner);
  static void OnDeleteConfirmed(void* source, void* owner);
  static void OnNewProfileDialogClosed(void* source, void* owner);
  void CommitRename(CBaseListBox* list);
  // "button_new" enabled while the profile count is below the limit, and
  // "button_delete" while a player may be deleted.
  void EnableButtonsByCount();
  // The last player stays unless "authorize_menu_behavior" is on.
  static bool CanDelete();
  void EnableChild(const char* name, bool enabled);
  static void SelectRow(CBaseListBox* list, int index);
  // The selected row alone open (drawn in the list's second font), and
  // "row_mark" over it while it shows in the list; hidden without one or
  // while a row is typed in.
  void MarkSelectedRow();

  int listIndex_ = -1;
  bool renaming_ = false;
  engVector markOffset_;
};

// Registers the profile folder's dialog classes (these two, the continue,
// records and settings dialogs) with the GUI class registry.
void RegisterProfileDialogClasses();
