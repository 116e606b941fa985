// fsync for C streams.
#include "platform/os/files.h"

#include <unistd.h>

namespace plat {

bool SyncFile(std::FILE* file) { return file && fsync(fileno(file)) == 0; }

}  // namespace plat
