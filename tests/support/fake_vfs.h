// The file system module's reads served from memory while it lives, for the
// documents and tables read through the file system: the tests' one file
// server, emptied at the start, files by exact name; every buffer handed out
// must come back.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/served_files.h"

namespace servicestest {

class FakeVfs {
 public:
  FakeVfs() : files(test::FileServer::Get().files), asked(test::FileServer::Get().requests) {
    test::FileServer::Get().Reset();
    test::FileServer::InstallVfs();
  }
  ~FakeVfs() {
    test::FileServer::UninstallVfs();
    EXPECT_EQ(test::FileServer::Get().outstanding, 0) << "buffers not given back";
  }
  FakeVfs(const FakeVfs&) = delete;
  FakeVfs& operator=(const FakeVfs&) = delete;

  std::map<std::string, std::string>& files;
  std::vector<std::string>& asked;  // every name asked for, in order
};

}  // namespace servicestest
