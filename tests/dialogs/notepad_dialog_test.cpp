// The notepad built in code on page 2 with served files: turning through
// the unlocked pages, the flip delay, the found objects and the profile's
// text of them, closing, and the pages of the other player's variant.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/count_text.h"
#include "dialogs/notepad_dialog.h"
#include "gui/text.h"
#include "play/hint_behavior.h"
#include "profiles/profile.h"
#include "tests/dialogs/play_page_fixture.h"
#include "tests/support/served_files.h"

namespace {

// Tests the notepad on files made up in memory, so each test decides how many pages, objects and
// dossiers there are. The fixture serves the files first; Make then builds the dialog with its
// children and calls Init, which reads them. What the player has unlocked or found lives in the
// profile's progress, which tests change before or between openings. Time passes only through the
// frames a test runs, and a requested close takes effect in the next Update.
std::string PagesFile(int count) {
  std::string text = "<pages><name_button_mark>tab_pages</name_button_mark>";
  for (int i = 0; i < count; ++i) text += "<page><name>p" + std::to_string(i) + "</name></page>";
  return text + "</pages>";
}

// Two object pages with two objects each, in the order apple, cup, apple, bell. The repeated apple
// lets a test see which one of a shared name is revealed.
const char* const kObjects =
    "<objects><resources>np.res</resources><name_button_mark>tab_objects</name_button_mark>"
    "<object><subobject><name>apple</name><x>1</x><y>2</y></subobject>"
    "<subobject><name>cup</name><x>1</x><y>2</y></subobject></object>"
    "<object><subobject><name>apple</name><x>1</x><y>2</y></subobject>"
    "<subobject><name>bell</name><x>1</x><y>2</y></subobject></object></objects>";

class Notepad : public dialogtest::PlayPageWithPlayerTest {
 protected:
  // Passes false to keep the demo folder out, so a file that a test does not serve is missing.
  Notepad() : PlayPageWithPlayerTest(false) {}
  void SetUp() override {
    PlayPageWithPlayerTest::SetUp();
    // The two variants get different page counts, 6 and 2, so the count alone tells which file was
    // read.
    Serve(CGlobalHelpDialog::kPagesFiles[0], PagesFile(6));
    Serve(CGlobalHelpDialog::kPagesFiles[1], PagesFile(2));
    Serve(CGlobalHelpDialog::kObjectFile, kObjects);
    Serve("np.res", "");
  }
  void Serve(const std::string& name, const std::string& text) { test::FileServer::Get().Put(name, text); }
  // Each call adds another dialog to page 2, so a test can build a second one after changing the
  // files or the profile. The dialog starts hidden and disabled, which makes a later open state
  // the work of Show.
  CGlobalHelpDialog* Make() {
    auto* dialog = Add<CGlobalHelpDialog>(Page(2), "notepad_dialog", 100, 100, 600, 440, GUI_TYPE_DIALOG);
    dialog->SetVisible(false);
    dialog->SetEnabled(false);
    CInterface* children = Children(dialog, Page(2));
    for (const char* name : {"button_next", "button_prev", "button_ok", "MainBackGround", "BgBackGround"})
      Add<CBaseGui>(children, name);
    // The counter: its text is the caption's format (a key without a text).
    Add<CText>(children, "Text_Field")->SetTextA("Page %d of %d");
    // ASSERT_TRUE cannot stand in a function that returns a value, so a failed Init is reported
    // and the dialog is returned all the same.
    EXPECT_TRUE(dialog->Init());
    return dialog;
  }
  static bool IsOpen(const CXDialog* d) { return d->IsVisible() && d->IsEnabled(); }
  // The page index shown: the profile's entry at the position.
  int ShownPage(CGlobalHelpDialog* notepad) { return profile->progress.GetNotepadPages()[notepad->GetPagePosition()]; }
};

TEST_F(Notepad, TheNewestPageOpensAndTurningWaitsForTheFlip) {
  guitest::SoundRecorder sounds;
  profile->progress.notepadPages[0] = {2, 0, 5};
  CGlobalHelpDialog* notepad = Make();
  ASSERT_EQ(PlayDialogs().GetNotepadPageCount(notepad), 6);
  EXPECT_TRUE(PlayDialogs().HasPendingNotepadPage(notepad));
  notepad->Show();
  EXPECT_EQ(ShownPage(notepad), 5) << "the newest unlocked page";
  EXPECT_FALSE(notepad->IsNextEnabled());
  notepad->Turn(false);
  EXPECT_EQ(ShownPage(notepad), 0);
  // Four frames of 50 ms make 0.2 seconds, less than the half second a turn has to wait.
  for (int i = 0; i < 4; ++i) Frame(50, [&] { notepad->Update(0.05f); });
  notepad->Turn(false);
  EXPECT_EQ(ShownPage(notepad), 0) << "a second click within half a second turns nothing";
  EXPECT_EQ(std::count(sounds.played.begin(), sounds.played.end(), "notebook_pages"), 2) << "both clicks sound";
  // These eight frames bring the time since the first turn to 0.6 seconds, but only 0.4 since the
  // refused click. The next turn works, so a refused click does not start the wait anew.
  for (int i = 0; i < 8; ++i) Frame(50, [&] { notepad->Update(0.05f); });
  notepad->Turn(false);
  EXPECT_EQ(ShownPage(notepad), 2);
  EXPECT_FALSE(notepad->IsPrevEnabled());
  EXPECT_TRUE(notepad->IsNextEnabled());

  // Closing remembers the count: the next opening keeps the position.
  notepad->RequestClose();
  notepad->Update(0.05f);
  EXPECT_FALSE(IsOpen(notepad));
  EXPECT_TRUE(TutorialEvents.notebookClosed);
  // Pending means that pages were unlocked since the notepad was last closed; closing it brings
  // the two counts together.
  EXPECT_FALSE(PlayDialogs().HasPendingNotepadPage(notepad));
  notepad->Show();
  EXPECT_EQ(notepad->GetPagePosition(), 0);
  // A new unlock moves it to the newest page again.
  notepad->RequestClose();
  notepad->Update(0.05f);
  // The list becomes {2, 0, 5, 1}. The newest page is the one added last, not the one with the
  // highest index.
  profile->progress.AddNotepadPage(1);
  notepad->Show();
  EXPECT_EQ(ShownPage(notepad), 1);
}

TEST_F(Notepad, AnIndexOutsideThePagesShowsNothingAndBlocksTurning) {
  // Only six pages are served, so 9 points at none of them. The notepad opens on the last entry,
  // page 3, and one turn back reaches the broken one.
  profile->progress.notepadPages[0] = {1, 9, 3};
  CGlobalHelpDialog* notepad = Make();
  notepad->Show();
  notepad->Turn(false);
  // A full second, so the flip delay is over and cannot be what holds back the next turns.
  for (int i = 0; i < 20; ++i) Frame(50, [&] { notepad->Update(0.05f); });
  EXPECT_EQ(notepad->GetPagePosition(), 1);
  EXPECT_EQ(notepad->GetShownPicture(), nullptr);
  notepad->Turn(false);
  // This turn could not hide a successful one before it, as it would fall into the new flip delay.
  notepad->Turn(true);
  EXPECT_EQ(notepad->GetPagePosition(), 1) << "no turn away from the broken entry";
}

TEST_F(Notepad, FoundObjectsFollowTheProfilesTextAndTheFirstOfANameIsRevealed) {
  // Whatever its name says, this field holds one digit per object, counted on across the pages.
  profile->progress.lastDialogName = "101";
  CGlobalHelpDialog* notepad = Make();
  // A fourth object "bell" was found before; the text does not reach it.
  auto found = [&] {
    std::vector<bool> flags;
    for (const auto& page : notepad->GetObjectPages())
      for (const TNotepadObject& object : page) flags.push_back(object.found);
    return flags;
  };
  // "101" marks apple and the second apple as found and cup as not found; bell lies past its end
  // and counts as not found.
  EXPECT_EQ(found(), (std::vector<bool>{true, false, true, false}));
  DialogServices().RevealNotepadObject("bell");
  DialogServices().RevealNotepadObject("cup");
  // Revealing bell has to lengthen the text to four digits, and cup changes the second one.
  EXPECT_EQ(profile->progress.lastDialogName, "1111");
  profile->progress.lastDialogName.clear();
  CGlobalHelpDialog* other = Make();
  ASSERT_EQ(other->GetObjectPages().size(), 2u);
  other->RevealObject("apple");
  EXPECT_TRUE(other->GetObjectPages()[0][0].found);
  EXPECT_FALSE(other->GetObjectPages()[1][0].found) << "the first of two apples only";
  // The text is written at full length, with a 0 for each object not yet found.
  EXPECT_EQ(profile->progress.lastDialogName, "1000");
}

TEST_F(Notepad, ACloseFromOutsideWaitsForTheCloseRequest) {
  profile->progress.notepadPages[0] = {0};
  CGlobalHelpDialog* notepad = Make();
  notepad->Show();
  notepad->Close(1);
  EXPECT_TRUE(IsOpen(notepad)) << "no close request yet";
  notepad->RequestClose();
  notepad->Update(0.05f);
  EXPECT_FALSE(IsOpen(notepad));
}

TEST_F(Notepad, APlayerSwitchReadsTheOtherVariantsPages) {
  CGlobalHelpDialog* notepad = Make();
  EXPECT_EQ(notepad->GetPageCount(), 6);
  // The variant chosen in the profile picks the pages file; the reload replaces the six pages with
  // the two of the other file.
  profile->progress.currentPlayer = 1;
  EXPECT_TRUE(PlayDialogs().ReloadNotepadPages(notepad));
  EXPECT_EQ(notepad->GetPageCount(), 2);
}

TEST_F(Notepad, ADossierIsActiveWhileThePlayerHoldsItsResource) {
  Serve(CGlobalHelpDialog::kDossierFile,
        "<Dossiers><name_button_mark>tab_dossier</name_button_mark>"
        "<Dossier><name>gold</name></Dossier><Dossier><name>silver</name></Dossier><Dossier/></Dossiers>");
  profile->progress.resources["gold"].amount = 3;
  CGlobalHelpDialog* notepad = Make();
  ASSERT_EQ(notepad->GetDossiers().size(), 3u) << "a dossier without a name is kept, never active";
  notepad->Show();
  EXPECT_TRUE(notepad->GetDossiers()[0].active);
  EXPECT_FALSE(notepad->GetDossiers()[1].active);
  EXPECT_FALSE(notepad->GetDossiers()[2].active);
  notepad->SetView(CGlobalHelpDialog::kDossierView);
  EXPECT_TRUE(notepad->IsNextEnabled());
  // Moves on to silver although it is not active, so turning does not skip dossiers the player
  // lacks.
  notepad->Turn(true);
  EXPECT_EQ(notepad->GetDossierPage(), 1);
  EXPECT_TRUE(notepad->IsPrevEnabled());
}

TEST_F(Notepad, TheCounterNamesThePageAmongThoseItsViewTurnsTo) {
  Serve(CGlobalHelpDialog::kDossierFile,
        "<Dossiers><Dossier><name>gold</name></Dossier><Dossier><name>silver</name></Dossier></Dossiers>");
  profile->progress.notepadPages[0] = {0, 3};  // two unlocked of the six pages
  CGlobalHelpDialog* notepad = Make();
  notepad->Show();
  const struct {
    int view;
    const wchar_t* counter;
  } cases[] = {
      {CGlobalHelpDialog::kPagesView, L"Page 2 of 2"},  // the newest of those unlocked
      {CGlobalHelpDialog::kDossierView, L"Page 1 of 2"},
      {CGlobalHelpDialog::kObjectView, L"Page 1 of 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.view);
    notepad->SetView(c.view);
    // The counter is filled while rendering, so its text is read only after a frame.
    Frame(50, [&] { notepad->Render(); });
    EXPECT_EQ(dynamic_cast<CText*>(notepad->FindChild("Text_Field"))->GetTextW(), c.counter);
  }
}

TEST_F(Notepad, BrokenFilesLeaveTheirViewsEmpty) {
  struct Case {
    const char* what;
    const char* objects;
  };
  const Case cases[] = {
      {"no resources", "<objects><object><subobject><name>a</name><x>1</x><y>1</y></subobject></object></objects>"},
      {"a subobject without x",
       "<objects><resources>np.res</resources><object><subobject><name>a</name><y>1</y></subobject></object></objects>"},
      {"a subobject without name",
       "<objects><resources>np.res</resources><object><subobject><x>1</x><y>1</y></subobject></object></objects>"},
      {"wrong root", "<things><resources>np.res</resources></things>"},
      {"broken XML", "<objects><resources>np.res</res"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Serve(CGlobalHelpDialog::kObjectFile, c.objects);
    // The page in this file is complete, but the root is never closed, and the file then counts as
    // having no pages. Make still expects Init to succeed with such files.
    Serve(CGlobalHelpDialog::kPagesFiles[0], "<pages><page><name>a</name>");
    CGlobalHelpDialog* notepad = Make();
    EXPECT_TRUE(notepad->GetObjectPages().empty());
    EXPECT_EQ(notepad->GetPageCount(), 0);
    notepad->SetView(CGlobalHelpDialog::kObjectView);
    EXPECT_FALSE(notepad->IsNextEnabled());
    EXPECT_FALSE(notepad->IsPrevEnabled());
  }
}

TEST(CountText, NumbersGoIntoTheDTokensInOrder) {
  const struct {
    const wchar_t* text;
    const wchar_t* out;
  } cases[] = {
      {L"Page %d of %d", L"Page 2 of 6"},
      {L"%d%% done %s", L"2% done %s"},
      {L"%d %d %d", L"2 6 %d"},
      {L"trailing %", L"trailing %"},
  };
  // A number is used up by each %d in turn: "%d%% done %s" takes 2, turns %% into one percent
  // sign, leaves %s alone and drops the 6. A token with no number left stays as it is.
  for (const auto& c : cases) EXPECT_EQ(FillCounts(c.text, {2, 6}), c.out) << c.text;
}

}  // namespace
