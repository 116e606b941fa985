// What start-up installs behind the seams until the subsystems that own them
// exist: an automatic profile made of the default settings (held in memory,
// nothing written), and the movie and animation managers. Both sit below
// scenes/, so these are the scenes' thin adapters to them.
#pragma once

#include <map>
#include <string>

#include "scenes/shell_seams.h"

// The profile the profile manager makes when none exists: the game
// parameters' "default_settings" under "default_player_name", in memory
// only. It is the one profile there is: making a profile replaces it,
// deleting it leaves none. It has no saved game until one is marked.
class CStandInProfile final : public IShellProfiles {
 public:
  // The first rank of the rank list (there is no rank list file yet).
  static constexpr const char* kFirstRank = "Recruit";

  // Makes the profile from the default settings.
  void Init() override;
  bool HasCurrentProfile() override { return exists_; }
  bool GetFullScreen() override { return exists_ && options_.fullScreen; }
  void SetFullScreen(bool fullScreen) override { options_.fullScreen = fullScreen; }
  bool GetCustomCursor() override { return !exists_ || options_.customCursor; }
  bool GetWideScreen() override { return exists_ && options_.wideScreen; }
  // The group volumes of the sound manager; the music channels resume once
  // when that was asked for.
  void ApplySoundOptions() override;

  bool GetCurrentProfileOptions(TProfileOptions* options) override;
  bool GetCurrentProfileCursorOptions(bool* customCursor, bool* tutorialRunning) override;

  std::wstring GetCurrentProfileName() override { return exists_ ? name_ : std::wstring(); }
  std::string GetCurrentProfileRank() override { return exists_ ? rank_ : std::string(); }
  bool SetCurrentProfileOptions(const TProfileOptions& options) override;
  bool LoadCurrentSave() override { return exists_ && savedGame_; }
  bool GetCurrentProgress(TProfileProgressSummary* progress) override;
  int GetResourceCount(const std::string& name) override;
  void AddResourcesFromList(const std::string& list) override;
  // Nothing is written: true while the profile exists.
  bool WriteCurrentProfile() override { return exists_; }
  bool CreateProfile(const std::wstring& name, const std::string& rank) override;
  bool DeleteProfile(const std::wstring& name) override;
  void SelectProfile(const std::wstring& name) override;
  void SetCurrentProfileName(const std::wstring& name) override;
  bool WriteOptionsFile() override { return true; }
  std::string GetFirstRankTitle() override { return firstRank_; }
  void ResumeMusicOnNextApply() override { resumeOnApply_ = true; }
  bool IsNoProfileFlagRaised() override { return false; }

  // What the play scene will leave behind; set by tests.
  void SetSavedGame(bool saved) { savedGame_ = saved; }
  void SetProgress(const TProfileProgressSummary& progress) { progress_ = progress; }
  void SetFirstRankTitle(const std::string& rank) { firstRank_ = rank; }
  const std::map<std::string, int>& Resources() const { return resources_; }
  bool IsResumeOnApplyPending() const { return resumeOnApply_; }

  // Forgets the profile.
  void Reset();

 private:
  // A fresh profile of the default settings.
  void MakeDefault(const std::wstring& name, const std::string& rank);

  bool exists_ = false;
  std::wstring name_;
  std::string rank_;
  std::string firstRank_ = kFirstRank;
  TProfileOptions options_;
  bool savedGame_ = false;
  TProfileProgressSummary progress_;
  std::map<std::string, int> resources_;
  bool resumeOnApply_ = false;
};

// The scenes' movies through the movie manager, with the videos' textures
// made again after a device reset, and the animation manager's free-running
// animations for the scene draw list.
class CShellMovieManager final : public IShellMovies {
 public:
  void RenderAutoStates() override;
  bool Load() override;
  void ReleaseAll() override;
  CMovieInstance* GetInstance(const std::string& name) override;
  void Release(CMovieInstance* movie) override;
  void SetLooping(CMovieInstance* movie) override;
  void SetPosition(CMovieInstance* movie, const engVector& position) override;
  void Update(CMovieInstance* movie, float dt) override;
  void Render(CMovieInstance* movie) override;
  bool IsFinished(CMovieInstance* movie) override;
  void SetFinished(CMovieInstance* movie) override;
  bool StartNextGroup(CMovieInstance* movie) override;
  void ReleaseLayers(CMovieInstance* movie) override;
  void OnDeviceLost() override;
  void OnDeviceRestored() override;
};

// The stand-ins start-up installs (and shutdown removes).
CStandInProfile& StandInProfile();
void InstallShellStandIns();
void RemoveShellStandIns();
