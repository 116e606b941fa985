// File services the C++ library does not give.
#pragma once

#include <cstdio>

namespace plat {

// Pushes a written file's data to the disk.
bool SyncFile(std::FILE* file);

}  // namespace plat
