// Zip files for minizip, read through a window of the file kept in memory.
#pragma once

#include <minizip/unzip.h>

#include <string>

namespace plat {

// Opens the zip file at `path` for reading; null when it can't be opened or
// is no zip file. Reads are served from a 16 KiB window of the file, read
// with pread: walking the central directory, which seeks before every entry,
// costs no system call while it stays inside the window. Close with unzClose.
// A file changed on disk after opening gives the new bytes or short reads, as
// any open file does.
unzFile OpenZipFile(const std::string& path);

}  // namespace plat
