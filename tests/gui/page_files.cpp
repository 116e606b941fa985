// The GUI tests' files, from memory or else from the demo folder.
#include "tests/gui/page_files.h"

#include <cstring>
#include <map>

#include "engine/resources/vfs_files.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/test_paths.h"

namespace guitest {

namespace {

std::map<std::string, std::string>& Held() {
  static std::map<std::string, std::string> files;
  return files;
}

bool Find(const char* name, std::string* bytes) {
  const std::string key = name ? name : "";
  const auto it = Held().find(key);
  if (it != Held().end()) {
    *bytes = it->second;
    return true;
  }
  return test::ReadDemoFile(key, bytes);
}

void* Load(const char* name, uint32* size) {
  std::string bytes;
  if (!Find(name, &bytes)) return nullptr;
  auto* block = new char[bytes.size() + 1];
  std::memcpy(block, bytes.data(), bytes.size());
  block[bytes.size()] = '\0';
  if (size) *size = static_cast<uint32>(bytes.size());
  return block;
}
void Free(void* data) { delete[] static_cast<char*>(data); }
void VfsFree(void** buffer) {
  delete[] static_cast<char*>(*buffer);
  *buffer = nullptr;
}

}  // namespace

void PageFiles::Put(const std::string& name, const std::string& bytes) { Held()[name] = bytes; }
void PageFiles::Clear() { Held().clear(); }

void PageFiles::Install(ENG* eng) {
  eng->System_SetLoadHook(HOOK_RESOURCE_LOAD, &Load);
  eng->System_SetFreeHook(HOOK_RESOURCE_FREE, &Free);
  SetVfsFileOperations(&Load, &VfsFree);
}

void PageFiles::Uninstall(ENG* eng) {
  SetVfsFileOperations(nullptr, nullptr);
  if (eng) {
    eng->System_SetLoadHook(HOOK_RESOURCE_LOAD, nullptr);
    eng->System_SetFreeHook(HOOK_RESOURCE_FREE, nullptr);
  }
  Clear();
}

std::string CornerlessPng(int w, int h, int corner, uint32_t argb) {
  test::Pixels px(static_cast<size_t>(w) * h, argb);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool left = x < corner, right = x >= w - corner, top = y < corner, bottom = y >= h - corner;
      if ((left || right) && (top || bottom)) px[static_cast<size_t>(y) * w + x] = 0;
    }
  return test::EncodePng(px, w, h);
}

}  // namespace guitest
