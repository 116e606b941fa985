// The players dialog and the new player's name on the demo's menu page: the
// suggested name, blank, taken and blank-edged names, the two kinds of
// start without players, the limit on players, deleting the last one and
// renaming in place.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/keys.h"
#include "gui/gui_factory.h"
#include "tests/profiles/menu_page_fixture.h"

namespace fs = std::filesystem;

namespace {

using menutest::MenuPageTest;

// Tests of the name question. Open leaves the dialog showing its suggested name, and Enter answers
// it as a player would; the tests then look at the dialog, its notes and the manager's players.
class NewProfileDialog : public MenuPageTest {
 protected:
  void Open() {
    StartMenu(false);
    dialog = Find<CNewProfileDialog>("new_profile_dialog");
    ASSERT_NE(dialog, nullptr) << Log();
    field = dialog->GetNameEdit();
    ASSERT_NE(field, nullptr);
    dialog->Show();
    Step();
  }
  // Types the name over the suggestion and presses Enter.
  void Enter(const std::wstring& name) {
    // The text is set whole instead of key by key as Type does, so what gets tested is the check
    // made on Enter. Editing has to be on before the Enter key arrives.
    field->SetTextString(name);
    field->SelectFont(true);
    field->BeginEdit();
    field->OnChar(ENGK_ENTER);
    Step();
  }
  CNewProfileDialog* dialog = nullptr;
  CEditField* field = nullptr;
};

TEST_F(NewProfileDialog, TheSuggestionGoesWithTheFirstKeystroke) {
  struct Case {
    const char* what;
    int chr;  // typed, or 0
    int key;  // pressed, or 0
    const wchar_t* text;
    const wchar_t* thenX;  // after one more letter, typed at the caret
  };
  // Backspace takes the whole suggestion, not one letter, so the next "x" stands alone. The left
  // arrow keeps the text and moves the caret before the last letter, so "player" becomes
  // "playexr".
  const Case cases[] = {
      {"a letter replaces it", 'A', 0, L"A", L"Ax"},
      {"Backspace empties the field", ENGK_BACKSPACE, 0, L"", L"x"},
      {"an arrow keeps it as plain text", 0, ENGK_LEFT_ARROW, L"player", L"playexr"},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Showing the dialog again brings the suggestion back, so no row depends on what the row
    // before it typed.
    dialog->Show();
    Step();
    EXPECT_EQ(field->GetText(), L"player") << "the default name lower-cased";
    EXPECT_FALSE(field->UsesMainFont()) << "a suggestion is shown in the second font";
    // Each row sets just one of the two: chr goes in as a character, key as a key press.
    if (c.chr) field->OnChar(c.chr);
    if (c.key) field->OnKey(c.key);
    Step();
    EXPECT_EQ(field->GetText(), c.text);
    EXPECT_TRUE(field->UsesMainFont());
    // The handlers are gone: the next letter is typed as usual.
    field->OnChar('x');
    EXPECT_EQ(field->GetText(), c.thenX);
  }
}

TEST_F(NewProfileDialog, ABlankIsTypedAndARefusedKeySaysWhy) {
  Open();
  CBaseGui* charNote = Child(dialog, CNewProfileDialog::kNoteCharacter);
  CBaseGui* lengthNote = Child(dialog, CNewProfileDialog::kNoteLength);
  ASSERT_TRUE(charNote && lengthNote);
  struct Case {
    const char* what;
    const wchar_t* typed;  // after the name so far
    const wchar_t* name;
    CBaseGui* note;  // shown afterwards, or null
  };
  // The rows build on one another, as the field is not reset between them. "Ann Lees" has 8
  // characters; of the nine typed next, "abcdefgh" fills the field to 16 and the "i" is refused,
  // which brings up the length note.
  const Case cases[] = {
      {"the blank between two words is kept", L"Ann Lee", L"Ann Lee", nullptr},
      {"a character names cannot hold", L"#", L"Ann Lee", charNote},
      {"the next accepted key takes the note away", L"s", L"Ann Lees", nullptr},
      {"the seventeenth character", L"abcdefghi", L"Ann Leesabcdefgh", lengthNote},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Type(field, c.typed);
    Step();
    EXPECT_EQ(field->GetText(), c.name);
    // Both notes are known to be non-null here, so a row with a null note requires both to be
    // hidden.
    EXPECT_EQ(charNote->IsVisible(), c.note == charNote);
    EXPECT_EQ(lengthNote->IsVisible(), c.note == lengthNote);
  }
  dialog->Show();
  Step();
  EXPECT_FALSE(lengthNote->IsVisible()) << "a new name starts without a note";
}

TEST_F(NewProfileDialog, BlankAndRefusedNamesMakeNothingAndTheQuestionGoesOn) {
  Open();
  CBaseGui* ok = Child(dialog, "button_ok");
  CBaseGui* note = Child(dialog, CNewProfileDialog::kNoteEmpty);
  ASSERT_NE(ok, nullptr);
  ASSERT_NE(note, nullptr);
  // Only blanks, nothing at all, a path separator and a name ending like a profile file: each has
  // to be refused in the same way.
  for (const wchar_t* name : {L"   ", L"", L"a/b", L"x.prf"}) {
    // The trace needs narrow text; copying character by character is enough for these plain ASCII
    // names.
    SCOPED_TRACE(std::string(name, name + std::wcslen(name)));
    Enter(name);
    EXPECT_FALSE(ok->IsEnabled());
    EXPECT_TRUE(IsOpen("new_profile_dialog")) << "Enter is ignored";
    EXPECT_TRUE(note->IsVisible()) << "and says what it wants";
    EXPECT_TRUE(field->IsEditing()) << "the field takes the name on";
    // Close(1) is the OK answer and Close(0) is cancel. Calling it directly goes past the greyed
    // button, so the dialog itself has to refuse the name.
    dialog->Close(1);
    EXPECT_TRUE(IsOpen("new_profile_dialog")) << "OK keeps it open";
  }
  EXPECT_EQ(Names(), std::vector<std::wstring>{L"Player"});
  // Cancel with no player to go back to: the question stays, and says why.
  dialog->Close(0);
  Step();
  EXPECT_TRUE(IsOpen("new_profile_dialog"));
  // This is a different note from the one for an empty name: it says that a player is required.
  EXPECT_TRUE(Child(dialog, CNewProfileDialog::kNoteRequired)->IsVisible());
  EXPECT_TRUE(field->IsEditing());
}

TEST_F(NewProfileDialog, TheBlanksAroundANameGoAndATakenNameInAnyCaseIsRefused) {
  Open();
  // With the flag still set, the new name would replace "Player", as the first-start test below
  // shows. Cleared, "Ann" is added beside "Player" and becomes current.
  FirstStartFlag = false;
  Enter(L"  Ann ");
  EXPECT_FALSE(IsOpen("new_profile_dialog"));
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Ann", L"Player"}));
  EXPECT_EQ(GetProfileManager().CurrentName(), L"Ann");

  // Bob is made through the manager, and the name entered next differs from his only in case.
  ASSERT_TRUE(GetProfileManager().CreateProfile(L"Bob", "Recruit"));
  dialog->Show();
  Enter(L"bob");
  EXPECT_TRUE(IsOpen("new_profile_dialog"));
  EXPECT_TRUE(IsOpen("profile_already_exist_dialog"));
  EXPECT_TRUE(field->IsEditing()) << "the name stays in editing";
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Ann", L"Bob", L"Player"}));
}

TEST_F(NewProfileDialog, AFirstStartReplacesThePlayerMadeUnderTheDefaultName) {
  Open();
  ASSERT_TRUE(FirstStartFlag);
  Enter(L"Anna");
  EXPECT_FALSE(FirstStartFlag);
  EXPECT_EQ(Names(), std::vector<std::wstring>{L"Anna"});
  // The player who takes over starts with the first rank in the manager's list.
  EXPECT_EQ(GetProfileManager().GetCurrentProfile()->rankTitle, GetProfileManager().Ranks().front().name);
  EXPECT_FALSE(fs::exists(profiles + "Player"));
}

TEST_F(NewProfileDialog, AfterLostProfilesTheDefaultPlayerIsKeptOrReplaced) {
  struct Case {
    const wchar_t* typed;
    std::vector<std::wstring> names;
    const wchar_t* current;
  };
  // "PLAYER" matches the default name apart from case, so that player is kept with the old
  // spelling. "Carl" matches nobody and takes the default player's place.
  const Case cases[] = {
      {L"PLAYER", {L"Player"}, L"Player"},
      {L"Carl", {L"Carl"}, L"Carl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed, c.typed + std::wcslen(c.typed)));
    // Wipes what the previous round left. The lost state is then reached step by step: a first
    // start, a kept name, and the removal of the player's folder alone, so that options.cfg stays
    // behind.
    fs::remove_all(profiles);
    GetProfileManager().Clear();
    GetProfileManager().Init();                  // the first start
    GetProfileManager().KeepStandIn(L"Player");  // named: options.cfg written
    fs::remove_all(profiles + "Player");
    GetProfileManager().Clear();
    // The first Init raised this flag. It is lowered so that the check below proves the second
    // Init did not raise it again.
    FirstStartFlag = false;
    GetProfileManager().Init();      // options.cfg without a profile
    ASSERT_TRUE(LostProfilesFlag);
    ASSERT_FALSE(FirstStartFlag);
    LoadMenuPage();
    // The page has been loaded anew in this round, so the dialog and its field are looked up again
    // instead of reusing the earlier pointers.
    dialog = Find<CNewProfileDialog>("new_profile_dialog");
    field = dialog->GetNameEdit();
    dialog->Show();
    Enter(c.typed);
    EXPECT_FALSE(IsOpen("new_profile_dialog"));
    EXPECT_FALSE(LostProfilesFlag);
    EXPECT_EQ(Names(), c.names);
    EXPECT_EQ(GetProfileManager().GetCurrentProfile()->name, c.current);
  }
}

// Tests of the players list. Open makes the players and shows the dialog, and TypeIntoRow finishes
// a naming or renaming that a button has started. Rows gives what the list shows and Names what
// the manager holds, so comparing both tells whether they agree.
class ProfileDialog : public MenuPageTest {
 protected:
  void Open(std::initializer_list<const wchar_t*> extra) {
    GetProfileManager().Init();
    FirstStartFlag = false;
    // These come on top of the "Player" made by Init, so Open({L"Bob"}) gives two rows. They are
    // made before the dialog is shown, so the list already holds them.
    for (const wchar_t* name : extra) ASSERT_TRUE(GetProfileManager().CreateProfile(name, "Recruit"));
    LoadMenuPage();
    dialog = Find<CProfileDialog>("profile_dialog");
    ASSERT_NE(dialog, nullptr) << Log();
    list = dialog->GetList();
    ASSERT_NE(list, nullptr);
    dialog->Show();
    Step();
  }
  // Texts in the order shown, which can differ from the manager's order: a newly named row stays
  // at the end.
  std::vector<std::wstring> Rows() const {
    std::vector<std::wstring> rows;
    for (const CListBoxBaseElement& row : list->Items()) rows.push_back(row.text);
    return rows;
  }
  // Types into the row opened for editing and presses Enter.
  void TypeIntoRow(const std::wstring& text) {
    Step();  // the list opens the edit field on the row
    CEditField* edit = list->GetEditField();
    // A failed ASSERT leaves only this helper; the test goes on after the call.
    ASSERT_TRUE(edit && edit->IsEditing());
    edit->SetTextString(text);
    edit->BeginEdit();
    edit->OnChar(ENGK_ENTER);
    Step();
  }
  CProfileDialog* dialog = nullptr;
  CBaseListBox* list = nullptr;
};

TEST_F(ProfileDialog, NewIsOfferedBelowTheLimitOnly) {
  struct Case {
    int limit;
    std::initializer_list<const wchar_t*> extra;
    bool enabled;
  };
  // "Player" counts too: with a limit of 4, three extra players make four and close the offer,
  // while two make three and leave it open.
  const Case cases[] = {
      {0, {L"A", L"B", L"C", L"D"}, false},  // 0 means 5: five players
      {0, {L"A", L"B", L"C"}, true},
      {4, {L"A", L"B", L"C"}, false},
      {4, {L"A", L"B"}, true},
  };
  for (const Case& c : cases) {
    // Puts both numbers into one trace: 43 is a limit of 4 with three extra players.
    SCOPED_TRACE(c.limit * 10 + static_cast<int>(c.extra.size()));
    GetGameParams().max_list_profiles = c.limit;
    fs::remove_all(profiles);
    GetProfileManager().Clear();
    Open(c.extra);
    EXPECT_EQ(Child(dialog, "button_new")->IsEnabled(), c.enabled);
    const size_t before = GetProfileManager().Profiles().size();
    // Called directly, not through the button, so the limit must hold in the method as well. Below
    // the limit the list gains one row.
    dialog->OnNew();
    EXPECT_EQ(list->GetItemCount(), static_cast<int>(before) + (c.enabled ? 1 : 0));
  }
}

TEST_F(ProfileDialog, ANewRowIsNamedInPlaceWithoutItsTrailingBlank) {
  Open({L"Bob"});
  EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"Bob", L"Player"}));
  EXPECT_EQ(list->GetSelectedIndex(), 1) << "the current player's row";
  Click(Child(dialog, "button_new"));
  EXPECT_EQ(list->GetItemCount(), 3);
  TypeIntoRow(L"Ann ");
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Ann", L"Bob", L"Player"}));
  // The manager puts Ann first, but her row stays where it was typed.
  EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"Bob", L"Player", L"Ann"}));
  // The row's value carries the profile's address as an integer, so once named the row must point
  // at the profile just made.
  EXPECT_EQ(list->Items()[2].value, reinterpret_cast<intptr_t>(GetProfileManager().FindProfile(L"Ann")));

  // A blank name reopens the row; a taken one says so and the row is typed
  // on; nothing is made.
  Click(Child(dialog, "button_new"));
  Click(Child(dialog, "button_new"));  // one new row at a time
  EXPECT_EQ(list->GetItemCount(), 4);
  TypeIntoRow(L"   ");
  EXPECT_EQ(list->GetState(), LISTBOX_EDITING) << "typing resumes on the row";
  EXPECT_TRUE(list->GetEditField()->IsEditing());
  EXPECT_EQ(list->GetItemCount(), 4);
  // Differs from the existing Bob only in case. The refused row stays in the list, so the count is
  // still 4.
  TypeIntoRow(L"bob");
  EXPECT_TRUE(IsOpen("profile_already_exist_dialog"));
  EXPECT_EQ(list->GetItemCount(), 4);
  EXPECT_NE(list->GetState(), LISTBOX_IDLE) << "the row is typed on";
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Ann", L"Bob", L"Player"}));
}

TEST_F(ProfileDialog, TheSelectedRowIsMarkedAndTheDeleteQuestionNamesItsPlayer) {
  Open({L"Bob", L"Cleo"});
  CBaseGui* mark = Child(dialog, CProfileDialog::kRowMark);
  ASSERT_NE(mark, nullptr);
  // The last row and then the first, so the mark has to move up as well as down.
  for (int row : {2, 0}) {
    SCOPED_TRACE(row);
    list->SetSelectedIndex(row);
    Step();
    EXPECT_TRUE(mark->IsVisible());
    // With a step of 20, for example, the mark would sit 39 below the list's top for row 2 and 1
    // above it for row 0.
    EXPECT_FLOAT_EQ(mark->y - list->y, static_cast<float>(row) * list->GetHeightStep() - 1.0f)
        << "over the row, as the page places it over the first";
    for (int i = 0; i < list->GetItemCount(); ++i)
      EXPECT_EQ(list->GetItem(i)->open, i == row) << "only the selected row takes the second font";
    Click(Child(dialog, "button_delete"));
    auto* name = Child<CText>(Find("delete_profile_confirm_dialog"), CProfileDialog::kQuestionName);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetTextW(), list->Items()[static_cast<size_t>(row)].text);
    // Cancelled, so all three players are still there for the next round.
    Find<CXDialog>("delete_profile_confirm_dialog")->Close(0);
    Step();
  }
  list->SetSelectedIndex(-1);
  Step();
  EXPECT_FALSE(mark->IsVisible()) << "no row, no mark";
}

TEST_F(ProfileDialog, TheLastPlayerIsDeletedOnlyUnderTheMenuBehaviour) {
  // Without the behaviour the last player cannot be deleted. With it the deletion goes through,
  // and the name question opens at once.
  for (bool behaviour : {false, true}) {
    SCOPED_TRACE(behaviour);
    GetGameParams().authorize_menu_behavior = behaviour;
    fs::remove_all(profiles);
    GetProfileManager().Clear();
    Open({});
    CBaseGui* remove = Child(dialog, "button_delete");
    if (!behaviour) {
      // Greyed, and asks nothing: the question could only end in nothing.
      EXPECT_FALSE(remove->IsEnabled());
      // Click fires the event itself without any mouse, so this checks more than the greyed look.
      Click(remove);
      EXPECT_FALSE(IsOpen("delete_profile_confirm_dialog"));
      // A second player makes either deletable, until one is left again.
      Click(Child(dialog, "button_new"));
      TypeIntoRow(L"Bob");
      EXPECT_TRUE(remove->IsEnabled());
      Click(remove);
      EXPECT_TRUE(IsOpen("delete_profile_confirm_dialog")) << "asked first";
      // Confirms the question. Bob goes and "Player" stays, so the row just named was the one
      // selected.
      Find<CXDialog>("delete_profile_confirm_dialog")->Close(1);
      Step();
      EXPECT_EQ(Names(), std::vector<std::wstring>{L"Player"});
      EXPECT_FALSE(remove->IsEnabled());
      EXPECT_FALSE(IsOpen("new_profile_dialog"));
      // Closing and showing the dialog again must work out the button's state afresh, and one
      // player is still too few.
      dialog->Close(1);
      dialog->Show();
      EXPECT_FALSE(remove->IsEnabled()) << "nor when the list opens again";
      continue;
    }
    Click(remove);
    EXPECT_TRUE(IsOpen("delete_profile_confirm_dialog")) << "asked first";
    Find<CXDialog>("delete_profile_confirm_dialog")->Close(1);
    Step();
    EXPECT_TRUE(Names().empty());
    EXPECT_FALSE(fs::exists(profiles + "Player"));
    ASSERT_TRUE(IsOpen("new_profile_dialog")) << "a player is required";
    CEditField* field = Find<CNewProfileDialog>("new_profile_dialog")->GetNameEdit();
    // The question starts over with the default name as a suggestion, in the second font, as on a
    // first start.
    EXPECT_EQ(field->GetText(), L"player");
    EXPECT_FALSE(field->UsesMainFont());
  }
}

TEST_F(ProfileDialog, RenamingTheCurrentPlayerInPlaceThenCancellingKeepsThemCurrent) {
  Open({L"Bob"});
  ASSERT_EQ(GetProfileManager().CurrentName(), L"Player");
  Click(Child(dialog, "button_rename"));
  EXPECT_TRUE(dialog->IsRenaming());
  EXPECT_FALSE(list->IsSelectable()) << "the list ignores the mouse meanwhile";
  for (const char* button : {"button_new", "button_rename", "button_delete"})
    EXPECT_FALSE(Child(dialog, button)->IsEnabled()) << button;
  // The trailing blank is dropped here too, so the player, the folder and the file are all named
  // "Zed".
  TypeIntoRow(L"Zed ");
  EXPECT_FALSE(dialog->IsRenaming());
  EXPECT_TRUE(list->IsSelectable());
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Bob", L"Zed"}));
  EXPECT_TRUE(fs::is_regular_file(PrfPath("Zed")));
  EXPECT_FALSE(fs::exists(profiles + "Player"));
  EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"Bob", L"Zed"}));
  for (const char* button : {"button_new", "button_rename", "button_delete"})
    EXPECT_TRUE(Child(dialog, button)->IsEnabled()) << button;

  // Cancel leaves the current player as it was but does not undo the rename. Going back by the old
  // name "Player" would find nobody.
  dialog->Close(0);
  EXPECT_FALSE(IsOpen("profile_dialog"));
  EXPECT_EQ(GetProfileManager().CurrentName(), L"Zed") << "the same player, renamed";
  EXPECT_EQ(GetProfileManager().GetCurrentProfile()->name, L"Zed");
}

TEST_F(ProfileDialog, OkMakesTheSelectedRowsPlayerCurrent) {
  Open({L"Bob"});
  // Row 0 is Bob, while "Player" was current when the dialog opened, so OK has to make a real
  // change.
  list->SetSelectedIndex(0);
  dialog->Close(1);
  EXPECT_EQ(GetProfileManager().CurrentName(), L"Bob");
}

}  // namespace

namespace {

// Each dialog class made by the factory without any child control: every
// step that needs a control skips it, and nothing is made or written.
TEST_F(MenuPageTest, DialogsWithoutTheirControlsSkipEveryStep) {
  GetProfileManager().Init();
  FirstStartFlag = false;
  const std::string prf = test::ReadWholeFile(PrfPath("Player"));
  for (const char* cls :
       {"CNewProfileDialog", "CProfileDialog", "CPlayGameConfirmDialog", "CRecordsDialog", "CSettingDialog"}) {
    SCOPED_TRACE(cls);
    std::unique_ptr<CBaseGui> made = GuiFactoryByClassName(cls);
    auto* dialog = dynamic_cast<CXDialog*>(made.get());
    ASSERT_NE(dialog, nullptr) << "registered";
    // The class name keeps the five dialogs apart, as all of them are placed on the same page.
    dialog->SetName(std::string("bare_") + cls);
    dialog->SetControlType(GUI_TYPE_DIALOG);
    // Registration takes the plain pointer while made still owns the dialog. The move below hands
    // ownership to the page and leaves made empty, so from there on the code works through placed.
    GetGuiManager().RegisterNewControl(dialog);
    CXDialog* placed = static_cast<CXDialog*>(Page(1)->AddControl(std::move(made)));
    ASSERT_TRUE(placed->Init());
    placed->Show();
    // One frame of update and drawing, where a dialog would reach for its controls.
    Frame(16, [placed] {
      placed->Update(0.016f);
      placed->Render();
    });
    // Both answers are tried on each dialog, OK first and then cancel.
    placed->Close(1);
    placed->Close(0);
  }
  // In particular, OK in the bare name dialog has made no player.
  EXPECT_EQ(Names(), std::vector<std::wstring>{L"Player"});
  EXPECT_EQ(test::ReadWholeFile(PrfPath("Player")), prf) << "OK of a bare settings dialog still writes the same";
}

}  // namespace

