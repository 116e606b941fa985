// The forwarding functions of the virtual file system module.
#include "engine/resources/vfs_files.h"

#include <atomic>

namespace {

// Passes file reads and frees on to two installed functions; without a read function, reads return
// null.
std::atomic<VfsReadFunc> gRead{nullptr};
std::atomic<VfsFreeFunc> gFree{nullptr};

}  // namespace

void SetVfsFileOperations(VfsReadFunc read, VfsFreeFunc free) {
  gRead = read;
  gFree = free;
}

bool HasVfsFileOperations() { return gRead.load() != nullptr; }

void* VfsReadFile(const char* name, uint32* size) {
  if (size) *size = 0;
  const VfsReadFunc read = gRead;
  if (!read || !name) return nullptr;
  return read(name, size);
}

void VfsFreeBuffer(void* buffer) {
  const VfsFreeFunc free = gFree;
  if (!free || !buffer) return;
  // The module gets the address of this parameter, so the caller's own pointer stays unchanged.
  free(&buffer);
}
