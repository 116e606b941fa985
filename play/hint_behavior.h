// The scripted tutorial of a game: blocks of steps, each waiting for
// something the player does, then showing a hint in "hint_splash" and
// waiting for the step's closing condition. The rest of the game only
// reports what happened into TutorialEvents; the runner reads that record
// once per frame it runs and clears it then. One global runner, loaded by the
// play controller with the behaviour file of the game it starts. Main thread
// only.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gui/xdialog.h"
#include "play/play_dialogs.h"
#include "schema/hint_records.h"
#include "world/base_game.h"

class CBaseGui;
class CEngResourceManager;
class CEngSprite;

// The step names; a name's index is its event kind.
inline constexpr int kTutorialEventCount = 42;
extern const char* const TutorialEventTable[kTutorialEventCount];

// Event kinds the runner itself treats apart.
enum : int {
  ET_CHOICE_BTNS = 3,
  ET_BUTTON_CLICK = 6,
  ET_ACCEPT_LEVEL = 7,
  ET_OK = 9,
  ET_TIME_MOD = 10,
  ET_FIND_OBJ = 13,
  ET_GIVE_INVENTORY_OBJECT = 20,
  ET_INVENTORY_OPEN = 22,
  ET_START_GAME = 24,
};

// What happened since the runner last ran. Numbers are -1 for none.
struct TTutorialEvents {
  std::set<std::string> clickedButtons;
  std::set<std::string> shownDialogs;
  std::set<std::string> hiddenDialogs;
  std::string combineDragObject;
  std::string combineResult;
  std::string foundObject;
  std::string inventoryCombine;
  std::string clickedObject;
  std::string givenObject;
  std::string clickedActiveObject;
  std::string combineDragTarget;
  std::string clickDragObject;
  std::string iteratedObject;
  std::string inventoryIconTested;
  int startedGame = -1;
  int closedMiniGame = -1;
  int currentGameNumber = -1;
  bool levelAccepted = false;
  bool firstPairGame = false;
  bool firstFallenGame = false;
  bool notebookFirstWrite = false;
  bool firstHiddenAccept = false;
  bool inventoryOpened = false;
  bool paletteCreated = false;
  bool paletteBrushPainted = false;
  bool paletteFirstPaint = false;
  bool notebookClosed = false;
  bool objectRotated = false;

  void Clear() { *this = TTutorialEvents{}; }
};

extern TTutorialEvents& TutorialEvents;

// The recorders the controls, dialogs and games call.
// "NotepadBtnReading" counts as "NotepadBtn".
void RecordTutorialButtonClick(const std::string& name);
void RecordTutorialDialogShown(const std::string& name);
void RecordTutorialDialogHidden(const std::string& name);
void RecordTutorialCombineDrag(const std::string& name);
void RecordTutorialCombineResult(const std::string& name);
void RecordTutorialObjectClick(const std::string& name);
void SetTutorialLastFoundObject(const std::string& name);
void SetTutorialLastInventoryObject(const std::string& name);

// What the hint window shows of a step: IHintDialogView, part of the game
// dialogs' provider (play/play_dialogs.h).

// Until the game dialogs bring the hint window's own class, "CHintDialog" in
// a page file makes this stand-in: a plain dialog that is modeless, so the
// scene plays on under the hint.
class CHintSplashStandIn : public CXDialog {
 public:
  bool IsModeless() override { return true; }
};
// Registers the stand-in under "CHintDialog" unless a class of that name is
// registered already.
void RegisterHintDialogStandIn();

class CHintBehavior {
 public:
  static constexpr int kPlayPage = 2;
  static constexpr const char* kSplash = "hint_splash";

  CHintBehavior();
  ~CHintBehavior();
  CHintBehavior(const CHintBehavior&) = delete;
  CHintBehavior& operator=(const CHintBehavior&) = delete;

  // Forgets the blocks and resources, closes "hint_splash" and reads the
  // script (root "hint_behavior"). False without "hint_splash", for an empty
  // name, an unreadable file, another root, or blocks with a profile but no
  // current game. Block 0 resumes at the step the current game stored.
  bool Load(const std::string& behaviourFile, const std::string& resourceScript);
  // Runs the steps (see the frame rules in the source); `dt` is the frame
  // time the step's sleep counts down with.
  void Update(float dt);

  // The step at the current index of the first unfinished block; null when
  // the profile's tutorial option is off or every block is done.
  TStepHint* GetCurrentStep();
  // Whether a click of this button counts while a hint is up.
  bool AllowsButtonClick(const CBaseGui* button);
  static int GetEventKind(const std::string& name);

  // The kind's condition on the step (the close kind while its hint shows).
  bool RunStep(TStepHint& step);
  // The close conditions that pass a step before its hint shows.
  bool CloseConditionMet(const TStepHint& step) const;
  void ShowHintDialog(TStepHint& step, bool show);
  // Subscribes the answers of "hint_splash"'s buttons.
  void BindHintDialog();
  // 0, 1 hints on; 2 off, notepad back; 3 off. Then the first block moves on
  // and the hint closes.
  void OnHintAnswer(int answer);
  void AdvanceFirstBlock();

  // What the step tested this frame published (-1: none).
  int GetCurrentStepKind() const { return currentStepKind_; }
  const std::string& GetCurrentStepParam() const { return currentStepParam_; }
  const std::string& GetCurrentStepParam5() const { return currentStepParam5_; }

  // The script's blocks, and the index of each block's current step.
  std::vector<TBlockHint>& Blocks() { return behavior_.Blocks; }
  std::vector<int>& Positions() { return positions_; }
  // The step the current game keeps (the runner stores it every frame it
  // runs and resumes from it on a load for the same game). The game keeps
  // it as its saved number, so that the level's progress carries it.
  static int GetStoredStep(const CBaseGame* game) { return game ? game->savedNumber : 0; }
  static void SetStoredStep(CBaseGame* game, int step) {
    if (game) game->savedNumber = step;
  }

  // The object tests of the conditions.
  static bool NoIdleObjectNamed(const std::string& name);
  static bool ObjectStatePassed(const std::string& type, const std::string& n);
  static bool ObjectStateChanged(const std::string& type, const std::string& a, const std::string& b);
  static bool SubGameReady(const std::string& game, const std::string& n);

 private:
  static void OnAccepted(void* source, void* owner);
  static void OnDeclined(void* source, void* owner);
  static void OnSkipped(void* source, void* owner);
  void ResolveSteps();
  bool Blocked() const;
  void HideAndAdvance(TStepHint& step, int& current);
  // The window of each block's shown step taken down, the step kept.
  void HideShownSteps();

  THintBehavior behavior_;
  std::vector<int> positions_;
  std::unique_ptr<CEngResourceManager> resources_;
  bool advancePending_ = false;
  int currentStepKind_ = -1;
  std::string currentStepParam_;
  std::string currentStepParam5_;
  CXDialog* boundSplash_ = nullptr;
};

extern CHintBehavior& gHintBehavior;
