// Where names from the data are on the disk. Data names mix "\\" and "/" and
// differ from the disk in letter case: relative names are resolved below the
// program folder through the one path resolver, absolute names from the
// file system's root; names with a drive letter mean nothing here.
#pragma once

#include <string>

#include "platform/os/path_resolver.h"

// The existing file or folder a name stands for.
bool FindDataPath(const std::string& programFolder, const char* name, plat::ResolvedPath* found);

// Where a file of that name is written: the existing file it stands for, else
// its folder resolved as above and the last component as given. Empty when
// the folder does not exist (or the name would leave the program folder).
std::string DataPathForWriting(const std::string& programFolder, const char* name);
