// The exit page, and the game folder the shell's profiles answer with.
#include "scenes/shell_files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/core/eng.h"
#include "platform/os/system.h"
#include "platform/os/text.h"
#include "platform/os/user_folders.h"
#include "profiles/profile_files.h"
#include "scenes/shell_seams.h"
#include "schema/game_params.h"

namespace {

// Opens the web address stored in the exit shortcut file, through an installed opener or else the
// platform's browser, and forwards the shell's game folder query.
UrlOpener gOpener;

void Log(const std::string& line) {
  if (ENG* eng = GetEngine()) eng->System_Log("%s", line.c_str());
}

}  // namespace

// The leading :: picks the free function; without it the member would call itself forever.
std::wstring IShellProfiles::GetGamePath() { return ::GetGamePath(); }

void SetUrlOpener(UrlOpener opener) { gOpener = std::move(opener); }

void OpenExitUrl(const std::string& path) {
  if (path.empty()) return;
  std::ifstream file(path);
  if (!file) return;
  std::string word;
  if (!(file >> word)) return;
  const size_t at = word.find("URL=");
  if (at != std::string::npos) word.erase(at, 4);
  // Checked after the cut, so the text tested is exactly the text opened.
  if (!plat::IsWebAddress(word)) {
    Log("The exit page is not an http or https address; it is not opened");
    return;
  }
  if (gOpener)
    gOpener(word);
  else
    plat::OpenUrl(word);
}
