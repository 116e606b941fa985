// The profile manager: start-up, ranks, the profiles' lifecycle and the
// last player's file; and the profile's own file operations.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/core/eng.h"
#include "engine/core/safe_file.h"
#include "engine/helpers/number_format.h"
#include "engine/helpers/seam_list.h"
#include "engine/helpers/text_convert.h"
#include "platform/os/text.h"
#include "profiles/profile.h"
#include "profiles/profile_files.h"
#include "profiles/profile_rewards.h"
#include "profiles/saved_game.h"
#include "schema/game_params.h"
#include "schema/xml_loading.h"
#include "services/command_switches.h"
#include "services/game_context.h"
#include "services/service_seams.h"

namespace fs = std::filesystem;

namespace {

// The profiles' flags in the game context.
struct TProfilesContext {
  // Init sets this when no profile could be loaded and there was no options file either.
  bool firstStartFlag = false;
  // Init sets this when an options file shows the game has run before, yet no profile could be
  // loaded.
  bool lostProfilesFlag = false;
};
TProfilesContext gProfilesPart;

IProfileRewards gNeutralRewards;
IProfileRewards* gRewards = nullptr;

// The bool exists only so that its initializer runs at program start and registers the reset. The
// reset drops the rewards pointer without deleting it, as the provider is not owned here.
[[maybe_unused]] const bool gResetRegistered = [] {
  AddGameContextReset([] {
    GetProfileManager().Clear();
    // Assigned in place: FirstStartFlag and LostProfilesFlag are references bound to these members
    // and must stay valid after a reset.
    gProfilesPart = TProfilesContext{};
    gRewards = nullptr;
  });
  return true;
}();

}  // namespace

bool& FirstStartFlag = gProfilesPart.firstStartFlag;
bool& LostProfilesFlag = gProfilesPart.lostProfilesFlag;

namespace {

// The text goes in as an argument of "%s", never as the format, so a percent sign in a path or a
// player's name prints as it is. Without an engine the line is dropped.
void Log(const std::string& line) {
  if (ENG* eng = GetEngine()) eng->System_Log("%s", line.c_str());
}

void StartupLog(const char* line) { WriteStartupLog(plat::Utf8ToWideString(line)); }

std::string Utf8(const std::wstring& text) { return plat::WideToUtf8String(text); }

// Empty without a per-user folder; the three users below take that as having no options file.
std::string OptionsFilePath() {
  const std::wstring root = GetProfileRoot();
  return root.empty() ? std::string() : Utf8(root) + "/options.cfg";
}

// Copies a file as it is, whole or not at all; true also when there is no
// such file to copy.
bool CopyIfPresent(const std::string& from, const std::string& to, size_t cap) {
  std::string bytes;
  switch (ReadFileWhole(from, cap, &bytes)) {
    case FileRead::Missing:
      // A profile that was never played has no save and no screenshot, and that must not stop a
      // rename.
      return true;
    case FileRead::Read:
      return WriteFileWhole(to, bytes);
    case FileRead::TooLarge:
    case FileRead::Failed:
      break;
  }
  Log("The file " + from + " could not be read to be copied");
  return false;
}

}  // namespace

void SetProfileRewards(IProfileRewards* rewards) {
  if (AcceptProvider("IProfileRewards", gRewards, rewards)) gRewards = rewards;
}
IProfileRewards& ProfileRewards(TCallSite where) {
  return SeamAnswer(gRewards, gNeutralRewards, "IProfileRewards", where);
}

CProfileManager& GetProfileManager() {
  static CProfileManager manager;
  return manager;
}

// ---- The profile's files ----

namespace {

// The highest rank whose score the total reaches, or -1.
int RankReached(const std::vector<TPlayerRank>& ranks, int32_t score) {
  // Relies on LoadRanks having sorted the list by rising score, so the first hit from the top is
  // the highest rank. With ranks at 0, 1000 and 5000, a score of 1200 fails at 5000 and stops at
  // index 1.
  for (int i = static_cast<int>(ranks.size()) - 1; i >= 0; --i)
    if (ranks[static_cast<size_t>(i)].minScores <= score) return i;
  // Reached with an empty list, or with a score below the lowest rank's.
  return -1;
}

}  // namespace

// Sets the title the score gives now, up or down, after a save was written. With no rank reached
// the old title stays.
void CProfile::UpdateRankTitle() {
  const std::vector<TPlayerRank>& ranks = GetProfileManager().Ranks();
  const int reached = RankReached(ranks, totalScore);
  if (reached >= 0) rankTitle = ranks[static_cast<size_t>(reached)].name;
}

// Moves the title only upward, after a save was read: a profile holding rank 2 whose score reaches
// only rank 1 keeps rank 2.
void CProfile::RaiseRankTitle() {
  const std::vector<TPlayerRank>& ranks = GetProfileManager().Ranks();
  const int reached = RankReached(ranks, totalScore);
  // A title the list does not know counts as the lowest.
  int held = -1;
  // There is no early exit, so of several ranks with the same name the last, which is the highest,
  // counts as held.
  for (size_t i = 0; i < ranks.size(); ++i)
    if (ranks[i].name == rankTitle) held = static_cast<int>(i);
  // Since held is at least -1, passing this test also means that reached is a valid index.
  if (reached > held) rankTitle = ranks[static_cast<size_t>(reached)].name;
}

// Fills a fresh profile and stores it at once. The relax choice is set after the reset and the
// sound options, both of which work on this same profile, so that it has the last word.
void CProfile::InitNewProfile(const std::wstring& newName, const std::string& newRankTitle) {
  name = newName;
  rankTitle = newRankTitle;
  ProfileRewards().ResetProfile(*this);
  InheritSoundOptions();
  // A new player's games are relaxed until the player unticks it in the
  // settings: a new game keeps the choice the profile holds.
  options.relaxMode = 1;
  WriteProfileFile();
}

bool CProfile::WriteProfileFile() const {
  if (awaitsName) return true;
  const std::string folder = ProfileFolderPath(name);
  if (folder.empty()) {
    // Without a per-user folder at all that was said once; not at each write.
    if (!GetProfileRoot().empty()) Log("The profile " + Utf8(name) + " has no folder to be written to");
    return false;
  }
  // The error is not looked at here: if the folder could not be made, the write below fails and
  // reports it through the return value.
  std::error_code ec;
  fs::create_directories(folder, ec);
  return WriteFileWhole(folder + "/" + Utf8(name) + ".prf", EncodeProfileFile(*this));
}

// Reads one ".prf" file into this profile. The sound options are inherited first, so whatever the
// file sets for itself replaces them.
bool CProfile::ReadProfileFile(const std::string& path, std::string* why) {
  InheritSoundOptions();
  std::string bytes;
  std::string reason;
  switch (ReadFileWhole(path, kProfileFileCap, &bytes)) {
    case FileRead::Read:
      if (DecodeProfileFile(bytes, this, &reason)) {
        // The rank stays as the file keeps it: the score it follows is in
        // the saved game, not read yet.
        // Not written back for a refused name: it would become a path.
        if (IsUsableProfileName(name, nullptr)) WriteProfileFile();
        // True even when the name inside is unusable; LoadAllProfiles tests the name itself and
        // turns such a profile away.
        return true;
      }
      break;
    case FileRead::Missing:
      reason = "there is no such file";
      break;
    case FileRead::TooLarge:
      reason = "the file is larger than 1 MiB";
      break;
    case FileRead::Failed:
      reason = "the file cannot be read";
      break;
  }
  if (why) *why = reason;
  return false;
}

// ---- The manager ----

void CProfileManager::Clear() {
  ranks_.clear();
  foundProfileFiles_.clear();
  profiles_.clear();
  currentName_.clear();
}

void CProfileManager::Init() {
  const std::wstring root = GetProfileRoot();
  if (root.empty()) {
    Log("There is no per-user folder: profiles live only until the game ends");
  } else {
    std::error_code ec;
    fs::create_directories(Utf8(root), ec);
  }
  LoadRanks("Data/Scripts/Game/RankProfiles.xml");
  // Asked before anything below can write the file; afterwards a first start could not be told
  // from lost profiles.
  const bool optionsExisted = OptionsFileExists();
  foundProfileFiles_.clear();
  if (!root.empty()) {
    const std::string rootPath = Utf8(root);
    RemoveWriteLeftovers(rootPath);
    std::error_code ec;
    // Uses the forms that report through an error code, so an unreadable folder ends the loop
    // instead of throwing.
    for (fs::directory_iterator it(rootPath, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
      std::error_code entryError;
      // symlink_status does not follow links, so a link to a folder is not taken for a folder and
      // nothing is removed behind it.
      if (fs::is_directory(it->symlink_status(entryError))) RemoveWriteLeftovers(it->path().string());
    }
    WalkProfileFolder(rootPath, {}, kWalkCollect, &foundProfileFiles_);
  }
  if (LoadAllProfiles()) {
    StartupLog("PROF:7");
    const std::wstring last = ReadOptionsFile();
    StartupLog("PROF:8");
    SelectProfile(last);
    StartupLog("PROF:9");
    // Called for its side effect: if the last player is unknown, the first profile becomes
    // current, and the options file written next records that name.
    GetCurrentProfile();
    StartupLog("PROF:10");
    WriteOptionsFile();
    StartupLog("PROF:11");
    return;
  }
  (optionsExisted ? LostProfilesFlag : FirstStartFlag) = true;
  StartupLog("PROF:1");
  const TGameParams& params = GetGameParams();
  // With this type no profile is made here, so GetCurrentProfile returns null until one is
  // created.
  if (params.advertiser_type == 1) {
    StartupLog("PROF:2");
  } else {
    StartupLog("PROF:3");
    if (ranks_.empty()) StartupLog("Error: No Rank Array! Crash! :)");
    const std::wstring name = plat::Utf8ToWideString(params.default_player_name);
    MakeProfile(name, ranks_.empty() ? std::string() : ranks_.front().name, true);
    SelectProfile(name);
    StartupLog("PROF:4");
    WriteOptionsFile();
    StartupLog("PROF:5");
  }
  StartupLog("PROF:6");
}

// A null path leaves the ranks as they are; any later failure leaves the list empty, because it is
// cleared before the document is loaded.
bool CProfileManager::LoadRanks(const char* path) {
  if (!path) return false;
  ranks_.clear();
  TiXmlDocument doc;
  if (!LoadVfsXmlDocument(&doc, path)) return false;
  const TiXmlElement* list = doc.FirstChildElement("Ranks");
  if (!list) {
    Log(std::string("The rank list ") + path + " has no element \"Ranks\"");
    return false;
  }
  for (const TiXmlElement* rank = list->FirstChildElement("Rank"); rank;
       rank = rank->NextSiblingElement("Rank")) {
    const TiXmlElement* name = rank->FirstChildElement("Name");
    const TiXmlElement* score = rank->FirstChildElement("MinScores");
    // A rank missing either element is skipped, while one with an empty or non-numeric score is
    // kept with a score of 0.
    if (!name || !score) continue;
    const char* title = name->GetText();
    const char* scoreText = score->GetText();
    ranks_.push_back({title ? title : "", static_cast<int32_t>(scoreText ? std::atol(scoreText) : 0)});
  }
  // RankReached needs this order. Ranks of equal score stay in the file's order, and of those the
  // last one is the rank reached.
  std::stable_sort(ranks_.begin(), ranks_.end(),
                   [](const TPlayerRank& a, const TPlayerRank& b) { return a.minScores < b.minScores; });
  return true;
}

// One bad file does not stop the others: it is logged and set aside, and the loop goes on. True
// when at least one profile is held at the end.
bool CProfileManager::LoadAllProfiles() {
  for (const auto& [folder, path] : foundProfileFiles_) {
    CProfile profile;
    std::string why;
    if (!profile.ReadProfileFile(path, &why)) {
      Log("The profile file " + path + " is skipped: " + why);
      MoveToDamaged(path);
      continue;
    }
    if (!IsUsableProfileName(profile.name, &why)) {
      Log("The profile file " + path + " is skipped: its name cannot be a folder name (" + why + ")");
      MoveToDamaged(path);
      continue;
    }
    // The key is the name stored in the file, not the folder's, and a later file with the same
    // name replaces the earlier one. std::move is only a cast, so the name is still whole when it
    // is used as the key.
    profiles_[profile.name] = std::move(profile);
  }
  return !profiles_.empty();
}

// Not a plain getter: when the current name is empty or unknown, the first profile in key order is
// made current. Null only when there are no profiles. The pointer lasts until that entry is
// erased, since map entries do not move.
CProfile* CProfileManager::GetCurrentProfile() {
  if (profiles_.empty()) return nullptr;
  if (!currentName_.empty())
    if (auto it = profiles_.find(currentName_); it != profiles_.end()) return &it->second;
  currentName_ = profiles_.begin()->first;
  return &profiles_.begin()->second;
}

// Compares with case folded, so "ANNA" finds "Anna"; SelectProfile, RenameProfile and
// DeleteProfile look up the exact key instead.
CProfile* CProfileManager::FindProfile(const std::wstring& name) {
  const std::wstring wanted = FoldCase(name);
  for (auto& [key, profile] : profiles_)
    if (FoldCase(key) == wanted) return &profile;
  return nullptr;
}

bool CProfileManager::CreateProfile(const std::wstring& name, const std::string& rankTitle) {
  return MakeProfile(name, rankTitle, false);
}

bool CProfileManager::MakeProfile(const std::wstring& name, const std::string& rankTitle, bool awaitsName) {
  std::string why;
  if (!IsUsableProfileName(name, &why)) {
    Log("No profile is made for the name " + Utf8(name) + ": " + why);
    return false;
  }
  CProfile profile;
  profile.awaitsName = awaitsName;
  profile.InitNewProfile(name, rankTitle);
  profiles_[name] = std::move(profile);
  ProfileRewards().ReloadAchievements();
  return true;
}

void CProfileManager::SelectProfile(const std::wstring& name) {
  // Cleared first, so an empty or unknown name leaves no player selected and GetCurrentProfile
  // then falls back to the first.
  currentName_.clear();
  if (name.empty()) return;
  const auto it = profiles_.find(name);
  if (it == profiles_.end()) return;
  currentName_ = name;
  ProfileRewards().LoadFromProfile(it->second);
  WriteOptionsFile();
}

// Copies first and removes last: the files are written under the new name, then the map entry is
// exchanged, and only then are the old files deleted. A failure before the exchange leaves the old
// profile in use.
bool CProfileManager::RenameProfile(const std::wstring& oldName, const std::wstring& newName) {
  std::string why;
  if (!IsUsableProfileName(newName, &why)) {
    Log("The profile is not renamed to " + Utf8(newName) + ": " + why);
    return false;
  }
  // The new name must be free and the old one held, both compared exactly; renaming a profile to
  // its present name therefore returns false.
  if (profiles_.count(newName) || !profiles_.count(oldName)) return false;
  // A copy, because the map entry is erased before DeleteProfileFiles needs the old profile.
  const CProfile old = profiles_.at(oldName);
  CProfile renamed = old;
  renamed.name = newName;
  renamed.awaitsName = false;  // a stand-in renamed has its player's name
  const std::string oldFolder = ProfileFolderPath(oldName);
  const std::string newFolder = ProfileFolderPath(newName);
  if (oldFolder.empty() || newFolder.empty()) return false;
  // The saved game and the screenshot go across as they are: the progress
  // in memory may never have been read, and writing it would lose the save.
  std::error_code ec;
  fs::create_directories(newFolder, ec);
  // The chain stops at the first failure. Clearing awaitsName above matters here: with it set,
  // WriteProfileFile would report success without writing.
  const bool copied = renamed.WriteProfileFile() &&
                      CopyIfPresent(oldFolder + "/" + Utf8(oldName) + ".save",
                                    newFolder + "/" + Utf8(newName) + ".save", kSaveFileCap) &&
                      CopyIfPresent(oldFolder + "/screen", newFolder + "/screen", kSaveFileCap);
  if (!copied) {
    // The map and the old folder are still untouched here, so only the new folder has to be
    // undone.
    WalkProfileFolder(newFolder, {}, kWalkDelete, nullptr);
    Log("The profile " + Utf8(oldName) + " keeps its name: its files could not be copied");
    return false;
  }
  // The names given may be the profile's own (a dialog passes the name it
  // shows): once it is erased, only the copies are read.
  const bool wasCurrent = currentName_ == oldName;
  const std::wstring to = renamed.name;
  profiles_.erase(old.name);
  profiles_[to] = std::move(renamed);
  DeleteProfileFiles(old);
  // The current player stays current under the new name, and the next start
  // selects them by it.
  if (wasCurrent) {
    currentName_ = to;
    WriteOptionsFile();
  }
  return true;
}

bool CProfileManager::DeleteProfile(const std::wstring& name) {
  const auto it = profiles_.find(name);
  if (it == profiles_.end()) return false;
  // Must come before the erase, which destroys the profile being passed. If it was the current
  // one, its name stays in currentName_ until GetCurrentProfile or ValidateCurrentName finds that
  // it has no profile.
  DeleteProfileFiles(it->second);
  profiles_.erase(it);
  return true;
}

void CProfileManager::KeepStandIn(const std::wstring& name) {
  CProfile* profile = FindProfile(name);
  if (!profile || !profile->awaitsName) return;
  // The flag goes first: both writes below do nothing for a profile that still awaits its name.
  profile->awaitsName = false;
  profile->WriteProfileFile();
  WriteOptionsFile();
}

void CProfileManager::ValidateCurrentName() {
  if (!FindProfile(currentName_)) currentName_.clear();
}

// A folder of that name does not count, and neither does a path that cannot be examined.
bool CProfileManager::OptionsFileExists() {
  const std::string path = OptionsFilePath();
  std::error_code ec;
  return !path.empty() && fs::exists(path, ec) && !fs::is_directory(path, ec);
}

bool CProfileManager::WriteOptionsFile() {
  if (const CProfile* current = FindProfile(currentName_); current && current->awaitsName) return true;
  const std::string path = OptionsFilePath();
  return !path.empty() && WriteFileWhole(path, EncodeOptionsFile(currentName_));
}

// An empty result means no last player, which SelectProfile takes as no selection. A missing file
// is normal and passes silently; a damaged or unreadable one is logged.
std::wstring CProfileManager::ReadOptionsFile() {
  const std::string path = OptionsFilePath();
  if (path.empty()) return {};
  std::string bytes;
  std::wstring name;
  const FileRead read = ReadFileWhole(path, kProfileFileCap, &bytes);
  if (read == FileRead::Read && DecodeOptionsFile(bytes, &name)) return name;
  if (read != FileRead::Missing) Log("The file " + path + " is damaged: no last player is selected");
  return {};
}

// Ends in a slash so that a file name can be appended directly. Empty without a profile or a game
// path. Through GetCurrentProfile the call may also make the first profile current.
std::wstring CProfileManager::GetCurrentProfileFolder() {
  const CProfile* current = GetCurrentProfile();
  const std::wstring game = GetGamePath();
  if (!current || game.empty()) return {};
  return game + L"/Profiles/" + current->name + L"/";
}

namespace {

// Whether each of this file's seams has a provider installed.
[[maybe_unused]] const bool kSeamsListed =
    RegisterSeam("IProfileRewards", [] { return gRewards != nullptr; });

}  // namespace
