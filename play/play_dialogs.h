// What the play controller asks of the game dialogs (the global map, the
// conversations, the comics, the level-end dialog, the title and notepad
// dialogs, the achievement popups) and of the scenes above it (a scene
// change). One interface, so that the controller works, and is tested,
// before those dialog classes exist: until they are installed every answer
// is the neutral one and every dialog is a plain one that is only shown.
#pragma once

#include <string>
#include <vector>

#include "world/dialog_services.h"

class CEngSprite;
class CXDialog;
struct THintDesc;
struct engVector;

// What the hint window shows of a step. The hint dialog class lives with the
// game dialogs above this folder and answers through their provider; the
// neutral one
// treats "hint_splash" as a plain dialog (its four buttons, and their
// captions "<button>_label", shown as the description says, the text into a
// child "text" when it has one).
class IHintDialogView {
 public:
  virtual ~IHintDialogView() = default;
  // Fills the dialog before it is shown; `choice` for a choice step.
  virtual void Fill(CXDialog* dialog, const THintDesc& desc, const std::wstring& text, bool choice);
  // Forgets the background and picture sprites of the last script.
  virtual void ClearSprites(CXDialog* /*dialog*/) {}
  // The pointing arrow, switched on.
  virtual void SetArrow(CXDialog* /*dialog*/, CEngSprite* /*sprite*/, const engVector& /*pos*/,
                        float /*rotation*/) {}
  // Whether the game-space point is on the hint (the runner's outside-click
  // test); the plain dialog answers with its rectangle.
  virtual bool HitSprite(CXDialog* dialog, float x, float y);
};
// What the location map dialog of the mode is told (a dialog class of the
// game dialogs above this folder); the neutral one is told nothing.
class IMiniGamesMap {
 public:
  virtual ~IMiniGamesMap() = default;
  virtual void SetPage(CXDialog* /*dialog*/, int /*page*/, bool /*startsPage*/) {}
};


// The game dialogs' one provider, the top floor of their chain: what the
// world objects (world/dialog_services.h) and the profiles
// (profiles/profile_rewards.h) ask, the hint window and the mini-games map
// taken in. The dialogs folder installs it with one call.
class IPlayDialogs : public IDialogServices, public IHintDialogView, public IMiniGamesMap {
 public:
  // "global_map_dialog": readies the map of the current location; false
  // when it has no room to show (its file missing or broken). A plain
  // dialog is shown as it is.
  virtual bool PrepareGlobalMap(CXDialog* /*dialog*/) { return true; }
  // The game the map chose to start, -1 for the sub-location's current one.
  virtual int GetGlobalMapChosenGame(CXDialog* /*dialog*/) { return -1; }
  // Marks the map's pending state done once it closed with OK.
  virtual void MarkGlobalMapDone(CXDialog* /*dialog*/) {}
  // "global_map_dialog_locations": the chosen location's name, sub-location
  // and game and the map's mode (3 to 6); false when nothing was chosen.
  virtual bool GetChosenLocation(CXDialog* /*dialog*/, std::string* /*name*/, int* /*subLocation*/,
                                 int* /*game*/, int* /*mode*/) {
    return false;
  }
  // "dialog_dialogs": the conversation script, its start, and whether it
  // ended on a line that needs no black fade.
  virtual void SetDialogFile(CXDialog* /*dialog*/, const std::string& /*script*/) {}
  virtual void StartConversation(CXDialog* dialog, bool fromStart);
  virtual bool LastDialogNoBlackBlender(CXDialog* /*dialog*/) { return false; }
  // Whether a conversation is loaded in it (from its start to its close).
  virtual bool HasConversation(CXDialog* /*dialog*/) { return false; }
  // Forgets the mark that the conversation's current shot needs no fade,
  // before a conversation that was held back starts.
  virtual void ClearConversationNoFade(CXDialog* /*dialog*/) {}
  // "comics_dialog": its pages.
  virtual void SetComicsPages(CXDialog* /*dialog*/, const std::vector<std::string>& /*pages*/) {}
  // "exit_splash": the values it shows.
  virtual void SetLevelEndValues(CXDialog* /*dialog*/, int /*score*/, int /*bonus*/, float /*played*/) {}
  // "title_game_dialog": its title and text.
  virtual void SetTitle(CXDialog* /*dialog*/, const std::string& /*title*/, const std::string& /*text*/) {}
  // "hint_obj_dialog": the text it shows.
  virtual void SetHintObjectText(CXDialog* /*dialog*/, const std::string& /*text*/) {}
  // The caption of the current level, empty when none.
  virtual std::wstring GetLevelText() { return {}; }
  // Whether "notepad_dialog" has a page waiting to be shown, and the mark
  // that makes it open that page.
  virtual bool HasPendingNotepadPage(CXDialog* /*dialog*/) { return false; }
  virtual void OpenPendingNotepadPage(CXDialog* /*dialog*/) {}
  // The number of pages "notepad_dialog" holds.
  virtual int GetNotepadPageCount(CXDialog* /*dialog*/) { return 0; }
  // Reads "notepad_dialog"'s pages again from the current player's variant
  // (after a player switch); false when nothing was read.
  virtual bool ReloadNotepadPages(CXDialog* /*dialog*/) { return false; }
  // Advances the achievement popups.
  virtual void UpdateAchievementPopups(float /*dt*/) {}
  // Drops the achievement popups still waiting.
  virtual void ClearAchievementPopups() {}
};

// The installed dialogs, or the neutral ones.
IPlayDialogs& PlayDialogs(TCallSite where = TCallSite::Here());
// Installs the dialogs here and at every floor below (null puts the neutral
// ones back everywhere; a second, different provider is refused); the
// caller keeps the object.
void SetPlayDialogs(IPlayDialogs* dialogs);
// The hint window's and the mini-games map's parts of the installed dialogs.
IHintDialogView& HintDialogView(TCallSite where = TCallSite::Here());
IMiniGamesMap& MiniGamesMap(TCallSite where = TCallSite::Here());

// The scene change the controller asks for (1 main menu, 5 next location):
// the scenes install the function at start-up; without one the request is
// logged only.
void SetPlaySceneChanger(void (*changer)(int sceneType));
void RequestPlaySceneChange(int sceneType, TCallSite where = TCallSite::Here());
