// The game dialogs as the shell and the main menu see them: a thin adapter
// over the dialogs' provider, with the GUI's own popups and dialog states,
// and the scenes' answers to what the dialogs ask of them.
#pragma once

#include "scenes/shell_seams.h"

class CShellDialogs final : public IShellDialogs {
 public:
  void SetCustomDifficulty(CXDialog* dialog, const TCustomDifficulty& record) override;
  bool GetCustomDifficulty(CXDialog* dialog, TCustomDifficulty* record) override;
  void SetComicsPages(CXDialog* comics, const std::vector<std::string>& pages,
                      CEngResourceManager* resources) override;
  void AddComicsPages(CXDialog* comics, const std::vector<std::string>& pages,
                      CEngResourceManager* resources) override;
  // The GUI's popup set: drawn (made on first use), destroyed.
  void RenderPopups() override;
  void DestroyPopups() override;
  // The dialog's own state.
  int GetDialogState(CXDialog* dialog) override;
  // The achievement table, the popups' limit and the tracker.
  void LoadAchievementTable() override;
  void ClearAchievementTable() override;
  void SetPopupLimit(int count) override;
  void AwardAllAchievements() override;
  void InitAchievements() override;
  void UnsubscribeAchievements() override;
  void AddFrameTime(float dt) override;
  // The extras at start-up, and a tab of the bonus menu.
  void InitExtras() override;
  void SelectExtraTab(CXDialog* extras, int tab) override;
};

// Installs the game dialogs: their classes, their provider at every floor
// that asks for it, the shell's adapter and the scenes' answers to the
// dialogs.
void InstallGameDialogs();
// Puts the neutral answers back where InstallGameDialogs installed.
void RemoveGameDialogs();
