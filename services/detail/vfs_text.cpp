// Whole-file text reads through the file system module.
#include "services/detail/vfs_text.h"

#include "engine/core/eng.h"
#include "engine/resources/vfs_files.h"

void LogServiceLine(const std::string& line) {
  if (ENG* eng = GetEngine()) eng->System_Log("%s", line.c_str());
}

bool ReadVfsText(const char* path, std::string* text) {
  text->clear();
  if (!path) return false;
  uint32 size = 0;
  void* buffer = VfsReadFile(path, &size);
  if (!buffer) {
    LogServiceLine(std::string("File not found: ") + path);
    return false;
  }
  // The module's size bounds the text; a zero byte inside ends it.
  text->assign(static_cast<const char*>(buffer), size);
  VfsFreeBuffer(buffer);
  const size_t end = text->find('\0');
  if (end != std::string::npos) text->resize(end);
  return true;
}
