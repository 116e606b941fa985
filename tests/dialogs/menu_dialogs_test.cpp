// The dialogs of the demo's menu page made by this folder's classes (the
// rename of the selected player and the custom difficulty), and the final
// card with the demo's picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/custom_difficulty_dialog.h"
#include "dialogs/dialogs_provider.h"
#include "dialogs/edit_profile_dialog.h"
#include "dialogs/title_dialogs.h"
#include "engine/core/keys.h"
#include "engine/gfx/sprite.h"
#include "play/game_controller.h"
#include "schema/location_records.h"
#include "tests/profiles/menu_page_fixture.h"

namespace {

class MenuDialogs : public menutest::MenuPageTest {
 protected:
  void SetUp() override {
    MenuPageTest::SetUp();
    RegisterDialogClasses();
  }
};

class RenameDialog : public MenuDialogs {
 protected:
  // Ann and Bob, Ann's row selected, and the rename asked for as the list's
  // button asks.
  void Open() {
    GetProfileManager().Init();
    FirstStartFlag = false;
    for (const wchar_t* name : {L"Ann", L"Bob"}) ASSERT_TRUE(GetProfileManager().CreateProfile(name, "Recruit"));
    GetProfileManager().SelectProfile(L"Ann");
    LoadMenuPage();
    list = Find<CProfileDialog>("profile_dialog");
    rename = Find<CEditProfileDialog>("edit_profile_dialog");
    ASSERT_NE(list, nullptr) << Log();
    ASSERT_NE(rename, nullptr) << Log();
    list->Show();
    Step();
    Click(Child(list, "button_rename"));
    Step();
    ASSERT_TRUE(IsOpen("edit_profile_dialog"));
    field = rename->GetNameEdit();
    ASSERT_NE(field, nullptr);
  }
  void Enter(const std::wstring& name) {
    field->SetTextString(name);
    field->BeginEdit();
    field->OnChar(ENGK_ENTER);
    Step();
  }
  std::wstring SelectedRow() {
    CBaseListBox* rows = list->GetList();
    const CListBoxBaseElement* row = rows->GetItem(rows->GetSelectedIndex());
    return row ? row->text : L"";
  }
  CProfileDialog* list = nullptr;
  CEditProfileDialog* rename = nullptr;
  CEditField* field = nullptr;
};

TEST_F(RenameDialog, ThePlayerTakesAFreeNameOrItsOwnInOtherCapitals) {
  Open();
  EXPECT_EQ(field->GetText(), L"Ann") << "the selected player's name to edit";
  EXPECT_FALSE(Child(list, "button_rename")->IsEnabled()) << "the list's buttons wait";
  Enter(L"ANN");
  EXPECT_FALSE(IsOpen("edit_profile_dialog"));
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"ANN", L"Bob", L"Player"}));
  EXPECT_EQ(SelectedRow(), L"ANN");
  EXPECT_TRUE(Child(list, "button_rename")->IsEnabled());
}

TEST_F(RenameDialog, AnotherPlayersNameBlanksAndCancelChangeNothing) {
  Open();
  Enter(L"bob");
  EXPECT_TRUE(IsOpen("edit_profile_dialog")) << "Bob's name in other capitals is taken";
  EXPECT_TRUE(IsOpen("profile_already_exist_dialog"));
  EXPECT_TRUE(field->IsEditing());
  Find<CXDialog>("profile_already_exist_dialog")->Close(1);
  Step();
  // Blank names, and one the name rule refuses (no file could hold it).
  for (const wchar_t* refused : {L"", L"   ", L"a/b"}) {
    Enter(refused);
    EXPECT_TRUE(IsOpen("edit_profile_dialog"));
    rename->Close(1);
    EXPECT_TRUE(IsOpen("edit_profile_dialog")) << "OK with a refused name does nothing";
  }
  field->SetTextString(L"Zed");
  rename->Close(0);
  Step();
  EXPECT_FALSE(IsOpen("edit_profile_dialog"));
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Ann", L"Bob", L"Player"}));
  EXPECT_EQ(SelectedRow(), L"Ann");
  EXPECT_TRUE(Child(list, "button_rename")->IsEnabled()) << "the list's buttons come back after a cancel";
}

TEST_F(MenuDialogs, TheCustomDifficultyTicksWhatIsOnAndReadsItsBars) {
  StartMenu();
  auto* dialog = Find<CCustomDifficultyDialog>("CustomDifficlutyDialog");
  ASSERT_NE(dialog, nullptr) << Log();
  auto* tutorial = Child<CCheckBox>(dialog, "button_tutorial");
  auto* hint = Child<CCheckBox>(dialog, "button_hint");
  auto* hintBar = Child<CStatusCheck>(dialog, "hint_recharge_status_check");
  auto* hintValue = Child<CText>(dialog, "hint_recharge_value_text");
  ASSERT_TRUE(tutorial && hint && hintBar && hintValue);

  TCustomDifficulty record;
  record.hintRecharge = 15;
  record.skipRecharge = 90;
  DialogsProvider().SetCustomDifficulty(dialog, record);
  dialog->Show();
  Step();
  EXPECT_TRUE(tutorial->IsChecked());
  EXPECT_FLOAT_EQ(hintBar->GetPercent(), 0.0f);
  EXPECT_FLOAT_EQ(Child<CStatusCheck>(dialog, "skip_recharge_status_check")->GetPercent(), 100.0f);
  EXPECT_EQ(hintValue->GetTextW(), L"15");

  // A click on a box sets its switch from the box; a bar sets its value.
  Click(hint);
  Step();
  hintBar->SetPercent(50.0f);
  gEventDispatcher.Fire(TGuiEvent{EVENT_KIND_CONTROL, GUI_STATUS_CHANGED, hintBar});
  TCustomDifficulty back;
  ASSERT_TRUE(DialogsProvider().GetCustomDifficulty(dialog, &back));
  EXPECT_EQ(back.hint, hint->IsChecked());
  EXPECT_EQ(back.hintRecharge, 53);
  EXPECT_EQ(hintValue->GetTextW(), L"53");
  dialog->Close(1);
  Step();

  // A stored 0 unticks a box ticked by an earlier Show: the box shows what
  // is kept.
  record.tutorial = false;
  DialogsProvider().SetCustomDifficulty(dialog, record);
  dialog->Show();
  Step();
  EXPECT_FALSE(tutorial->IsChecked());
  EXPECT_FALSE(DialogsProvider().GetCustomDifficulty(Find<CXDialog>("setting_dialog"), &back))
      << "a dialog of another class holds no record";
}

TEST_F(MenuDialogs, TheFinalCardShowsTheGamesPictureCentred) {
  // The demo's play page, with the final card made by its class.
  GetGuiManager().SwitchPage(2);
  auto* card = dynamic_cast<CFinalDialog*>(GetGuiManager().FindControl(2, "FinalDialog"));
  ASSERT_NE(card, nullptr) << Log();
  CBaseGui* picture = card->FindChild("MainBackGround");
  ASSERT_NE(picture, nullptr);
  card->size.width = 600;  // wider than the picture, to see it centred
  card->size.height = 500;
  TGame game;
  game.final_image = "spt_final_image";
  EXPECT_TRUE(GiveGameEndItems(&game, true));
  EXPECT_TRUE(card->IsShown());
  CEngSprite* sprite = picture->GetCurrentSprite();
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite, gResources->GetSprite("spt_final_image"));
  EXPECT_FLOAT_EQ(picture->x, (600.0f - sprite->width) / 2.0f);
  EXPECT_FLOAT_EQ(picture->y, (500.0f - sprite->height) / 2.0f);
  // A picture the resources lack: the card shows without it, and the log
  // names it.
  card->Close(1);
  game.final_image = "spt_nowhere";
  GiveGameEndItems(&game, true);
  EXPECT_TRUE(card->IsShown());
  EXPECT_NE(Log().find("spt_nowhere"), std::string::npos);
}

}  // namespace
