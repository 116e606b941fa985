// The files the application shell touches outside the data: the per-user
// game folder (until the profile manager provides it), the folder delete
// that stays inside it, and the web page opened at exit.
#pragma once

#include <functional>
#include <string>

// A folder name from the game parameters made safe as one path component:
// separators and control characters become "_"; "." and ".." give nothing.
std::string SafeFolderName(const std::string& name);

// The per-user game folder: the XDG data folder, then the game parameters
// "publisher", "company" and "game_tech_name" as sub-folders (each skipped
// when empty), created as needed. Empty when the data folder is unknown or
// the folder cannot be made (logged).
std::string MakeStandInGamePath();

// Deletes the folder with everything in it, but only when it is the game's
// per-user folder or lies inside it, and never when that folder is the XDG
// data folder itself. Links are deleted, never followed; "." and ".." are
// skipped by name; folders without write permission get it first. An empty
// path does nothing. True when the folder is gone.
bool DeleteFolderTree(const std::string& path);

// Opens the web address written in a shortcut file: its first word, with the
// first "URL=" taken out. Only http and https addresses are opened, with the
// browser started without a shell. Nothing for an empty path or a file that
// cannot be read.
void OpenExitUrl(const std::string& path);

// What opens an address (the platform's browser by default; tests record).
using UrlOpener = std::function<bool(const std::string& url)>;
void SetUrlOpener(UrlOpener opener);
