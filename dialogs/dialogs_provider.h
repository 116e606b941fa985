// The one provider of the game dialogs: it answers what the lower folders ask
// of them (the profile's rewards, the world's dialog services, the play
// controller's dialogs, the tutorial's hint view and the mini-games map)
// with the dialog classes of this folder, and what the main menu asks
// through the scenes' adapter. Questions whose dialogs are not built yet get
// the neutral answers. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "play/hint_behavior.h"
#include "play/menu_callbacks.h"
#include "play/mini_games_session.h"
#include "play/play_dialogs.h"
#include "profiles/profile_rewards.h"
#include "world/dialog_services.h"

class CEngResourceManager;

class CDialogsProvider final : public IPlayDialogs {
 public:
  static constexpr int kPlayPage = 2;

  // The play controller's dialogs.
  void SetLevelEndValues(CXDialog* dialog, int score, int bonus, float played) override;
  void SetTitle(CXDialog* dialog, const std::string& title, const std::string& text) override;
  bool HasPendingNotepadPage(CXDialog* dialog) override;
  void OpenPendingNotepadPage(CXDialog* dialog) override;
  int GetNotepadPageCount(CXDialog* dialog) override;
  bool ReloadNotepadPages(CXDialog* dialog) override;
  // "comics_dialog" during play: the sprites come from the location's
  // resources.
  void SetComicsPages(CXDialog* dialog, const std::vector<std::string>& pages) override;

  // The location maps: "global_map_dialog" gets the current location, the
  // head-up display and its room; "global_map_dialog_locations" the level
  // list's room.
  bool PrepareGlobalMap(CXDialog* dialog) override;
  int GetGlobalMapChosenGame(CXDialog* dialog) override;
  void MarkGlobalMapDone(CXDialog* dialog) override;
  bool GetChosenLocation(CXDialog* dialog, std::string* name, int* subLocation, int* game, int* mode) override;
  std::wstring GetLevelText() override;
  bool IsOnLastGame(int subLocation, const TLocationProgress& progress) override;
  // The conversations: "dialog_dialogs", "glob_obj_dlg" and, for the world,
  // "dialog_dialogs_obj".
  void SetDialogFile(CXDialog* dialog, const std::string& script) override;
  void StartConversation(CXDialog* dialog, bool fromStart) override;
  bool LastDialogNoBlackBlender(CXDialog* dialog) override;
  bool HasConversation(CXDialog* dialog) override;
  void ClearConversationNoFade(CXDialog* dialog) override;
  bool StartConversationScript(const std::string& script) override;
  // "hint_obj_dialog": a description file or a text.
  bool ShowObjectHint(const std::string& name) override;
  void SetHintObjectText(CXDialog* dialog, const std::string& text) override;
  // "hint_splash": the tutorial's bubble.
  void Fill(CXDialog* dialog, const THintDesc& desc, const std::wstring& text, bool choice) override;
  void ClearSprites(CXDialog* dialog) override;
  void SetArrow(CXDialog* dialog, CEngSprite* sprite, const engVector& pos, float rotation) override;
  bool HitSprite(CXDialog* dialog, float x, float y) override;

  // The world's.
  bool GetOpenCloseUp(TOpenCloseUp* closeUp) override;
  void SetPromt(CBaseGui* dialog, const TPromt& promt) override;
  void CloseObtainPopups() override;
  void ShowPetPopup(const std::string& name) override;
  // "PetsDialog" of the play page knows the pet.
  bool HasPet(const std::string& name) override;
  void ShowResourcePopup(const std::string& name, int count) override;
  void RevealNotepadObject(const std::string& name) override;
  // The current profile's task sets.
  void AddGameTask(const std::string& text) override;
  void RemoveGameTask(const std::string& text) override;
  // Both floors ask the same question of the achievement table.
  int GetReceivedCount(const std::string& name) override;
  std::string CurrentAwardName(const std::string& name) override;
  bool Award(const std::string& name) override;
  bool FindByName(const std::string& name, TAchievementInfo* info) override;
  bool PushAchievementPopup(const std::string& name) override;
  void StartAwardDialog(CBaseGui* dialog, const engVector& a, const engVector& b) override;
  void ReloadAchievements() override;
  void UpdateAchievementPopups(float dt) override;
  void ClearAchievementPopups() override;

  // The extras: a profile's bonus content reset or taken up, and an unlock
  // from play.
  void ResetProfile(CProfile& profile) override;
  void LoadFromProfile(CProfile& profile) override;
  void UnlockExtrasItem(int group, int number) override;
  // The mini-games mode's chapter map: the part it shows next and whether
  // that part starts (animated).
  void SetPage(CXDialog* dialog, int page, bool startsPage) override;

  // The main menu's, through the scenes' adapter: the custom difficulty
  // dialog's record in and out (false when the dialog is not of its class).
  void SetCustomDifficulty(CXDialog* dialog, const TCustomDifficulty& record);
  bool GetCustomDifficulty(CXDialog* dialog, TCustomDifficulty* record);
  // The menu's comic, with the resources that hold its sprites.
  void SetComicsPages(CXDialog* dialog, const std::vector<std::string>& pages, CEngResourceManager* resources);
  void AddComicsPages(CXDialog* dialog, const std::vector<std::string>& pages, CEngResourceManager* resources);
  // The extras at start-up, and a tab of the bonus menu.
  void InitExtras();
  void SelectExtraTab(CXDialog* dialog, int tab);

 private:
  std::string awardEffect_;  // the effect of the award record looked up last
};

// The provider installed at start-up.
CDialogsProvider& DialogsProvider();
// Registers this folder's dialog classes with the GUI factory.
void RegisterDialogClasses();
// Registers the classes and installs the provider at every floor of the
// dialogs' chain with one call. RemoveDialogs puts the neutral answers back.
void InstallDialogs();
void RemoveDialogs();
