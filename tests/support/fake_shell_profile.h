// A profile provider for the scene tests, held in memory.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/core/eng.h"
#include "platform/os/text.h"
#include "scenes/shell_seams.h"
#include "schema/game_params.h"
#include "services/sound_manager.h"

// A profile held in memory for the scene tests: the game parameters'
// "default_settings" under "default_player_name", nothing written. It is the one profile there is: making a
// profile replaces it, deleting it leaves none. It has no saved game until one is marked.
class FakeShellProfile final : public IShellProfiles {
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

inline void FakeShellProfile::Init() {
  MakeDefault(plat::Utf8ToWideString(GetGameParams().default_player_name), firstRank_);
}

inline void FakeShellProfile::MakeDefault(const std::wstring& name, const std::string& rank) {
  const TDefSettings& d = GetGameParams().default_settings;
  exists_ = true;
  name_ = name;
  rank_ = rank;
  savedGame_ = false;
  progress_ = TProfileProgressSummary{};
  resources_.clear();
  options_ = TProfileOptions{};
  options_.musicVolume = d.music_volume;
  options_.soundVolume = d.sound_volume;
  options_.effectsVolume = d.sound_effects_volume;
  options_.environmentVolume = d.sound_envirinment_volume;
  options_.voiceVolume = d.sound_voice_volume;
  options_.fullScreen = d.full_screen;
  options_.customCursor = d.custom_cursor;
  options_.wideScreen = d.wide_screen;
}

inline void FakeShellProfile::Reset() {
  exists_ = false;
  name_.clear();
  rank_.clear();
  savedGame_ = false;
  progress_ = TProfileProgressSummary{};
  resources_.clear();
  resumeOnApply_ = false;
}

inline void FakeShellProfile::ApplySoundOptions() {
  if (!exists_) return;
  CSoundManager& sounds = GetSoundManager();
  sounds.SetGroupVolumes(options_.soundVolume, options_.effectsVolume, options_.environmentVolume,
                         options_.voiceVolume);
  if (resumeOnApply_) {
    resumeOnApply_ = false;
    sounds.ResumeChannel(sounds.GetMenuMusicChannel());
    sounds.ResumeChannel(sounds.GetMusicChannel());
  }
}

inline bool FakeShellProfile::GetCurrentProfileOptions(TProfileOptions* options) {
  if (!exists_ || !options) return false;
  *options = options_;
  return true;
}

inline bool FakeShellProfile::GetCurrentProfileCursorOptions(bool* customCursor, bool* tutorialRunning) {
  if (!exists_) return false;
  if (customCursor) *customCursor = options_.customCursor;
  if (tutorialRunning) *tutorialRunning = false;
  return true;
}

inline bool FakeShellProfile::SetCurrentProfileOptions(const TProfileOptions& options) {
  if (!exists_) return false;
  options_ = options;
  ApplySoundOptions();
  return true;
}

inline bool FakeShellProfile::GetCurrentProgress(TProfileProgressSummary* progress) {
  if (!exists_ || !progress) return false;
  *progress = progress_;
  return true;
}

inline int FakeShellProfile::GetResourceCount(const std::string& name) {
  if (!exists_ || name.empty()) return 0;
  auto it = resources_.find(name);
  return it == resources_.end() ? 0 : it->second;
}

inline void FakeShellProfile::AddResourcesFromList(const std::string& list) {
  if (!exists_) return;
  constexpr long kMaxCount = 1000000;  // a count beyond any the game grants
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find('|', start);
    if (end == std::string::npos) end = list.size();
    const std::string item = list.substr(start, end - start);
    start = end + 1;
    const size_t colon = item.find(':');
    const std::string name = item.substr(0, colon);
    if (name.empty()) continue;
    long count = 1;
    if (colon != std::string::npos) count = std::strtol(item.c_str() + colon + 1, nullptr, 10);
    count = std::clamp(count, -kMaxCount, kMaxCount);
    int& amount = resources_[name];
    amount = static_cast<int>(std::clamp(amount + count, -kMaxCount, kMaxCount));
  }
}

inline bool FakeShellProfile::CreateProfile(const std::wstring& name, const std::string& rank) {
  std::string why;
  if (!IsUsableProfileName(name, &why)) {
    if (ENG* eng = GetEngine())
      eng->System_Log("Profiles: the profile \"%s\" can't be made: %s", plat::WideToUtf8String(name).c_str(),
                      why.c_str());
    return false;
  }
  MakeDefault(name, rank);
  return true;
}

inline bool FakeShellProfile::DeleteProfile(const std::wstring& name) {
  if (!exists_ || name != name_) return false;
  Reset();
  return true;
}

inline void FakeShellProfile::SelectProfile(const std::wstring& name) {
  // The one profile is current while it exists; an unknown name leaves none.
  if (exists_ && name != name_) exists_ = false;
}

inline void FakeShellProfile::SetCurrentProfileName(const std::wstring& name) { SelectProfile(name); }
