// The per-user game folder, the guarded folder delete and the exit page.
#include "scenes/shell_files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/core/eng.h"
#include "platform/os/system.h"
#include "platform/os/text.h"
#include "platform/os/user_folders.h"
#include "scenes/shell_seams.h"
#include "schema/game_params.h"

namespace fs = std::filesystem;

namespace {

UrlOpener gOpener;

void Log(const std::string& line) {
  if (ENG* eng = GetEngine()) eng->System_Log("%s", line.c_str());
}

// Whether `inner` is `outer` or lies inside it, comparing whole components
// of the lexically normal forms.
bool IsInside(const fs::path& inner, const fs::path& outer) {
  const fs::path a = inner.lexically_normal();
  const fs::path b = outer.lexically_normal();
  auto ai = a.begin();
  for (auto bi = b.begin(); bi != b.end(); ++bi, ++ai) {
    if (bi->empty()) continue;  // the empty element after a trailing slash
    if (ai == a.end() || *ai != *bi) return false;
  }
  return true;
}

bool SameFolder(const fs::path& a, const fs::path& b) { return IsInside(a, b) && IsInside(b, a); }

// Whether any folder on the way from `outer` down to `inner` (inner
// included) is a link: deleting through it would leave the game's folder.
bool PassesThroughLink(const fs::path& inner, const fs::path& outer) {
  const fs::path a = inner.lexically_normal();
  const fs::path b = outer.lexically_normal();
  fs::path prefix;
  size_t depth = 0;
  for (const fs::path& part : b)
    if (!part.empty()) ++depth;
  size_t index = 0;
  for (const fs::path& part : a) {
    if (part.empty()) continue;
    prefix /= part;
    if (++index < depth) continue;
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(prefix, ec))) return true;
  }
  return false;
}

// Deletes the entries of a folder that is not a link, then the folder.
bool DeleteTree(const fs::path& folder) {
  std::error_code ec;
  // A folder without write or search permission cannot be emptied.
  fs::permissions(folder, fs::perms::owner_write | fs::perms::owner_exec, fs::perm_options::add, ec);
  fs::directory_iterator it(folder, ec);
  if (ec) {
    std::puts("FindFirstFile");
    return false;
  }
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    const fs::path entry = it->path();
    const std::string name = entry.filename().string();
    if (name == "." || name == "..") continue;
    const fs::file_status status = fs::symlink_status(entry, ec);
    if (ec) continue;
    std::error_code removeError;
    if (fs::is_directory(status)) {
      DeleteTree(entry);
    } else {
      fs::remove(entry, removeError);  // files and links alike: a link is never followed
    }
  }
  if (ec) std::puts("FindFirstFile");
  std::error_code removeError;
  return fs::remove(folder, removeError) && !removeError;
}

}  // namespace

std::string SafeFolderName(const std::string& name) {
  if (name == "." || name == "..") return {};
  std::string safe = name;
  for (char& c : safe)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
  return safe;
}

std::string MakeStandInGamePath() {
  const std::string data = plat::UserDataFolder();
  if (data.empty()) {
    Log("The per-user folder is unknown: neither XDG_DATA_HOME nor HOME is set");
    return {};
  }
  const TGameParams& params = GetGameParams();
  fs::path path = data;
  for (const std::string* part : {&params.publisher, &params.company, &params.game_tech_name}) {
    const std::string safe = SafeFolderName(*part);
    if (!safe.empty()) path /= safe;
  }
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec || !fs::is_directory(path, ec)) {
    Log("The per-user folder " + path.string() + " can't be made: " + ec.message());
    return {};
  }
  return path.string();
}

std::wstring IShellProfiles::GetGamePath() { return plat::Utf8ToWideString(MakeStandInGamePath()); }

bool DeleteFolderTree(const std::string& path) {
  if (path.empty()) return false;
  const std::string gameFolder = plat::WideToUtf8String(ShellProfiles().GetGamePath());
  const std::string dataFolder = plat::UserDataFolder();
  if (gameFolder.empty() || dataFolder.empty() || !IsInside(gameFolder, dataFolder) ||
      SameFolder(gameFolder, dataFolder) || !IsInside(path, gameFolder)) {
    Log("The folder " + path + " lies outside the game's per-user folder: it is not deleted");
    return false;
  }
  if (PassesThroughLink(path, gameFolder)) {
    Log("The folder " + path + " is reached through a link: it is not deleted");
    return false;
  }
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);
  if (ec || !fs::is_directory(status)) return false;  // missing or a file
  return DeleteTree(path);
}

void SetUrlOpener(UrlOpener opener) { gOpener = std::move(opener); }

void OpenExitUrl(const std::string& path) {
  if (path.empty()) return;
  std::ifstream file(path);
  if (!file) return;
  std::string word;
  if (!(file >> word)) return;
  const size_t at = word.find("URL=");
  if (at != std::string::npos) word.erase(at, 4);
  if (!plat::IsWebAddress(word)) {
    Log("The exit page is not an http or https address; it is not opened");
    return;
  }
  if (gOpener)
    gOpener(word);
  else
    plat::OpenUrl(word);
}
