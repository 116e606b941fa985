// Small services of the operating system: folders, memory, version, message
// boxes, the web browser, and the single-instance lock.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

// Folder of the running program's file, ending with "/".
std::string ExecutableFolder();
// The process's working folder, ending with "/".
std::string WorkingFolder();
bool SetWorkingFolder(const std::string& folder);
bool FolderExists(const std::string& folder);

struct MemoryStatus {
  uint64_t totalBytes = 0;
  uint64_t freeBytes = 0;
};
MemoryStatus GetMemoryStatus();
// Gives the pages of memory freed since (loading's temporaries) back to the
// system, so they stop counting as the process's own.
void ReturnFreedMemory();

struct OsVersion {
  long major = 0, minor = 0, build = 0;
  std::string name;  // the kernel's name, e.g. "Linux"
};
OsVersion GetOsVersion();

// -1 on mains power, 0 to 100 the battery's charge, -2 not known.
int GetPowerStatus();

// Opens an http or https address in the user's browser, started without a
// shell. Anything else is refused (false).
bool OpenUrl(const std::string& url);
// True for the addresses OpenUrl accepts.
bool IsWebAddress(const std::string& url);

// A modal message box; on stderr when there is no display.
void ShowMessageBox(const std::string& title, const std::string& text);

// Gives back what the platform keeps for the calling thread (the drawing
// context's per-thread data); a thread the platform did not start calls it
// before it ends.
void ReleaseThreadData();

}  // namespace plat
