// The shell's view of the profile manager: the current profile's options,
// name and rank, and the profile operations the menu and dialogs use.
#pragma once

#include "scenes/shell_seams.h"
#include "world/world_install.h"

class CShellProfileManager final : public IShellProfiles {
 public:
  // Finds the per-user folder, loads the profiles and selects the last
  // player (or makes the first).
  void Init() override;
  bool GetFullScreen() override;
  void SetFullScreen(bool fullScreen) override;
  bool GetCustomCursor() override;
  bool GetWideScreen() override;
  std::wstring GetCurrentProfileFolder() override;

  bool GetCurrentProfileOptions(TProfileOptions* options) override;
  bool GetCurrentProfileCursorOptions(bool* customCursor, bool* tutorialRunning) override;
  bool HasCurrentProfile() override;
  std::wstring GetCurrentProfileName() override;
  std::string GetCurrentProfileRank() override;
  bool SetCurrentProfileOptions(const TProfileOptions& options) override;
  // The current profile's saved game read into its progress (a damaged
  // file is logged and set aside).
  bool LoadCurrentSave() override;
  bool GetCurrentProgress(TProfileProgressSummary* progress) override;
  int GetResourceCount(const std::string& name) override;
  void AddResourcesFromList(const std::string& list) override;
  bool WriteCurrentProfile() override;
  bool CreateProfile(const std::wstring& name, const std::string& rank) override;
  bool DeleteProfile(const std::wstring& name) override;
  void SelectProfile(const std::wstring& name) override;
  void SetCurrentProfileName(const std::wstring& name) override { SelectProfile(name); }
  bool WriteOptionsFile() override;
  std::string GetFirstRankTitle() override;
  void ApplySoundOptions() override;
  void ResumeMusicOnNextApply() override;
  bool IsNoProfileFlagRaised() override;
  // The active player's inventory, which the play page's strips show.
  std::vector<TInventoryItem>* GetCurrentInventory() override;
  // The palette's view of the lists the room's palette actions write
  // (created, shown, brushes, paints); null without a profile. The view is
  // refreshed at each call, after the "shown" the palette set in it since
  // the last call has gone back into the profile.
  TPaletteProgress* GetPaletteProgress() override;

 private:
  TPaletteProgress palette_;
  const void* paletteOwner_ = nullptr;  // compared, never followed
  bool shownAsRead_ = false;
};

CShellProfileManager& ShellProfileManager();

// What movies ask of the floors above them, composed into the one provider
// of their seam: the current profile's music volume and the play
// controller's toolbar lock here, the movie's object events through the
// world-object registry's hooks this extends.
class CProfileMovieHooks final : public CWorldMovieHooks {
 public:
  void EnableToolbar(bool lock) override;
  bool GetMusicVolume(int* volume) override;
  void SetMusicVolume(int volume) override;
};

CProfileMovieHooks& ProfileMovieHooks();
