// The tutorial step runner: the step table, the frame rules, the hint
// window and the button lock.
#include "play/hint_behavior.h"

#include <cstdlib>
#include <iterator>

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "engine/helpers/localization.h"
#include "engine/resources/resource_manager.h"
#include "gui/base_gui.h"
#include "gui/gui_factory.h"
#include "gui/gui_manager.h"
#include "gui/text.h"
#include "gui/toolbar_panel.h"
#include "gui/xdialog.h"
#include "play/game_controller.h"
#include "profiles/profile.h"
#include "schema/location_records.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"
#include "services/sound_manager.h"
#include "world/base_game.h"
#include "world/tiegel_tool.h"
#include "world/world_object.h"
#include "world/world_registry.h"

// Runs a game's tutorial as blocks of scripted steps. Controls and games report what happened
// through the Record functions into a shared event record, and Update tests each block's current
// step against it once a frame. RunStep first tests the step's opening event, which brings up the
// hint window, then its closing event, which takes the window down and moves the position on. The
// answer buttons move the first block on outside Update, and AllowsButtonClick refuses other
// buttons while a hint stands. A name's index in this table is its event kind, so the order must
// match the ET_ constants and RunStep's case numbers.
const char* const TutorialEventTable[kTutorialEventCount] = {
    "ET_ACTIVE_DLG",
    "ET_CLOSE_DIALOG",
    "ET_TIME",
    "ET_CHOICE_BTNS",
    "ET_CREATE_OBJ",
    "ET_OBJ_IN_RADIUS",
    "ET_BUTTON_CLICK",
    "ET_ACCEPT_LEVEL",
    "ET_OBJ_ROTATE",
    "ET_OK",
    "ET_TIME_MOD",
    "DRAG_COMBI_OBJ",
    "CREATE_COMBI_OBJ",
    "FIND_OBJ",
    "ET_FIRST_PLAY_PAIR_GAME",
    "ET_FIRST_PLAY_FALLEN_GAME",
    "ET_COMBINE_INVENTORY_OBJ",
    "ET_TEST_INVENTORY_OBJECT",
    "ET_NOTEBOOK_FIRST_WRITE",
    "ET_FIRST_HIDDEN_ACCEPT",
    "ET_GIVE_INVENTORY_OBJECT",
    "ET_ON_SCREEN_CLICK",
    "ET_INVENTORY_OPEN",
    "ET_CLICK_ACTIVE_OBJ",
    "ET_START_GAME",
    "ET_ITERATE_OBJECT",
    "ET_CREATE_PALETTE",
    "ET_COMBINE_DRAG_OBJ",
    "ET_OBJ_STATE_CHANGED",
    "ET_ON_PALETTE_BRUSH_PAINTED",
    "ET_ON_PALETTE_FIRST_PAINT",
    "ET_TEST_INVENTORY_OBJECT_ICON",
    "ET_ON_MINIGAME_CLOSED",
    "ET_ON_NOTEBOOK_CLOSED",
    "ET_ON_CLICK_DRAG_OBJ",
    "ET_ON_PLAY_GAME",
    "ET_ZOOM_IN",
    "ET_ZOOM_OUT",
    "ET_ZOOM_MOVE",
    "ET_CLICK_OBJECT",
    "ET_CREATE_TIEGEL",
    "ET_TIEGEL_DRAG",
};


void RecordTutorialButtonClick(const std::string& name) {
  // NotepadBtnReading is recorded as NotepadBtn, so a step that waits for NotepadBtn accepts a
  // click on either one.
  TutorialEvents.clickedButtons.insert(name == "NotepadBtnReading" ? std::string("NotepadBtn") : name);
}
void RecordTutorialDialogShown(const std::string& name) { TutorialEvents.shownDialogs.insert(name); }
void RecordTutorialDialogHidden(const std::string& name) { TutorialEvents.hiddenDialogs.insert(name); }
void RecordTutorialCombineDrag(const std::string& name) { TutorialEvents.combineDragObject = name; }
void RecordTutorialCombineResult(const std::string& name) { TutorialEvents.combineResult = name; }
void RecordTutorialObjectClick(const std::string& name) { TutorialEvents.clickedObject = name; }
void SetTutorialLastFoundObject(const std::string& name) { TutorialEvents.foundObject = name; }
void SetTutorialLastInventoryObject(const std::string& name) { TutorialEvents.inventoryCombine = name; }

namespace {

CBaseGui* PageControl(const char* name) { return GetGuiManager().FindControl(CHintBehavior::kPlayPage, name); }
CXDialog* PageDialog(const char* name) { return dynamic_cast<CXDialog*>(PageControl(name)); }
// A missing control counts as not shown, and so does one that is visible but disabled.
bool IsShown(const char* name) {
  CBaseGui* control = PageControl(name);
  return control && control->IsEnabled() && control->IsVisible();
}
CProfile* Profile() { return GetProfileManager().GetCurrentProfile(); }
// Without an engine the frame time is zero, so the step timers stand still rather than fail.
float FrameTime() {
  ENG* eng = GetEngine();
  return eng ? eng->Timer_GetDelta(0) : 0.0f;
}
// Empty or non-numeric script text reads as 0. An ET_TIME step with an empty parameter therefore
// holds at its first test.
int IntOf(const std::string& text) { return std::atoi(text.c_str()); }
float FloatOf(const std::string& text) { return static_cast<float>(std::atof(text.c_str())); }

void EnableNotepad() {
  if (CBaseGui* hud = PageControl(CGameController::kHudPanel))
    if (CBaseGui* notepad = hud->FindChild("NotepadBtn")) notepad->SetEnabled(true);
}

// {1, code} with the runner as the event's sender.
void PostRunnerEvent(int code) { gEventDispatcher.Fire(TGuiEvent{EVENT_KIND_GAME, code, &gHintBehavior}); }


}  // namespace

// Works on whatever children the dialog has: a missing button, caption or text is passed over.
// Buttons the step does not ask for are hidden and disabled as well, because the same dialog
// serves step after step and would keep the last one's buttons.
void IHintDialogView::Fill(CXDialog* dialog, const THintDesc& desc, const std::wstring& text, bool) {
  if (!dialog) return;
  const std::pair<const char*, bool> buttons[] = {{"button_no", desc.no_button},
                                                  {"button_yes", desc.yes_button},
                                                  {"button_ok", desc.ok_button},
                                                  {"button_skip", desc.skip_button}};
  for (const auto& [name, on] : buttons) {
    if (CBaseGui* button = dialog->FindChild(name)) {
      button->SetVisible(on);
      button->SetEnabled(on);
    }
    // A button's caption, drawn by a text control over it, goes with it.
    if (CBaseGui* label = dialog->FindChild(std::string(name) + "_label")) label->SetVisible(on);
  }
  if (auto* label = dynamic_cast<CText*>(dialog->FindChild("text"))) label->SetTextString(text);
}

// Without a dialog every point is a miss.
bool IHintDialogView::HitSprite(CXDialog* dialog, float x, float y) {
  return dialog && dialog->ContainsPoint(x, y);
}

void RegisterHintDialogStandIn() {
  // A class already registered under this name stays, so a fuller dialog has to be registered
  // before this call to be used.
  if (!IsGuiClassRegistered("CHintDialog")) RegisterGuiClass("CHintDialog", &MakeGuiControl<CHintSplashStandIn>);
}

CHintBehavior::CHintBehavior() = default;
CHintBehavior::~CHintBehavior() = default;

// Turns a script's event name into its table index. An unknown or empty name gives -1, which no
// case in RunStep matches, so such an event does not hold by itself.
int CHintBehavior::GetEventKind(const std::string& name) {
  for (int i = 0; i < kTutorialEventCount; ++i)
    if (name == TutorialEventTable[i]) return i;
  return -1;
}

// Drops the previous tutorial before the first check that can fail, so a missing dialog, an empty
// file name or an unreadable script leaves no old steps to run.
bool CHintBehavior::Load(const std::string& behaviourFile, const std::string& resourceScript) {
  resources_.reset();
  behavior_.Blocks.clear();
  positions_.clear();
  advancePending_ = false;
  CXDialog* splash = PageDialog(kSplash);
  if (!splash) return false;
  // The sprites of the last script go with its resources.
  HintDialogView().ClearSprites(splash);
  if (splash->IsEnabled()) splash->Close(1);
  if (behaviourFile.empty() || resourceScript.empty()) return false;

  THintBehavior read;
  const XmlDocumentRead result = LoadHintBehavior(behaviourFile.c_str(), &read);
  if (!result.loaded || !result.recordRead) {
    if (ENG* eng = GetEngine())
      eng->System_Log("Tutorial: \"%s\" was not read; the game has no tutorial", behaviourFile.c_str());
    return false;
  }
  // Blocks and positions are replaced together: Update and GetCurrentStep index positions_ by
  // block number without checking its size.
  behavior_ = std::move(read);
  positions_.assign(behavior_.Blocks.size(), 0);
  resources_ = std::make_unique<CEngResourceManager>(resourceScript.c_str());
  if (!behavior_.Blocks.empty() && Profile()) {
    if (!CurrentGame) return false;
    // Only the first block resumes from the stored step; other blocks start at their first step.
    positions_[0] = GetStoredStep(CurrentGame);
  }
  // Has to follow the creation of resources_, from which the steps take their sprites.
  ResolveSteps();
  return true;
}

// Resolves names once per load, so that the frame rules compare numbers and use ready sprite
// pointers. With no resources the sprites are null.
void CHintBehavior::ResolveSteps() {
  for (TBlockHint& block : behavior_.Blocks)
    for (TStepHint& step : block.steps) {
      step.actionKind = GetEventKind(step.type_action);
      step.closeKind = GetEventKind(step.close_type);
      THintDesc& desc = step.hint_desc;
      desc.backSprite = resources_ ? resources_->GetSprite(desc.back_spt.c_str()) : nullptr;
      desc.imageSprite = resources_ ? resources_->GetSprite(desc.image_spt.c_str()) : nullptr;
      desc.arraySprite = resources_ ? resources_->GetSprite(desc.array_spt.c_str()) : nullptr;
    }
}

// Gives the first unfinished block's step, whether or not its hint is up, so callers check
// hintShown themselves. The pointer leads into behavior_ and does not outlive the next Load.
TStepHint* CHintBehavior::GetCurrentStep() {
  if (CProfile* profile = Profile(); profile && !profile->options.tutorialEnabled) return nullptr;
  for (size_t b = 0; b < behavior_.Blocks.size(); ++b) {
    std::vector<TStepHint>& steps = behavior_.Blocks[b].steps;
    const int current = positions_[b];
    if (current >= 0 && current < static_cast<int>(steps.size())) return &steps[current];
  }
  return nullptr;
}

// Tells whether the runner must stand still this frame. A false result also guarantees a profile
// with the tutorial enabled and a current game, which Update relies on without checking again.
bool CHintBehavior::Blocked() const {
  if (NoSaveFlag) return true;
  if (IsShown("tutorial_splash") || IsShown("tutorial_hint_splash")) return true;
  // The controller's level end: the win waits or the level is done, and the
  // level-end dialog has not come up.
  const bool levelEnding = ControllerState == STATE_LEVEL_END_WAIT || ControllerState == STATE_LEVEL_DONE;
  // Once exit_splash is up the runner goes on despite the level's end, so that a step waiting for
  // ET_ACCEPT_LEVEL can still hold.
  if (levelEnding && !IsShown("exit_splash")) return true;
  // The title card too: a hint shown under it would stand behind it as an
  // empty frame until it closes.
  for (const char* name : {"comics_dialog", "dialog_dialogs", "dialog_dialogs_obj", "title_game_dialog"})
    if (IsShown(name)) return true;
  CProfile* profile = Profile();
  if (!profile || !profile->options.tutorialEnabled) return true;
  return CurrentGame == nullptr;
}

// Leaves the positions alone. With hintShown cleared, the step has to meet its opening event
// again; its sleep_step is already below zero, so the hint then returns without a second delay.
void CHintBehavior::HideShownSteps() {
  for (size_t b = 0; b < behavior_.Blocks.size() && b < positions_.size(); ++b) {
    std::vector<TStepHint>& steps = behavior_.Blocks[b].steps;
    const int current = positions_[b];
    if (current < 0 || current >= static_cast<int>(steps.size()) || !steps[current].hintShown) continue;
    ShowHintDialog(steps[current], false);
    steps[current].hintShown = false;
  }
}

// The position is a reference into positions_, so the step after this one is what Update stores at
// the end of the block's turn.
void CHintBehavior::HideAndAdvance(TStepHint& step, int& current) {
  ShowHintDialog(step, false);
  ++current;
}

// The order matters. Hints are taken down before the Blocked test, because Blocked is true while
// the tutorial is disabled and the window would otherwise stay up. A blocked frame returns before
// the event record is cleared, so its reports are kept.
void CHintBehavior::Update(float dt) {
  currentStepKind_ = -1;
  currentStepParam_.clear();
  currentStepParam5_.clear();
  // The tutorial switched off (the custom difficulty) takes its window down
  // at once; the step waits, unshown, for the tutorial to come back.
  if (CProfile* profile = Profile(); profile && !profile->options.tutorialEnabled) HideShownSteps();
  // What was reported waits for a frame the runner runs.
  if (Blocked()) return;
  // What the controls raise in the shared flags joins the record: the
  // inventory opened, the palette made, a brush painted, the first paint.
  bool* const fromFlags[] = {nullptr, &TutorialEvents.inventoryOpened, &TutorialEvents.paletteCreated,
                             &TutorialEvents.paletteBrushPainted, &TutorialEvents.paletteFirstPaint};
  // Starts at 1 because entry 0 has no target. Each flag is cleared once copied, so one report is
  // taken over once.
  for (size_t i = 1; i < std::size(fromFlags); ++i)
    if (TutorialEventFlags[i]) {
      *fromFlags[i] = true;
      TutorialEventFlags[i] = 0;
    }
  CProfile* profile = Profile();
  // Covers a tutorial without blocks, which then stores 0; otherwise the loop below overwrites it.
  SetStoredStep(CurrentGame, 0);

  for (size_t b = 0; b < behavior_.Blocks.size(); ++b) {
    std::vector<TStepHint>& steps = behavior_.Blocks[b].steps;
    int& current = positions_[b];
    if (current < 0) current = 0;
    const int count = static_cast<int>(steps.size());
    if (count > 0 && current < count) {
      TStepHint& step = steps[current];
      bool mayFinish = true;
      // Hard is played without hints, as choosing it during play answers the
      // tutorial: whichever way it was chosen, only its steps that stand
      // without hints run.
      const bool hintsDeclined =
          !profile->progress.tutorialActive || profile->options.difficulty == kDifficultyHard;
      // Declined steps go one per frame, so five of them take five frames. Steps marked
      // special_offline still run.
      if (hintsDeclined && !step.special_offline) {
        // Declined hints: the step is skipped, and the block ends silently.
        ++current;
        // Keeps the skipping of a last step from posting GAME_TUTORIAL_ENDED.
        mayFinish = false;
      } else if (!step.hintShown) {
        // If the player has already done what the hint would ask for, the step is passed without
        // being shown.
        if (CloseConditionMet(step)) {
          ++current;
        } else {
          // hintShown is still false here, so RunStep tests the opening event.
          step.hintShown = RunStep(step);
          if (step.hintShown) {
            // The delay shrinks only in frames where the opening event holds, and must fall below
            // zero. With sleep_step 0.5 and frames of 0.25 it goes 0.25, 0, -0.25, and the hint
            // appears in the third such frame.
            step.sleep_step -= dt;
            if (step.sleep_step < 0.0f)
              ShowHintDialog(step, true);
            else
              step.hintShown = false;
          }
        }
      } else {
        float mouseX = 0.0f, mouseY = 0.0f;
        const bool holds = RunStep(step);
        // ET_CHOICE_BTNS is left out because RunStep can also return true when time_close runs
        // out; a choice must wait for its button, which arrives through OnHintAnswer.
        if (holds && step.closeKind != ET_CHOICE_BTNS) {
          currentStepKind_ = -1;
          HideAndAdvance(step, current);
        } else if (step.actionKind == ET_TIME_MOD && profile->options.relaxMode) {
          HideAndAdvance(step, current);
        } else if (step.hint_desc.hiding_policy == 1) {
          ENG* eng = GetEngine();
          CXDialog* splash = PageDialog(kSplash);
          GetGameMousePos(&mouseX, &mouseY);
          // Under hiding policy 1 a left press outside the window dismisses the hint. If the
          // dialog is missing, a press anywhere does.
          if (eng && eng->Input_GetKeyState(ENGK_LEFT_MOUSE_BUTTON) &&
              !(splash && HintDialogView().HitSprite(splash, mouseX, mouseY))) {
            if (step.closeKind != ET_CHOICE_BTNS) currentStepKind_ = -1;
            HideAndAdvance(step, current);
          }
        }
      }
      // Posted in the frame the position passes the last step. Later frames do not enter the
      // branch above, so it is not repeated, but each block that ends this way posts its own.
      if (mayFinish && current >= count) PostRunnerEvent(GAME_TUTORIAL_ENDED);
    }
    SetStoredStep(CurrentGame, current);
  }

  // Cleared after the loop, so that all blocks see the same frame's events.
  TutorialEvents.Clear();
  // Applied after the loop, on top of the normal advance. If the first block's hint at step 3
  // closes on a finished combination, the loop moves it to 4 and this to 5, past the step in
  // between. The new position is stored by the next Update that is not blocked.
  if (advancePending_) {
    AdvanceFirstBlock();
    advancePending_ = false;
  }
}

// Looks ahead at the closing event of a step not yet shown. Kinds outside these three never skip a
// step early.
bool CHintBehavior::CloseConditionMet(const TStepHint& step) const {
  switch (step.closeKind) {
    case ET_FIND_OBJ:
      return step.param2 == TutorialEvents.foundObject;
    case ET_GIVE_INVENTORY_OBJECT:
      return step.param2 == TutorialEvents.givenObject;
    case ET_START_GAME:
      return IntOf(step.param2) == TutorialEvents.currentGameNumber;
    default:
      return false;
  }
}

// Tests one event for both halves of a step: params 1, 3 and 6 belong to the opening, 2, 4 and 7
// to the closing. It is not a pure test, since it advances timers and uses up some reports, so
// call it once per step and frame.
bool CHintBehavior::RunStep(TStepHint& step) {
  const bool shown = step.hintShown;
  const int kind = shown ? step.closeKind : step.actionKind;
  const std::string& p = shown ? step.param2 : step.param1;
  const std::string& q = shown ? step.param4 : step.param3;
  const std::string& r = shown ? step.param7 : step.param6;
  currentStepKind_ = kind;
  currentStepParam_ = p;
  currentStepParam5_ = step.param5;

  // Under the level-end dialog only ET_ACCEPT_LEVEL is tested. Returning here also holds back the
  // timers below.
  if (IsShown("exit_splash") && kind != ET_ACCEPT_LEVEL) return false;
  if (IsShown("laboratory_dialog") && !step.hint_desc.upper_gui) return false;
  THintDesc& desc = step.hint_desc;
  // The time limit ends a shown hint whatever its closing event is. With time_close 3 the hint
  // goes in the first frame whose total exceeds 3 seconds; zero or less means no limit.
  if (shown && desc.time_close > 0.0f) {
    desc.closeTimer += FrameTime();
    if (desc.time_close < desc.closeTimer) return true;
  }

  TTutorialEvents& ev = TutorialEvents;
  CProfile* profile = Profile();
  switch (kind) {
    case 0:
      return ev.shownDialogs.count(p) > 0;
    case 1:
      return ev.hiddenDialogs.count(p) > 0;
    case 2:
      // Tested before the frame is added: with "1" and frames of 0.25 the first four calls build
      // up 1.0 and the fifth holds. The reset matters because opening and closing share this
      // timer.
      if (step.timer >= FloatOf(p)) {
        step.timer = 0.0f;
        return true;
      }
      step.timer += FrameTime();
      return false;
    case ET_BUTTON_CLICK:
      return ev.clickedButtons.count(p) > 0 || ClickedControlSet.count(p) > 0;
    case ET_ACCEPT_LEVEL:
      return ev.levelAccepted;
    case 8:
      return ev.objectRotated;
    case ET_OK:
      // Never opens a step. A shown one ends here once the objects named in param13 are gone; with
      // param13 empty, only the button's answer ends it.
      return shown && NoIdleObjectNamed(step.param13);
    case ET_TIME_MOD:
      // Holds at once, so as an opening event it leaves only sleep_step as a delay.
      return true;
    case 11:
      if (ev.combineDragObject == p) return true;
      // An empty Q would hold before any combination was made.
      if ((!q.empty() && q == ev.combineResult) || (shown && NoIdleObjectNamed(step.param13))) {
        // The combination is already made or its object gone, so the step after the drag has
        // nothing left to wait for and is passed too.
        advancePending_ = true;
        return true;
      }
      return false;
    case 12:
      return ev.combineResult == p;
    case ET_FIND_OBJ:
      return ev.foundObject == p || (shown && NoIdleObjectNamed(step.param13));
    case 14:
    case 15:
    case 18: {
      // The parameter is a delay in seconds counted from the report. The flag is a reference, so
      // clearing it below uses the report up, and another step waiting for it needs a new one.
      bool& flag = kind == 14 ? ev.firstPairGame : kind == 15 ? ev.firstFallenGame : ev.notebookFirstWrite;
      if (!flag) return false;
      if (step.timer < FloatOf(p)) {
        step.timer += FrameTime();
        return false;
      }
      flag = false;
      step.timer = 0.0f;
      return true;
    }
    case 16:
      return ev.inventoryCombine == p;
    case 17: {
      if (!profile) return false;
      // Asks what the current player holds now, not what was just picked up, so it also holds for
      // an item gained long before.
      for (const TInventoryItem& item : profile->progress.GetGameProgress(CurrentPlayer).items)
        if (item.name == p) return true;
      return false;
    }
    case 19:
      return ev.firstHiddenAccept;
    case ET_GIVE_INVENTORY_OBJECT:
      if (ev.givenObject != p) return false;
      // Meeting this event also enables the search list button.
      if (CBaseGui* list = PageControl("SearchListBtn")) list->SetEnabled(true);
      return true;
    case 21: {
      ENG* eng = GetEngine();
      return eng && eng->Input_KeyUp(ENGK_LEFT_MOUSE_BUTTON);
    }
    case ET_INVENTORY_OPEN:
      return ev.inventoryOpened;
    case 23:
      return ev.clickedActiveObject == p;
    case ET_START_GAME:
      // -1 stands for no game started and must not match a parameter that reads as -1.
      return SubGameReady(p, q) || (ev.startedGame != -1 && ev.startedGame == IntOf(p));
    case 25:
      return ObjectStatePassed(p, q) || ev.iteratedObject == p;
    case 26:
      return ev.paletteCreated;
    case 27:
      return ev.combineDragTarget == p;
    case 28:
      return ObjectStateChanged(p, q, r);
    case 29:
      return ev.paletteBrushPainted;
    case 30:
      return ev.paletteFirstPaint;
    case 31:
      if (ev.inventoryIconTested != p) return false;
      // Used up on a match, so one test of an icon satisfies one step.
      ev.inventoryIconTested.clear();
      return true;
    case 32:
      return ev.closedMiniGame == IntOf(p);
    case 33:
      return ev.notebookClosed;
    case 34:
      return ev.clickDragObject == p || ev.currentGameNumber == IntOf(p);
    case 35:
      return ev.currentGameNumber == IntOf(p);
    case 39:
      if (ev.clickedObject == p) return true;
      // A click on some other object is dropped here, so blocks tested later in the same frame no
      // longer see it.
      ev.clickedObject.clear();
      return false;
    case 40:
      return profile && profile->progress.crucibleObtained;
    case 41: {
      const TiegelTool* tool = GetTiegelTool();
      return tool && tool->state == 1;
    }
    default:
      // 3, 4, 5 and 36 to 38 end through the hint's own ways; unknown names
      // never hold.
      return false;
  }
}

// Without the dialog a step still counts as shown, and its closing event is awaited with no window
// up.
void CHintBehavior::ShowHintDialog(TStepHint& step, bool show) {
  CXDialog* splash = PageDialog(kSplash);
  auto* toolbar = dynamic_cast<CToolbarPanel*>(PageControl("toolbar_panel"));
  const THintDesc& desc = step.hint_desc;
  if (show) {
    step.hint_desc.closeTimer = 0.0f;
    if (!splash) return;
    const std::wstring text = gLocalization.GetText(desc.text.c_str());
    HintDialogView().Fill(splash, desc, text, step.closeKind == ET_CHOICE_BTNS);
    if (step.open_toolbar && toolbar) {
      toolbar->OpenPart(0, false);
      // Stays off while the hint is up; the hiding branch turns it back on for the same step.
      toolbar->SetHoverEnabled(false);
    }
    // Drawn with the page, so that the black laid over the page while a
    // modal dialog (the pause menu) is open dims the hint too.
    splash->SetRenderedEarly(true);
    splash->Show();
    GetSoundManager().PlaySound("hint_activate", false);
    HintDialogView().SetArrow(splash, desc.arraySprite, desc.array_pos, desc.array_rotate);
    return;
  }
  if (step.open_toolbar && toolbar) toolbar->SetHoverEnabled(true);
  if (splash && splash->IsEnabled()) splash->Close(1);
  EnableNotepad();
}

// Clicks are restricted only while the current step's hint is shown. For closing kinds not handled
// here, ET_CHOICE_BTNS among them, even the hint's own buttons need to be in allow_disabled or
// marked as ignored by the tutorial.
bool CHintBehavior::AllowsButtonClick(const CBaseGui* button) {
  CProfile* profile = Profile();
  if (!button || !profile || !profile->options.tutorialEnabled || !profile->progress.tutorialActive) return true;
  TStepHint* step = GetCurrentStep();
  if (!step || !step->hintShown) return true;
  if (button->IsTutorialIgnore()) return true;
  const std::string& name = button->GetName();
  for (const std::string& allowed : step->hint_desc.allow_disabled)
    if (allowed == name) return true;
  // The button the step waits for has to pass, or the step could not end.
  if ((step->closeKind == ET_BUTTON_CLICK || step->closeKind == ET_INVENTORY_OPEN) && step->param2 == name)
    return true;
  if (step->closeKind == ET_OK) {
    CBaseGui* splash = PageControl(kSplash);
    // Compares the control itself, so a button with the same name in another dialog is refused.
    return splash && name == step->param2 && splash->FindChild(name) == button;
  }
  return false;
}

// The callbacks are static and get this object back as their owner, so the runner must outlive the
// subscriptions.
void CHintBehavior::BindHintDialog() {
  CXDialog* splash = PageDialog(kSplash);
  boundSplash_ = splash;
  if (!splash) return;
  const std::pair<const char*, TEventCallback> answers[] = {{"button_ok", &CHintBehavior::OnAccepted},
                                                            {"button_yes", &CHintBehavior::OnAccepted},
                                                            {"button_no", &CHintBehavior::OnDeclined},
                                                            {"button_skip", &CHintBehavior::OnSkipped}};
  for (const auto& [name, callback] : answers)
    if (CBaseGui* button = splash->FindChild(name))
      gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, button, this, callback, true);
}

void CHintBehavior::OnAccepted(void*, void* owner) { static_cast<CHintBehavior*>(owner)->OnHintAnswer(1); }
void CHintBehavior::OnDeclined(void*, void* owner) { static_cast<CHintBehavior*>(owner)->OnHintAnswer(2); }
void CHintBehavior::OnSkipped(void*, void* owner) { static_cast<CHintBehavior*>(owner)->OnHintAnswer(3); }

// 1 accepts, 2 declines and 3 skips; 0 is taken as acceptance. After 2 or 3 tutorialActive is 0,
// and Update passes over the remaining steps except those marked special_offline.
void CHintBehavior::OnHintAnswer(int answer) {
  CProfile* profile = Profile();
  if (answer == 2 || answer == 3) {
    if (profile) profile->progress.tutorialActive = 0;
    PostRunnerEvent(GAME_TUTORIAL_OFF);
    if (answer == 2) EnableNotepad();
  } else if (answer == 0 || answer == 1) {
    if (profile) profile->progress.tutorialActive = 1;
  }
  AdvanceFirstBlock();
  // Closed here because the position has already moved on, and Update hides only the step it
  // currently stands at.
  if (CXDialog* splash = PageDialog(kSplash); splash && splash->IsEnabled()) splash->Close(1);
}

// May step past the end; Update and GetCurrentStep take such a position as a finished block.
void CHintBehavior::AdvanceFirstBlock() {
  if (!positions_.empty()) ++positions_[0];
}

// ---- The object tests ----

bool CHintBehavior::NoIdleObjectNamed(const std::string& name) {
  // Without a name there is nothing to wait for, so steps that leave param13 empty do not close at
  // once.
  if (name.empty()) return false;
  std::vector<CWorldObject*> found;
  gWorldObjectRegistry.CollectObjectsByName(name, &found, nullptr);
  for (CWorldObject* object : found) {
    // An object that is playing an effect or being removed counts as gone. Of two with the same
    // name, one being removed and one idle, the idle one makes the result false; none at all gives
    // true.
    const bool busy = object->removeEffect || object->activationEffect ||
                      gWorldObjectRegistry.RemovingObjects().count(object) > 0;
    if (!busy) return false;
  }
  return true;
}

bool CHintBehavior::ObjectStatePassed(const std::string& type, const std::string& n) {
  std::vector<CWorldObject*> found;
  gWorldObjectRegistry.CollectObjectsByType(type, &found, nullptr);
  // Only the first object found is judged. With "2", state 3 has passed and state 2 has not; if no
  // object of the type is left, its states count as passed.
  return found.empty() || found.front()->stateIndex > IntOf(n);
}

bool CHintBehavior::ObjectStateChanged(const std::string& type, const std::string& a, const std::string& b) {
  std::vector<CWorldObject*> found;
  gWorldObjectRegistry.CollectObjectsByType(type, &found, nullptr);
  if (found.empty()) return true;
  // Both ends of the change must match: for "1" and "2" a move from 1 to 2 holds, one from 0 to 2
  // does not. It goes on holding until the state changes again.
  return found.front()->previousStateIndex == IntOf(a) && found.front()->stateIndex == IntOf(b);
}

bool CHintBehavior::SubGameReady(const std::string& game, const std::string& n) {
  if (!CurrentGameDesc) return false;
  const int number = IntOf(game);
  const int state = IntOf(n);
  for (const TSubGameDesc& entry : CurrentGameDesc->subgames) {
    // The entry's own state may not exceed the given one, while its object's must. With "2", an
    // entry of state 1 whose object stands at 3 is ready; an entry of state 3, or an object still
    // at 2, is not. Unlike the two tests above, a missing object means not ready.
    if (entry.game != number || entry.state > state) continue;
    std::vector<CWorldObject*> found;
    gWorldObjectRegistry.CollectObjectsByType(entry.clk_object, &found, nullptr);
    if (!found.empty() && found.front()->stateIndex > state) return true;
  }
  return false;
}
