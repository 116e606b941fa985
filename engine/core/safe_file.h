// Files written whole or not at all: the text goes to a temporary file beside
// the target, is flushed to the disk, and then renamed over the target.
#pragma once

#include <string>

bool WriteFileWhole(const std::string& path, const std::string& contents);
