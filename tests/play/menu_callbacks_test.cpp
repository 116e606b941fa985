// The in-play menu and the difficulty: the profile's options per
// difficulty, a charged hint kept through a change, the offer's toggle boxes
// against plain buttons, the menu button with and without its dialog, the
// HUD's dialog buttons, the next location, the pause and the free-play
// medals.
#include "play/menu_callbacks.h"

#include <gtest/gtest.h>

#include "play/play_provider.h"

#include <vector>

#include "gui/button.h"
#include "gui/check_box.h"
#include "gui/hint_button.h"
#include "play/game_controller.h"
#include "play/hint_behavior.h"
#include "play/play_dialogs.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "services/play_hooks.h"
#include "tests/support/gui_fixture.h"
#include "tests/support/test_paths.h"
#include "world/base_game.h"

namespace {

// The changer is a plain function pointer and can carry no state, so the scene types it gets are
// logged here. The log outlives a single test, which is why SetUp empties it.
std::vector<int> gScenes;
void RecordScene(int type) { gScenes.push_back(type); }

class PlayMenuTest : public guitest::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // Copied before the first ASSERT: a fatal failure in SetUp skips the test body but still runs
    // TearDown, which writes this copy back. Tests below change further parameters and rely on
    // that restore.
    savedParams_ = GetGameParams();
    // Known charge times for the expectations below: easy is expected to give a recharge of 30,
    // and the 10 is what a charged hint needs on top of the recharge time.
    GetGameParams().hint_charge_time = 30.0f;
    GetGameParams().first_hint_charge_time = 10.0f;
    CProfileManager& profiles = GetProfileManager();
    ASSERT_TRUE(profiles.CreateProfile(L"Player", "rank"));
    profiles.SelectProfile(L"Player");
    profile = profiles.GetCurrentProfile();
    ASSERT_NE(profile, nullptr);
    gScenes.clear();
    SetPlaySceneChanger(&RecordScene);
  }
  void TearDown() override {
    GetProfileManager().Clear();
    GetGameParams() = savedParams_;
    GuiTest::TearDown();
  }
  // A dialog on page 2 that starts hidden and disabled, so a later IsEnabled() that holds comes
  // from the call under test.
  CXDialog* Dialog(const char* name) {
    auto* dialog = Add<CXDialog>(Page(2), name, 100, 100, 300, 200, GUI_TYPE_DIALOG);
    dialog->SetVisible(false);
    dialog->SetEnabled(false);
    return dialog;
  }
  // "offer_dialog" with its four difficulty controls of type T and OK.
  template <class T>
  std::vector<CBaseGui*> Offer(int type) {
    offer = Dialog("offer_dialog");
    CInterface* kids = Children(offer, Page(2));
    std::vector<CBaseGui*> controls;
    // Added in the order of kDifficultyControls, so the index in the returned vector is the
    // difficulty: boxes[2] makes 2 the pending choice. T and the type value have to name the same
    // kind of control.
    for (const char* name : kDifficultyControls) controls.push_back(Add<T>(kids, name, 0, 0, 20, 20, type));
    ok = Add<CButton>(kids, "button_ok", 0, 0, 20, 20, GUI_TYPE_BUTTON);
    return controls;
  }

  // As a member it is built before SetUp and destroyed after TearDown, so the profile is created
  // and cleared while this data home is in place.
  test::ScopedDataHome home{"play_menu"};
  TGameParams savedParams_;
  CProfile* profile = nullptr;
  // Handed to the static callbacks as their second argument; a new one for each test, so no
  // pending choice carries over.
  CGameController controller;
  CXDialog* offer = nullptr;
  CButton* ok = nullptr;
};

TEST_F(PlayMenuTest, EachDifficultySetsItsPlayOptions) {
  TCustomDifficulty& custom = controller.DifficultyChoice().custom;
  // Filled by position, so the order of the struct's fields matters. The two true flags come back
  // as the two 1s in the table's last row, and 45 and 75 as its recharge times.
  custom = {false, false, true, false, true, 45, false, 75};
  struct Expect {
    int difficulty;
    uint8_t sparkleAreas, sparkleObjects, hints, skip;
    float hintRecharge;
    uint8_t tutorial, taskIndication;
    float skipRecharge;
    bool animationOff;  // custom leaves the flag as hard set it
  };
  const Expect table[] = {
      {0, 1, 1, 1, 1, 30.0f, 1, 1, 60.0f, false},
      {1, 0, 0, 1, 1, 60.0f, 1, 1, 60.0f, false},
      {2, 0, 0, 0, 0, 60.0f, 1, 1, 60.0f, true},  // hard keeps the recharge time
      {3, 1, 0, 1, 0, 45.0f, 0, 0, 75.0f, true},
  };
  // The rows run in order on one profile and cannot be shuffled: hard's 60 is what normal set just
  // before, and custom's animation flag is what hard left.
  for (const Expect& e : table) {
    SCOPED_TRACE(e.difficulty);
    controller.ApplyDifficulty(e.difficulty);
    const TProfileOptions& o = profile->options;
    EXPECT_EQ(o.difficulty, static_cast<uint32_t>(e.difficulty));
    EXPECT_EQ(o.sparklesOnActiveAreas, e.sparkleAreas);
    EXPECT_EQ(o.sparklesOnHiddenObjects, e.sparkleObjects);
    EXPECT_EQ(o.hintEnabled, e.hints);
    EXPECT_EQ(o.skipPuzzleEnabled, e.skip);
    EXPECT_FLOAT_EQ(o.hintRechargeSeconds, e.hintRecharge);
    EXPECT_EQ(o.tutorialEnabled, e.tutorial);
    EXPECT_EQ(o.activeTaskIndication, e.taskIndication);
    EXPECT_FLOAT_EQ(o.skipRechargeSeconds, e.skipRecharge);
    EXPECT_EQ(HintAnimationOff, e.animationOff);
  }
}

TEST_F(PlayMenuTest, HardDifficultyTurnsTheTutorialsHintsOffAndGreysTheHintButton) {
  CBaseGui* hud = Add(Page(2), "right_menu", 900, 0, 100, 700);
  CButton* hint = Add<CButton>(Children(hud, Page(2)), "ButtonHint", 0, 0, 40, 40, GUI_TYPE_BUTTON);
  // Takes no argument, so the button has to stand on the page under its HUD parent before this
  // call.
  FindHintButton();
  InstallPlayAnswers(nullptr);  // the controller's provider asks the profile
  hint->SetState(0);
  // Set by hand so that hard has something to clear. Normal goes first as the control case: it
  // leaves hints on, and the button stays at 0.
  profile->progress.tutorialActive = 1;
  controller.ApplyDifficulty(kDifficultyNormal);
  EXPECT_EQ(hint->GetState(), 0);
  controller.ApplyDifficulty(kDifficultyHard);
  EXPECT_EQ(profile->progress.tutorialActive, 0);
  EXPECT_EQ(controller.GetHintAnimation(), -1);
  EXPECT_EQ(profile->options.hintEnabled, 0);
  EXPECT_EQ(hint->GetState(), 4);
  // The same state asked through the hint code, which shows that it follows the button found
  // above.
  EXPECT_EQ(GetHintButtonState(), 4);
}

TEST_F(PlayMenuTest, AChargedHintStaysChargedThroughAChange) {
  struct Case {
    float before;  // the profile's recharge is 60 (normal), plus 10
    float after;
  };
  // The limit is 60 + 10 = 70 and counts as charged: 70 and 80 jump to 1000, 69 stays. The old
  // recharge time decides; with easy's new 30 the limit would be 40 and 69 would jump too.
  for (const Case c : {Case{70.0f, 1000.0f}, Case{80.0f, 1000.0f}, Case{69.0f, 69.0f}}) {
    // Put back on each pass, since applying easy left 30 here.
    profile->options.hintRechargeSeconds = 60.0f;
    HintRechargeTime = c.before;
    controller.ApplyDifficulty(kDifficultyEasy);
    EXPECT_EQ(HintRechargeTime, c.after) << c.before;
  }
  // Nothing without a profile.
  GetProfileManager().Clear();
  // Well past the limit, so with a profile it would have become 1000; staying at 500 shows that
  // the call did nothing.
  HintRechargeTime = 500.0f;
  controller.ApplyDifficulty(kDifficultyHard);
  EXPECT_EQ(HintRechargeTime, 500.0f);
}

TEST_F(PlayMenuTest, ToggleBoxesSelectAndOkApplies) {
  std::vector<CBaseGui*> boxes = Offer<CCheckBox>(GUI_TYPE_CHECKBOX);
  profile->options.difficulty = 0;
  CGameController::ShowDifficultyDialog(nullptr, &controller);
  EXPECT_TRUE(offer->IsEnabled());
  EXPECT_TRUE(static_cast<CCheckBox*>(boxes[0])->IsChecked());
  EXPECT_FALSE(static_cast<CCheckBox*>(boxes[2])->IsChecked());

  // The handler tells the difficulty from the control it is passed. For a toggle box it only notes
  // the choice as pending, and OK carries it to the profile.
  CGameController::OnDifficultyBox(boxes[2], &controller);
  EXPECT_EQ(profile->options.difficulty, 0u);  // only selected
  EXPECT_EQ(controller.DifficultyChoice().pending, 2);
  EXPECT_TRUE(offer->IsEnabled());
  CGameController::OnDifficultyOk(ok, &controller);
  EXPECT_EQ(profile->options.difficulty, 2u);
  EXPECT_FALSE(offer->IsEnabled());

  // Shown again, the applied difficulty is the checked one.
  CGameController::ShowDifficultyDialog(nullptr, &controller);
  EXPECT_TRUE(static_cast<CCheckBox*>(boxes[2])->IsChecked());
  EXPECT_FALSE(static_cast<CCheckBox*>(boxes[0])->IsChecked());
}

TEST_F(PlayMenuTest, PlainButtonsApplyAtOnce) {
  std::vector<CBaseGui*> buttons = Offer<CButton>(GUI_TYPE_BUTTON);
  profile->options.difficulty = 0;
  CGameController::ShowDifficultyDialog(nullptr, &controller);
  // The same handler, but a plain button has no checked state to show a choice, so it applies the
  // difficulty and closes the dialog without OK.
  CGameController::OnDifficultyBox(buttons[1], &controller);
  EXPECT_EQ(profile->options.difficulty, 1u);
  EXPECT_FALSE(offer->IsEnabled());
  CGameController::ShowDifficultyDialog(nullptr, &controller);
  CGameController::OnDifficultyBox(buttons[3], &controller);
  EXPECT_EQ(profile->options.difficulty, 3u);
  EXPECT_FALSE(offer->IsEnabled());
}

TEST_F(PlayMenuTest, MenuButtonOpensTheMenuOrGoesToTheMainMenu) {
  // Without "menu_dialog": the main menu at once, no fade.
  CGameController::OnMenuButton(nullptr, &controller);
  // Comparing the whole log also proves that the scene was asked for just once.
  EXPECT_EQ(gScenes, std::vector<int>{1});
  EXPECT_EQ(FadeAction, 0);

  CXDialog* menu = Dialog("menu_dialog");
  // Emptied so that the check below sees only the second press.
  gScenes.clear();
  CGameController::OnMenuButton(nullptr, &controller);
  EXPECT_TRUE(menu->IsEnabled());
  EXPECT_EQ(menu->GetRenderOrder(), 100);
  EXPECT_TRUE(gScenes.empty());
  EXPECT_TRUE(IsMenuDialogOpen());
  CGameController::OnMenuResume(nullptr, &controller);
  EXPECT_FALSE(menu->IsEnabled());
  EXPECT_FALSE(IsMenuDialogOpen());
}

TEST_F(PlayMenuTest, LeavingTheLevelClosesTheMenuAndFadesToTheMainMenu) {
  CXDialog* menu = Dialog("menu_dialog");
  menu->Show();
  CGameController::OnMainMenuButton(nullptr, &controller);
  EXPECT_FALSE(menu->IsEnabled());
  EXPECT_EQ(FadeAction, 1);
  EXPECT_EQ(controller.Fader().GetState(), CBlackBlender::kDarkening);

  // The test switch asks first.
  GetGameParams().ios_test = true;
  // The first half left 1 here; without the reset the last check would fail even though the
  // confirm dialog held the fade back. The fader is not checked again because it was already
  // started.
  FadeAction = 0;
  CXDialog* confirm = Dialog("return_to_menu_confirm_dialog");
  CGameController::OnMainMenuButton(nullptr, &controller);
  EXPECT_TRUE(confirm->IsEnabled());
  EXPECT_EQ(FadeAction, 0);
}

TEST_F(PlayMenuTest, MenuAndPickUpQueriesFollowTheirDialogs) {
  EXPECT_FALSE(IsMenuDialogOpen());
  EXPECT_FALSE(IsGetObjectPending());
  for (const char* name : {"exit_dialog", "menu_dialog", "setting_dialog"}) {
    CXDialog* dialog = Dialog(name);
    dialog->Show();
    EXPECT_TRUE(IsMenuDialogOpen()) << name;
    // Closed and disabled before the next name, so that each dialog has to make the query true by
    // itself.
    dialog->Close(1);
    dialog->SetEnabled(false);
  }
  for (const char* name : {"Get_Object", "Get_Object_After_Level"}) {
    CXDialog* dialog = Dialog(name);
    dialog->Show();
    EXPECT_TRUE(IsGetObjectPending()) << name;
    dialog->SetVisible(false);
    dialog->SetEnabled(false);
  }
}

TEST_F(PlayMenuTest, HudButtonsOpenTheirDialogsAndPutTheHintTextAway) {
  CXDialog* hintText = Dialog("hint_obj_dialog");
  struct Case {
    // Free functions and static methods share this signature, so one table can drive both.
    TEventCallback handler;
    const char* dialog;
    bool needsDialog;  // without its dialog the button does nothing at all
  };
  const Case cases[] = {
      {&ShowStrategyGuide, "strategy_guide", false},
      {&CGameController::ShowMapLevelsDialog, "map_levels_dialog", true},
      {&CGameController::OpenNotepad, "notepad_dialog", true},
  };
  for (const Case& c : cases) {
    hintText->Show();
    c.handler(nullptr, &controller);
    // The first round runs without the dialog. The strategy guide puts the hint text away even so;
    // the other two return early and leave it open.
    EXPECT_EQ(hintText->IsEnabled(), c.needsDialog) << c.dialog << " missing";
    CXDialog* dialog = Dialog(c.dialog);
    // Opened again because the first round may have closed it, and then the last check would prove
    // nothing.
    hintText->Show();
    c.handler(nullptr, &controller);
    EXPECT_TRUE(dialog->IsEnabled()) << c.dialog;
    EXPECT_FALSE(hintText->IsEnabled()) << c.dialog;
  }
  CXDialog* help = Dialog("help_global");
  ShowGlobalHelpDialog();
  EXPECT_TRUE(help->IsEnabled());
  EXPECT_TRUE(help->IsTopmost());
}

TEST_F(PlayMenuTest, NextLocationPauseAndThePickUpPicture) {
  CXDialog* menu = Dialog("menu_dialog");
  menu->Show();
  CGameController::OnMenuNextLocation(nullptr, &controller);
  EXPECT_FALSE(menu->IsEnabled());
  EXPECT_EQ(FadeAction, 4);
  EXPECT_EQ(ControllerState, STATE_LOCATION_COMPLETE);

  EXPECT_FALSE(controller.IsPauseRequested());
  RequestPause(nullptr, &controller);
  EXPECT_TRUE(controller.IsPauseRequested());

  CXDialog* reward = Dialog("Get_Object_After_Level");
  reward->Show();
  // Both arguments are null: the handler finds the open reward dialog without a sender or a
  // controller.
  CloseGetObjectDialog(nullptr, nullptr);
  EXPECT_FALSE(reward->IsEnabled());
  EXPECT_FALSE(IsGetObjectPending());
  // These are globals that this fixture's TearDown does not restore, and the menu button test
  // expects FadeAction to be 0.
  FadeAction = 0;
  ControllerState = STATE_IDLE;
}

// A finished free-play level earns a medal by its time; a game keeps its
// best medal.
TEST_F(PlayMenuTest, FreePlayMedalsGoByTimeAndOnlyABetterOneReplacesTheKeptOne) {
  GetGameParams().finish_hidden_with_time_for_gold = 30.0f;
  GetGameParams().finish_hidden_with_time_for_silver = 60.0f;
  GetGameParams().finish_hidden_with_time_for_bronze = 90.0f;
  TGame desc;
  // The number is the key under which the profile keeps the medal.
  desc.n = 7;
  desc.free_play_game = true;
  CBaseGame game;
  game.SetDesc(&desc);
  // Points at a local object, so it has to be cleared before the test returns. An ASSERT added in
  // between could leave it dangling.
  CurrentGame = &game;
  struct Case {
    float seconds;
    // A lower number is a better medal: 0 gold, 1 silver, 2 bronze.
    int kept;  // the medal kept afterwards, -1 none
  };
  // The rows build on one profile. At 80 seconds the time is worth bronze (over 60, within 90),
  // but 2 is worse than the kept 1, so silver stays. The limits themselves still count: 90 gives
  // bronze, 30 gives gold.
  const Case cases[] = {
      {120.0f, -1},  // too slow for any
      {90.0f, 2},    // bronze at its limit
      {75.0f, 2},    // bronze again: nothing new
      {45.0f, 1},    // silver replaces bronze
      {80.0f, 1},    // a worse one leaves silver
      {30.0f, 0},    // gold
  };
  for (const Case& c : cases) {
    controller.SetLevelTimer(c.seconds);
    CGameController::AddFreePlayMedal(nullptr, &controller);
    const auto& medals = profile->progress.freePlayMedals;
    const auto kept = medals.find(7);
    // Looked up with find, because operator[] would insert a 0 for a missing medal, and 0 means
    // gold.
    EXPECT_EQ(kept == medals.end() ? -1 : kept->second, c.kept) << c.seconds;
  }
  // A game not marked for free play earns nothing.
  desc.n = 8;
  desc.free_play_game = false;
  // One second would be worth gold, and number 8 has no medal yet, so the missing entry can only
  // come from the flag. The game reads desc through the pointer it was given, so the changes above
  // reach it.
  controller.SetLevelTimer(1.0f);
  CGameController::AddFreePlayMedal(nullptr, &controller);
  EXPECT_EQ(profile->progress.freePlayMedals.count(8), 0u);
  CurrentGame = nullptr;
}

}  // namespace
