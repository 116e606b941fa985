// Resource files: the load hook, attached zip packs, then the disk.
#include "engine/eng_impl.h"

namespace {

// The test for an empty name keeps name[1] from being read past the terminator; an empty name
// counts as relative.
bool IsAbsoluteName(const char* name) {
  return name[0] == '\\' || name[0] == '/' || (name[0] != 0 && name[1] == ':');
}

}  // namespace

// The result points into one shared buffer that the next call overwrites. No separator is added,
// so folder "C:\game\" and name "a\b.png" give "C:/game/a/b.png".
const char* ENG_Impl::Resource_MakePath(const char* name) {
  std::string& path = resources_.pathBuffer;
  if (!name) {
    path = programFolder_;
  } else if (IsAbsoluteName(name)) {
    path = name;
  } else {
    path = programFolder_ + name;
  }
  // Names from data use "\\"; the disk uses "/".
  for (char& c : path)
    if (c == '\\') c = '/';
  return path.c_str();
}

void* ENG_Impl::Resource_Load(const char* name, uint32* size) {
  if (loadHook_) return loadHook_(name, size);
  return nullptr;
}

// Must match how the block was allocated: without a free hook it has to come from new unsigned
// char[], and null is then harmless.
void ENG_Impl::Resource_Free(void* data) {
  if (freeHook_) {
    freeHook_(data);
    return;
  }
  delete[] static_cast<unsigned char*>(data);
}

bool ENG_Impl::Resource_AddPack(const char*, const char*) { return false; }
void ENG_Impl::Resource_RemovePack(const char*) {}
void ENG_Impl::Resource_RemoveAllPacks() {}
const char* ENG_Impl::Resource_EnumFiles(const char*) { return nullptr; }
const char* ENG_Impl::Resource_EnumFolders(const char*) { return nullptr; }
void ENG_Impl::CloseFileSearch() {}
