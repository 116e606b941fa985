// The shell's profiles answered by the profile manager.
#include "scenes/shell_profiles.h"

#include <algorithm>

#include "engine/core/eng.h"
#include "platform/os/text.h"
#include "play/game_controller.h"
#include "profiles/profile.h"
#include "services/play_hooks.h"

namespace {

// Answers the shell's profile questions and the movies' volume and toolbar requests from the
// profile manager and the play controller. The current profile is looked up afresh at each call,
// so a newly selected profile counts from the next call on. Without a profile, queries give a
// neutral value and changes are dropped. The only state kept here is the palette's view, which is
// matched with the profile's flags each time the palette progress is asked for.
CProfile* Current() { return GetProfileManager().GetCurrentProfile(); }

}  // namespace

CShellProfileManager& ShellProfileManager() {
  // Made on the first call and shared by later ones, so the palette view lasts from one call to
  // the next.
  static CShellProfileManager adapter;
  return adapter;
}

void CShellProfileManager::Init() { GetProfileManager().Init(); }

bool CShellProfileManager::GetFullScreen() {
  const CProfile* p = Current();
  return p && p->options.fullScreen;
}

void CShellProfileManager::SetFullScreen(bool fullScreen) {
  if (CProfile* p = Current()) p->options.fullScreen = fullScreen ? 1 : 0;
}

bool CShellProfileManager::GetCustomCursor() {
  const CProfile* p = Current();
  // Without a profile the custom cursor counts as on, while full screen and wide screen count as
  // off.
  return !p || p->options.customCursor;
}

bool CShellProfileManager::GetWideScreen() {
  const CProfile* p = Current();
  return p && p->options.wideScreen;
}

std::wstring CShellProfileManager::GetCurrentProfileFolder() {
  return GetProfileManager().GetCurrentProfileFolder();
}

bool CShellProfileManager::GetCurrentProfileOptions(TProfileOptions* options) {
  const CProfile* p = Current();
  if (!p || !options) return false;
  *options = p->options;
  return true;
}

bool CShellProfileManager::GetCurrentProfileCursorOptions(bool* customCursor, bool* tutorialRunning) {
  const CProfile* p = Current();
  if (!p) return false;
  // Either output may be null if the caller does not want it. The tutorial is reported as not
  // running whatever the profile holds.
  if (customCursor) *customCursor = p->options.customCursor;
  if (tutorialRunning) *tutorialRunning = false;
  return true;
}

bool CShellProfileManager::HasCurrentProfile() { return Current() != nullptr; }

std::wstring CShellProfileManager::GetCurrentProfileName() {
  const CProfile* p = Current();
  return p ? p->name : std::wstring();
}

std::string CShellProfileManager::GetCurrentProfileRank() {
  const CProfile* p = Current();
  return p ? p->rankTitle : std::string();
}

bool CShellProfileManager::SetCurrentProfileOptions(const TProfileOptions& options) {
  CProfile* p = Current();
  if (!p) return false;
  // The options enter the profile before the file is written, so the file holds the new values.
  // The true returned below means only that there was a profile.
  p->SetOptions(options);
  p->WriteProfileFile();
  return true;
}

bool CShellProfileManager::LoadCurrentSave() {
  CProfile* p = Current();
  return p && p->LoadSave();
}

bool CShellProfileManager::GetCurrentProgress(TProfileProgressSummary* progress) {
  const CProfile* p = Current();
  if (!p || !progress) return false;
  *progress = TProfileProgressSummary{};
  progress->completed = p->progress.gameCompleted != 0;
  // Needs both the finished game and the story flag; the flag alone, in an unfinished game,
  // reports false.
  progress->endToSee = progress->completed && p->progress.namedFlags.count(kStoryEndToSeeFlag) != 0;
  progress->startedLocations = static_cast<int>(p->progress.locations.size());
  return true;
}

int CShellProfileManager::GetResourceCount(const std::string& name) {
  const CProfile* p = Current();
  return p ? p->progress.GetResourceCount(name) : 0;
}

std::vector<TInventoryItem>* CShellProfileManager::GetCurrentInventory() {
  CProfile* p = Current();
  // Points into the profile's own progress, so edits change the profile directly. Ask again after
  // the profile changes instead of keeping the pointer.
  return p ? &p->progress.GetGameProgress(CurrentPlayer).items : nullptr;
}

TPaletteProgress* CShellProfileManager::GetPaletteProgress() {
  CProfile* p = Current();
  if (!p) {
    // Forgetting the owner keeps a "shown" left in the view from being written into a profile that
    // appears later.
    paletteOwner_ = nullptr;
    return nullptr;
  }
  // Write-back comes before the refresh, or the refresh would overwrite the palette's mark.
  // Example: flagB was read as 0, the palette sets shown, and the next call stores flagB = 1 and
  // reads shown back as true. If flagB was already 1 when read and has since been cleared,
  // shownAsRead_ is true, nothing is written and the clearing stands.
  TProgressFlagLists& lists = p->progress.flagLists;
  // The palette marks its first appearance in the view only.
  if (paletteOwner_ == p && palette_.shown && !shownAsRead_) lists.flagB = 1;
  palette_.created = lists.flagA != 0;
  palette_.shown = shownAsRead_ = lists.flagB != 0;
  palette_.brushes = lists.listA;
  palette_.paints = lists.listB;
  paletteOwner_ = p;
  return &palette_;
}

void CShellProfileManager::AddResourcesFromList(const std::string& list) {
  if (CProfile* p = Current()) p->progress.AddResourcesFromList(list);
}

bool CShellProfileManager::WriteCurrentProfile() {
  const CProfile* p = Current();
  return p && p->WriteProfileFile();
}

bool CShellProfileManager::CreateProfile(const std::wstring& name, const std::string& rank) {
  // A name already taken is refused and logged here, so the manager is asked to create new names
  // only.
  if (GetProfileManager().FindProfile(name)) {
    if (ENG* eng = GetEngine())
      eng->System_Log("Profiles: the profile \"%s\" exists already", plat::WideToUtf8String(name).c_str());
    return false;
  }
  return GetProfileManager().CreateProfile(name, rank);
}

bool CShellProfileManager::DeleteProfile(const std::wstring& name) {
  return GetProfileManager().DeleteProfile(name);
}

void CShellProfileManager::SelectProfile(const std::wstring& name) {
  GetProfileManager().SelectProfile(name);
}

bool CShellProfileManager::WriteOptionsFile() { return GetProfileManager().WriteOptionsFile(); }

std::string CShellProfileManager::GetFirstRankTitle() {
  const auto& ranks = GetProfileManager().Ranks();
  return ranks.empty() ? std::string() : ranks.front().name;
}

void CShellProfileManager::ApplySoundOptions() {
  if (CProfile* p = Current()) p->ApplySoundOptions();
}

void CShellProfileManager::ResumeMusicOnNextApply() { MusicResumeRequest = true; }

bool CShellProfileManager::IsNoProfileFlagRaised() { return FirstStartFlag || LostProfilesFlag; }

CProfileMovieHooks& ProfileMovieHooks() {
  static CProfileMovieHooks hooks;
  return hooks;
}

void CProfileMovieHooks::EnableToolbar(bool lock) {
  if (CGameController* controller = GetGameController()) controller->LockToolbar(lock);
}

bool CProfileMovieHooks::GetMusicVolume(int* volume) {
  const CProfile* p = Current();
  // On false the caller's volume is left untouched. The limit below is applied while the value is
  // still unsigned, so a huge stored number gives 100 and not a negative int.
  if (!p || !volume) return false;
  *volume = static_cast<int>(std::min<uint32_t>(p->options.musicVolume, 100));
  return true;
}

void CProfileMovieHooks::SetMusicVolume(int volume) {
  // Clamped before the cast to unsigned: -5 becomes 0 instead of wrapping to a huge volume, and
  // 130 becomes 100.
  if (CProfile* p = Current()) p->SetMusicVolume(static_cast<uint32_t>(std::clamp(volume, 0, 100)));
}
