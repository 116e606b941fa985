// A virtual file system for the schema's tests: files given by the test by
// exact name, else the demo tree's files found the way the data names them
// (any letter case, "\\" or "/"). It records every name asked for, and every
// buffer handed out must come back.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/resources/vfs_files.h"
#include "platform/os/path_resolver.h"
#include "tests/support/test_paths.h"

namespace schematest {

class DemoVfs {
 public:
  DemoVfs() {
    self_ = this;
    SetVfsFileOperations(Read, Free);
  }
  ~DemoVfs() {
    SetVfsFileOperations(nullptr, nullptr);
    EXPECT_EQ(outstanding_, 0) << "buffers not given back";
    self_ = nullptr;
  }
  DemoVfs(const DemoVfs&) = delete;
  DemoVfs& operator=(const DemoVfs&) = delete;

  std::map<std::string, std::string> files;
  std::vector<std::string> asked;

 private:
  static void* Read(const char* name, uint32* size) {
    self_->asked.push_back(name);
    std::string text;
    const auto it = self_->files.find(name);
    if (it != self_->files.end()) {
      text = it->second;
    } else {
      const std::string n = name;
      plat::ResolvedPath found;
      if (n.empty() || n[0] == '/' || n[0] == '\\' ||
          plat::ResolvePath(ENG_DEMO_DIR, n, &found) != plat::ResolveResult::kFound ||
          found.kind != plat::PathKind::kFile)
        return nullptr;
      text = test::ReadWholeFile(found.path);
    }
    char* buffer = new char[text.size() + 1];
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    if (size) *size = static_cast<uint32>(text.size());
    ++self_->outstanding_;
    return buffer;
  }
  static void Free(void** buffer) {
    delete[] static_cast<char*>(*buffer);
    *buffer = nullptr;
    --self_->outstanding_;
  }

  static inline DemoVfs* self_ = nullptr;
  int outstanding_ = 0;
};

}  // namespace schematest
