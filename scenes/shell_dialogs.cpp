/*
 * Connects the game dialogs and the scenes in both directions through two file-level adapter
 * objects. Calls from the shell go through CShellDialogs to the dialogs' provider, the popup set
 * and the achievement objects; calls from the dialogs go through CScenesForDialogs to the scene
 * manager. Neither adapter keeps any state: the current scene and the services are looked up on
 * each call. InstallGameDialogs puts both adapters in place and RemoveGameDialogs takes them out
 * again.
 */
#include "scenes/shell_dialogs.h"

#include "dialogs/achievement_manager.h"
#include "dialogs/achievement_popups.h"
#include "dialogs/achievement_table.h"
#include "dialogs/dialogs_provider.h"
#include "dialogs/dialogs_shell.h"
#include "gui/popup_dialogs.h"
#include "gui/xdialog.h"
#include "media/black_blender.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "scenes/authorize_scene.h"
#include "scenes/scene_manager.h"

namespace {

class CScenesForDialogs final : public IDialogsShell {
 public:
  void ChangeScene(int type, bool immediate) override {
    GetSceneManager().ChangeScene(static_cast<SceneType>(type), immediate);
  }
  int GetCurrentSceneType() override { return GetSceneManager().GetCurrentType(); }
  // Acts only while the main menu is the current scene; with another scene, or none, the cast
  // gives null and the request is dropped.
  void PlayWithoutSaving() override {
    if (auto* menu = dynamic_cast<CAuthorizeScene*>(GetSceneManager().GetCurrentScene())) menu->PlayWithoutSaving();
  }
  void PlayMenuMusic() override {
    if (auto* menu = dynamic_cast<CAuthorizeScene*>(GetSceneManager().GetCurrentScene())) menu->PlayMenuMusic();
  }
  void SetSceneFade(bool black) override {
    // A cast across the class hierarchy: it succeeds for a scene that is also a CBlackBlender.
    // Other scenes have no fade, so the call does nothing for them.
    auto* fader = dynamic_cast<CBlackBlender*>(GetSceneManager().GetCurrentScene());
    if (!fader) return;
    if (black)
      fader->Start(true, true, false, nullptr);
    else
      fader->Cancel();
  }
};

CShellDialogs gShellDialogs;
CScenesForDialogs gScenesForDialogs;

}  // namespace

void CShellDialogs::SetCustomDifficulty(CXDialog* dialog, const TCustomDifficulty& record) {
  DialogsProvider().SetCustomDifficulty(dialog, record);
}

bool CShellDialogs::GetCustomDifficulty(CXDialog* dialog, TCustomDifficulty* record) {
  return DialogsProvider().GetCustomDifficulty(dialog, record);
}

void CShellDialogs::SetComicsPages(CXDialog* comics, const std::vector<std::string>& pages,
                                   CEngResourceManager* resources) {
  DialogsProvider().SetComicsPages(comics, pages, resources);
}

void CShellDialogs::AddComicsPages(CXDialog* comics, const std::vector<std::string>& pages,
                                   CEngResourceManager* resources) {
  DialogsProvider().AddComicsPages(comics, pages, resources);
}

void CShellDialogs::RenderPopups() {
  if (PopupDialogSet* popups = PopupDialogSet::Instance()) popups->Render();
}

void CShellDialogs::DestroyPopups() { PopupDialogSet::Destroy(); }

// A null dialog counts as idle, so callers can ask without checking the pointer first.
int CShellDialogs::GetDialogState(CXDialog* dialog) { return dialog ? dialog->GetDialogState() : XDIALOG_IDLE; }

void CShellDialogs::LoadAchievementTable() {
  AchievementTable().Load();
  AchievementTable().LoadPlayerCounts();
}
void CShellDialogs::ClearAchievementTable() { AchievementTable().Clear(); }
void CShellDialogs::SetPopupLimit(int count) { AchievementPopups().SetMaxVisible(count); }
// The developer's key: every award counted is announced as the game's own
// awards are.
void CShellDialogs::AwardAllAchievements() {
  // AwardAll fills this list with the entries to announce. The awards are made even when
  // achievement_new is off; only the popups are left out then.
  std::vector<TAchievementEntry*> counted;
  AchievementTable().AwardAll(&counted);
  if (GetGameParams().achievement_new)
    for (TAchievementEntry* entry : counted) AchievementPopups().Push(entry);
}

void CShellDialogs::InitAchievements() { AchievementManager().Init(); }
void CShellDialogs::UnsubscribeAchievements() { AchievementManager().Unsubscribe(); }
void CShellDialogs::AddFrameTime(float dt) { AchievementManager().AddFrameTime(dt); }

void CShellDialogs::InitExtras() { DialogsProvider().InitExtras(); }
void CShellDialogs::SelectExtraTab(CXDialog* extras, int tab) { DialogsProvider().SelectExtraTab(extras, tab); }

void InstallGameDialogs() {
  InstallDialogs();
  // The setters receive the addresses of objects with static lifetime, so there is nothing to
  // delete when RemoveGameDialogs sets null.
  SetShellDialogs(&gShellDialogs);
  SetDialogsShell(&gScenesForDialogs);
}

void RemoveGameDialogs() {
  RemoveDialogs();
  SetShellDialogs(nullptr);
  SetDialogsShell(nullptr);
}
