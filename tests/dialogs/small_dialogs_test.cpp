// The small dialogs of the play page: the level-end circles, the title card,
// the final card, the prompt, the close-up frame and the reward popups, each
// built in code on page 2 and reached through the provider the lower folders
// ask.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dialogs/close_up_dialog.h"
#include "dialogs/custom_difficulty_dialog.h"
#include "dialogs/dialogs_provider.h"
#include "dialogs/level_end_dialog.h"
#include "dialogs/obtain_popups.h"
#include "dialogs/title_dialogs.h"
#include "engine/helpers/localization.h"
#include "gui/text.h"
#include "play/level_list.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "schema/location_records.h"
#include "tests/support/gui_fixture.h"
#include "tests/support/served_files.h"
#include "tests/support/test_paths.h"

namespace {

using guitest::GuiTest;
using guitest::Traced;

// The expected counts fit a row of 14 circles filled by the share of the current rank reached,
// with the fraction dropped. With 20 levels a rank holds four, so index 6 is the third level of
// its rank: 14 x 3/4 = 10.5, expected as 10. Here the current level counts in full whatever its
// played share, which is why indexes 8 and 0 both give 3.
TEST(LevelEndCircles, EachRankShowsFourteenCirclesOverItsLevels) {
  struct Case {
    const char* what;
    int index, levels;
    float played;
    int circles;
  };
  // With two or three levels there are too few for five ranks, and the played share counts
  // instead: a third of the first of two levels gives 14 x 1/2 x 1/3 = 2.33, so 2. Index 17 of 20
  // must count from its own rank's start at 16, giving 2/4 of the row; counting from zero would
  // give 18/4 x 14 = 63. Index 23 of 21 would reach 28 without the cap.
  const Case cases[] = {
      {"c = 4, b = 6: the second rank, three of its four levels", 6, 20, 0.5f, 10},
      {"the first level of a rank (b = c x n)", 8, 20, 0.0f, 3},
      {"the first level of all", 0, 20, 1.0f, 3},
      {"the last level of the first rank", 3, 20, 0.0f, 14},
      {"b = 17: the fifth rank, not a sixty-three circle first rank", 17, 20, 0.0f, 7},
      {"past the fifth rank: never more than a full row", 23, 21, 0.0f, 14},
      {"two levels, a third of the first one's games played", 0, 2, 1.0f / 3.0f, 2},
      {"two levels, the first one's games all played", 0, 2, 1.0f, 7},
      {"three levels, nothing of the first played yet", 0, 3, 0.0f, 0},
      {"the last of three levels played through", 2, 3, 1.0f, 14},
      {"no level at all", 0, 0, 0.0f, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CLevelEndDialog::RankCircles(c.index, c.levels, c.played), c.circles);
  }
}

// The bar maps 0 to 100 percent linearly onto 15 to 90 seconds, so half the bar is 15 + 75 x 0.5 =
// 52.5. Both ends are checked in both directions, because an offset or scale changed in just one
// function would make a stored value move when shown again.
TEST(CustomDifficultyBars, PercentAndSecondsMapBothWays) {
  EXPECT_EQ(CCustomDifficultyDialog::RechargeFromPercent(0.0f), 15);
  EXPECT_EQ(CCustomDifficultyDialog::RechargeFromPercent(100.0f), 90);
  EXPECT_EQ(CCustomDifficultyDialog::RechargeFromPercent(50.0f), 53) << "52.5 rounds up";
  EXPECT_FLOAT_EQ(CCustomDifficultyDialog::PercentFromRecharge(90), 100.0f);
  EXPECT_FLOAT_EQ(CCustomDifficultyDialog::PercentFromRecharge(15), 0.0f);
}

// The dialogs are installed after the base fixture is up and page 2 is current, and removed before
// the base fixture goes down. Derived fixtures must keep that nesting.
class PlayPageDialogs : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    GetGuiManager().SwitchPage(2);
    InstallDialogs();
  }
  void TearDown() override {
    RemoveDialogs();
    GuiTest::TearDown();
  }
  // Adds a dialog to page 2 in the closed state, so that a later IsOpen proves something opened
  // it. It also points children at the new dialog's own child container, replacing the previous
  // one: controls for a dialog have to be added before the next AddDialog call, or kept by
  // pointer.
  template <class T>
  T* AddDialog(const char* name, float x = 100, float y = 100, int w = 300, int h = 200) {
    T* dialog = Add<T>(Page(2), name, x, y, w, h, GUI_TYPE_DIALOG);
    dialog->SetVisible(false);
    dialog->SetEnabled(false);
    children = Children(dialog, Page(2));
    return dialog;
  }
  // Both flags are needed: a dialog that is visible but disabled, or the reverse, counts as
  // closed.
  static bool IsOpen(const CXDialog* d) { return d->IsVisible() && d->IsEnabled(); }
  CInterface* children = nullptr;
};

TEST_F(PlayPageDialogs, TheContinueButtonStandsByTheBonusButton) {
  // The two points are written into the shared parameters, so a full copy is kept and put back at
  // the end of the test.
  const TGameParams saved = GetGameParams();
  GetGameParams().default_continue_pos = engVector(300, 170);
  GetGameParams().bonus_continue_pos = engVector(240, 170);
  auto* end = AddDialog<CLevelEndDialog>("exit_splash");
  CBaseGui* ok = Add<CBaseGui>(children, "button_ok");
  CBaseGui* bonus = Add<CBaseGui>(children, "button_bonus");
  ASSERT_TRUE(end->Init());
  // The button's place is worked out in Update from the bonus button's visibility at that moment,
  // so each change of visibility is followed by an Update before x is read. The two points differ
  // only in x, which is why y is not checked.
  bonus->SetVisible(false);
  end->Update(0.05f);
  EXPECT_FLOAT_EQ(ok->x, 240.0f) << "no bonus: the bonus point";
  bonus->SetVisible(true);
  end->Update(0.05f);
  EXPECT_FLOAT_EQ(ok->x, 300.0f) << "with the bonus: the default point";
  // Without a current room the circles keep their count.
  end->Show();
  EXPECT_EQ(end->GetCircleCount(), 0);
  GetGameParams() = saved;
}

TEST_F(PlayPageDialogs, TheRankIsDrawnAndWithoutALoadedLocationTheCirclesFollowTheStoryRoom) {
  // The mini-games mode loads no location: the player's progress tells the
  // story room. Ten story rooms (two a rank) and a mini-game room.
  test::ScopedDataHome home{"level_end_circles"};
  std::vector<TLevelEntry>& rooms = gLevelList.Records();
  for (int i = 0; i < 10; ++i) rooms.emplace_back().name = "Room" + std::to_string(i);
  rooms.emplace_back().name = "Mini";
  rooms.back().mini_game = rooms.back().grouped = true;
  auto* end = AddDialog<CLevelEndDialog>("exit_splash");
  auto* rank = Add<CText>(children, "rank");
  ASSERT_TRUE(end->Init());
  ASSERT_TRUE(GetProfileManager().CreateProfile(L"Ann", "Seeker"));
  GetProfileManager().SelectProfile(L"Ann");
  // Room2 has index 2, and with two rooms a rank it opens the second rank: one of two rooms gives
  // 14 x 1/2 = 7 circles.
  GetProfileManager().GetCurrentProfile()->progress.currentLocationName = "Room2";
  end->Show();
  EXPECT_EQ(end->GetCircleCount(), 7) << "the first of a rank's two rooms: half the row";
  EXPECT_EQ(rank->GetTextW(), L"Seeker") << "the drawn text";
  EXPECT_EQ(rank->GetTextString(), "Seeker");
  GetProfileManager().Clear();
}

// The card draws when it is shown, has both text children and is the only entry in
// ModalDialogList. The traced children record their rendering, so an empty trace means the card
// drew nothing.
TEST_F(PlayPageDialogs, TheTitleCardDrawsOnlyAloneAndWithBothTexts) {
  std::vector<std::string> trace;
  auto* card = AddDialog<CTitleGame>("title_game_dialog");
  auto* title = Add<Traced<CText>>(children, "title");
  Add<Traced<CText>>(children, "text")->trace = &trace;
  title->trace = &trace;
  auto* other = Add<CXDialog>(Page(2), "other", 0, 0, 10, 10, GUI_TYPE_DIALOG);
  other->SetVisible(false);
  other->SetEnabled(false);
  ASSERT_TRUE(card->Init());
  // The two bytes C3 A9 are one UTF-8 character and must arrive as the single wide character
  // U+00E9; widening byte by byte would give two.
  PlayDialogs().SetTitle(card, "Caf\xC3\xA9", "Body");
  EXPECT_EQ(title->GetTextW(), L"Caf\u00e9") << "UTF-8 as stored";
  card->Show();
  ASSERT_EQ(ModalDialogList.size(), 1u);
  trace.clear();
  card->Render();
  EXPECT_EQ(trace, (std::vector<std::string>{"render title", "render text"})) << "one modal dialog: drawn";

  trace.clear();
  other->Show();
  card->Render();
  EXPECT_TRUE(trace.empty()) << "another modal dialog over it: not drawn";
  // The trace is still empty from the check above, so whatever it holds after the next Render
  // comes from that call.
  other->Close(0);
  card->Render();
  EXPECT_FALSE(trace.empty()) << "drawn again once the other closes";

  // Without its "text" child it never draws, although it is shown.
  auto* bare = AddDialog<CTitleGame>("bare");
  Add<Traced<CText>>(children, "title")->trace = &trace;
  ASSERT_TRUE(bare->Init());
  // Closing the first card leaves the bare one as the sole modal dialog, so the empty trace at the
  // end can only come from the missing text child. Close gets 0 here, yet the result still reads
  // as true.
  card->Close(0);
  EXPECT_TRUE(card->GetResult()) << "any way of closing gives 1";
  bare->Show();
  trace.clear();
  bare->Render();
  EXPECT_TRUE(trace.empty());
}

// Elapsed time runs 1 + 1 = 2 seconds, stays at 2 through the second Show, then reaches 2.5 (still
// open) and 3 (closed). Had the second Show restarted the count, the card would stand at 1 second
// after the last step and still be open.
TEST_F(PlayPageDialogs, ASecondShowOfTheFinalCardDoesNotRestartIt) {
  auto* card = AddDialog<CFinalDialog>("FinalDialog");
  ASSERT_TRUE(card->Init());
  card->Show();
  Frame(1000, [&] { card->Update(1.0f); });
  Frame(1000, [&] { card->Update(1.0f); });
  card->Show();
  EXPECT_FLOAT_EQ(card->GetElapsed(), 2.0f);
  Frame(500, [&] { card->Update(0.5f); });
  EXPECT_TRUE(IsOpen(card));
  Frame(500, [&] { card->Update(0.5f); });
  EXPECT_FALSE(IsOpen(card)) << "closed three seconds after the first Show";
  EXPECT_FALSE(card->IsShown());
  card->Show();
  EXPECT_TRUE(IsOpen(card)) << "shown again once closed";
}

// The caption looks like a text key and the description holds a format mark, so either a lookup or
// a formatting pass would show up as a changed string. The position in the record replaces the
// 100, 100 the dialog was created with.
TEST_F(PlayPageDialogs, ThePromptShowsItsRecordAsStoredWhereItSays) {
  auto* prompt = AddDialog<CPromtDialog>("promt_dialog");
  auto* caption = Add<CText>(children, "caption_text");
  auto* desc = Add<CText>(children, "desc_text");
  ASSERT_TRUE(prompt->Init());
  TPromt record;
  record.caption = "obj_apple";
  record.text = "%d \xE2\x80\x94 left";
  record.position = engVector(40, 60);
  DialogServices().SetPromt(prompt, record);
  EXPECT_EQ(caption->GetTextW(), L"obj_apple") << "no translation";
  EXPECT_EQ(desc->GetTextW(), L"%d \u2014 left") << "no format";
  EXPECT_FLOAT_EQ(prompt->x, 40.0f);
  EXPECT_FLOAT_EQ(prompt->y, 60.0f);
}

TEST_F(PlayPageDialogs, TheCloseUpFrameAnswersOnlyWhileItIsTheOneOpenDialog) {
  auto* frame = AddDialog<CSubSubLocationDialog>("subsublocation_dlg", 30, 40);
  ASSERT_TRUE(frame->Init());
  TOpenCloseUp open;
  EXPECT_FALSE(DialogServices().GetOpenCloseUp(&open));
  // The id is set before Show and does not outlive the dialog: Close puts it back to -1, so each
  // opening needs its own SetCloseUp.
  frame->SetCloseUp(3);
  frame->Show();
  ASSERT_TRUE(DialogServices().GetOpenCloseUp(&open));
  EXPECT_EQ(open.id, 3);
  EXPECT_FLOAT_EQ(open.x, 30.0f);
  frame->Close(1);
  EXPECT_EQ(frame->GetCloseUp(), -1);
  EXPECT_FALSE(DialogServices().GetOpenCloseUp(&open));
}

// ---- The reward popups ----

TEST(ObtainPopupTables, EntriesAreReadWithoutBlanksAndALaterNameWins) {
  TObtainPopupTable table;
  ReadObtainPopupTable({" gold | res_gold | ico ", "a||b", "gold|res_gold2|ico2", "lonely", "|x|y"}, &table);
  ASSERT_EQ(table.count("gold"), 1u);
  EXPECT_EQ(table["gold"].textKey, "res_gold2");
  EXPECT_EQ(table["gold"].icon, "ico2");
  EXPECT_EQ(table["a"].textKey, "b") << "empty pieces are dropped";
  EXPECT_EQ(table["a"].icon, "");
  // Absence is tested with count, because the subscript operator of a map would insert the missing
  // name and so hide the difference.
  EXPECT_EQ(table.count("lonely"), 0u) << "a name alone shows nothing";
  EXPECT_EQ(table["x"].textKey, "y");

  std::map<std::string, int> counts;
  // Only the piece after the first colon is the count, so "gold:3:9" gives 3. A piece that does
  // not start with a number reads as 0, and a name without a count gets no entry.
  ReadResourceCountTable({"gold:3:9", " gem : 12 ", "bare", "odd:x7"}, &counts);
  EXPECT_EQ(counts["gold"], 3);
  EXPECT_EQ(counts["gem"], 12);
  EXPECT_EQ(counts.count("bare"), 0u);
  EXPECT_EQ(counts["odd"], 0);
  // The replacement contains the searched mark itself. The search has to go on behind the inserted
  // text; starting over from the beginning would find the mark again without end.
  EXPECT_EQ(ReplaceAllW(L"%A%%A%", L"%A%", L"%A%x"), L"%A%x%A%x") << "no rescan";
}

class ResourcePopup : public PlayPageDialogs {
 protected:
  // The file is put on the server and the server installed before the localization is loaded from
  // it, and the parameters are copied before they are overwritten. "gem" shares gold's text key
  // but is left out of resource_count, which gives the tests a resource without a total.
  void SetUp() override {
    PlayPageDialogs::SetUp();
    test::FileServer::Get().Reset();
    test::FileServer::Get().Put("Localization.xml",
        "<Localization>"
        "<Element><Token>res_gold</Token><Text>A coin, %LEFT% of %TOTAL%</Text></Element>"
        "<Element><Token>res_gold_multi</Token><Text>%NUM% coins (%NUM%), %LEFT% of %TOTAL%</Text></Element>"
        "<Element><Token>pet_cat</Token><Text>A cat</Text></Element>"
        "</Localization>");
    test::FileServer::Install(eng);
    test::FileServer::InstallVfs();
    gLocalization.Load("Localization.xml");
    saved_ = GetGameParams();
    GetGameParams().resource_obtain_dialog = {"gold|res_gold|ico", "gem|res_gold|ico"};
    GetGameParams().pet_obtain_dialog = {"cat|pet_cat|ico"};
    GetGameParams().resource_count = {"gold:10"};
    GetGameParams().achiev_dlg_life_time = 4.0f;
    popup = AddDialog<CResourceObtainDialog>("ResourceObtainDialog", 100, 100, 300, 80);
    // Both popups have a child named text_desc. This one must be added before the pet dialog is
    // created, since that call moves children on to the pet dialog.
    text = Add<CText>(children, "text_desc");
    pet = AddDialog<CPetObtainDialog>("PetObtainDialog", 100, 100, 300, 80);
    petText = Add<CText>(children, "text_desc");
    ASSERT_TRUE(popup->Init());
    ASSERT_TRUE(pet->Init());
  }
  // Undoes SetUp from the inside out; the base TearDown comes last because the steps before it
  // still use the fixture's engine.
  void TearDown() override {
    GetProfileManager().Clear();
    gLocalization.Load(nullptr);
    test::FileServer::UninstallVfs();
    test::FileServer::Uninstall(eng);
    test::FileServer::Get().Reset();
    GetGameParams() = saved_;
    PlayPageDialogs::TearDown();
  }
  CResourceObtainDialog* popup = nullptr;
  CPetObtainDialog* pet = nullptr;
  CText* text = nullptr;
  CText* petText = nullptr;

 private:
  TGameParams saved_;
};

TEST_F(ResourcePopup, TheTextCountsWhatIsLeftOfTheListedTotal) {
  struct Case {
    const char* what;
    const char* name;
    int count;
    const wchar_t* text;
  };
  // Without a profile %LEFT% is empty.
  DialogServices().ShowResourcePopup("gold", 1);
  EXPECT_EQ(text->GetTextW(), L"A coin,  of 10");
  ASSERT_TRUE(GetProfileManager().CreateProfile(L"Ann", "rank"));
  GetProfileManager().SelectProfile(L"Ann");
  CProfile* ann = GetProfileManager().GetCurrentProfile();
  ASSERT_NE(ann, nullptr);
  ann->progress.resources["gold"].total = 4;
  ann->progress.resources["gem"].total = 2;
  // What is left is the listed total minus the profile's total: 10 - 4 = 6 for gold. Gem has no
  // listed total, so %TOTAL% becomes empty and the subtraction starts from zero: 0 - 2 = -2. The
  // count passed in picks the text and fills %NUM%, but does not change what is left.
  const Case cases[] = {
      {"one: the key itself", "gold", 1, L"A coin, 6 of 10"},
      {"three: the key with _multi, %NUM% at every place", "gold", 3, L"3 coins (3), 6 of 10"},
      {"not counted: no total, and less than nothing left", "gem", 3, L"3 coins (3), -2 of "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Closing first makes the later IsOpen check speak for this case alone, and not for a popup
    // still open from the one before.
    DialogServices().CloseObtainPopups();
    EXPECT_FALSE(IsOpen(popup));
    DialogServices().ShowResourcePopup(c.name, c.count);
    EXPECT_TRUE(IsOpen(popup));
    EXPECT_EQ(text->GetTextW(), c.text);
  }
}

TEST_F(ResourcePopup, AnUnknownNameShowsNothingAndAPopupGoesByItself) {
  DialogServices().ShowResourcePopup("silver", 2);
  EXPECT_FALSE(IsOpen(popup));
  DialogServices().ShowPetPopup("dog");
  EXPECT_FALSE(IsOpen(pet));
  DialogServices().ShowPetPopup("cat");
  EXPECT_TRUE(IsOpen(pet));
  EXPECT_EQ(petText->GetTextW(), L"A cat");
  EXPECT_TRUE(pet->IsModeless());
  // A modeless popup stays out of ModalDialogList, so it does not count as a second modal dialog
  // and cannot stop a title card from drawing.
  EXPECT_TRUE(ModalDialogList.empty());
  // The life time is set to 4 seconds in SetUp: after the first 2 the popup is still open, and the
  // second 2 reach the limit. Closing also clears the granted name, so the plain Show below has
  // nothing to present.
  Frame(2000, [&] { pet->Animate(2.0f); });
  EXPECT_TRUE(IsOpen(pet));
  Frame(2000, [&] { pet->Animate(2.0f); });
  EXPECT_FALSE(IsOpen(pet)) << "closed after the life time";
  EXPECT_TRUE(pet->GetGrantedName().empty());
  pet->Show();
  EXPECT_FALSE(IsOpen(pet)) << "no name: nothing until the next grant";
}

}  // namespace
