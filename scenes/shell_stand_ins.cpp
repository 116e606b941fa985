// The stand-in profile and the movie manager's adapter.
#include "scenes/shell_stand_ins.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/eng.h"
#include "engine/helpers/vector.h"
#include "media/animation_manager.h"
#include "media/movie_instance.h"
#include "media/movie_manager.h"
#include "media/movie_services.h"
#include "media/video_object.h"
#include "platform/os/text.h"
#include "scenes/dev_keys.h"
#include "scenes/shell_profiles.h"
#include "schema/game_params.h"
#include "services/sound_manager.h"

void CStandInProfile::Init() {
  MakeDefault(plat::Utf8ToWideString(GetGameParams().default_player_name), firstRank_);
}

void CStandInProfile::MakeDefault(const std::wstring& name, const std::string& rank) {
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

void CStandInProfile::Reset() {
  exists_ = false;
  name_.clear();
  rank_.clear();
  savedGame_ = false;
  progress_ = TProfileProgressSummary{};
  resources_.clear();
  resumeOnApply_ = false;
}

void CStandInProfile::ApplySoundOptions() {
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

bool CStandInProfile::GetCurrentProfileOptions(TProfileOptions* options) {
  if (!exists_ || !options) return false;
  *options = options_;
  return true;
}

bool CStandInProfile::GetCurrentProfileCursorOptions(bool* customCursor, bool* tutorialRunning) {
  if (!exists_) return false;
  if (customCursor) *customCursor = options_.customCursor;
  if (tutorialRunning) *tutorialRunning = false;
  return true;
}

bool CStandInProfile::SetCurrentProfileOptions(const TProfileOptions& options) {
  if (!exists_) return false;
  options_ = options;
  ApplySoundOptions();
  return true;
}

bool CStandInProfile::GetCurrentProgress(TProfileProgressSummary* progress) {
  if (!exists_ || !progress) return false;
  *progress = progress_;
  return true;
}

int CStandInProfile::GetResourceCount(const std::string& name) {
  if (!exists_ || name.empty()) return 0;
  auto it = resources_.find(name);
  return it == resources_.end() ? 0 : it->second;
}

void CStandInProfile::AddResourcesFromList(const std::string& list) {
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

bool CStandInProfile::CreateProfile(const std::wstring& name, const std::string& rank) {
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

bool CStandInProfile::DeleteProfile(const std::wstring& name) {
  if (!exists_ || name != name_) return false;
  Reset();
  return true;
}

void CStandInProfile::SelectProfile(const std::wstring& name) {
  // The one profile is current while it exists; an unknown name leaves none.
  if (exists_ && name != name_) exists_ = false;
}

void CStandInProfile::SetCurrentProfileName(const std::wstring& name) { SelectProfile(name); }

CStandInProfile& StandInProfile() {
  static CStandInProfile profile;
  return profile;
}

void CShellMovieManager::RenderAutoStates() { gAnimationManager.RenderAutoStates(); }
bool CShellMovieManager::Load() { return gMovieManager.Load(); }
void CShellMovieManager::ReleaseAll() { gMovieManager.ReleaseAll(); }
CMovieInstance* CShellMovieManager::GetInstance(const std::string& name) {
  return gMovieManager.GetInstance(name);
}
void CShellMovieManager::Release(CMovieInstance* movie) {
  if (movie) gMovieManager.Release(movie);
}
void CShellMovieManager::SetLooping(CMovieInstance* movie) {
  if (movie) movie->AddFlags(CMovieInstance::kFlagRestart);
}
void CShellMovieManager::SetPosition(CMovieInstance* movie, const engVector& position) {
  if (!movie) return;
  movie->offsetX = position.x;
  movie->offsetY = position.y;
}
void CShellMovieManager::Update(CMovieInstance* movie, float dt) {
  if (movie) movie->Update(dt);
}
void CShellMovieManager::Render(CMovieInstance* movie) {
  if (movie) movie->Render(nullptr, nullptr);
}
bool CShellMovieManager::IsFinished(CMovieInstance* movie) { return !movie || movie->finished; }
void CShellMovieManager::SetFinished(CMovieInstance* movie) {
  if (movie) movie->finished = true;
}
bool CShellMovieManager::StartNextGroup(CMovieInstance* movie) { return movie && movie->StartNextGroup(); }
void CShellMovieManager::ReleaseLayers(CMovieInstance* movie) {
  if (movie) movie->ReleaseLayers();
}
void CShellMovieManager::OnDeviceLost() { NotifyVideosDeviceLost(); }
void CShellMovieManager::OnDeviceRestored() { NotifyVideosDeviceRestored(); }

namespace {
CShellMovieManager gShellMovies;
}  // namespace

void InstallShellStandIns() {
  SetShellMovies(&gShellMovies);
  SetShellProfiles(&ShellProfileManager());
  SetMovieHooks(&ProfileMovieHooks());
  SetShellDevTools(&DevTools());
}

void RemoveShellStandIns() {
  SetShellMovies(nullptr);
  StandInProfile().Reset();
  SetShellProfiles(nullptr);
  SetMovieHooks(nullptr);
  DevTools().Reset();
  SetShellDevTools(nullptr);
}
