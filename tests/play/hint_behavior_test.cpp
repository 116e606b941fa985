// The tutorial step runner: its step conditions, the frame rules (sleep,
// declined hints, blocking dialogs, steps passed early, choice steps), the
// button lock, the answers of the hint window and its script file.
#include "play/hint_behavior.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/keys.h"
#include "gui/button.h"
#include "play/game_controller.h"
#include "profiles/profile.h"
#include "services/play_hooks.h"
#include "tests/support/gui_fixture.h"
#include "tests/support/test_paths.h"
#include "world/base_game.h"

namespace {

// Drives the global gHintBehavior with step lists built in code and checks what it does with them
// frame by frame. Step resolves the event names, Script installs the steps as one block at
// position 0, and Tick runs an update that weighs them against TutorialEvents, the profile and the
// open dialogs. The outcome is read from the block's position, the step's hintShown, the hint
// window and the count of posted ends. Much of this state is global, so the fixture and the tests
// put it in a known condition before they look at it.
class TutorialGame : public CBaseGame {};

// The kinds are filled in here because the runner works with numbers; for a script file Load does
// the same. An unknown name gives -1. In the tests param1 belongs to the action that brings the
// hint up, and param2 to the event that closes it.
TStepHint Step(const std::string& action, const std::string& close) {
  TStepHint step;
  step.type_action = action;
  step.close_type = close;
  step.actionKind = CHintBehavior::GetEventKind(action);
  step.closeKind = CHintBehavior::GetEventKind(close);
  return step;
}

// Builds page 2 with the hint window, a notepad button, another button and a comic dialog, plus a
// selected profile and a current game. Tests reach the controls through the pointers kept below.
class HintBehaviorTest : public guitest::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    CInterface* page = Page(2);
    splash = Add<CXDialog>(page, "hint_splash", 300, 300, 200, 100, GUI_TYPE_DIALOG);
    CInterface* buttons = Children(splash, page);
    for (const char* name : {"button_ok", "button_yes", "button_no", "button_skip"})
      Add<CButton>(buttons, name, 0, 0, 40, 20, GUI_TYPE_BUTTON);
    // SplashShown needs both flags, so both start off; otherwise a window that no hint has opened
    // would count as shown.
    splash->SetVisible(false);
    splash->SetEnabled(false);
    CBaseGui* hud = Add(page, "right_menu", 900, 0, 100, 700);
    notepad = Add<CButton>(Children(hud, page), "NotepadBtn", 0, 0, 40, 40, GUI_TYPE_BUTTON);
    other = Add<CButton>(page, "ButtonMenu", 0, 0, 40, 40, GUI_TYPE_BUTTON);
    comics = Add<CXDialog>(page, "comics_dialog", 0, 0, 100, 100, GUI_TYPE_DIALOG);
    // The comic blocks the runner while it is on, so it stays off except in the tests that want
    // the block.
    comics->SetVisible(false);
    comics->SetEnabled(false);
    GetGuiManager().SwitchPage(2);

    CProfileManager& profiles = GetProfileManager();
    ASSERT_TRUE(profiles.CreateProfile(L"Tutor", "rank"));
    profiles.SelectProfile(L"Tutor");
    profile = profiles.GetCurrentProfile();
    ASSERT_NE(profile, nullptr);
    profile->options.relaxMode = 0;  // a game against the clock: its time hints show
    CurrentGame = &game;
    // The fixture itself is the owner, which CountEnded gets back as its second argument. TearDown
    // has to remove it, since the dispatcher is global and the fixture is destroyed after each
    // test.
    gEventDispatcher.SubscribeAny(EVENT_KIND_GAME, GAME_TUTORIAL_ENDED, this, &CountEnded, false);
  }
  void TearDown() override {
    gEventDispatcher.RemoveOwner(this);
    GetProfileManager().Clear();
    GuiTest::TearDown();
  }

  static void CountEnded(void*, void* owner) { ++static_cast<HintBehaviorTest*>(owner)->ended; }

  // One block of these steps, from the first.
  void Script(std::vector<TStepHint> steps) {
    TBlockHint block;
    block.steps = std::move(steps);
    // Positions holds one entry per block, so the two lists are replaced together. The runner gets
    // copies: later changes to a test's own step do not reach it.
    gHintBehavior.Blocks() = {block};
    gHintBehavior.Positions() = {0};
  }
  // Index of the step the block stands at. A finished block stands one past its last step, so 1
  // for a block of one step.
  int Current() const { return gHintBehavior.Positions().at(0); }
  // Gives the runner's own copy of the step, the one to read hintShown from or to change after
  // Script.
  TStepHint& StepAt(int i) { return gHintBehavior.Blocks().at(0).steps.at(static_cast<size_t>(i)); }
  bool SplashShown() const { return splash->IsEnabled() && splash->IsVisible(); }
  // One runner update inside a frame of ms milliseconds.
  void Tick(unsigned ms) {
    // Frame counts in milliseconds and Update in seconds, so Tick(10) passes 0.01.
    Frame(ms, [ms] { gHintBehavior.Update(static_cast<float>(ms) / 1000.0f); });
  }

  test::ScopedDataHome home{"hint_behavior"};
  TutorialGame game;
  CProfile* profile = nullptr;
  CXDialog* splash = nullptr;
  CXDialog* comics = nullptr;
  CButton* notepad = nullptr;
  CButton* other = nullptr;
  // Number of GAME_TUTORIAL_ENDED events received since SetUp.
  int ended = 0;
};

TEST_F(HintBehaviorTest, EveryKindHoldsOnItsOwnEventOnly) {
  TTutorialEvents& ev = TutorialEvents;
  struct Row {
    int kind;
    const char* p;
    std::function<void()> event;  // null: nothing to report
    bool bare;                    // holds with nothing reported
    bool reported;                // holds once the event is reported
  };
  // The kind is also the index into TutorialEventTable. Kind 6 has two rows because a click counts
  // from either of two sets, and kind 11 has two because a drag object matches while a bare
  // combine result does not.
  const Row rows[] = {
      {0, "d", [&] { ev.shownDialogs.insert("d"); }, false, true},
      {1, "d", [&] { ev.hiddenDialogs.insert("d"); }, false, true},
      {2, "0", nullptr, true, true},  // no time asked: held at once
      {3, "", nullptr, false, false},
      {4, "", nullptr, false, false},
      {5, "", nullptr, false, false},
      {6, "b", [&] { ev.clickedButtons.insert("b"); }, false, true},
      {6, "b", [] { ClickedControlSet.insert("b"); }, false, true},
      {7, "", [&] { ev.levelAccepted = true; }, false, true},
      {8, "", [&] { ev.objectRotated = true; }, false, true},
      {9, "", nullptr, false, false},  // only while the hint shows
      {10, "", nullptr, true, true},
      {11, "x", [&] { ev.combineDragObject = "x"; }, false, true},
      {11, "x", [&] { ev.combineResult = "made"; }, false, false},  // no Q: no result matches
      {12, "r", [&] { ev.combineResult = "r"; }, false, true},
      {13, "apple", [&] { ev.foundObject = "apple"; }, false, true},
      {14, "0", [&] { ev.firstPairGame = true; }, false, true},
      {15, "0", [&] { ev.firstFallenGame = true; }, false, true},
      {16, "i", [&] { ev.inventoryCombine = "i"; }, false, true},
      {17, "key", [&] { profile->progress.GetGameProgress(CurrentPlayer).items.push_back(TInventoryItem{"key"}); },
       false, true},
      {18, "0", [&] { ev.notebookFirstWrite = true; }, false, true},
      {19, "", [&] { ev.firstHiddenAccept = true; }, false, true},
      {20, "g", [&] { ev.givenObject = "g"; }, false, true},
      {21, "", nullptr, false, false},  // no button went up
      {22, "", [&] { ev.inventoryOpened = true; }, false, true},
      {23, "a", [&] { ev.clickedActiveObject = "a"; }, false, true},
      {24, "3", [&] { ev.startedGame = 3; }, false, true},
      {25, "no_such_type", nullptr, true, true},  // no object of the type: passed
      {26, "", [&] { ev.paletteCreated = true; }, false, true},
      {27, "t", [&] { ev.combineDragTarget = "t"; }, false, true},
      {28, "no_such_type", nullptr, true, true},
      {29, "", [&] { ev.paletteBrushPainted = true; }, false, true},
      {30, "", [&] { ev.paletteFirstPaint = true; }, false, true},
      {31, "icon", [&] { ev.inventoryIconTested = "icon"; }, false, true},
      {32, "4", [&] { ev.closedMiniGame = 4; }, false, true},
      {33, "", [&] { ev.notebookClosed = true; }, false, true},
      {34, "d", [&] { ev.clickDragObject = "d"; }, false, true},
      {35, "2", [&] { ev.currentGameNumber = 2; }, false, true},
      {36, "", nullptr, false, false},
      {37, "", nullptr, false, false},
      {38, "", nullptr, false, false},
      {39, "o", [&] { ev.clickedObject = "o"; }, false, true},
      {40, "", [&] { profile->progress.crucibleObtained = 1; }, false, true},
      {41, "", nullptr, false, false},  // no crucible tool
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(TutorialEventTable[row.kind]);
    TStepHint step = Step(TutorialEventTable[row.kind], "FIND_OBJ");
    step.param1 = row.p;
    // Events left from the previous row would make the bare run hold, so both stores of events are
    // emptied first.
    TutorialEvents.Clear();
    ClickedControlSet.clear();
    EXPECT_EQ(gHintBehavior.RunStep(step), row.bare);
    EXPECT_EQ(gHintBehavior.GetCurrentStepKind(), row.kind);
    EXPECT_EQ(gHintBehavior.GetCurrentStepParam(), row.p);
    if (row.event) row.event();
    // The first run may have moved the timer; from zero again, the reported event is what differs
    // between the two runs.
    step.timer = 0.0f;
    EXPECT_EQ(gHintBehavior.RunStep(step), row.reported);
    // The inventory and the crucible live in the profile, which clearing TutorialEvents does not
    // touch, so rows 17 and 40 are undone here.
    profile->progress.GetGameProgress(CurrentPlayer).items.clear();
    profile->progress.crucibleObtained = 0;
  }
  ClickedControlSet.clear();
}

TEST_F(HintBehaviorTest, StepNamesResolveExactlyAndUnknownOnesNeverHold) {
  EXPECT_EQ(CHintBehavior::GetEventKind("ET_ACTIVE_DLG"), 0);
  EXPECT_EQ(CHintBehavior::GetEventKind("ET_TIEGEL_DRAG"), 41);
  // The lookup is case-sensitive: ET_TIME is kind 2, its lower-case form is unknown.
  EXPECT_EQ(CHintBehavior::GetEventKind("et_time"), -1);
  EXPECT_EQ(CHintBehavior::GetEventKind(""), -1);
  TStepHint step = Step("ET_NO_SUCH_EVENT", "FIND_OBJ");
  EXPECT_EQ(step.actionKind, -1);
  // Something is reported on purpose, to show that kind -1 does not hold on another kind's event.
  TutorialEvents.levelAccepted = true;
  TutorialEvents.foundObject = "";
  EXPECT_FALSE(gHintBehavior.RunStep(step));
}

TEST_F(HintBehaviorTest, OnlyTheLevelAcceptanceCountsWhileTheLevelEndDialogShows) {
  CXDialog* levelEnd = Add<CXDialog>(Page(2), "exit_splash", 0, 0, 100, 100, GUI_TYPE_DIALOG);
  levelEnd->SetVisible(true);
  levelEnd->SetEnabled(true);
  TutorialEvents.levelAccepted = true;
  // Both events are reported, and both kinds hold on them without the dialog, so the differing
  // results below come from the dialog alone.
  TutorialEvents.inventoryOpened = true;
  TStepHint accept = Step("ET_ACCEPT_LEVEL", "FIND_OBJ");
  TStepHint open = Step("ET_INVENTORY_OPEN", "FIND_OBJ");
  EXPECT_TRUE(gHintBehavior.RunStep(accept));
  EXPECT_FALSE(gHintBehavior.RunStep(open));
}

TEST_F(HintBehaviorTest, TimedStepWaitsForItsTimeAndEachSleepCostsAnother) {
  struct Case {
    float sleep;
    int shownAtUpdate;  // 10 ms updates; "ET_TIME" with "0.035"
  };
  // The timer is compared before it grows: the fifth update is the first
  // to find 0.035 s passed. A sleep of 0.015 s takes two holds, the second
  // after another four updates (the timer starts again when it holds).
  for (const Case c : {Case{0.0f, 5}, Case{0.015f, 10}}) {
    SCOPED_TRACE(c.sleep);
    TStepHint step = Step("ET_TIME", "FIND_OBJ");
    step.param1 = "0.035";
    step.param2 = "apple";
    step.sleep_step = c.sleep;
    Script({step});
    // The first case leaves the hint window open; closed again, it can prove that the second case
    // opened it.
    splash->SetEnabled(false);
    splash->SetVisible(false);
    int shownAt = 0;
    // Stops at the update that shows the hint. If none of the twelve does, shownAt stays 0 and
    // matches neither case.
    for (int update = 1; update <= 12 && !shownAt; ++update) {
      Tick(10);
      if (StepAt(0).hintShown) shownAt = update;
    }
    EXPECT_EQ(shownAt, c.shownAtUpdate);
    EXPECT_TRUE(SplashShown());
    // Showing a hint does not move the block on; that takes the step's closing event.
    EXPECT_EQ(Current(), 0);
  }
}

TEST_F(HintBehaviorTest, HintClosesWhenItsObjectIsFoundAndTheBlockEnds) {
  // ET_TIME_MOD holds at once, so a single update is enough to bring the hint up.
  TStepHint step = Step("ET_TIME_MOD", "FIND_OBJ");
  step.param2 = "apple";
  step.open_toolbar = false;
  step.hint_desc.ok_button = false;
  step.hint_desc.skip_button = true;
  Script({step});
  Tick(16);
  ASSERT_TRUE(StepAt(0).hintShown);
  EXPECT_TRUE(SplashShown());
  EXPECT_FALSE(splash->FindChild("button_ok")->IsVisible());
  EXPECT_TRUE(splash->FindChild("button_skip")->IsVisible());

  // Another object must leave the hint open, since the closing event compares the name with
  // param2.
  SetTutorialLastFoundObject("cup");
  Tick(16);
  EXPECT_EQ(Current(), 0);
  // While the hint asks for the apple, the world is told the step.
  EXPECT_EQ(gHintBehavior.GetCurrentStepKind(), 13);
  // With the hint up, the kind and parameter told are those of the closing event, 13 for FIND_OBJ,
  // and no longer those of the action.
  EXPECT_EQ(gHintBehavior.GetCurrentStepParam(), "apple");
  SetTutorialLastFoundObject("apple");
  Tick(16);
  EXPECT_EQ(Current(), 1);
  EXPECT_FALSE(splash->IsEnabled());
  EXPECT_EQ(ended, 1);
  // The position is also stored for the game, which is what a later Load resumes from.
  EXPECT_EQ(gHintBehavior.GetStoredStep(&game), 1);
  EXPECT_EQ(gHintBehavior.GetCurrentStep(), nullptr);
}

TEST_F(HintBehaviorTest, ObjectFoundBeforeItsStepPassesTheStepSilently) {
  TStepHint step = Step("ET_CREATE_OBJ", "FIND_OBJ");  // its action never holds
  step.param2 = "apple";
  // A second step keeps the block alive, so position 1 here means a step passed and not a block
  // ended.
  Script({step, Step("ET_CREATE_OBJ", "FIND_OBJ")});
  SetTutorialLastFoundObject("apple");
  Tick(16);
  // The closing event counts even though the hint was never up, so the player is not asked for
  // something already done.
  EXPECT_EQ(Current(), 1);
  EXPECT_FALSE(StepAt(0).hintShown);
  EXPECT_FALSE(splash->IsEnabled());
}

TEST_F(HintBehaviorTest, DeclinedHintsSkipAllButOfflineStepsOnePerFrame) {
  // Zero means the player declined hints. Steps are then skipped unless they are marked
  // special_offline.
  profile->progress.tutorialActive = 0;
  TStepHint offline = Step("ET_CREATE_OBJ", "FIND_OBJ");
  offline.special_offline = true;
  offline.param2 = "apple";
  Script({Step("ET_TIME_MOD", "FIND_OBJ"), Step("ET_TIME_MOD", "FIND_OBJ"), offline});
  Tick(16);
  EXPECT_EQ(Current(), 1);
  Tick(16);
  EXPECT_EQ(Current(), 2);
  Tick(16);
  Tick(16);
  // Two more updates do not skip it: its action cannot hold, and the apple that would close it has
  // not been found.
  EXPECT_EQ(Current(), 2);  // the offline step runs and waits
  EXPECT_FALSE(SplashShown());

  // A block ended by skipping posts no end.
  Script({Step("ET_TIME_MOD", "FIND_OBJ")});
  Tick(16);
  EXPECT_EQ(Current(), 1);
  // This differs from a block whose last hint was closed by its event, which posts
  // GAME_TUTORIAL_ENDED once.
  EXPECT_EQ(ended, 0);
}

TEST_F(HintBehaviorTest, EventsWaitWhileAComicBlocksTheRunner) {
  TStepHint step = Step("ET_CREATE_OBJ", "FIND_OBJ");
  step.param2 = "apple";
  Script({step});
  comics->SetVisible(true);
  comics->SetEnabled(true);
  // Reported while the comic is up. Two blocked updates follow, to show that neither uses the
  // event nor drops it.
  SetTutorialLastFoundObject("apple");
  Tick(16);
  Tick(16);
  EXPECT_EQ(TutorialEvents.foundObject, "apple");
  EXPECT_EQ(Current(), 0);
  comics->SetVisible(false);
  comics->SetEnabled(false);
  Tick(16);
  EXPECT_EQ(Current(), 1);
  // The update that passed the step also used up the event, so it cannot pass a later step as
  // well.
  EXPECT_TRUE(TutorialEvents.foundObject.empty());
}

TEST_F(HintBehaviorTest, ChoiceHintGoesOnlyThroughItsButtonsOrAClickOutside) {
  TStepHint step = Step("ET_TIME_MOD", "ET_CHOICE_BTNS");
  // Far shorter than the 100 ms updates, so a hint that obeyed its close time would be gone by the
  // second one.
  step.hint_desc.time_close = 0.01f;
  step.hint_desc.yes_button = true;
  step.hint_desc.no_button = true;
  Script({step, Step("ET_CREATE_OBJ", "FIND_OBJ")});
  gHintBehavior.BindHintDialog();
  Tick(100);
  ASSERT_TRUE(SplashShown());
  Tick(100);
  Tick(100);  // its close time is long past
  EXPECT_EQ(Current(), 0);
  EXPECT_TRUE(SplashShown());
  // The hint's "button_yes": hints on, the block moves on, the hint closes.
  profile->progress.tutorialActive = 0;
  // The click is fired straight at the dispatcher, without mouse input. The flag was set to 0 just
  // before, so the 1 below comes from the answer.
  gEventDispatcher.Fire(TGuiEvent{EVENT_KIND_CONTROL, GUI_CLICK, splash->FindChild("button_yes")});
  EXPECT_EQ(Current(), 1);
  EXPECT_EQ(profile->progress.tutorialActive, 1);
  EXPECT_FALSE(splash->IsEnabled());

  // With the hiding policy a press outside the window closes it.
  step.hint_desc.hiding_policy = 1;
  // Script copies the steps, so the changed policy reaches the runner only by installing them
  // again, which also puts the position back to 0.
  Script({step, Step("ET_CREATE_OBJ", "FIND_OBJ")});
  Tick(100);
  ASSERT_TRUE(SplashShown());
  Frame(16, [&] {
    fake.os.heldKeys.insert(ENGK_LEFT_MOUSE_BUTTON);
    // The point 5, 5 lies outside the hint window, which was placed at 300, 300. The press goes in
    // during a frame without an update, and the Tick after it finds the window closed by it.
    fake.os.QueueMouse(plat::OsEventType::ButtonDown, 5, 5, ENGK_LEFT_MOUSE_BUTTON);
  });
  Tick(16);
  fake.os.heldKeys.clear();
  EXPECT_EQ(Current(), 1);
  EXPECT_FALSE(splash->IsEnabled());
}

TEST_F(HintBehaviorTest, HintAnswersSetTheHintsFlag) {
  struct Case {
    int answer;
    uint8_t flag;      // the profile's hints flag after the answer, from off
    bool tutorialOff;  // {1, 7} posted
  };
  int offs = 0;
  gEventDispatcher.SubscribeAny(
      EVENT_KIND_GAME, GAME_TUTORIAL_OFF, &offs, [](void*, void* owner) { ++*static_cast<int*>(owner); }, false);
  // Answers 0 and 1 turn hints on, 2 to 4 leave them off; of these, 2 and 3 also post
  // GAME_TUTORIAL_OFF, while 4 is silent.
  for (const Case c : {Case{0, 1, false}, Case{1, 1, false}, Case{2, 0, true}, Case{3, 0, true}, Case{4, 0, false}}) {
    SCOPED_TRACE(c.answer);
    Script({Step("ET_CREATE_OBJ", "FIND_OBJ"), Step("ET_CREATE_OBJ", "FIND_OBJ")});
    profile->progress.tutorialActive = 0;
    // Disabled again for each case, because answer 2 is the one that enables it and would
    // otherwise colour the cases after it.
    notepad->SetEnabled(false);
    offs = 0;
    gHintBehavior.OnHintAnswer(c.answer);
    EXPECT_EQ(profile->progress.tutorialActive, c.flag);
    EXPECT_EQ(offs, c.tutorialOff ? 1 : 0);
    EXPECT_EQ(notepad->IsEnabled(), c.answer == 2);
    // Whatever the answer, the block moves on by exactly one step; the second step keeps it from
    // ending.
    EXPECT_EQ(Current(), 1);
  }
  // The owner is a local variable, so the subscription must go before the function returns and its
  // address becomes invalid.
  gEventDispatcher.RemoveOwner(&offs);
}

TEST_F(HintBehaviorTest, ButtonLockWhileAButtonHintShows) {
  TStepHint step = Step("ET_TIME_MOD", "ET_BUTTON_CLICK");
  step.param2 = "NotepadBtn";
  // Set by hand instead of through an update: the lock looks at the step's state, so no frame has
  // to run.
  step.hintShown = true;
  Script({step});
  CButton* ignored = Add<CButton>(Page(2), "ButtonIgnored", 0, 0, 10, 10, GUI_TYPE_BUTTON);
  ignored->SetTutorialIgnore(true);
  CButton* listed = Add<CButton>(Page(2), "ButtonListed", 0, 0, 10, 10, GUI_TYPE_BUTTON);
  StepAt(0).hint_desc.allow_disabled = {"ButtonListed"};
  struct Case {
    const CBaseGui* button;
    bool allowed;
  };
  // Let through are the button named by param2, one flagged to ignore the tutorial, one listed in
  // allow_disabled, and null, meaning no button at all. Any other button is held back.
  const Case cases[] = {{notepad, true}, {other, false}, {ignored, true}, {listed, true}, {nullptr, true}};
  for (const Case& c : cases) EXPECT_EQ(gHintBehavior.AllowsButtonClick(c.button), c.allowed);
  // No lock once the player turned the tutorial off, or before the hint shows.
  profile->options.tutorialEnabled = 0;
  EXPECT_TRUE(gHintBehavior.AllowsButtonClick(other));
  profile->options.tutorialEnabled = 1;
  StepAt(0).hintShown = false;
  EXPECT_TRUE(gHintBehavior.AllowsButtonClick(other));
  // An "ET_OK" step takes only its own button of the hint window.
  StepAt(0) = Step("ET_TIME_MOD", "ET_OK");
  StepAt(0).param2 = "button_ok";
  StepAt(0).hintShown = true;
  // It has the same name as the window's own button but sits directly on the page, so a check by
  // name alone would wrongly let it through.
  CButton* outsideOk = Add<CButton>(Page(2), "button_ok", 0, 0, 10, 10, GUI_TYPE_BUTTON);
  EXPECT_TRUE(gHintBehavior.AllowsButtonClick(splash->FindChild("button_ok")));
  EXPECT_FALSE(gHintBehavior.AllowsButtonClick(outsideOk));
}

TEST_F(HintBehaviorTest, FlagsTheControlsRaiseCountOnceTheRunnerRuns) {
  TStepHint open = Step("ET_INVENTORY_OPEN", "FIND_OBJ");
  open.param2 = "apple";
  open.sleep_step = 1.0f;  // held, but waits: the flag is read, not the hint shown
  Script({open});
  comics->SetVisible(true);
  comics->SetEnabled(true);
  TutorialEventFlags[1] = 1;  // the toolbar's inventory opened
  Tick(16);
  // A blocked update leaves the flag raised, so an inventory opened during a comic is not lost.
  EXPECT_EQ(TutorialEventFlags[1], 1);  // kept while the comic blocks
  comics->SetVisible(false);
  comics->SetEnabled(false);
  Tick(16);
  // The first free update takes the flag over as an event and lowers it, so one opening counts
  // once.
  EXPECT_EQ(TutorialEventFlags[1], 0);
  EXPECT_LT(StepAt(0).sleep_step, 1.0f);  // the condition held once
}

TEST_F(HintBehaviorTest, ButtonClicksAreRecordedUnderTheNotepadsOneName) {
  RecordTutorialButtonClick("NotepadBtnReading");
  RecordTutorialButtonClick("ButtonMenu");
  // The whole set is compared, so the notepad's longer name must not be kept beside the short one.
  EXPECT_EQ(TutorialEvents.clickedButtons, (std::set<std::string>{"NotepadBtn", "ButtonMenu"}));
}

TEST_F(HintBehaviorTest, ScriptFilesLoadOnlyWithTheirRootAndTheHintWindow) {
  const std::string folder = test::MakeTempFolder("hint_scripts");
  const std::string good = folder + "good.xml";
  const std::string other_root = folder + "other.xml";
  // Both files share this body, so their differing results come from the root element alone.
  const char* body =
      "<Blocks size=\"1\"><Block><steps size=\"2\">"
      "<step><type_action>ET_TIME</type_action><close_type>FIND_OBJ</close_type></step>"
      "<step><type_action>NO_SUCH</type_action><close_type>ET_OK</close_type></step>"
      "</steps></Block></Blocks>";
  test::WriteWholeFile(good, std::string("<hint_behavior>") + body + "</hint_behavior>");
  test::WriteWholeFile(other_root, std::string("<behaviour>") + body + "</behaviour>");

  // Stored before loading, because Load takes the starting position from the game's stored step.
  gHintBehavior.SetStoredStep(&game, 1);
  ASSERT_TRUE(gHintBehavior.Load(good, "none.res"));
  ASSERT_EQ(gHintBehavior.Blocks().size(), 1u);
  ASSERT_EQ(gHintBehavior.Blocks()[0].steps.size(), 2u);
  EXPECT_EQ(StepAt(0).actionKind, 2);
  EXPECT_EQ(StepAt(0).closeKind, 13);
  // An unknown event name does not fail the load; the step stays in the block with kind -1, which
  // cannot hold.
  EXPECT_EQ(StepAt(1).actionKind, -1);
  EXPECT_EQ(StepAt(1).closeKind, 9);
  EXPECT_EQ(Current(), 1);  // resumed where the game stood

  EXPECT_FALSE(gHintBehavior.Load(other_root, "none.res"));
  // A failed load also drops the blocks of the earlier good one, so no old script keeps running.
  EXPECT_TRUE(gHintBehavior.Blocks().empty());
  EXPECT_FALSE(gHintBehavior.Load(good, ""));
  EXPECT_FALSE(gHintBehavior.Load(folder + "missing.xml", "none.res"));

  // Blocks with a profile need a game to resume.
  CurrentGame = nullptr;
  EXPECT_FALSE(gHintBehavior.Load(good, "none.res"));
  // The game is put back so that the last refusal can come only from the missing hint window.
  CurrentGame = &game;
  // Without the hint window nothing loads.
  GetGuiManager().InstallPage(2, std::make_unique<CInterface>());
  EXPECT_FALSE(gHintBehavior.Load(good, "none.res"));
  EXPECT_TRUE(gHintBehavior.Blocks().empty());
}

}  // namespace
