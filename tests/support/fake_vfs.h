// An in-memory file system module for the tables read through the file
// system: files are strings by exact name; every buffer handed out must come
// back.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "engine/resources/vfs_files.h"

namespace servicestest {

class FakeVfs {
 public:
  FakeVfs() {
    files_ = &files;
    outstanding_ = 0;
    SetVfsFileOperations(Read, Free);
  }
  ~FakeVfs() {
    SetVfsFileOperations(nullptr, nullptr);
    EXPECT_EQ(outstanding_, 0) << "buffers not given back";
    files_ = nullptr;
  }
  FakeVfs(const FakeVfs&) = delete;
  FakeVfs& operator=(const FakeVfs&) = delete;

  std::map<std::string, std::string> files;

 private:
  static void* Read(const char* name, uint32* size) {
    const auto it = files_->find(name);
    if (it == files_->end()) return nullptr;
    char* buffer = new char[it->second.size() + 1];
    std::memcpy(buffer, it->second.data(), it->second.size());
    buffer[it->second.size()] = '\0';
    if (size) *size = static_cast<uint32>(it->second.size());
    ++outstanding_;
    return buffer;
  }
  static void Free(void** buffer) {
    delete[] static_cast<char*>(*buffer);
    *buffer = nullptr;
    --outstanding_;
  }

  static inline std::map<std::string, std::string>* files_ = nullptr;
  static inline int outstanding_ = 0;
};

}  // namespace servicestest
