// The per-user game folder and the files of the profiles in it: the folder
// "Profiles" with "options.cfg" (the last player) and one folder per profile
// holding "<name>.prf" (the settings), "<name>.save" and "screen". Every file
// here is written whole or not at all and read whole under a size cap. Main
// thread only.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

class CProfile;

// The largest ".prf" and "options.cfg" read; a larger file is damaged.
inline constexpr size_t kProfileFileCap = 1 << 20;

// A folder name from the game parameters made safe as one path component:
// separators and control characters become "_"; "." and ".." give nothing.
std::string SafeFolderName(const std::string& name);

// The per-user game folder: the XDG data folder, then the game parameters
// "publisher", "company" and "game_tech_name" as one folder each (an empty
// one left out); with all three empty, "game_name", else "HiddenObjectGame",
// so that it is never the data folder itself. Made when missing and kept
// once known. Empty when the data folder is unknown or the folder cannot be
// made (logged once; not tried again in the run): there are no per-user
// files then.
std::wstring GetGamePath();
// The game path followed by "/Profiles"; empty without a game path.
std::wstring GetProfileRoot();
// The profile's folder in the profile root; empty without a game path or
// for a name the name rule refuses, so that no name leaves the root.
std::string ProfileFolderPath(const std::wstring& name);

// Whether a folder may be deleted: inside the game folder (or that folder),
// never the data folder, never reached through a link. Logged when refused.
bool IsDeletableGameFolder(const std::string& path);
// Deletes a folder the guard allows with everything in it; links in it are
// deleted, never followed. True when the folder is gone.
bool DeleteFolderTree(const std::string& path);

// The file formats, on buffers. Encoding never fails; decoding fills the
// result only on success (see the .cpp for the layout's rules).
std::string EncodeOptionsFile(const std::wstring& name);
bool DecodeOptionsFile(std::string_view bytes, std::wstring* name);
std::string EncodeProfileFile(const CProfile& profile);
bool DecodeProfileFile(std::string_view bytes, CProfile* profile, std::string* why);

enum WalkMode { kWalkDelete = 2, kWalkCollect = 4 };
// Walks a folder without following links. Collecting (one level deep) puts
// the ".prf" file of each sub-folder into *found under the folder's name:
// "<folder>.prf" when there is one, else the last other name holding ".prf"
// in name order. Deleting removes every file and folder but "Thumbs.db",
// "options.cfg" and links, the folder last, and only inside the game folder.
// ".", ".." and ".svn" are skipped.
void WalkProfileFolder(const std::string& folder, const std::wstring& subFolder, int mode,
                       std::map<std::wstring, std::string>* found);
// Deletes the profile's folder with its files (delete walk).
void DeleteProfileFiles(const CProfile& profile);
// Moves a file that cannot be read into the "damaged" sub-folder beside it,
// under a numbered name when an earlier damaged copy has its name; after
// `kMaxDamagedCopies` copies the file stays where it is.
inline constexpr int kMaxDamagedCopies = 100;
void MoveToDamaged(const std::string& path);
// Removes the writer's temporaries left in the folder by a process that
// died while writing.
void RemoveWriteLeftovers(const std::string& folder);
