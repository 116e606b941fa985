// The web page the application shell opens at exit. The per-user folder and
// its guarded delete are the profiles' (profiles/profile_files.h).
#pragma once

#include <functional>
#include <string>

#include "profiles/profile_files.h"

// Opens the web address written in a shortcut file: its first word, with the
// first "URL=" taken out. Only http and https addresses are opened, with the
// browser started without a shell. Nothing for an empty path or a file that
// cannot be read.
void OpenExitUrl(const std::string& path);

// What opens an address (the platform's browser by default; tests record).
using UrlOpener = std::function<bool(const std::string& url)>;
void SetUrlOpener(UrlOpener opener);
